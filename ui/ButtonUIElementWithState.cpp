/*
 * Chooses what a click does, and which sprites are shown, from the same state field. UpdateByState
 * stores the state before it checks the sprite lists, so clicks follow the new state even when a
 * sprite is missing.
 */
#include "ui/ButtonUIElementWithState.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(ButtonUIElementWithState);

void ButtonUIElementWithState::OnClick() {
    if (state == State::Default) {
        ButtonUIElement::OnClick();
        return;
    }
    // Checked here because InvokeAndRaise would still call the click listeners for an empty name,
    // and the sound would play.
    if (lockEventName.empty()) return;
    InvokeAndRaise(lockEventName);
    PlaySound();
}

void ButtonUIElementWithState::UpdateByState(State newState) {
    state = newState;
    // Lock reads entry 0 and Default entry 1, so both lists need two entries.
    const auto index = static_cast<size_t>(newState);
    // Both lists need one entry per state; a short list is an authoring fault, reported rather
    // than read past its end.
    if (index >= glareSprites.size() || index >= iconsSprites.size()) {
        Core::Loggers::Debug::LogError("ButtonUIElementWithState \"" + gameObject()->Name() + "\" has no sprite for state " +
                                       std::string(Engine::EnumToString(newState)) +
                                       ": give glareSprites and iconsSprites one entry per state");
        return;
    }
    if (Engine::Image* image = glare.Get()) image->sprite = glareSprites[index];
    if (Engine::Image* image = icon.Get()) image->sprite = iconsSprites[index];
}

void ButtonUIElementWithState::Reflect(Engine::FieldVisitor& v) {
    ButtonUIElement::Reflect(v);
    v("lockEventName", lockEventName);
    v("state", state);
    v("glareSprites", glareSprites);
    v("iconsSprites", iconsSprites);
}
