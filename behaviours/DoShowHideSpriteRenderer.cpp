/*
 * Connects the alpha-based show and hide to a sprite renderer. Awake and OnValidate make sure
 * there is a renderer, and the accessors tolerate its loss: writes are dropped and reads fall
 * back.
 */
#include "behaviours/DoShowHideSpriteRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(DoShowHideSpriteRenderer);

// The base stores each shown or hidden colour in bufferColor, so a change still running after the
// renderer is gone reads back its last alpha.
Engine::Color DoShowHideSpriteRenderer::Color() const { return spriteRenderer ? spriteRenderer->color : bufferColor; }

void DoShowHideSpriteRenderer::SetColor(const Engine::Color& color) {
    if (spriteRenderer) spriteRenderer->color = color;
}

std::string DoShowHideSpriteRenderer::Sprite() const { return spriteRenderer ? spriteRenderer->sprite : std::string(); }

void DoShowHideSpriteRenderer::SetSprite(const std::string& sprite) {
    if (spriteRenderer) spriteRenderer->sprite = sprite;
}

void DoShowHideSpriteRenderer::FindOrAddRenderer() {
    // An authored renderer wins, even one on another object.
    if (spriteRenderer) return;
    Engine::SpriteRenderer* renderer = gameObject()->GetComponent<Engine::SpriteRenderer>();
    spriteRenderer = renderer ? renderer : gameObject()->AddComponent<Engine::SpriteRenderer>();
}

void DoShowHideSpriteRenderer::Awake() { FindOrAddRenderer(); }

void DoShowHideSpriteRenderer::OnValidate() {
    // Must precede the base call, which writes the alpha at once and would have no renderer to
    // write to.
    FindOrAddRenderer();
    DoShowHideByAlphaColor::OnValidate();
}

void DoShowHideSpriteRenderer::Reflect(Engine::FieldVisitor& v) {
    DoShowHideByAlphaColor::Reflect(v);
    v("spriteRenderer", spriteRenderer);
}
