/*
 * Types a text by writing an ever longer prefix of it to the label. SetValue stops a typing in
 * progress and starts Typing, while cachedText keeps the text that events and OnEnable replay.
 * Init may be reached from Awake, Start or OnEnable, and wasInit lets only the first call through.
 */
#include "ui/AnimatedLabel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"

ENGINE_REGISTER_COMPONENT(AnimatedLabel);

void AnimatedLabel::Init() {
    if (wasInit) return;
    wasInit = true;
    // Read before any typing, since Typing begins by emptying the label.
    cachedText = Text();
    if (updateEventName.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(updateEventName, Utilities::GameEventHandler::Bind<&AnimatedLabel::OnUpdateEvent>(this));
        subscribed_ = true;
    }
}

void AnimatedLabel::OnUpdateEvent(Utilities::GameEvent& event) {
    // An event without a string types the remembered text again.
    if (const std::string* text = event.At(0).Value<std::string>()) cachedText = *text;
    SetValue(cachedText);
}

// The handle alone is not enough: Typing clears it only on reaching its end.
bool AnimatedLabel::IsTyping() const { return typing_ && GetWorld().Coroutines().IsRunning(typing_); }

void AnimatedLabel::SetValue(const std::string& val) {
    if (!gameObject()->ActiveInHierarchy()) {
        SetText(val);
        return;
    }
    if (typing_) StopCoroutine(typing_);
    typing_ = StartCoroutine(Typing(val));
}

void AnimatedLabel::SetValueImmediately(const std::string& val) {
    if (typing_) StopCoroutine(typing_);
    typing_ = {};
    SetText(val);
}

// Takes the text by value because the coroutine outlives the call that started it.
Engine::Coroutine AnimatedLabel::Typing(std::string val) {
    SetText(std::string());
    std::string shown;
    // Whole UTF-8 characters at a time.
    for (size_t i = 0; i < val.size();) {
        // The lead byte gives the length: 0xC3 starts a two-byte character, 0x61 stays at one. If
        // the text ends mid-character, append stops at the end and the loop finishes.
        size_t length = 1;
        const unsigned char lead = static_cast<unsigned char>(val[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        shown.append(val, i, length);
        i += length;
        SetText(shown);
        co_await Engine::WaitForSeconds(Engine::Random::Range(duration.x, duration.y));
    }
    typing_ = {};
}

void AnimatedLabel::Awake() {
    Label::Awake();
    Init();
}

void AnimatedLabel::Start() { Init(); }

void AnimatedLabel::OnEnable() {
    if (!updateOnEnable) return;
    // Makes sure cachedText is filled before it is replayed.
    Init();
    SetValue(cachedText);
}

void AnimatedLabel::OnDestroy() {
    if (!subscribed_) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StopListening(updateEventName, Utilities::GameEventHandler::Bind<&AnimatedLabel::OnUpdateEvent>(this));
    }
    subscribed_ = false;
}

void AnimatedLabel::Reflect(Engine::FieldVisitor& v) {
    Label::Reflect(v);
    v("updateEventName", updateEventName);
    v("duration", duration);
    v("updateOnEnable", updateOnEnable);
}
