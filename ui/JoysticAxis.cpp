/*
 * Turns pointer callbacks into a knob deflection and three events. Pointer down and drag go
 * through DragStep, which stores the pointer, adds up movement for the flick test and places the
 * knob; Update publishes PointPosition every frame. Pointer up, end of drag and Reset all lead to
 * Release, which therefore has to cope with being called twice for one gesture. Awake must come
 * first, since it records the container position that Release restores.
 */
#include "ui/JoysticAxis.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(JoysticAxis);

namespace {

float LengthOf(const Engine::Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

/// Moves `rect` so that its centre shifts by `pixels` on screen, converting to its parent's units.
void ShiftByPixels(Engine::RectTransform& rect, const Engine::Vector2& pixels) {
    const Engine::UiRect screen = rect.ScreenRect();
    const Engine::Vector2 size = rect.Size();
    // Screen pixels per unit of the rect. A rect 100 units wide drawn 200 pixels wide gives sx =
    // 2, so a shift of 30 pixels adds 15 units. A rect without size uses 1, which avoids a
    // division by zero.
    const float sx = size.x > 0.0f && screen.width > 0.0f ? screen.width / size.x : 1.0f;
    const float sy = size.y > 0.0f && screen.height > 0.0f ? screen.height / size.y : 1.0f;
    rect.anchoredPosition += Engine::Vector2(pixels.x / sx, pixels.y / sy);
}

void CentreAt(Engine::RectTransform& rect, const Engine::Vector2& pixel) {
    ShiftByPixels(rect, pixel - rect.ScreenRect().Center());
}

}  // namespace

void JoysticAxis::VectorEvent::Invoke(const Engine::Vector2& value) {
    authored.Invoke(value.x);
    // Counts nested calls, since a listener may invoke the event again. RemoveListener passes on
    // whether a call is running, and Compact waits until the outermost one has ended.
    ++invokeDepth_;
    listeners_.Call(value);
    if (--invokeDepth_ == 0) listeners_.Compact();
}

void JoysticAxis::Awake() {
    if (BackGround2) BackGround2->gameObject()->SetActive(StartWhenTouch);
    if (container) initialContainerStartLocalPos = container->anchoredPosition;
}

void JoysticAxis::OnPointerDown(const Engine::PointerEventData& data) {
    held_ = true;
    // Moved before DragStep, because KnobFrom measures the pointer against where the base is on
    // screen at that time.
    if (container) CentreAt(*container, data.position);
    DragStep(data.position, data.delta);
}

void JoysticAxis::OnBeginDrag(const Engine::PointerEventData&) {}

void JoysticAxis::OnDrag(const Engine::PointerEventData& data) { DragStep(data.position, data.delta); }

void JoysticAxis::OnPointerUp(const Engine::PointerEventData&) { Release(); }

void JoysticAxis::OnEndDrag(const Engine::PointerEventData&) { Release(); }

void JoysticAxis::Reset() { Release(); }

void JoysticAxis::DragStep(const Engine::Vector2& position, const Engine::Vector2& delta) {
    pointer_ = position;
    velocityCalc += delta;
    KnobFrom(position);
    m_onMouseDrag.Invoke(delta);
}

void JoysticAxis::KnobFrom(const Engine::Vector2& pointer) {
    if (!Background || !Knob) return;
    const Engine::UiRect base = Background->ScreenRect();
    const Engine::UiRect knob = Knob->ScreenRect();
    const Engine::Vector2 centre = base.Center();
    // Free travel is half the size difference. A base of 200 pixels and a knob of 80 leave 60, so
    // a pointer 30 pixels right of the centre reads 0.5.
    const Engine::Vector2 travel((base.width - knob.width) * 0.5f, (base.height - knob.height) * 0.5f);
    // A knob as large as its base has no travel on that axis: no deflection rather than a
    // division by zero.
    Engine::Vector2 p(travel.x > 0.0f ? (pointer.x - centre.x) / travel.x : 0.0f,
                      travel.y > 0.0f ? (pointer.y - centre.y) / travel.y : 0.0f);
    const float length = LengthOf(p);
    // Limits the deflection to the unit circle and keeps its direction: (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    if (length > 1.0f) p /= length;
    PointPosition = p;
    // offset changes only where the knob is drawn; the reported PointPosition is not scaled by it.
    CentreAt(*Knob, centre + offset * Engine::Vector2(p.x * travel.x, p.y * travel.y));
}

void JoysticAxis::Update() {
    if (m_onJoysticSwap.ListenerCount() > 0) FlickCheck();
    Horizontal = PointPosition.x;
    Vertical = PointPosition.y;
    // Creep only while the finger is down: afterwards the deflection must stay zero.
    if (crawlToZeroPos && held_) {
        if (auto* own = gameObject()->GetComponent<Engine::RectTransform>()) {
            ShiftByPixels(*own, Engine::Time::DeltaTime() * speedCrawl * PointPosition);
        }
        // The finger may be still while the joystick has moved, so the deflection is worked out
        // again from the last known pointer.
        KnobFrom(pointer_);
    }
    m_onJoysticDrag.Invoke(PointPosition);
}

void JoysticAxis::FlickCheck() {
    milisecCalc += Engine::Time::DeltaTime();
    // A window closes on the first frame that reaches 25 ms. At 60 frames per second that is the
    // second frame, after about 33 ms.
    if (milisecCalc < 0.025f) return;
    const float moved = LengthOf(velocityCalc);
    if (moved >= minGreatlyValuePerDecaSec) {
        // Reports only the first fast window of a stroke; a slow window arms it again. With a
        // threshold of 20, windows of 30, 25, 5 and 40 pixels report the first and the fourth.
        if (!wasMoveGreatly) {
            wasMoveGreatly = true;
            m_onJoysticSwap.Invoke(velocityCalc);
        }
    } else {
        wasMoveGreatly = false;
    }
    NewWindow();
}

void JoysticAxis::NewWindow() {
    milisecCalc = 0.0f;
    velocityCalc = Engine::Vector2(0.0f);
}

void JoysticAxis::Release() {
    // This and the container reset come before the early return, so creeping stops even when the
    // knob is at rest.
    held_ = false;
    SetToStartPos();
    // Compares the squared length, so a deflection below 0.00001 counts as zero. A second Release
    // for the same gesture ends here, before the flick event could be raised again.
    if (PointPosition.x * PointPosition.x + PointPosition.y * PointPosition.y < 1e-10f) return;
    if (wasMoveGreatly) {
        m_onJoysticSwap.Invoke(velocityCalc);
        NewWindow();
    }
    PointPosition = Engine::Vector2(0.0f);
    // The base's rectangle is read after SetToStartPos, so the knob lands on the restored
    // position.
    if (Background && Knob) CentreAt(*Knob, Background->ScreenRect().Center());
}

void JoysticAxis::SetToStartPos() {
    if (container) container->anchoredPosition = initialContainerStartLocalPos;
}

void JoysticAxis::SetAlight(float a) {
    if (backGroundImage) backGroundImage->color.a = a;
    if (knobImage) knobImage->color.a = a;
}

void JoysticAxis::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    // Only the authored part of each event is scene data; listeners added from code are not
    // reflected.
    v("onJoysticSwap", m_onJoysticSwap.authored);
    v("onJoysticDrag", m_onJoysticDrag.authored);
    v("onMouseDrag", m_onMouseDrag.authored);
    v("BackGround2", BackGround2);
    v("Background", Background);
    v("Knob", Knob);
    v("container", container);
    v("backGroundImage", backGroundImage);
    v("knobImage", knobImage);
    v("StartWhenTouch", StartWhenTouch);
    v("crawlToZeroPos", crawlToZeroPos);
    v("speedCrawl", speedCrawl);
    v("offset", offset);
    v("minGreatlyValuePerDecaSec", minGreatlyValuePerDecaSec);
}
