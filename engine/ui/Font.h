#pragma once
// A font rendered once into a glyph atlas (one texture), with the metrics needed to lay text
// out. The default font is DejaVu Sans; the atlas is built on first use and never per frame.
//
// Each glyph is kept as its inked rectangle only (so text quads cover little more than the ink),
// with free room around it. The atlas alpha is the coverage; red is the nearness to the ink
// (1 on it, falling to 0 at OutlineRoom() texels away), from which an outline of any width up to
// that room is drawn in one pass.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

struct Glyph {
    /// Pen advance in atlas pixels.
    float advance = 0.0f;
    /// Size of the inked rectangle in atlas pixels (0 for blanks).
    float width = 0.0f;
    float height = 0.0f;
    /// Where that rectangle sits: right of the pen, and below the font's ascent line.
    float left = 0.0f;
    float top = 0.0f;
    /// Texture coordinates of the cell (v = 0 at the top row).
    Vector2 uvMin{0.0f};
    Vector2 uvMax{0.0f};
};

class Font {
public:
    /// The shared default font; nullptr (after one error line) when the font file can't be read.
    static Font* Default();

    /// The font of a TrueType/OpenType file, built once per file at 96 pixels (crisp at display
    /// sizes); nullptr when the file can't be read, after one error line per file.
    static Font* FromFile(const std::string& file);

    /// Builds the atlas from a TrueType file at `pixelSize`; Ok() tells whether it worked.
    Font(const std::string& file, int pixelSize, int atlasSize = 1024);

    bool Ok() const { return atlas_ != nullptr; }
    /// Glyph of a code point; the glyph of '?' for characters the atlas lacks.
    const Glyph& Get(uint32_t codepoint) const;
    /// Atlas pixel size the metrics are measured in.
    float PixelSize() const { return static_cast<float>(pixelSize_); }
    /// Distances above and below the baseline, and the advance between lines, in atlas pixels.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineSkip() const { return lineSkip_; }
    Texture* Atlas() const { return atlas_.get(); }
    /// Free texels around every glyph: the widest outline the atlas can draw, in atlas pixels.
    float OutlineRoom() const { return static_cast<float>(room_); }

private:
    int pixelSize_;
    int atlasSize_;
    int room_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineSkip_ = 0.0f;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    Glyph fallback_;
};

}  // namespace Engine
