#pragma once
// A perspective camera. The render system draws every enabled camera each frame in order of
// `depth` (lowest first) into the game viewport.

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

enum class CameraClear { SolidColor, SkyGradient, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClear> {
    static constexpr std::array<std::pair<CameraClear, const char*>, 4> values{{{CameraClear::SolidColor, "SolidColor"},
                                                                               {CameraClear::SkyGradient, "SkyGradient"},
                                                                               {CameraClear::DepthOnly, "DepthOnly"},
                                                                               {CameraClear::Nothing, "Nothing"}}};
};

/// A ray from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    CameraClear clearFlags = CameraClear::SkyGradient;
    /// Clear colour, and the sky's colour at the horizon (and below it).
    Color backgroundColor{0.96f, 0.92f, 0.84f, 1.0f};
    /// Colour of the sky overhead: the gradient reaches it `skyGradientAngle` above the horizon.
    Color skyTopColor{0.16f, 0.44f, 0.89f, 1.0f};
    /// Degrees above the horizon where the sky gradient reaches `skyTopColor` (at least 1).
    float skyGradientAngle = 15.0f;
    /// Distance fog: surfaces fade to `fogColor` between `fogStart` and `fogEnd` metres in front
    /// of the camera. Off while fogEnd <= fogStart. Use the horizon colour, so the far road and
    /// scenery melt into the sky instead of ending in a hard edge.
    Color fogColor{0.96f, 0.92f, 0.84f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    /// Draw order among cameras: lower first.
    float depth = 0.0f;
    /// Layers drawn: bit n = layer n.
    uint32_t cullingMask = 0xFFFFFFFFu;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* Main();

    /// Width / height of the area the camera draws into.
    float Aspect() const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    /// World point → viewport (x, y in 0..1 from the bottom-left; z = distance in front, metres).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// World point → pixels of the game viewport (origin bottom-left; z as above).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Ray through a viewport point (x, y in 0..1).
    Ray ViewportPointToRay(const Vector2& viewport) const;
    /// Whether distance fog is on (fogEnd > fogStart).
    bool FogEnabled() const { return fogEnd > fogStart; }

    int registrySlot = -1;
};

}  // namespace Engine
