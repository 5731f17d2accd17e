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
};

struct UiDrawCall {
    /// nullptr draws plain colour.
    Texture* texture = nullptr;
    uint32_t first = 0;
    uint32_t count = 0;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCall> calls;

    void Clear() {
        vertices.clear();
        calls.clear();
    }
    /// One triangle; joins the previous call when it uses the same texture.
    void AddTriangle(Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        if (calls.empty() || calls.back().texture != texture) {
            calls.push_back({texture, static_cast<uint32_t>(vertices.size()), 0});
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
};

}  // namespace Engine
