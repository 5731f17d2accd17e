#pragma once
// How a surface looks: a colour, an optional texture, an emissive term (lights, glowing parts)
// and whether it is lit. Authored inline on renderers; copied with them.

#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

class FieldVisitor;

struct Material {
    Color color = Color::White();
    /// Added after lighting; black = none.
    Color emissive = Color::Black();
    /// Texture file under assets/ ("textures/road.png"); empty = none.
    std::string texture;
    /// Texture coordinates are multiplied by this (tiling).
    Vector2 tiling{1.0f, 1.0f};
    /// Unlit surfaces show their colour as is.
    bool unlit = false;
    /// Shader family: "" or "Standard" (lit unless `unlit`), "Unlit". Renderers whose material
    /// names another are not drawn (one error line says so).
    std::string shader;

    /// Loaded texture, resolved by the renderer from `texture` on first draw.
    std::shared_ptr<Texture> loadedTexture;
    std::string loadedTextureName;

    void Reflect(FieldVisitor& v);
};

}  // namespace Engine
