#pragma once
// Gradual show and hide of a sprite through its renderer's alpha. The renderer is the object's
// own, added when the object has none.

#include <string>

#include "behaviours/DoShowHideByAlphaColor.h"
#include "engine/scene/Ref.h"
#include "engine/render/SpriteRenderer.h"

class DoShowHideSpriteRenderer : public DoShowHideByAlphaColor {
public:
    /// The renderer shown and hidden.
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;

    /// The renderer's colour (the last colour written once the renderer is gone).
    Engine::Color Color() const override;
    void SetColor(const Engine::Color& color) override;
    /// Name of the renderer's sprite; empty without a renderer.
    std::string Sprite() const;
    void SetSprite(const std::string& sprite);

    void Awake() override;
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Finds the object's renderer or adds one.
    void FindOrAddRenderer();
};
