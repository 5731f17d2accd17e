#pragma once
// The look of the springboard at the finish: a yellow ramp with black chevrons pointing the way,
// black-and-yellow striped sides, a glowing lip, and tall poles with flags at both sides so it can
// be seen from far down the road. The ramp rises along +Z from the object's origin: it starts at
// ground level at z = 0 and ends `height` metres up at z = `length`.
//
//   {"type": "SpringboardModel", "length": 10, "width": 9, "height": 2}
//
// The parts are a "SpringboardParts" child with a lit "Ramp" and an unlit "Glow" renderer.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/render/Mesh.h"

class SpringboardModel : public Engine::Component {
public:
    /// Run of the ramp along +Z, metres.
    float length = 10.0f;
    /// Width across, metres.
    float width = 9.0f;
    /// Height of the lip above the ground, metres.
    float height = 2.0f;

    void Reflect(Engine::FieldVisitor& v) override;
    /// Reports measures that are not positive.
    void OnValidate() override;
    /// Builds the parts.
    void Awake() override;
    /// Builds again after the measures changed in code.
    void Rebuild();

    /// The ramp's mesh (null when the measures could not build one).
    const std::shared_ptr<Engine::Mesh>& RampMesh() const { return ramp_; }
    /// Height of the ramp's surface at a distance along it (0 before, `height` after).
    float SurfaceHeight(float z) const;

private:
    std::shared_ptr<Engine::Mesh> ramp_;
    std::shared_ptr<Engine::Mesh> glow_;
};
