/*
 * Turns pointer strokes into requests for a side and slides a row of panels to answer them. Update
 * notes where a press began and, outside the pause after a swipe, lets SwipeExecute measure the
 * stroke. An accepted stroke reaches Swap, horizontal ones by way of SwapHorizontal, where the
 * main menu's arrow clicks enter too. Swap tweens the container, raises the event and stores the
 * new panel. Init has to fill elements before there is a neighbour to switch to; until then
 * strokes still report their side.
 */
#include "ui/Swiper.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(Swiper);

void Swiper::OnSwiperSelectContentEvent::Invoke(Side side, Engine::RectTransform* content) {
    authored.Invoke(static_cast<int>(side));
    // Counts nested calls, since a listener may raise the event again. RemoveListener passes on
    // whether a call is running, and Compact waits for the outermost one to end, so the list is
    // not compacted while it is being walked.
    ++invokeDepth_;
    listeners_.Call(side, content);
    if (--invokeDepth_ == 0) listeners_.Compact();
}

Engine::Vector2 Swiper::PointerInWidths() {
    // Both axes are divided by the width so a stroke's length means the same in any direction.
    const float width = static_cast<float>(std::max(1, Engine::Screen::Width()));
    const Engine::Vector2 p = Engine::Input::PointerPosition();
    return {p.x / width, p.y / width};
}

void Swiper::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening("OnLeftClickInMainMenu", Utilities::GameEventHandler::Bind<&Swiper::OnLeftClick>(this));
        bus->StartListening("OnRightClickInMainMenu", Utilities::GameEventHandler::Bind<&Swiper::OnRightClick>(this));
    }
    Init();
}

void Swiper::Init() {
    if (!container) container = gameObject()->GetComponent<Engine::RectTransform>();
    // Cleared before the container test, so a swiper without a container ends up with no panels
    // rather than stale ones.
    elements.clear();
    if (!container) return;
    const Engine::Transform& holder = container->transform();
    for (int i = 0; i < holder.ChildCount(); ++i) {
        Engine::GameObject* child = holder.GetChild(i)->gameObject();
        // Tests the child's own flag, so panels are found even under an inactive parent. A panel
        // switched on or off later is not noticed until Init runs again.
        if (!child->ActiveSelf()) continue;
        if (auto* rect = child->GetComponent<Engine::RectTransform>()) elements.emplace_back(rect);
    }
}

void Swiper::Update() {
    swipedRight = swipedLeft = swipedUp = swipedDown = false;

    if (Engine::Input::PointerPressed()) {
        bool begin = true;
        if (checkRectangle) {
            Engine::RectTransform* zone =
                rectTrnasformClickZone ? rectTrnasformClickZone.Get() : gameObject()->GetComponent<Engine::RectTransform>();
            // Decided at the press and kept until the next one, so a stroke that leaves the zone
            // midway still counts.
            inRectangleStart = zone != nullptr && zone->ScreenRect().Contains(Engine::Input::PointerPosition());
            begin = inRectangleStart;
        }
        if (begin) startPos = PointerInWidths();
    }
    // A swipe accepted at 10.0 holds off the next evaluation until the clock has passed 10.25.
    // Meanwhile startPos follows the pointer, so movement during the pause adds nothing to the
    // next stroke.
    if (Engine::Time::GameTime() > startTime + nextTimeTurn) {
        SwipeExecute();
    } else {
        startPos = PointerInWidths();
    }

    if (debugWithArrowKeys) {
        swipedDown = Engine::Input::GetKeyDown(Engine::KeyCode::DownArrow);
        swipedUp = Engine::Input::GetKeyDown(Engine::KeyCode::UpArrow);
        swipedRight = Engine::Input::GetKeyDown(Engine::KeyCode::RightArrow);
        swipedLeft = Engine::Input::GetKeyDown(Engine::KeyCode::LeftArrow);
    }
}

void Swiper::SwipeExecute() {
    if (checkRectangle && !inRectangleStart) return;
    endPos = PointerInWidths();
    swipe = endPos - startPos;
    // A stroke of exactly MIN_SWIPE_DISTANCE counts; the tolerance (a thousandth of a pixel on a
    // phone) keeps pixel-to-width rounding from turning it down.
    constexpr float kTolerance = 1e-6f;
    if (std::sqrt(swipe.x * swipe.x + swipe.y * swipe.y) + kTolerance < MIN_SWIPE_DISTANCE) return;
    // The strict test makes an exact diagonal vertical. A swipe of (-0.12, 0.03) is horizontal
    // with negative x, so it calls SwapHorizontal(true).
    if (std::fabs(swipe.x) > std::fabs(swipe.y)) {
        SwapHorizontal(swipe.x < 0.0f);
    } else {
        const bool up = swipe.y > 0.0f;
        Swap(up ? Side::Up : Side::Down, GetContent(up), false);
    }
    // The end becomes the next start, so a continuing drag is measured afresh, and startTime opens
    // the pause that Update checks.
    startPos = endPos;
    startTime = Engine::Time::GameTime();
}

bool Swiper::Swap(Side side, Engine::RectTransform* on, bool hardUpdate) {
    // A refusal still reports the side, which is how strokes reach listeners even when no panel
    // lies that way.
    if (on == nullptr || !on->gameObject()->ActiveInHierarchy() || (on == currentContent.Get() && !hardUpdate)) {
        onSwiperSelectContentEvent.Invoke(side, nullptr);
        return false;
    }
    if (container) {
        // The earlier slide is stopped first, so that two tweens do not write the same position.
        swipeTweener.Kill(false);
        // Shift the holder by the pixels that put `on`'s centre at the screen centre, converted
        // to the holder's own units.
        const Engine::UiRect holderRect = container->ScreenRect();
        const float unitsWidth = container->Size().x;
        // Falls back to 1 when either width is zero. A holder 2000 units wide that covers 1000
        // pixels gives 0.5; on a 1080 pixel screen, a panel centred at 810 needs 540 - 810 = -270
        // pixels, which moves the holder by -540 units.
        const float pixelsPerUnit = unitsWidth > 0.0f && holderRect.width > 0.0f ? holderRect.width / unitsWidth : 1.0f;
        const float shiftPixels = static_cast<float>(Engine::Screen::Width()) * 0.5f - on->ScreenRect().Center().x;
        const float target = container->anchoredPosition.x + shiftPixels / pixelsPerUnit;
        swipeTweener = Engine::Tween::To(*container, container->anchoredPosition.x, target, 0.5f);
    }
    // During this call currentContent still holds the previous panel; the new one reaches
    // listeners as the argument.
    onSwiperSelectContentEvent.Invoke(side, on);
    currentContent = on;
    return true;
}

bool Swiper::Swap(Side side, Engine::GameObject* on, bool hardUpdate) {
    if (on == nullptr) return false;
    // Returns without raising the event, unlike the overload above.
    if (currentContent && currentContent->gameObject() == on && !hardUpdate) return false;
    for (const auto& element : elements) {
        // Only panels collected by Init match, so a child that was inactive at that time ends in
        // the error below.
        if (element && element->gameObject() == on) return Swap(side, element.Get(), hardUpdate);
    }
    Core::Loggers::Debug::LogError("[Select] swiper not contain: \"" + on->Name() + "\"");
    return false;
}

void Swiper::SwapHorizontal(bool right) {
    if (!Swap(right ? Side::Right : Side::Left, GetContent(right), false)) return;
    // The arrow towards where we came from always applies; the other one only while a further
    // panel lies that way.
    ButtonUIElement* back = right ? leftArrow.Get() : rightArrow.Get();
    ButtonUIElement* ahead = right ? rightArrow.Get() : leftArrow.Get();
    if (back) back->gameObject()->SetActive(true);
    // Swap has already stored the new panel, so GetContent looks one beyond it. Stepping right
    // from the second of three panels shows the left arrow and hides the right one.
    if (ahead) ahead->gameObject()->SetActive(GetContent(right) != nullptr);
}

void Swiper::SwapVeritcal(bool up) { Swap(up ? Side::Up : Side::Down, GetContent(up), false); }

int Swiper::CurrentIndex() const {
    if (!currentContent) return -1;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].Get() == currentContent.Get()) return static_cast<int>(i);
    }
    return -1;
}

Engine::RectTransform* Swiper::GetContent(bool NextPrev) const {
    // With no current panel CurrentIndex gives -1, so next is index 0, the first panel, and
    // previous is -2, which yields nullptr.
    const int index = CurrentIndex() + (NextPrev ? 1 : -1);
    if (index < 0 || index >= static_cast<int>(elements.size())) return nullptr;
    return elements[static_cast<size_t>(index)].Get();
}

void Swiper::SelectCurrentContentByName(const std::string& name) {
    for (const auto& element : elements) {
        if (element && element->gameObject()->Name() == name) {
            // Sets the reference alone; the arrows keep their state until the next successful
            // SwapHorizontal. An unknown name leaves the current panel as it was.
            currentContent = element;
            return;
        }
    }
}

int Swiper::GetIndexOfContainer(const Engine::GameObject* obj) const {
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] && elements[i]->gameObject() == obj) return static_cast<int>(i);
    }
    return -1;
}

float Swiper::SizeContent(const Engine::RectTransform*) const { return static_cast<float>(Engine::Screen::Width()) * 0.5f; }

// Arrow clicks stop at the same ends as strokes and raise the same event, but neither wait for the
// pause after a swipe nor start one.
void Swiper::OnLeftClick(Utilities::GameEvent&) { SwapHorizontal(false); }
void Swiper::OnRightClick(Utilities::GameEvent&) { SwapHorizontal(true); }

void Swiper::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    // Only the authored half of the event is visited; listeners added through AddListener are not.
    v("onSwiperSelectContentEvent", onSwiperSelectContentEvent.authored);
    v("currentContent", currentContent);
    v("container", container);
    v("leftArrow", leftArrow);
    v("rightArrow", rightArrow);
    v("debugWithArrowKeys", debugWithArrowKeys);
    v("checkRectangle", checkRectangle);
    v("rectTrnasformClickZone", rectTrnasformClickZone);
}
