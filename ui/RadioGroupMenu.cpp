/*
 * Keeps one button highlighted and tells listeners when one is chosen. Awake attaches a click
 * listener to the listed buttons; a click goes through OnSelect to SetSelected, which recolours,
 * stores the choice and then raises onSelect. Start paints the initial state, and OnDestroy
 * detaches the listeners by the ids kept in listeners_.
 */
#include "ui/RadioGroupMenu.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(RadioGroupMenu);
ENGINE_REGISTER_METHOD(RadioGroupMenu, DeselectedAll);

// Does not require the button to be in buttonUiElements, so a caller may select one from outside
// the list. A refused call changes no colour and raises no event.
bool RadioGroupMenu::SetSelected(ButtonUIElement* button, bool andInvokeEvent) {
    if (!button || !isEnable) return false;
    // The old button is reset before the new one is coloured, so choosing the same button again
    // still leaves it highlighted.
    if (ButtonUIElement* previous = selectedButton.Get()) previous->SetBackGroundColor(colorDefault);
    button->SetBackGroundColor(colorSelected);
    selectedButton = button;
    if (andInvokeEvent) onSelect.Invoke();
    return true;
}

// Works from the list alone: a selected button outside it keeps its colour.
void RadioGroupMenu::DeselectedAll() {
    for (const auto& entry : buttonUiElements) {
        if (ButtonUIElement* button = entry.Get()) button->SetBackGroundColor(colorDefault);
    }
}

bool RadioGroupMenu::SetIconToButton(int index, const std::string& sprite) {
    // A negative index is as absent as one past the end.
    if (index < 0 || static_cast<size_t>(index) >= buttonUiElements.size()) return false;
    ButtonUIElement* button = buttonUiElements[static_cast<size_t>(index)].Get();
    if (!button) return false;
    // A button without an icon still counts as found, so the result is true although no sprite was
    // set.
    if (Engine::Image* icon = button->icon.Get()) icon->sprite = sprite;
    return true;
}

void RadioGroupMenu::Awake() {
    Engine::Ref<RadioGroupMenu> self(this);
    for (const auto& entry : buttonUiElements) {
        ButtonUIElement* button = entry.Get();
        if (!button) continue;
        Engine::Ref<ButtonUIElement> clicked(button);
        // The listener captures Refs and tests both when it runs, so it acts only while the group
        // and the button still resolve.
        const auto id = button->onClick.AddListener([self, clicked] {
            RadioGroupMenu* group = self.Get();
            if (group && clicked) group->OnSelect(clicked.Get());
        });
        listeners_.emplace_back(button, id);
    }
}

void RadioGroupMenu::Start() {
    // Coloured once every button has found its background (in its own Awake).
    for (const auto& entry : buttonUiElements) {
        ButtonUIElement* button = entry.Get();
        if (button && button != selectedButton.Get()) button->SetBackGroundColor(colorDefault);
    }
    // Colour the authored selection without announcing it.
    if (ButtonUIElement* selected = selectedButton.Get()) {
        selectedButton = nullptr;
        SetSelected(selected, false);
    }
}

void RadioGroupMenu::OnDestroy() {
    for (auto& [button, id] : listeners_) {
        // Removal by id takes away just the listener added in Awake and leaves those that other
        // code put on the button.
        if (ButtonUIElement* target = button.Get()) target->onClick.RemoveListener(id);
    }
    listeners_.clear();
}

void RadioGroupMenu::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("isEnable", isEnable);
    v("colorDefault", colorDefault);
    v("colorSelected", colorSelected);
    v("selectedButton", selectedButton);
    v("buttonUiElements", buttonUiElements);
    v("onSelect", onSelect);
}
