/*
 * Lays rich text out into quads and draws them. Changing the text or reflecting the fields marks
 * the label dirty; Populate then resolves the font and calls Layout, which parses the text if
 * needed and either keeps the previous quads or runs Build. Build breaks the elements into lines,
 * measures them and places quads in the rectangle's own units, measured from its bottom-left
 * corner with y upwards. With auto-size on, Layout calls Build repeatedly to search for a size.
 * Populate finally maps the quads to pixels, with outlines beneath the fills.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Label);

namespace {
// One line per unknown sprite name, not one per layout.
void ReportMissingSprite(const std::string& name, const std::string& owner) {
    static std::unordered_set<std::string> reported;
    // Keyed by the sprite name alone, so a second label with the same unknown name logs nothing.
    if (!reported.insert(name).second) return;
    Log::Error("Label on '" + owner + "': no sprite named \"" + name + "\"; the tag is left out");
}
}  // namespace

void Label::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v("text", text_);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("wordWrap", wordWrap);
    v("autoSize", autoSize);
    v("fontSizeMin", fontSizeMin);
    v("fontSizeMax", fontSizeMax);
    v("lineSpacing", lineSpacing);
    v("font", font);
    v("outlineWidth", outlineWidth);
    v("outlineColor", outlineColor);
    // A read may have replaced the text.
    dirty_ = true;
}

void Label::OnValidate() {
    if (autoSize && fontSizeMin > fontSizeMax) {
        Log::Error("Label on '" + gameObject()->Name() + "': fontSizeMin " + std::to_string(fontSizeMin) +
                   " is above fontSizeMax " + std::to_string(fontSizeMax) + "; swapped");
        // The size search in Layout relies on this order of the limits.
        std::swap(fontSizeMin, fontSizeMax);
    }
}

Font* Label::ResolveFont() {
    // The flag lets the first call through even if the name equals the stored one, as an empty
    // name may.
    if (!fontResolved_ || resolvedFontName_ != font) {
        fontResolved_ = true;
        resolvedFontName_ = font;
        resolvedFont_ = nullptr;
        if (!font.empty()) {
            // A name without a leading slash is taken relative to the system font directory.
            const std::string file = font.front() == '/' ? font : "/usr/share/fonts/" + font;
            resolvedFont_ = Font::FromFile(file);
        }
        if (!resolvedFont_) resolvedFont_ = Font::Default();
        // Glyph sizes and the atlas belong to the old font, so the quads must be built again.
        dirty_ = true;
    }
    return resolvedFont_;
}

void Label::SetText(std::string text) {
    // Equal text keeps the layout only if there are parsed elements; otherwise the label is marked
    // dirty anyway.
    if (text == text_ && !elements_.empty()) return;
    text_ = std::move(text);
    dirty_ = true;
}

void Label::ShowFormatted() {
    if (formatted_ == text_ && !elements_.empty()) return;
    // Copied rather than moved as in SetText, so `formatted_` keeps its content.
    text_.assign(formatted_);
    dirty_ = true;
}

float Label::Layout(float width, float height) {
    // Must come before Build, which walks `elements_` and keeps pointers into it.
    if (dirty_) RichText::Parse(text_, elements_);
    const bool same = !dirty_ && width == builtWidth_ && height == builtHeight_ &&
                      (autoSize ? builtAutoSize_ : builtFontSize_ == fontSize);
    if (same) return usedSize_;
    dirty_ = false;
    builtWidth_ = width;
    builtHeight_ = height;
    builtFontSize_ = fontSize;
    builtAutoSize_ = autoSize;
    if (!autoSize) {
        Build(fontSize, width, height);
        usedSize_ = fontSize;
        return usedSize_;
    }
    // Largest whole size that fits; the smallest when none does.
    int low = static_cast<int>(std::ceil(fontSizeMin)), high = static_cast<int>(std::floor(fontSizeMax));
    int best = low;
    // Binary search, which assumes that every size below a fitting one fits too. For 10 to 20 with
    // 13 the largest that fits, it tries 15, 12, 13 and 14 and ends with best = 13.
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (Build(static_cast<float>(mid), width, height)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // The last size tried may be one that failed (14 in that case), so the quads are rebuilt for
    // the chosen one.
    Build(static_cast<float>(best), width, height);
    usedSize_ = static_cast<float>(best);
    return usedSize_;
}

bool Label::Build(float size, float width, float height) {
    quads_.clear();
    lineWidths_.clear();
    Font* font = ResolveFont();
    // Without a font or a positive size there is nothing to lay out; the label ends up with no
    // quads and counts as fitting.
    if (!font || size <= 0.0f) {
        textSize_ = {0, 0};
        lineCount_ = 0;
        return true;
    }
    // From atlas pixels to canvas units: size 24 with a 48 pixel atlas gives 0.5. `lineSpacing` is
    // added unscaled below, so it is in canvas units already.
    const float scale = size / font->PixelSize();
    const float ascent = font->Ascent() * scale, descent = font->Descent() * scale;
    const float lineHeight = font->LineSkip() * scale + lineSpacing;
    const float spriteHeight = (font->Ascent() + font->Descent()) * scale * 0.85f;

    using Item = LaidItem;
    // All lines' items in order; line l is laid_[lineStarts_[l], the next line's start or the end).
    std::vector<Item>& laid = laid_;
    std::vector<size_t>& lineStarts = lineStarts_;
    std::vector<Item>& word = word_;
    laid.clear();
    // The first line exists from the start, so `back()` is valid and even empty text counts as one
    // line.
    lineStarts.assign(1, 0);
    word.clear();
    const auto lastLineEmpty = [&] { return laid.size() == lineStarts.back(); };
    float lineWidth = 0.0f, wordWidth = 0.0f;
    bool fits = true;
    auto flushWord = [&] {
        if (word.empty()) return;
        // With a width of 100, a line at 70 and a word of 40 make 110, so the word moves down. A
        // word too wide for an empty line is placed there regardless, which avoids a blank line
        // before it; the overflow shows up in the width check later.
        if (wordWrap && lineWidth + wordWidth > width && !lastLineEmpty()) {
            // Spaces at the end of the broken line are not carried over.
            while (!lastLineEmpty() && laid.back().element->codepoint == ' ') laid.pop_back();
            lineStarts.push_back(laid.size());
            lineWidth = 0.0f;
        }
        laid.insert(laid.end(), word.begin(), word.end());
        lineWidth += wordWidth;
        word.clear();
        wordWidth = 0.0f;
    };
    // Taken by reference because the laid items store the element's address.
    for (const RichTextElement& e : elements_) {
        switch (e.kind) {
            case RichTextElement::Kind::LineBreak:
                // The pending word belongs to the line being ended, so it is placed before the
                // next line starts.
                flushWord();
                lineStarts.push_back(laid.size());
                lineWidth = 0.0f;
                break;
            case RichTextElement::Kind::Sprite: {
                const Sprite* sprite = SpriteRegistry::Instance().Find(e.sprite);
                if (!sprite) ReportMissingSprite(e.sprite, gameObject() ? gameObject()->Name() : std::string());
                // The extra 0.08 of the size is a margin, half of it on each side when the quad is
                // placed. An unknown sprite is measured as a square one.
                const float advance = spriteHeight * (sprite ? sprite->aspect : 1.0f) + size * 0.08f;
                // Sprites join the current word, so an icon is not wrapped away from the
                // characters touching it.
                word.push_back({&e, advance});
                wordWidth += advance;
                break;
            }
            case RichTextElement::Kind::Character: {
                const float advance = font->Get(e.codepoint).advance * scale;
                if (e.codepoint == ' ') {
                    // A space closes the word and goes on the line without a width check; hanging
                    // over the edge does no harm, since trailing spaces are not measured.
                    flushWord();
                    laid.push_back({&e, advance});
                    lineWidth += advance;
                } else {
                    word.push_back({&e, advance});
                    wordWidth += advance;
                }
                break;
            }
        }
    }
    flushWord();

    // Line widths without trailing spaces, for alignment and overflow.
    const size_t lineTotal = lineStarts.size();
    const auto lineEnd = [&](size_t l) { return l + 1 < lineTotal ? lineStarts[l + 1] : laid.size(); };
    float widest = 0.0f;
    for (size_t l = 0; l < lineTotal; ++l) {
        float w = 0.0f, trailing = 0.0f;
        for (size_t k = lineStarts[l]; k < lineEnd(l); ++k) {
            const Item& item = laid[k];
            w += item.advance;
            // Anything but a space resets the count. Advances of 10, 10 and a space of 5 give w =
            // 25, trailing = 5 and a line width of 20.
            trailing = item.element->codepoint == ' ' ? trailing + item.advance : 0.0f;
        }
        lineWidths_.push_back(w - trailing);
        widest = std::max(widest, w - trailing);
    }
    // The spacing after the last line is not part of the block: three lines of 30 with spacing 4
    // make 3 * 34 - 4 = 98.
    const float blockHeight = static_cast<float>(lineTotal) * lineHeight - lineSpacing;
    // The small tolerance keeps rounding errors from rejecting text that fits exactly.
    if (widest > width + 0.01f || blockHeight > height + 0.01f) fits = false;
    textSize_ = {widest, blockHeight};
    lineCount_ = static_cast<int>(lineTotal);

    // The alignment values run row by row through a 3 x 3 grid: 5 gives column 2 (right) and row 1
    // (middle).
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    // Upper edge of the text block, with y running up. For a height of 100 and a block of 40 it is
    // 100, 70 or 40 for the top, middle and bottom rows.
    float top = height;
    if (row == 1) top = height - (height - blockHeight) * 0.5f;
    else if (row == 2) top = blockHeight;
    for (size_t l = 0; l < lineTotal; ++l) {
        float x = 0.0f;
        if (column == 1) x = (width - lineWidths_[l]) * 0.5f;
        else if (column == 2) x = width - lineWidths_[l];
        const float baseline = top - static_cast<float>(l) * lineHeight - ascent;
        for (size_t k = lineStarts[l]; k < lineEnd(l); ++k) {
            const Item& item = laid[k];
            const RichTextElement& e = *item.element;
            if (e.kind == RichTextElement::Kind::Sprite) {
                if (const Sprite* sprite = SpriteRegistry::Instance().Find(e.sprite)) {
                    const float w = spriteHeight * sprite->aspect;
                    const float bottom = baseline - descent * 0.55f;
                    quads_.push_back({{x + size * 0.04f, bottom},
                                      {x + size * 0.04f + w, bottom + spriteHeight},
                                      {sprite->uvMin.x, sprite->uvMax.y},
                                      {sprite->uvMax.x, sprite->uvMin.y},
                                      e.color,
                                      sprite->texture.get()});
                }
            } else if (e.codepoint != ' ') {
                const Glyph& g = font->Get(e.codepoint);
                if (g.width > 0.0f) {
                    // `g.top` counts down from the ascent line. At scale 1 with ascent 40, a glyph
                    // with top 10 and height 30 spans from the baseline to 30 above it.
                    const float left = x + g.left * scale, top = baseline + ascent - g.top * scale;
                    quads_.push_back({{left, top - g.height * scale},
                                      {left + g.width * scale, top},
                                      {g.uvMin.x, g.uvMax.y},
                                      {g.uvMax.x, g.uvMin.y},
                                      e.color,
                                      font->Atlas()});
                }
            }
            // Also added for spaces and unknown sprites, which push no quad, so positions agree
            // with the measured widths.
            x += item.advance;
        }
    }
    return fits;
}

void Label::Populate(UiDrawList& list, const UiRect& rect, const UiMapping& mapping, float alpha) {
    // Has to precede Layout: a changed font name sets `dirty_`, which Layout checks before it
    // reuses the old quads.
    ResolveFont();
    Layout(rect.width, rect.height);
    Texture* glyphs = resolvedFont_ ? resolvedFont_->Atlas() : nullptr;
    const Vector2 origin(rect.x, rect.y);
    if (glyphs && outlineWidth > 0.0f && outlineColor.a > 0.0f && usedSize_ > 0.0f) {
        // Under the text: every glyph grown by the outline width and drawn as its outline only,
        // all before the first fill, so no outline covers a neighbouring letter.
        Color shade = outlineColor;
        shade.a *= alpha * color.a;
        const float scale = usedSize_ / resolvedFont_->PixelSize();
        const float room = resolvedFont_->OutlineRoom();
        // The quad may grow no further than the free room around the glyph in the atlas. At scale
        // 0.5 with a room of 8 texels the limit is 4 units; a width of 3 grows by 3 units, or 6
        // texels, and gives a reach of 6 / 8 = 0.75.
        const float grow = std::min(outlineWidth, room * scale);
        const Vector2 uvGrow(grow / scale / static_cast<float>(glyphs->Width()), grow / scale / static_cast<float>(glyphs->Height()));
        const float reach = std::min(1.0f, outlineWidth / scale / room);
        for (const Quad& q : quads_) {
            if (q.texture != glyphs) continue;
            const Vector2 a = mapping.Apply(origin + q.p0 - Vector2(grow));
            const Vector2 b = mapping.Apply(origin + q.p1 + Vector2(grow));
            // uv0 is the bottom-left corner: v grows downwards in the atlas.
            list.AddGlyph(glyphs, a.x, a.y, b.x, b.y, {q.uv0.x - uvGrow.x, q.uv0.y + uvGrow.y},
                          {q.uv1.x + uvGrow.x, q.uv1.y - uvGrow.y}, Color::Clear(), shade, reach);
        }
    }
    for (const Quad& q : quads_) {
        Color tint = q.color ? *q.color : color;
        // Sprites keep their own colours unless a colour tag tints them.
        if (!q.color && q.texture != glyphs) tint = Color(1, 1, 1, color.a);
        // The label's own alpha must count once: a tag colour gets it here, while the other tints
        // already carry it from `color`.
        tint.a *= alpha * (q.color ? color.a : 1.0f);
        const Vector2 a = mapping.Apply(origin + q.p0);
        const Vector2 b = mapping.Apply(origin + q.p1);
        if (q.texture == glyphs) {
            list.AddGlyph(q.texture, a.x, a.y, b.x, b.y, q.uv0, q.uv1, tint, Color::Clear(), 0.0f);
        } else {
            list.AddQuad(q.texture, a.x, a.y, b.x, b.y, q.uv0, q.uv1, tint);
        }
    }
}

}  // namespace Engine
