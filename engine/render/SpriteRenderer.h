#pragma once
// A flat image that always faces the camera (faces, icons and effects above cars), drawn
// blended after the opaque scene.

#include <string>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace Engine {

struct Sprite;

class SpriteRenderer : public Component {
public:
    /// Sprite name in the SpriteRegistry.
    std::string sprite = "white";
    Color color = Color::White();
    /// Height in metres; the width follows the sprite's aspect. Multiplied by the object's scale.
    float size = 1.0f;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnValidate() override;

    /// The sprite named by `sprite`, looked up again only after the name changed.
    const Sprite* GetSprite();

    int registrySlot = -1;

private:
    const Sprite* resolved_ = nullptr;
    std::string resolvedName_;
};

/// A soft dark disc on the ground under its object: the cheap shadow of cars, drawn when the
/// shadow quality is Blob.
class BlobShadow : public Component {
public:
    /// Width (X) and length (Z) in metres.
    Vector2 size{2.0f, 4.0f};
    /// Height of the disc relative to the object's position.
    float offsetY = 0.02f;
    float opacity = 0.55f;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int registrySlot = -1;
};

}  // namespace Engine
