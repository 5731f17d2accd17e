/*
 * Links a way point to its closest neighbours on the ground plane and registers the component with
 * its reflected fields.
 */
#include "core/WayPoint.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(WayPoint);

namespace {

// Height is ignored, and no square root is taken because squares sort in the same order.
float HorizontalDistanceSquared(const Engine::Vector3& a, const Engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

float WayPoint::CalculateNearest(const std::vector<WayPoint*>& points) {
    const Engine::Vector3 here = transform().Position();
    std::vector<std::pair<float, WayPoint*>> others;
    for (WayPoint* point : points) {
        if (point && point != this) others.emplace_back(HorizontalDistanceSquared(here, point->transform().Position()), point);
    }
    // With fewer than two other points this shrinks to 1 or 0, so the sort's middle iterator never
    // passes the end.
    const size_t keep = std::min<size_t>(2, others.size());
    // Only the kept front gets ordered: squared distances 9, 1 and 4 give links at 1 and 4, and 4
    // is returned.
    std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(keep), others.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    nearestPoints.clear();
    float largest = 0.0f;
    for (size_t i = 0; i < keep; ++i) {
        nearestPoints.emplace_back(others[i].second);
        largest = std::max(largest, others[i].first);
    }
    return largest;
}

void WayPoint::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    // "type" names the component in scene files.
    v("wayPointType", type);
    v("globalNavigation", globalNavigation);
    v("MovePointsZoneName", MovePointsZoneName);
}
