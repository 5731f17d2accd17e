#pragma once
// A directional light (the sun) with an ambient term. The first enabled light lights the scene;
// without one a soft default light is used.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Light : public Component {
public:
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;
    /// Light reaching surfaces that face away from the sun.
    Color ambient{0.45f, 0.48f, 0.55f, 1.0f};
    /// Whether this light casts shadows when the quality level allows hard shadows.
    bool shadows = true;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The direction the light travels (its object's forward axis).
    Vector3 Direction() const { return transform().Forward(); }

    int registrySlot = -1;
};

}  // namespace Engine
