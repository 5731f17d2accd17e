#pragma once
// A sky that follows the main camera: a dome just inside the camera's far clip, coloured by
// height above the horizon (pale warm at the horizon, saturated towards the top), so the horizon
// keeps its colour however the camera tilts. It draws unlit, one mesh, behind everything else.
//
//   {"type": "SkyDome", "topColor": "#2f7de1", "horizonColor": "#f7f1dc"}

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Mesh.h"

class SkyDome : public Engine::Component {
public:
    /// Colour high up, from about `topAngle` degrees above the horizon.
    Engine::Color topColor{0.16f, 0.47f, 0.93f, 1.0f};
    /// Colour at the horizon and below it.
    Engine::Color horizonColor{0.97f, 0.95f, 0.86f, 1.0f};
    /// Elevation in degrees where the top colour is reached.
    float topAngle = 55.0f;

    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;
    /// Moves onto the main camera and sizes itself to its far clip.
    void LateUpdate() override;
    /// Builds the dome again after a colour change.
    void Rebuild();

    const std::shared_ptr<Engine::Mesh>& DomeMesh() const { return mesh_; }

private:
    std::shared_ptr<Engine::Mesh> mesh_;
};
