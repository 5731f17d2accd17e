// Text and panels are drawn with few, cheap pixels: the glyph atlas keeps each glyph's inked
// rectangle with a nearness channel around it, outlines come from that channel in one quad per
// glyph, plain panels read no texture, and nothing is drawn for what can't be seen.

#include <algorithm>

#include "RenderTestSupport.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiDrawList.h"

namespace {

using Engine::Color;
using Engine::UiShade;
using RenderTest::Near;

TEST(GlyphAtlasTest, GlyphsAreTheirInkWithANearnessRampAroundIt) {
    Engine::Font* font = Engine::Font::Default();
    ASSERT_NE(font, nullptr) << "the default font did not load";
    const Engine::Texture& atlas = *font->Atlas();
    const int room = static_cast<int>(font->OutlineRoom());
    ASSERT_GE(room, 4);
    auto texel = [&](int x, int y, int channel) {
        return atlas.Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(atlas.Width()) + static_cast<size_t>(x)) * 4 +
                              static_cast<size_t>(channel)];
    };
    for (const uint32_t codepoint : {uint32_t{'I'}, uint32_t{'H'}, uint32_t{'l'}}) {
        const Engine::Glyph& glyph = font->Get(codepoint);
        const int x0 = static_cast<int>(std::lround(glyph.uvMin.x * static_cast<float>(atlas.Width())));
        const int y0 = static_cast<int>(std::lround(glyph.uvMin.y * static_cast<float>(atlas.Height())));
        const int w = static_cast<int>(glyph.width), h = static_cast<int>(glyph.height);
        ASSERT_GT(w, 2);
        ASSERT_GT(h, 2);
        EXPECT_LT(glyph.width, glyph.advance + 2.0f) << "the rectangle is the ink, not a wide cell";
        EXPECT_LT(glyph.height, font->Ascent() + font->Descent()) << "the rectangle is the ink, not the line height";
        // One clear texel on each side, ink right inside it.
        int borderInk = 0, leftInk = 0, topInk = 0;
        for (int y = 0; y < h; ++y) {
            borderInk += texel(x0, y0 + y, 3) + texel(x0 + w - 1, y0 + y, 3);
            leftInk = std::max<int>(leftInk, texel(x0 + 1, y0 + y, 3));
        }
        for (int x = 0; x < w; ++x) {
            borderInk += texel(x0 + x, y0, 3) + texel(x0 + x, y0 + h - 1, 3);
            topInk = std::max<int>(topInk, texel(x0 + x, y0 + 1, 3));
        }
        EXPECT_EQ(borderInk, 0) << static_cast<char>(codepoint);
        EXPECT_GT(leftInk, 0) << static_cast<char>(codepoint) << ": the rectangle is wider than the ink";
        EXPECT_GT(topInk, 0) << static_cast<char>(codepoint) << ": the rectangle is taller than the ink";
        // Along the middle row, from the first inked column outwards: nearness falls from full to
        // none within the room, and never rises.
        const int y = y0 + h / 2;
        int inked = x0 + 1;
        while (inked < x0 + w && texel(inked, y, 3) < 128) ++inked;
        ASSERT_LT(inked, x0 + w) << static_cast<char>(codepoint) << ": no ink on the middle row";
        EXPECT_EQ(texel(inked, y, 0), 255);
        for (int x = inked; x > inked - room - 1; --x) EXPECT_LE(texel(x - 1, y, 0), texel(x, y, 0)) << "column " << x;
        EXPECT_EQ(texel(inked - room - 1, y, 0), 0) << static_cast<char>(codepoint) << ": nearness past the room";
        const int half = texel(inked - room / 2, y, 0);
        EXPECT_GT(half, 60);
        EXPECT_LT(half, 200);
    }
}

class TextDrawTest : public RenderTest::RenderFixture {
protected:
    Engine::GameObject* AddCanvas() {
        Engine::GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        return canvas;
    }

    Engine::Label* AddLabel(Engine::GameObject* canvas, const char* text) {
        Engine::GameObject* object = world.CreateGameObject("Text", &canvas->transform());
        object->AddComponent<Engine::RectTransform>()->sizeDelta = {900, 300};
        auto* label = object->AddComponent<Engine::Label>();
        label->fontSize = 120;
        label->color = Color::White();
        label->SetText(text);
        return label;
    }

    Engine::UiDrawList List(int width, int height) {
        Engine::UiDrawList list;
        ui->BuildDrawList(list, width, height);
        return list;
    }
};

TEST_F(TextDrawTest, OutlineSurroundsTheFillAtItsWidthInTwoQuadsPerGlyph) {
    Open(540, 960);  // canvas scale 0.5: 16 canvas units are 8 pixels
    const Color background{0.1f, 0.2f, 0.6f, 1};
    AddCamera(background);
    Engine::Label* label = AddLabel(AddCanvas(), "II");
    label->outlineWidth = 16.0f;
    label->outlineColor = Color::Red();

    const Engine::UiDrawList list = List(540, 960);
    std::vector<const Engine::UiVertex*> text;
    for (const Engine::UiDrawCall& call : list.calls) {
        if (call.shade != UiShade::Text) continue;
        for (uint32_t i = call.first; i < call.first + call.count; ++i) text.push_back(&list.vertices[i]);
    }
    ASSERT_EQ(text.size(), 24u) << "two glyphs, each an outline quad and a fill quad";
    // Every outline lies under every fill, so no outline covers a neighbouring letter.
    for (size_t i = 0; i < text.size(); ++i) {
        const bool outline = text[i]->color.a == 0.0f && text[i]->outline.a > 0.0f;
        EXPECT_EQ(outline, i < 12) << "vertex " << i;
    }

    const Engine::RenderImage& image = Frame();
    auto red = [&](int x, int y) { return Near(image.Pixel(x, y), Color::Red(), 0.1f); };
    auto white = [&](int x, int y) { return Near(image.Pixel(x, y), Color::White(), 0.1f); };
    // The middle row through the first stroke: background, outline, fill, outline.
    int row = -1, firstWhite = -1;
    for (int y = 0; y < image.height && row < 0; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (white(x, y)) {
                row = y;
                break;
            }
        }
    }
    ASSERT_GE(row, 0) << "no fill drawn";
    // Move to the middle of the fill's height.
    int bottom = row;
    for (int y = row; y < image.height; ++y) {
        bool any = false;
        for (int x = 0; x < image.width && !any; ++x) any = white(x, y);
        if (!any) break;
        bottom = y;
    }
    row = (row + bottom) / 2;
    for (int x = 0; x < image.width && firstWhite < 0; ++x) {
        if (white(x, row)) firstWhite = x;
    }
    int firstRed = -1;
    for (int x = 0; x < image.width && firstRed < 0; ++x) {
        if (!Near(image.Pixel(x, row), background, 0.1f)) firstRed = x;
    }
    ASSERT_GE(firstWhite, 0);
    ASSERT_GE(firstRed, 0);
    EXPECT_TRUE(red(firstRed + 2, row)) << "the outline is the outline colour";
    EXPECT_NEAR(firstWhite - firstRed, 8, 2) << "outline width in pixels";
    int strokeEnd = firstWhite;
    while (strokeEnd < image.width && white(strokeEnd, row)) ++strokeEnd;
    EXPECT_GE(strokeEnd - firstWhite, 4) << "the fill lies over the outline";
    EXPECT_TRUE(red(strokeEnd + 2, row)) << "outline on the far side of the stroke too";

    // Without an outline only the two fill quads are left.
    label->outlineWidth = 0.0f;
    size_t plainText = 0;
    for (const Engine::UiDrawCall& call : List(540, 960).calls) plainText += call.shade == UiShade::Text ? call.count : 0;
    EXPECT_EQ(plainText, 12u);
}

TEST_F(TextDrawTest, PanelsOfPlainColourReadNoTextureAndClearOnesAreNotDrawn) {
    Open(180, 320);
    AddCamera();
    Engine::GameObject* canvas = AddCanvas();
    struct Case {
        const char* sprite;
        float alpha;
        size_t vertices;  // drawn
        UiShade shade;
    };
    const Case cases[] = {
        {"white", 0.5f, 6, UiShade::Plain},  // a dimmed screen: the sprite is all white
        {"", 1.0f, 6, UiShade::Plain},       // no sprite at all
        {"money", 1.0f, 6, UiShade::Image},  // a picture keeps its texture
        {"white", 0.0f, 0, UiShade::Plain},  // fully clear: left out
        {"money", 0.0f, 0, UiShade::Image},
    };
    Engine::GameObject* object = world.CreateGameObject("Panel", &canvas->transform());
    object->AddComponent<Engine::RectTransform>()->sizeDelta = {400, 400};
    auto* image = object->AddComponent<Engine::Image>();
    for (const Case& c : cases) {
        image->sprite = c.sprite;
        image->color = Color(0, 0, 0, c.alpha);
        const Engine::UiDrawList list = List(180, 320);
        ASSERT_EQ(list.vertices.size(), c.vertices) << c.sprite << " at " << c.alpha;
        if (c.vertices == 0) continue;
        ASSERT_EQ(list.calls.size(), 1u);
        EXPECT_EQ(list.calls[0].shade, c.shade) << c.sprite;
        EXPECT_EQ(list.calls[0].texture == nullptr, c.shade == UiShade::Plain) << c.sprite;
    }
    // Behind a picture of its own atlas, a white panel joins that picture's draw instead.
    Engine::GameObject* second = world.CreateGameObject("Panel", &canvas->transform());
    second->AddComponent<Engine::RectTransform>()->sizeDelta = {200, 200};
    auto* white = second->AddComponent<Engine::Image>();
    image->sprite = "money";
    image->color = Color::White();
    white->sprite = "white";
    {
        const Engine::UiDrawList list = List(180, 320);
        ASSERT_EQ(list.calls.size(), 1u);
        EXPECT_EQ(list.calls[0].shade, UiShade::Image);
        EXPECT_EQ(list.vertices.size(), 12u);
    }
    second->SetActive(false);
    // The plain panel still darkens what is under it by its alpha.
    image->sprite = "white";
    image->color = Color(0, 0, 0, 0.5f);
    const Color seen = Frame().Pixel(90, 160);
    EXPECT_TRUE(Near(seen, {0.05f, 0.1f, 0.3f, 1}, 0.02f)) << seen.r << " " << seen.g << " " << seen.b;
}

}  // namespace
