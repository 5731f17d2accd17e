#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/platform/Log.h"

namespace Engine {

namespace {
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

Font* Font::Default() {
    static std::unique_ptr<Font> font = [] {
        // ROADGAME_FONT lets a machine without the Debian font point at another TrueType file.
        const char* override = std::getenv("ROADGAME_FONT");
        auto made = std::make_unique<Font>(override && *override ? override : kDefaultFontFile, 48);
        return made;
    }();
    return font->Ok() ? font.get() : nullptr;
}

Font* Font::FromFile(const std::string& file) {
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(file);
    if (it == fonts.end()) it = fonts.emplace(file, std::make_unique<Font>(file, 96, 2048)).first;
    return it->second->Ok() ? it->second.get() : nullptr;
}

Font::Font(const std::string& file, int pixelSize, int atlasSize) : pixelSize_(pixelSize), atlasSize_(atlasSize) {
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
    descent_ = static_cast<float>(-TTF_FontDescent(font));
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(font));

    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codepoints.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u,
                       0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2713u, 0x00D7u})
        codepoints.push_back(c);

    auto atlas = std::make_shared<Texture>(atlasSize_, atlasSize_);
    // White glyphs whose alpha is the coverage: tinting is a vertex colour multiply.
    for (size_t i = 0; i < atlas->Pixels().size(); i += 4) {
        atlas->Pixels()[i] = atlas->Pixels()[i + 1] = atlas->Pixels()[i + 2] = 255;
    }
    int penX = 1, penY = 1, rowHeight = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (uint32_t c : codepoints) {
        if (!TTF_GlyphIsProvided32(font, c)) continue;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        Glyph glyph;
        glyph.advance = static_cast<float>(advance);
        SDL_Surface* rendered = c == ' ' ? nullptr : TTF_RenderGlyph32_Blended(font, c, white);
        if (rendered) {
            SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(rendered);
            if (surface) {
                if (penX + surface->w + 1 > atlasSize_) {
                    penX = 1;
                    penY += rowHeight + 1;
                    rowHeight = 0;
                }
                if (penY + surface->h + 1 <= atlasSize_) {
                    SDL_LockSurface(surface);
                    for (int y = 0; y < surface->h; ++y) {
                        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
                        for (int x = 0; x < surface->w; ++x) {
                            atlas->Pixels()[(static_cast<size_t>(penY + y) * atlasSize_ + static_cast<size_t>(penX + x)) * 4 + 3] =
                                row[x * 4 + 3];
                        }
                    }
                    SDL_UnlockSurface(surface);
                    glyph.width = static_cast<float>(surface->w);
                    glyph.height = static_cast<float>(surface->h);
                    glyph.uvMin = {static_cast<float>(penX) / atlasSize_, static_cast<float>(penY) / atlasSize_};
                    glyph.uvMax = {static_cast<float>(penX + surface->w) / atlasSize_,
                                   static_cast<float>(penY + surface->h) / atlasSize_};
                    penX += surface->w + 1;
                    rowHeight = std::max(rowHeight, surface->h);
                }
                SDL_FreeSurface(surface);
            }
        }
        glyphs_[c] = glyph;
    }
    TTF_CloseFont(font);
    atlas_ = atlas;
    if (auto it = glyphs_.find('?'); it != glyphs_.end()) fallback_ = it->second;
}

const Glyph& Font::Get(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? fallback_ : it->second;
}

}  // namespace Engine
