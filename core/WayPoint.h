#pragma once
// A navigation point of the crowd games: the level field's way-point service lists them, links
// each to its two nearest neighbours and hands out free points near a position.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/reflection/Reflection.h"

class WayPoint : public Engine::Component {
public:
    enum class WayPointType : int32_t { Default = 0, TrapDestination = 1 };

    WayPointType type = WayPointType::Default;
    /// Part of the field's global list.
    bool globalNavigation = true;
    /// Zone the point belongs to; "" = none.
    std::string MovePointsZoneName;
    /// Units that own the point now; a point with owners is not free.
    int ownerCount = 0;
    /// The two nearest other points (horizontal distance), set by CalculateNearest.
    std::vector<Engine::Ref<WayPoint>> nearestPoints;

    bool IsFree() const { return ownerCount == 0; }
    /// Links this point to its two nearest among `points` and returns the largest squared
    /// horizontal distance to them (0 without neighbours).
    float CalculateNearest(const std::vector<WayPoint*>& points);

    void Reflect(Engine::FieldVisitor& v) override;
};

template <>
struct Engine::EnumNames<WayPoint::WayPointType> {
    static constexpr std::array<std::pair<WayPoint::WayPointType, const char*>, 2> values{{
        {WayPoint::WayPointType::Default, "Default"}, {WayPoint::WayPointType::TrapDestination, "TrapDestination"},
    }};
};
