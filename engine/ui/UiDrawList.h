#pragma once
// The user interface of one frame as textured, coloured triangles in game-viewport pixels
// (origin bottom-left), in drawing order. The UI builds it; the renderer draws it. Its storage
// is kept between frames.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

class Texture;

struct UiVertex {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Color color = Color::White();
    /// Text only: colour of the outline, and its width as a share (0..1] of the font's outline room.
    Color outline = Color::Clear();
    float outlineReach = 0.0f;
};

/// How the pixels of a call are coloured.
enum class UiShade : uint8_t {
    /// Texture times vertex colour.
    Image,
    /// Vertex colour only (no texture is read).
    Plain,
    /// Glyphs of a font atlas: vertex colour with the atlas coverage as alpha, over an outline
    /// drawn from the atlas's nearness channel.
    Text,
};

struct UiDrawCall {
    /// nullptr draws plain colour.
    Texture* texture = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
    UiShade shade = UiShade::Plain;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCall> calls;

    void Clear() {
        vertices.clear();
        calls.clear();
    }
    /// One triangle; joins the previous call when it uses the same texture and shade. Without a
    /// texture it is plain colour; a triangle nobody would see (all corners clear) is left out.
    void AddTriangle(Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        AddTriangle(texture, texture ? UiShade::Image : UiShade::Plain, a, b, c);
    }
    void AddTriangle(Texture* texture, UiShade shade, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        if (a.color.a <= 0.0f && b.color.a <= 0.0f && c.color.a <= 0.0f &&
            (shade != UiShade::Text || (a.outline.a <= 0.0f && b.outline.a <= 0.0f && c.outline.a <= 0.0f))) {
            return;
        }
        if (!texture) shade = UiShade::Plain;
        if (calls.empty() || calls.back().texture != texture || calls.back().shade != shade) {
            calls.push_back({texture, static_cast<uint32_t>(vertices.size()), 0, shade});
        }
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        calls.back().count += 3;
    }
    /// A quad from its bottom-left (x0, y0) to top-right (x1, y1) corner and the matching
    /// texture coordinates.
    void AddQuad(Texture* texture, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1, const Color& color) {
        const UiVertex bl{{x0, y0}, {uv0.x, uv0.y}, color}, br{{x1, y0}, {uv1.x, uv0.y}, color};
        const UiVertex tr{{x1, y1}, {uv1.x, uv1.y}, color}, tl{{x0, y1}, {uv0.x, uv1.y}, color};
        AddTriangle(texture, bl, br, tr);
        AddTriangle(texture, bl, tr, tl);
    }
    /// A glyph quad of a font atlas (corners and texture coordinates as for AddQuad): filled
    /// with `color`, or, when `outline` is visible, only its outline `reach` wide (see UiVertex).
    void AddGlyph(Texture* atlas, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1, const Color& color,
                  const Color& outline, float reach) {
        const UiVertex bl{{x0, y0}, {uv0.x, uv0.y}, color, outline, reach};
        const UiVertex br{{x1, y0}, {uv1.x, uv0.y}, color, outline, reach};
        const UiVertex tr{{x1, y1}, {uv1.x, uv1.y}, color, outline, reach};
        const UiVertex tl{{x0, y1}, {uv0.x, uv1.y}, color, outline, reach};
        AddTriangle(atlas, UiShade::Text, bl, br, tr);
        AddTriangle(atlas, UiShade::Text, bl, tr, tl);
    }
};

}  // namespace Engine
