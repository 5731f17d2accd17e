/*
 * Translates arrow key presses into a Swiper's selection event. Update looks for a bound key and a
 * running clock, then asks Target for the swiper and raises the event for each key that went down.
 * Target stores what it finds in the swiper field, so the search is not repeated while that
 * reference holds.
 */
#include "ui/SwipeKeys.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(SwipeKeys);

Swiper* SwipeKeys::Target() {
    if (Swiper* kept = swiper.Get()) return kept;
    Swiper* found = gameObject()->GetComponent<Swiper>();
    if (!found) found = GetWorld().FindObjectOfType<Swiper>();
    if (found) {
        swiper = found;
    } else if (!reported_) {
        // While no Swiper exists the search runs again at later key presses; the flag keeps the
        // error to one log entry per component.
        reported_ = true;
        Core::Loggers::Debug::LogError("SwipeKeys \"" + gameObject()->Name() +
                                       "\": no Swiper in the scene; arrow keys steer nothing until one is added");
    }
    return found;
}

void SwipeKeys::Update() {
    using Engine::KeyCode;
    struct Binding {
        KeyCode key;
        Swiper::Side side;
    };
    // Where a finger stroke in the key's direction leads (carousel convention horizontally).
    static constexpr Binding kBindings[] = {
        {KeyCode::LeftArrow, Swiper::Side::Right},
        {KeyCode::RightArrow, Swiper::Side::Left},
        {KeyCode::UpArrow, Swiper::Side::Up},
        {KeyCode::DownArrow, Swiper::Side::Down},
    };
    bool any = false;
    for (const Binding& binding : kBindings) any = any || Engine::Input::GetKeyDown(binding.key);
    // A frozen game (a window is open over it) takes no steering, as touches on the window don't.
    if (!any || Engine::Time::TimeScale() <= 0.0f) return;
    // Asked for only after the cheap tests, because it may search the whole scene.
    Swiper* target = Target();
    if (!target || !target->IsActiveAndEnabled()) return;
    for (const Binding& binding : kBindings) {
        // Raises the event without going through Swap, so this call moves no panel and passes
        // nullptr. Two keys in one frame give two events in table order: LeftArrow with UpArrow
        // raises Right, then Up.
        if (Engine::Input::GetKeyDown(binding.key)) target->onSwiperSelectContentEvent.Invoke(binding.side, nullptr);
    }
}

void SwipeKeys::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("swiper", swiper);
}
