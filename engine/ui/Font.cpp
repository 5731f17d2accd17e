/*
 * Rasterizes a fixed set of characters through SDL_ttf and packs them into one texture that stores
 * coverage in alpha and nearness to the ink in red. The constructor does all the work in two
 * passes: the first renders, trims and places the glyphs, which fixes the atlas height, and the
 * second writes the texels and texture coordinates. The nearness comes from an exact distance
 * transform run over columns and then rows. Fonts are shared through function-local statics, and
 * one that failed to load stays cached, so its file is not tried again.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One line of a squared distance transform (lower envelope of parabolas): `f` in, `out` out.
void SquaredDistances1d(const float* f, int n, float* out, std::vector<int>& hull, std::vector<float>& bounds) {
    // Needs n >= 1, since entry 0 is written unconditionally. `hull` keeps the positions of the
    // parabolas that are lowest somewhere, and `bounds[k]` is where the k-th one starts to be the
    // lowest.
    hull.resize(static_cast<size_t>(n));
    bounds.resize(static_cast<size_t>(n) + 1);
    size_t k = 0;
    hull[0] = 0;
    bounds[0] = -1e30f;
    bounds[1] = 1e30f;
    for (int q = 1; q < n; ++q) {
        float s = 0.0f;
        while (true) {
            const int p = hull[k];
            // Where the parabolas rooted at p and q cross. For f = {0, 1e20, 0}, q = 2 meets p = 1
            // far to the left, so p = 1 is dropped; it then meets p = 0 at (4 - 0) / 4 = 1, and
            // the result is {0, 1, 0}.
            s = ((f[q] + static_cast<float>(q * q)) - (f[p] + static_cast<float>(p * p))) / static_cast<float>(2 * (q - p));
            // A crossing at or before the start of parabola k means q hides it completely, so it
            // is popped. The test for k == 0 keeps the first entry and stops the unsigned index
            // from wrapping.
            if (s > bounds[k] || k == 0) break;
            --k;
        }
        ++k;
        hull[k] = q;
        bounds[k] = s;
        bounds[k + 1] = 1e30f;
    }
    // The positions are read in rising order, so k only moves forward and the whole line takes
    // linear time.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (bounds[k + 1] < static_cast<float>(q)) ++k;
        const int p = hull[k];
        out[q] = static_cast<float>((q - p) * (q - p)) + f[p];
    }
}

// Squared distance of every texel to the nearest zero of `grid` (others start huge), in place.
void SquaredDistances(std::vector<float>& grid, int width, int height, std::vector<float>& line, std::vector<float>& bounds,
                      std::vector<int>& hull) {
    // Input and output need separate storage: the transform still reads f[p] for positions whose
    // output is already written.
    std::vector<float> in(static_cast<size_t>(std::max(width, height)));
    line.resize(in.size());
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) in[static_cast<size_t>(y)] = grid[static_cast<size_t>(y * width + x)];
        SquaredDistances1d(in.data(), height, line.data(), hull, bounds);
        for (int y = 0; y < height; ++y) grid[static_cast<size_t>(y * width + x)] = line[static_cast<size_t>(y)];
    }
    // The row pass uses the column results as parabola heights, which adds the two squared parts.
    // For a lone zero 3 texels across and 4 down, the columns leave 16 and the rows make it 9 + 16
    // = 25.
    for (int y = 0; y < height; ++y) {
        std::copy(grid.begin() + y * width, grid.begin() + (y + 1) * width, in.begin());
        SquaredDistances1d(in.data(), width, line.data(), hull, bounds);
        std::copy(line.begin(), line.begin() + width, grid.begin() + y * width);
    }
}
}  // namespace

Font* Font::Default() {
    static std::unique_ptr<Font> font = [] {
        // ROADGAME_FONT lets a machine without the Debian font point at another TrueType file.
        const char* override = std::getenv("ROADGAME_FONT");
        // An unset and an empty variable both select the built-in path.
        auto made = std::make_unique<Font>(override && *override ? override : kDefaultFontFile, 48);
        return made;
    }();
    return font->Ok() ? font.get() : nullptr;
}

Font* Font::FromFile(const std::string& file) {
    // Keyed by the exact path string. The fonts are held by pointer, so the addresses handed out
    // stay valid when the map grows.
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(file);
    if (it == fonts.end()) it = fonts.emplace(file, std::make_unique<Font>(file, 96, 2048)).first;
    return it->second->Ok() ? it->second.get() : nullptr;
}

// The outline room follows the pixel size: 48 gives 8 texels, 96 gives 16. Each early return
// leaves `atlas_` null, which is what Ok() reports as failure.
Font::Font(const std::string& file, int pixelSize, int atlasSize)
    : pixelSize_(pixelSize), atlasSize_(atlasSize), room_(std::max(2, pixelSize / 6)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
        return;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::Error("text: can't open font " + file + " (install its font package, or the default font is used): " +
                   TTF_GetError());
        return;
    }
    ascent_ = static_cast<float>(TTF_FontAscent(font));
    // SDL_ttf gives the descent as a negative number; it is flipped so ascent and descent are both
    // distances that can be added.
    descent_ = static_cast<float>(-TTF_FontDescent(font));
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(font));

    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codepoints.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                       0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u, 0x00D7u})
        codepoints.push_back(c);

    // Each glyph's inked rectangle (with one clear texel around it, so filtering fades out as it
    // did on the full cell), surrounded by the outline room; packed in rows.
    struct Cell {
        uint32_t codepoint;
        Glyph glyph;
        std::vector<uint8_t> coverage;  // of the inked rectangle
        int x = 0, y = 0;                // atlas position of the rectangle with its room
    };
    std::vector<Cell> cells;
    const int room = room_;
    int penX = 1, penY = 1, rowHeight = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (uint32_t c : codepoints) {
        // A character the font lacks gets no entry here, so Get() answers with the fallback for
        // it.
        if (!TTF_GlyphIsProvided32(font, c)) continue;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        Cell cell;
        cell.codepoint = c;
        cell.glyph.advance = static_cast<float>(advance);
        // A space needs its advance only; without a surface its glyph keeps width 0, which later
        // steps take as nothing to draw.
        SDL_Surface* rendered = c == ' ' ? nullptr : TTF_RenderGlyph32_Blended(font, c, white);
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (surface) {
            SDL_LockSurface(surface);
            auto alphaAt = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return uint8_t{0};
                return static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3];
            };
            // The bounds start inverted, so a surface without any ink fails the `x1 >= x0` test
            // and is stored as a blank.
            int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
            for (int y = 0; y < surface->h; ++y) {
                for (int x = 0; x < surface->w; ++x) {
                    if (!alphaAt(x, y)) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            if (x1 >= x0) {
                // The added border can lie outside the surface, making x0 or y0 -1; alphaAt
                // returns 0 there, so the copy below stays in bounds.
                --x0, --y0, ++x1, ++y1;
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                cell.coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) cell.coverage[static_cast<size_t>(y * w + x)] = alphaAt(x0 + x, y0 + y);
                }
                cell.glyph.width = static_cast<float>(w);
                cell.glyph.height = static_cast<float>(h);
                cell.glyph.left = static_cast<float>(x0);
                cell.glyph.top = static_cast<float>(y0);
                const int boxW = w + 2 * room, boxH = h + 2 * room;
                // Starts a new row when the box and its one-texel gap would pass the right edge.
                // With a room of 8, a 22 texel wide glyph has a box of 38 and moves the pen by 39.
                if (penX + boxW + 1 > atlasSize_) {
                    penX = 1;
                    penY += rowHeight + 1;
                    rowHeight = 0;
                }
                cell.x = penX;
                cell.y = penY;
                penX += boxW + 1;
                rowHeight = std::max(rowHeight, boxH);
            }
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
        }
        cells.push_back(std::move(cell));
    }
    // Known only once everything is placed, which is why texels and texture coordinates wait for
    // the second pass.
    const int atlasHeight = penY + rowHeight + 1;

    auto atlas = std::make_shared<Texture>(atlasSize_, atlasHeight);
    // White where no glyph is: a blank, clear texel, far from any ink.
    std::vector<uint8_t>& pixels = atlas->Pixels();
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 0, pixels[i + 1] = pixels[i + 2] = 255;
    std::vector<float> distance, column, scratch;
    std::vector<int> hull;
    for (Cell& cell : cells) {
        Glyph& glyph = cell.glyph;
        if (glyph.width > 0.0f) {
            const int w = static_cast<int>(glyph.width), h = static_cast<int>(glyph.height);
            const int boxW = w + 2 * room, boxH = h + 2 * room;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const size_t at = (static_cast<size_t>(cell.y + room + y) * static_cast<size_t>(atlasSize_) +
                                       static_cast<size_t>(cell.x + room + x)) * 4;
                    pixels[at + 3] = cell.coverage[static_cast<size_t>(y * w + x)];
                }
            }
            // Nearness to the ink: squared distances to the nearest texel at least half covered.
            // (A glyph too thin to be half covered anywhere counts from its strongest texels.)
            uint8_t strongest = 0;
            for (uint8_t a : cell.coverage) strongest = std::max(strongest, a);
            // Full coverage gives min(128, 127) = 127, and a faint glyph peaking at 40 gives 20.
            // The lower limit of 1 keeps clear texels from counting as ink.
            const uint8_t inked = std::min<uint8_t>(128, std::max<uint8_t>(1, strongest / 2));
            distance.assign(static_cast<size_t>(boxW) * static_cast<size_t>(boxH), 1e20f);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (cell.coverage[static_cast<size_t>(y * w + x)] >= inked) {
                        distance[static_cast<size_t>((y + room) * boxW + x + room)] = 0.0f;
                    }
                }
            }
            SquaredDistances(distance, boxW, boxH, column, scratch, hull);
            for (int y = 0; y < boxH; ++y) {
                for (int x = 0; x < boxW; ++x) {
                    // Half a texel is taken off to measure from the ink's edge instead of its
                    // texel centre. With a room of 8, a texel next to the ink has d = 0.5 and
                    // nearness 0.9375, stored as 239.
                    const float d = std::max(0.0f, std::sqrt(distance[static_cast<size_t>(y * boxW + x)]) - 0.5f);
                    const float near = std::clamp(1.0f - d / static_cast<float>(room), 0.0f, 1.0f);
                    const size_t at = (static_cast<size_t>(cell.y + y) * static_cast<size_t>(atlasSize_) +
                                       static_cast<size_t>(cell.x + x)) * 4;
                    pixels[at] = static_cast<uint8_t>(std::lround(near * 255.0f));
                }
            }
            const float aw = static_cast<float>(atlasSize_), ah = static_cast<float>(atlasHeight);
            // The coordinates leave out the surrounding room; whoever draws an outline has to
            // widen them by the same amount as the quad.
            glyph.uvMin = {static_cast<float>(cell.x + room) / aw, static_cast<float>(cell.y + room) / ah};
            glyph.uvMax = {static_cast<float>(cell.x + room + w) / aw, static_cast<float>(cell.y + room + h) / ah};
        }
        glyphs_[cell.codepoint] = glyph;
    }
    TTF_CloseFont(font);
    // Set last, so Ok() turns true only for a finished atlas.
    atlas_ = atlas;
    // In a font without '?' the fallback stays a default Glyph, with no size and no advance.
    if (auto it = glyphs_.find('?'); it != glyphs_.end()) fallback_ = it->second;
}

// The returned reference points into the font itself, whose glyphs do not change after
// construction, so it is good for as long as the font lives.
const Glyph& Font::Get(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? fallback_ : it->second;
}

}  // namespace Engine
