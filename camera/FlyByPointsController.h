#pragma once
// Flies an object along authored way points: each flight moves it from where it stands to a
// FlyPoint over the point's duration, with the point's progress curve and offset curves, then
// makes that point current and raises the done callbacks. Only the position moves; turning the
// object is left to others (a camera that looks at its target).
//
// The camera module drives it through IPointerMovelable, after InitController. Without way
// points (or with createStartPointFromCurrentPos) a "StartFlyPoint" is made where the controller
// stands when it is created. Flights run once per frame on game time. Main thread only.

#include <vector>

#include "kit/BaseMoveController.h"
#include "camera/FlyPoint.h"
#include "camera/IPointerMovelable.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class FlyByPointsController : public BaseMoveController, public IPointerMovelable {
public:
    /// The route.
    std::vector<Engine::Ref<FlyPoint>> flyPoints;
    /// What is flown; this object when unset (set by InitController).
    Engine::Ref<Engine::GameObject> flyObject;
    bool createStartPointFromCurrentPos = false;
    /// After the last point comes the first.
    bool circularFlyPoints = true;
    Engine::Ref<FlyPoint> currentPoint;
    /// Raised after every completed flight.
    Engine::AuthoredEvent onFlyDone;
    /// Progress of the running flight, 0..1 (curve-mapped).
    float flyProgress = 0.0f;
    /// Last evaluated offset per axis.
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;

    /// The first point of the route, or nullptr.
    FlyPoint* StartPoint() const;
    /// The point made where the controller stood when it was created, or nullptr.
    FlyPoint* CreatedStartPoint() const { return createdStartPoint_.Get(); }
    void SetCurrentPoint(FlyPoint* point) { currentPoint = point; }
    Engine::AuthoredEvent& OnFlyDone() { return onFlyDone; }

    /// flyObject defaults to this object; without a current point the first of the route becomes
    /// current; this object is put at the current point; flyProgress = 0.
    void InitController() override;
    /// Flights run by themselves; nothing to do per step.
    void UpdateController() override {}

    /// Starts a flight to `point` (not tracked: MoveToNextPoint doesn't cancel it).
    void FlyToPoint(FlyPoint* point);
    /// The point after the current one (the first after the last on a circular route), else nullptr.
    FlyPoint* GetNextPoint() const { return GetPoint(1); }

    // IPointerMovelable
    FlyPoint* CurrentPoint() const override { return currentPoint.Get(); }
    const std::vector<Engine::Ref<FlyPoint>>& Points() const override { return flyPoints; }
    /// Cancels the flight the previous call started (if still running) and flies to the next point.
    FlyPoint* MoveToNextPoint() override;
    void FlyOnStart() override;
    void FlyTo(FlyPoint* point) override { FlyToPoint(point); }
    /// The point before the current one (the last before the first on a circular route); no flight.
    FlyPoint* MoveToPrevPoint() override { return GetPoint(-1); }

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    FlyPoint* GetPoint(int shift) const;
    Engine::Coroutine Fly(Engine::Ref<FlyPoint> point, float duration);
    /// Offset of `point` at flyProgress; axes without keys keep their last value.
    Engine::Vector3 GetShiftPos(const FlyPoint& point);

    Engine::CoroutineHandle trackedFlight_;
    Engine::Ref<FlyPoint> createdStartPoint_;
};
