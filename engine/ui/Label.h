#pragma once
// A rich-text label (see RichText for the tags), laid out inside its rectangle with wrapping,
// alignment and optional auto-size. Layout is redone only when the text, size or rectangle
// changes; drawing reuses the cached glyph quads.

#include <array>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace Engine {

class Font;
class Texture;

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, const char*>, 9> values{
        {{TextAlignment::TopLeft, "TopLeft"}, {TextAlignment::Top, "Top"}, {TextAlignment::TopRight, "TopRight"},
         {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"},
         {TextAlignment::BottomLeft, "BottomLeft"}, {TextAlignment::Bottom, "Bottom"},
         {TextAlignment::BottomRight, "BottomRight"}}};
};

class Label : public Graphic {
public:
    /// Font size in canvas units (the height of a line is about 1.17 times this).
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::Center;
    /// Wrap lines at spaces to the rectangle's width.
    bool wordWrap = true;
    /// Pick the largest size between fontSizeMin and fontSizeMax that fits the rectangle.
    bool autoSize = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;
    /// Extra space between lines, in canvas units.
    float lineSpacing = 0.0f;
    /// TrueType/OpenType file of the text (absolute, or under /usr/share/fonts); empty = the
    /// default font. A file that can't be read draws with the default font after one error line.
    std::string font;
    /// Outline around the characters, in canvas units (0 = none), and its colour. At most a sixth
    /// of the font size (the room the glyph atlas keeps around each glyph); wider ones are drawn
    /// a sixth wide.
    float outlineWidth = 0.0f;
    Color outlineColor{0.08f, 0.06f, 0.14f, 1.0f};

    /// Authored fields, with the text as "text".
    void Reflect(FieldVisitor& v) override;
    void OnValidate() override;
    void Populate(UiDrawList& list, const UiRect& rect, const UiMapping& mapping, float alpha) override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    /// Fills the placeholders of `format` ("{0:1}" = argument 0 with one decimal) and shows it.
    /// A label updated every frame allocates nothing once its text has been this long.
    template <class... Args>
    void SetText(std::string_view format, Args... args) {
        RichText::FormatInto(formatted_, format, {static_cast<double>(args)...});
        ShowFormatted();
    }

    /// Parsed content of the current text.
    const std::vector<RichTextElement>& Elements() const { return elements_; }
    /// Lays the text out for a rectangle of `width` × `height` canvas units (done by drawing
    /// too); returns the font size used (auto-size may pick a smaller one).
    float Layout(float width, float height);
    /// Size of the laid-out text block, in canvas units.
    Vector2 TextSize() const { return textSize_; }
    int LineCount() const { return lineCount_; }

private:
    /// Shows formatted_ as the text (its storage reused).
    void ShowFormatted();
    struct Quad {
        // Bottom-left and top-right corners relative to the rectangle's bottom-left, canvas units.
        Vector2 p0, p1;
        Vector2 uv0, uv1;
        std::optional<Color> color;
        Texture* texture;
    };

    // Builds quads at one size; returns false when the text overflows the rectangle.
    bool Build(float size, float width, float height);
    // The font drawn with: the named one, or the default.
    Font* ResolveFont();

    std::string text_;
    std::string formatted_;  // storage of the formatted SetText
    std::vector<RichTextElement> elements_;
    std::vector<Quad> quads_;
    std::vector<float> lineWidths_;
    // Storage of Build, kept from build to build: the laid-out items of all lines in order, where
    // each line starts in them, and the word being laid.
    struct LaidItem {
        const RichTextElement* element;
        float advance;
    };
    std::vector<LaidItem> laid_;
    std::vector<size_t> lineStarts_;
    std::vector<LaidItem> word_;
    Vector2 textSize_{0.0f};
    int lineCount_ = 0;
    float usedSize_ = 0.0f;
    // What the cached quads were built for.
    bool dirty_ = true;
    float builtWidth_ = -1.0f, builtHeight_ = -1.0f, builtFontSize_ = -1.0f;
    bool builtAutoSize_ = false;
    std::string resolvedFontName_;
    Font* resolvedFont_ = nullptr;
    bool fontResolved_ = false;
};

}  // namespace Engine
