#pragma once
// A floating on-screen joystick: it appears under the finger on pointer down, its knob follows
// the finger inside the base, and it reports every frame the knob deflection (each axis relative
// to the knob's free travel, length at most 1), every drag step's pointer movement, and flicks
// (more than minGreatlyValuePerDecaSec pixels within one 0.025 s window, once per fast stroke).
// Positions are screen pixels, origin bottom-left. Main thread, UI pointer callbacks.

#include <cstdint>
#include <functional>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class JoysticAxis : public Engine::Component,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler,
                    public Engine::IBeginDragHandler,
                    public Engine::IDragHandler,
                    public Engine::IEndDragHandler {
public:
    /// An event carrying one 2D vector to code listeners, in the order they were added.
    class VectorEvent {
    public:
        using Listener = std::function<void(const Engine::Vector2&)>;
        /// Adds a listener; returns its id for RemoveListener.
        uint64_t AddListener(Listener listener) { return listeners_.Add(nextId_++, std::move(listener)); }
        /// Removes a listener (also from inside a call); false when the id is unknown.
        bool RemoveListener(uint64_t id) { return listeners_.Remove(id, invokeDepth_ > 0); }
        void Invoke(const Engine::Vector2& value);
        size_t ListenerCount() const { return listeners_.Count(); }
        /// Authored listeners (scene data), called first with the vector's x (horizontal part).
        Engine::AuthoredEventOf<float> authored;

    private:
        Engine::detail::CodeListeners<Listener> listeners_;
        uint64_t nextId_ = 1;
        int invokeDepth_ = 0;
    };
    using OnJoysticSwapEvent = VectorEvent;
    using OnJoysticDragEvent = VectorEvent;

    /// Extra background, active exactly when StartWhenTouch is set (applied in Awake).
    Engine::Ref<Engine::RectTransform> BackGround2;
    /// The base; its centre is the knob's rest point.
    Engine::Ref<Engine::RectTransform> Background;
    /// The moving knob.
    Engine::Ref<Engine::RectTransform> Knob;
    /// Holder of base and knob, moved under the finger on pointer down.
    Engine::Ref<Engine::RectTransform> container;
    /// Images whose alpha SetAlight sets.
    Engine::Ref<Engine::Image> backGroundImage;
    Engine::Ref<Engine::Image> knobImage;
    /// Copy of PointPosition, refreshed every frame.
    float Horizontal = 0.0f;
    float Vertical = 0.0f;
    bool StartWhenTouch = true;
    /// While held, the joystick object creeps towards the knob direction every frame.
    bool crawlToZeroPos = true;
    /// Creeping speed: pixels per second per unit of deflection.
    float speedCrawl = 1.0f;
    /// container's anchored position at Awake.
    Engine::Vector2 initialContainerStartLocalPos{0.0f};
    /// Scale of the knob's travel (1 = to the base's edge).
    float offset = 1.0f;
    /// Knob deflection, each axis relative to the free travel; length at most 1.
    Engine::Vector2 PointPosition{0.0f};
    /// A flick was reported and the stroke is still fast.
    bool wasMoveGreatly = false;
    /// Flick threshold: pixels moved within one sampling window.
    float minGreatlyValuePerDecaSec = 20.0f;
    /// Time and pointer movement (pixels) accumulated in the current sampling window.
    float milisecCalc = 0.0f;
    Engine::Vector2 velocityCalc{0.0f};

    /// Flick: the window's movement in pixels.
    OnJoysticSwapEvent& OnJoysticSwap() { return m_onJoysticSwap; }
    /// Deflection, every frame (also when zero).
    OnJoysticDragEvent& OnJoysticDrag() { return m_onJoysticDrag; }
    /// Pointer movement of each drag step, in pixels.
    OnJoysticDragEvent& OnMouseDrag() { return m_onMouseDrag; }

    /// Same as releasing the finger.
    void Reset();
    /// Puts container back at its position from Awake.
    void SetToStartPos();
    /// Sets the alpha of both images, keeping their colour.
    void SetAlight(float a);
    /// (Horizontal, Vertical).
    Engine::Vector2 Coordinate() const { return {Horizontal, Vertical}; }

    void OnPointerDown(const Engine::PointerEventData& data) override;
    void OnPointerUp(const Engine::PointerEventData& data) override;
    void OnBeginDrag(const Engine::PointerEventData& data) override;
    void OnDrag(const Engine::PointerEventData& data) override;
    void OnEndDrag(const Engine::PointerEventData& data) override;

    void Awake() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void DragStep(const Engine::Vector2& position, const Engine::Vector2& delta);
    void KnobFrom(const Engine::Vector2& pointer);
    void Release();
    void FlickCheck();
    void NewWindow();

    OnJoysticSwapEvent m_onJoysticSwap;
    OnJoysticDragEvent m_onJoysticDrag;
    OnJoysticDragEvent m_onMouseDrag;
    bool held_ = false;
    Engine::Vector2 pointer_{0.0f};
};
