#pragma once
// A spline path authored on a scene object: the control points of a road's centre line, whether
// it is a closed loop, and the width of the road surface the road mesh is built with.
//
//   {"type": "SplinePathComponent", "controlPoints": [[0, 0, 0], [0, 0, 100], [20, 0, 200]],
//    "closed": false, "roadWidth": 4.5}
//
// The control points are in the object's local space. The path is built in world space from the
// object's placement when it is first asked for after a load, a copy or a change through
// SetControlPoints/SetClosed; moving the object later leaves the path where it was until
// Rebuild() is called.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/math/SplinePath.h"

namespace Engine {

class SplinePathComponent : public Component {
public:
    /// Authored control points, local to the object.
    std::vector<Vector3> controlPoints;
    /// The last point joins back to the first.
    bool closed = false;
    /// Full width of the road surface, metres (the road mesh and the lane table use it).
    float roadWidth = 4.5f;

    void Reflect(FieldVisitor& v) override;
    /// Reports a path without two distinct points or a width that is not positive.
    void OnValidate() override;
    void Awake() override;

    /// The built path (built now if it is out of date).
    const SplinePath& Path();
    /// Builds the path again from the control points and the object's current placement.
    void Rebuild();
    void SetControlPoints(std::vector<Vector3> points);
    void SetClosed(bool value);

    float RoadWidth() const { return roadWidth; }
    float Length() { return Path().Length(); }
    Vector3 PointAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) {
        return Path().PointAtDistance(distance, instruction);
    }
    Vector3 DirectionAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) {
        return Path().DirectionAtDistance(distance, instruction);
    }
    Quaternion RotationAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) {
        return Path().RotationAtDistance(distance, instruction);
    }

private:
    SplinePath path_;
    bool built_ = false;
};

}  // namespace Engine
