/*
 * Runs flights between way points as coroutines that write the flown object's position once per
 * frame. Every flight goes through Fly, which fixes its start and line, shapes the way with the
 * point's curves and makes the point current on arrival. GetPoint finds neighbours relative to
 * that current point, so stepping along the route depends on flights finishing. Flights share
 * flyProgress and the offset values sx, sy and sz.
 */
#include "camera/FlyByPointsController.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(FlyByPointsController);

void FlyByPointsController::Awake() {
    // The made point is kept apart from flyPoints, so StartPoint and the neighbour search don't
    // see it.
    if (!createStartPointFromCurrentPos && !flyPoints.empty()) return;
    Engine::GameObject* holder = GetWorld().CreateGameObject("StartFlyPoint", transform().Parent());
    holder->transform().SetPosition(transform().Position());
    FlyPoint* start = holder->AddComponent<FlyPoint>();
    start->SetRotate(transform().EulerAngles());
    createdStartPoint_ = start;
}

FlyPoint* FlyByPointsController::StartPoint() const { return flyPoints.empty() ? nullptr : flyPoints.front().Get(); }

void FlyByPointsController::InitController() {
    if (!flyObject) flyObject = gameObject();
    // The fallback has to come before SetIn, which needs a point to copy the pose from. With an
    // empty route and no current point, the object stays where it is.
    if (!currentPoint) currentPoint = StartPoint();
    if (FlyPoint* point = currentPoint.Get()) point->SetIn(transform());
    flyProgress = 0.0f;
}

FlyPoint* FlyByPointsController::GetPoint(int shift) const {
    const FlyPoint* current = currentPoint.Get();
    if (!current) return nullptr;
    // The search compares identity and takes the first match, so a point listed twice counts at
    // its first place. A current point that isn't on the route has no neighbours.
    const auto it = std::find_if(flyPoints.begin(), flyPoints.end(),
                                 [current](const Engine::Ref<FlyPoint>& p) { return p.Get() == current; });
    if (it == flyPoints.end()) return nullptr;
    const int count = static_cast<int>(flyPoints.size());
    int index = static_cast<int>(it - flyPoints.begin()) + shift;
    if (index < 0 || index >= count) {
        // In C++ a remainder keeps the sign, hence the added count: with 4 points, -1 becomes -1 +
        // 4 = 3, the last, and 4 becomes 0, the first.
        if (!circularFlyPoints) return nullptr;
        // Past either end of a circular route: wrap around (before the first comes the last).
        index = ((index % count) + count) % count;
    }
    return flyPoints[static_cast<size_t>(index)].Get();
}

FlyPoint* FlyByPointsController::MoveToNextPoint() {
    FlyPoint* next = GetNextPoint();
    if (!next) return nullptr;
    // Two running flights would both write the position every frame, so the earlier tracked one is
    // stopped before its successor starts.
    if (trackedFlight_) StopCoroutine(trackedFlight_);
    trackedFlight_ = StartCoroutine(Fly(next, 0.0f));
    return next;
}

void FlyByPointsController::FlyToPoint(FlyPoint* point) {
    if (!point) {
        Core::Loggers::Debug::LogError("FlyByPointsController \"" + gameObject()->Name() + "\": no point to fly to");
        return;
    }
    // The zero duration makes Fly use the point's own durationFlyTo.
    StartCoroutine(Fly(point, 0.0f));
}

void FlyByPointsController::FlyOnStart() {
    if (flyPoints.empty()) {
        Core::Loggers::Debug::LogError("FlyByPointsController \"" + gameObject()->Name() +
                                       "\": flyPoints is empty; add way points to fly to");
        return;
    }
    FlyToPoint(flyPoints.front().Get());
}

// Reads flyProgress, so a caller must set that first.
Engine::Vector3 FlyByPointsController::GetShiftPos(const FlyPoint& point) {
    if (!point.flyShift.x.Empty()) sx = point.flyShift.x.Evaluate(flyProgress);
    if (!point.flyShift.y.Empty()) sy = point.flyShift.y.Evaluate(flyProgress);
    if (!point.flyShift.z.Empty()) sz = point.flyShift.z.Evaluate(flyProgress);
    return {sx, sy, sz};
}

// Both the point and the flown object are looked up again after each wait; if either is gone, the
// flight ends without making the point current or raising the done callbacks.
Engine::Coroutine FlyByPointsController::Fly(Engine::Ref<FlyPoint> target, float duration) {
    FlyPoint* point = target.Get();
    if (!point) co_return;
    if (duration <= 0.0f) duration = point->durationFlyTo;
    if (duration <= 0.0f) Core::Loggers::Debug::LogError("Duration == 0");
    point->onFlyStart.Invoke();

    Engine::GameObject* flown = flyObject ? flyObject.Get() : gameObject();
    const float start = Engine::Time::GameTime();
    const Engine::Vector3 from = flown->transform().Position();
    // The line is fixed here. If the point moves during the flight, the loop still heads for its
    // old position and the final placement uses the new one.
    const Engine::Vector3 line = point->transform().Position() - from;
    if (duration > 0.0f) {
        while (true) {
            point = target.Get();
            flown = flyObject ? flyObject.Get() : gameObject();
            if (!point || !flown) co_return;
            // The time fraction ends the flight; the curve only shapes the way there, so a curve
            // that never reaches 1 can't keep a flight running for ever.
            const float fraction = (Engine::Time::GameTime() - start) / duration;
            const float progress = point->flyCurve.Empty() ? fraction : point->flyCurve.Evaluate(fraction);
            flyProgress = progress;
            // Flying from x = 0 to x = 10 at progress 0.25 with an x offset of 1 gives 3.5.
            flown->transform().SetPosition(from + line * progress + GetShiftPos(*point));
            // The last frame usually lands past the end, such as 1.02 for 1.02 s of a 1 s flight.
            // No wait follows the break, so the exact placement below replaces that overshoot in
            // the same frame.
            if (fraction >= 1.0f) break;
            co_await Engine::EndOfFrame();
        }
    } else {
        // A zero-length flight is complete at the end of the frame it started in.
        co_await Engine::EndOfFrame();
    }
    point = target.Get();
    flown = flyObject ? flyObject.Get() : gameObject();
    if (!point || !flown) co_return;
    // Set before the last GetShiftPos so the offset curves are read at their end; an offset left
    // there stays in the final position.
    flyProgress = 1.0f;
    flown->transform().SetPosition(point->transform().Position() + GetShiftPos(*point));
    // Set before the callbacks, so their handlers already see the reached point as current.
    currentPoint = point;
    point->onFlyDone.Invoke();
    onFlyDone.Invoke();
    // Axes without keys reuse these values; clearing them keeps this flight's offset out of a
    // later one.
    sx = sy = sz = 0.0f;
}

void FlyByPointsController::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("flyPoints", flyPoints);
    v("flyObject", flyObject);
    v("createStartPointFromCurrentPos", createStartPointFromCurrentPos);
    v("circularFlyPoints", circularFlyPoints);
    v("currentPoint", currentPoint);
    v("onFlyDone", onFlyDone);
}
