#pragma once
// A screen-space swipe detector that is also a horizontal carousel of UI panels. It reads the
// primary pointer every frame; once the finger is MIN_SWIPE_DISTANCE screen widths away from the
// stroke's start point (while still moving, without lifting), the stroke is accepted and
// onSwiperSelectContentEvent is raised once with the side. Horizontal sides follow the carousel,
// opposite to the finger (finger to the left asks for the panel on the right: Right); vertical
// sides follow the finger. For nextTimeTurn seconds after an accepted swipe the start point
// follows the finger, so one long drag yields one swipe per fresh MIN_SWIPE_DISTANCE. Main thread.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"
#include "engine/animation/Tween.h"
#include "engine/ui/RectTransform.h"
#include "ui/ButtonUIElement.h"

namespace Utilities {
class GameEvent;
}

class Swiper : public Engine::Component {
public:
    /// The carousel side a gesture asks for.
    enum class Side : int32_t { Left = 0, Right = 1, Down = 2, Up = 3 };

    /// Raised once per accepted swipe or switch request with the side and the panel that became
    /// current (nullptr when nothing was switched). Listeners may remove themselves while called.
    class OnSwiperSelectContentEvent {
    public:
        using Listener = std::function<void(Side, Engine::RectTransform*)>;
        /// Adds a listener; returns its id for RemoveListener.
        uint64_t AddListener(Listener listener) { return listeners_.Add(nextId_++, std::move(listener)); }
        /// Removes a listener; false when the id is unknown.
        bool RemoveListener(uint64_t id) { return listeners_.Remove(id, invokeDepth_ > 0); }
        /// Calls every listener in the order they were added.
        void Invoke(Side side, Engine::RectTransform* content);
        size_t ListenerCount() const { return listeners_.Count(); }
        /// Authored listeners (scene data), called first with the side's value (Left 0 … Up 3).
        Engine::AuthoredEventOf<int> authored;

    private:
        Engine::detail::CodeListeners<Listener> listeners_;
        uint64_t nextId_ = 1;
        int invokeDepth_ = 0;
    };

    /// Shortest accepted stroke, in screen widths (both axes are divided by the width).
    static constexpr float MIN_SWIPE_DISTANCE = 0.1f;
    /// Seconds after an accepted swipe during which the start point follows the pointer.
    static constexpr float nextTimeTurn = 0.25f;

    /// Arrow keys that went down this frame (only while debugWithArrowKeys); they raise no event.
    static inline bool swipedRight = false;
    static inline bool swipedLeft = false;
    static inline bool swipedUp = false;
    static inline bool swipedDown = false;

    /// The selected carousel panel, if any.
    Engine::Ref<Engine::RectTransform> currentContent;
    /// Panel whose direct active children are the carousel panels; this object's when unset.
    Engine::Ref<Engine::RectTransform> container;
    /// The carousel panels, rebuilt by Init.
    std::vector<Engine::Ref<Engine::RectTransform>> elements;
    /// Carousel arrow buttons; optional.
    Engine::Ref<ButtonUIElement> leftArrow;
    Engine::Ref<ButtonUIElement> rightArrow;
    /// Read the arrow keys into the static flags.
    bool debugWithArrowKeys = true;
    /// Accept only strokes whose press began inside the click zone.
    bool checkRectangle = true;
    /// The current touch began inside the click zone.
    bool inRectangleStart = false;
    /// The click zone; this object's rectangle when unset.
    Engine::Ref<Engine::RectTransform> rectTrnasformClickZone;
    /// Stroke start, in screen widths.
    Engine::Vector2 startPos{0.0f};
    /// Game-clock time of the last accepted swipe.
    float startTime = 0.0f;
    /// See OnSwiperSelectContentEvent.
    OnSwiperSelectContentEvent onSwiperSelectContentEvent;
    /// The running carousel movement.
    Engine::Tween swipeTweener;
    /// Stroke end and stroke vector of the last evaluation, in screen widths.
    Engine::Vector2 endPos{0.0f};
    Engine::Vector2 swipe{0.0f};

    /// Rebuilds `elements` from the active direct children of `container`, in child order.
    void Init();
    /// Moves the carousel so `on` is centred and makes it current; raises the event either way.
    /// Returns false (event with no panel) when `on` is missing, inactive, or already current
    /// without `hardUpdate`.
    bool Swap(Side side, Engine::RectTransform* on, bool hardUpdate);
    /// The same for the panel on scene object `on`; logs and returns false when it is no panel.
    bool Swap(Side side, Engine::GameObject* on, bool hardUpdate);
    /// Switches to the next (right) or previous panel and updates the arrows on success.
    void SwapHorizontal(bool right);
    /// Asks for Up or Down with the next or previous panel; no arrow update.
    void SwapVeritcal(bool up);
    /// Panel after (true) or before the current one, or nullptr past either end.
    Engine::RectTransform* GetContent(bool NextPrev) const;
    /// Makes the first panel named `name` current without movement or event.
    void SelectCurrentContentByName(const std::string& name);
    /// Index in `elements` of the panel on `obj`, else -1.
    int GetIndexOfContainer(const Engine::GameObject* obj) const;
    /// Width of one carousel step: half the screen width, in pixels.
    float SizeContent(const Engine::RectTransform* content) const;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void SwipeExecute();
    void OnLeftClick(Utilities::GameEvent& event);
    void OnRightClick(Utilities::GameEvent& event);
    int CurrentIndex() const;
    static Engine::Vector2 PointerInWidths();
};

template <>
struct Engine::EnumNames<Swiper::Side> {
    static constexpr std::array<std::pair<Swiper::Side, const char*>, 4> values{{{Swiper::Side::Left, "Left"},
                                                                                 {Swiper::Side::Right, "Right"},
                                                                                 {Swiper::Side::Down, "Down"},
                                                                                 {Swiper::Side::Up, "Up"}}};
};
