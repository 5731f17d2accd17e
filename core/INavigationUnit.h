#pragma once
// What the level field's way-point service needs of a crowd unit: where it stands, the zone it
// walks in, the way point it came from, and a step of its navigation move.

#include <string>

#include "engine/math/Math.h"

class WayPoint;

class INavigationUnit {
public:
    virtual ~INavigationUnit() = default;
    virtual Engine::Vector3 NavigationPosition() const = 0;
    /// Zone of way points the unit keeps to; "" for all of them.
    virtual std::string MovePointsZoneName() const = 0;
    /// The way point the unit walked to last; nullptr before the first.
    virtual WayPoint* PreviousWayPoint() const = 0;
    virtual std::string UnitName() const = 0;
    /// One step of the unit's move toward its destination.
    virtual void UpdateNavigationMove() = 0;
};
