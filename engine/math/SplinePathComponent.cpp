/*
 * Keeps a world-space path in step with local control points through one flag, built_. Loads,
 * copies, validation and the setters only clear it; Awake or the next Path call then runs Rebuild,
 * which sets it. Direct writes to the public fields don't clear it, so they show only after
 * Rebuild or something else that clears the flag.
 */
#include "engine/math/SplinePathComponent.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(SplinePathComponent);

void SplinePathComponent::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("controlPoints", controlPoints);
    v("closed", closed);
    v("roadWidth", roadWidth);
    // A load or copy may have changed the fields: build again when next asked.
    if (v.GetMode() == FieldVisitor::Mode::Read || v.GetMode() == FieldVisitor::Mode::Copy) built_ = false;
}

void SplinePathComponent::OnValidate() {
    built_ = false;
    const std::string& name = gameObject() ? gameObject()->Name() : std::string();
    SplinePath check(controlPoints, closed);
    if (!check.IsValid()) {
        Log::Error("SplinePathComponent on '" + name + "': " + std::to_string(controlPoints.size()) +
                   " control point(s), fewer than two distinct ones; the path has length 0. Add points to "
                   "controlPoints");
    }
    // Negated so that NaN is reported too; roadWidth <= 0 would let it pass.
    if (!(roadWidth > 0.0f)) {
        Log::Error("SplinePathComponent on '" + name + "': roadWidth " + std::to_string(roadWidth) +
                   " is not positive; give the road surface width in metres");
    }
}

void SplinePathComponent::Awake() {
    if (!built_) Rebuild();
}

const SplinePath& SplinePathComponent::Path() {
    if (!built_) Rebuild();
    return path_;
}

void SplinePathComponent::Rebuild() {
    std::vector<Vector3> world;
    world.reserve(controlPoints.size());
    for (const Vector3& p : controlPoints) world.push_back(gameObject() ? transform().TransformPoint(p) : p);
    path_.Build(world, closed);
    // Set even when Build finds fewer than two distinct points, so a degenerate path isn't rebuilt
    // on every query.
    built_ = true;
}

void SplinePathComponent::SetControlPoints(std::vector<Vector3> points) {
    controlPoints = std::move(points);
    built_ = false;
}

void SplinePathComponent::SetClosed(bool value) {
    closed = value;
    built_ = false;
}

}  // namespace Engine
