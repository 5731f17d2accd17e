#pragma once
// Something that moves an object from way point to way point on request: the camera module
// forwards its fly requests through this.

#include <vector>

#include "engine/scene/Ref.h"

class FlyPoint;

class IPointerMovelable {
public:
    virtual ~IPointerMovelable() = default;

    /// The point the object stands at (or last arrived at); nullptr before any.
    virtual FlyPoint* CurrentPoint() const = 0;
    /// The route, in order.
    virtual const std::vector<Engine::Ref<FlyPoint>>& Points() const = 0;
    /// Starts a flight to the next point of the route and returns it; nullptr when there is none.
    virtual FlyPoint* MoveToNextPoint() = 0;
    /// Flies to the first point of the route.
    virtual void FlyOnStart() = 0;
    /// Starts a flight to `point`.
    virtual void FlyTo(FlyPoint* point) = 0;
    /// The point before the current one (no flight); nullptr when there is none.
    virtual FlyPoint* MoveToPrevPoint() = 0;
};
