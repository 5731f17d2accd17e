#pragma once
// Keeps a UI element over a point of the 3D scene: every frame its rectangle is placed (in its
// parent's units, anchored bottom-left) at the main camera's screen projection of the target's
// position plus worldOffset. Without a target it follows the object tagged targetTag. Hidden
// (alpha 0 through its group, if any) while the point is behind the camera.

#include <string>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class WorldFollower : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> target;
    /// Tag searched for when no target is set.
    std::string targetTag = "Player";
    /// Offset from the target, metres.
    Engine::Vector3 worldOffset{0.0f, 2.5f, 0.0f};
    /// Offset on screen, canvas units.
    Engine::Vector2 screenOffset{0.0f, 0.0f};

    /// Places the element now; false when there is no target or camera.
    bool Follow();

    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
