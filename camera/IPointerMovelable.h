#pragma once
// A controller that moves its object along a route of fly points.

#include <vector>

#include "engine/Ref.h"

class FlyPoint;

class IPointerMovelable {
public:
    virtual ~IPointerMovelable() = default;
    /// The point the object last arrived at (or starts at); nullptr when none.
    virtual FlyPoint* CurrentPoint() const = 0;
    /// The route.
    virtual const std::vector<Engine::Ref<FlyPoint>>& Points() const = 0;
    /// Starts a flight to the next point and returns it; nullptr (and no flight) when there is none.
    virtual FlyPoint* MoveToNextPoint() = 0;
    /// Flies to the route's first point.
    virtual void FlyOnStart() = 0;
    /// Starts a flight to `point`.
    virtual void FlyTo(FlyPoint* point) = 0;
    /// The point before the current one (no flight); nullptr when there is none.
    virtual FlyPoint* MoveToPrevPoint() = 0;
};
