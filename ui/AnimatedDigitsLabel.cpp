/*
 * Numbers reach the label through SetCurrentVal, which stores the value and writes the string
 * built by Text. SetValue puts the target in endValue_ and starts Count, a coroutine that moves
 * currentVal_ towards it frame by frame. The handle count_ lets a new count or an immediate jump
 * stop the one in progress. Awake finds the label and subscribes to the bus; OnDestroy undoes the
 * subscription.
 */
#include "ui/AnimatedDigitsLabel.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/ui/RichText.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"

ENGINE_REGISTER_COMPONENT(AnimatedDigitsLabel);

// The zeros between "{0:" and "}" set the minimum width: "{0:000}" gives 007 for 7, -007 for -7
// (the sign is not counted) and 1234 unshortened. Text around the placeholder is kept.
std::string AnimatedDigitsLabel::Text(int value) const {
    if (format.empty()) return std::to_string(value) + iconTag;
    // "{0:000}": zero-padded to the count of zeros; other formats go through the label formatter.
    const size_t open = format.find("{0:");
    if (open != std::string::npos) {
        const size_t close = format.find('}', open);
        // A missing brace leaves the padding empty, which fails the next test, so close + 1 is
        // used only with a real position.
        const std::string padding = close == std::string::npos ? std::string() : format.substr(open + 3, close - open - 3);
        if (!padding.empty() && padding.find_first_not_of('0') == std::string::npos) {
            std::string digits = std::to_string(value < 0 ? -value : value);
            if (digits.size() < padding.size()) digits.insert(0, padding.size() - digits.size(), '0');
            if (value < 0) digits.insert(0, "-");
            return format.substr(0, open) + digits + format.substr(close + 1) + iconTag;
        }
    }
    return Engine::RichText::Format(format, {static_cast<double>(value)}) + iconTag;
}

void AnimatedDigitsLabel::SetCurrentVal(int value) {
    currentVal_ = value;
    if (Engine::Label* text = label.Get()) text->SetText(Text(value));
}

void AnimatedDigitsLabel::SetValue(int val, float byDuration) {
    if (val == currentVal_) return;
    // Set before the coroutine starts, because Count reads its target from this field and not from
    // a parameter.
    endValue_ = val;
    if (!gameObject()->ActiveInHierarchy()) {
        SetCurrentVal(val);
        return;
    }
    // Two counts at once would both write currentVal_.
    if (count_) StopCoroutine(count_);
    count_ = StartCoroutine(Count(byDuration < 0.0f ? durationAnimation : byDuration));
}

void AnimatedDigitsLabel::SetValue(int from, int toVal) {
    // Count takes currentVal_ as its starting point, so `from` has to be stored first.
    SetCurrentVal(from);
    SetValue(toVal, durationAnimation);
}

void AnimatedDigitsLabel::SetValueImmediately(int val) {
    if (count_) StopCoroutine(count_);
    count_ = {};
    endValue_ = val;
    SetCurrentVal(val);
}

void AnimatedDigitsLabel::SetValueImmediately() { SetValueImmediately(endValue_); }

// Interpolates from the value shown at the start: from 10 to 20 over 2 s, after 0.5 s the fraction
// is 0.25 and 2.5 is cut to 2, showing 12. A duration of zero or less finishes in the first step
// without dividing.
Engine::Coroutine AnimatedDigitsLabel::Count(float duration) {
    const float startTime = Engine::Time::GameTime();
    const int startValue = currentVal_;
    const int difference = endValue_ - startValue;
    while (true) {
        const float fraction = duration > 0.0f ? (Engine::Time::GameTime() - startTime) / duration : 1.0f;
        SetCurrentVal(startValue + static_cast<int>(std::trunc(fraction * static_cast<float>(difference))));
        if (fraction >= 1.0f) break;
        co_await Engine::NextFrame();
    }
    // The last fraction is seldom exactly 1, so the exact target is written one frame later.
    co_await Engine::NextFrame();
    SetCurrentVal(endValue_);
    count_ = {};
}

// An event without an int is ignored; without a true flag the value is shown at once.
void AnimatedDigitsLabel::OnUpdateEvent(Utilities::GameEvent& event) {
    const int32_t* value = event.At(0).Value<int32_t>();
    if (!value) return;
    const bool* animate = event.At(1).Value<bool>();
    if (animate && *animate) SetValue(*value, -1.0f);
    else SetCurrentVal(*value);
}

void AnimatedDigitsLabel::Awake() {
    if (!label) label = gameObject()->GetComponent<Engine::Label>();
    if (updateEventName.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(updateEventName, Utilities::GameEventHandler::Bind<&AnimatedDigitsLabel::OnUpdateEvent>(this));
        subscribed_ = true;
    }
}

void AnimatedDigitsLabel::OnDestroy() {
    if (!subscribed_) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StopListening(updateEventName, Utilities::GameEventHandler::Bind<&AnimatedDigitsLabel::OnUpdateEvent>(this));
    }
    subscribed_ = false;
}

// The coroutine handle and the subscription flag are runtime state and are not listed.
void AnimatedDigitsLabel::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("updateEventName", updateEventName);
    v("label", label);
    v("durationAnimation", durationAnimation);
    v("currentVal", currentVal_);
    v("iconTag", iconTag);
    v("endValue", endValue_);
    v("format", format);
}
