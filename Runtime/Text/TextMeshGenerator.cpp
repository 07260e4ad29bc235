/*
 * Finds or builds text layouts, and works out where a block of text and its cursor positions fall
 * in a rectangle. Get normalises its arguments, searches the cache, and on a miss runs Generate,
 * which drives TextLayout and copies vertices, indices, bounds and cursor positions into the new
 * entry. Entries sit in one static vector, stamped with the frame of their last use; Get and
 * MarkUsed renew the stamp and GarbageCollect reads it. GarbageCollect, Flush and ForgetFont
 * destroy entries, so a pointer from Get must not be held across them.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/TextLayout.h"

namespace
{
std::vector<std::unique_ptr<TextMeshGenerator>>& Cache()
{
    static std::vector<std::unique_ptr<TextMeshGenerator>> cache;
    return cache;
}

// Halves round up: 2.5 becomes 3 and -2.5 becomes -2.
float RoundIf(bool pixelCorrect, float v)
{
    return pixelCorrect ? std::floor(v + 0.5f) : v;
}
} // namespace

TextMeshGenerator* TextMeshGenerator::Get(const UTF16String& text, Font* font, int anchor, int alignment, bool richText,
                                          bool pixelCorrect, ColorRGBA32 color, int fontSize, float wrapWidth,
                                          float tabSize, float lineSpacing, int fontStyle)
{
    if (font == nullptr)
        font = GetFontEnvironment().GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    // Read before the reset below, which would otherwise hide that an override was asked for.
    const bool overrides = fontSize != 0 || fontStyle != 0;
    // Zeroing size and style before the search lets all such requests for a font that is not
    // dynamic share one entry.
    if (!font->IsDynamic())
    {
        fontSize = 0;
        fontStyle = 0;
    }
    // Resolved before the search, so automatic alignment and its explicit equal hit the same
    // entry: anchor 5 gives 5 % 3 = 2.
    if (alignment == kAutoAlignment)
        alignment = anchor % 3;

    const int frame = GetFontEnvironment().GetFrameCount();
    for (const std::unique_ptr<TextMeshGenerator>& g : Cache())
    {
        if (g->m_Font != font)
            continue;
        // kAnyAnchor accepts an entry whatever its anchor and alignment, so the caller cannot
        // count on either in the result.
        if (anchor != kAnyAnchor && (g->m_Anchor != anchor || g->m_Alignment != alignment))
            continue;
        if (g->m_WrapWidth != wrapWidth || g->m_TabSize != tabSize || g->m_LineSpacing != lineSpacing)
            continue;
        if (!(g->m_Text == text) || g->m_FontSize != fontSize || g->m_FontStyle != fontStyle)
            continue;
        if (g->m_RichText != richText || g->m_PixelCorrect != pixelCorrect || g->m_Color != color)
            continue;
        g->m_LastUsedFrame = frame;
        return g.get();
    }

    // Reached only on a miss, so a text that stays cached does not repeat the warning.
    if (overrides && !font->IsDynamic())
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    std::unique_ptr<TextMeshGenerator> g = std::make_unique<TextMeshGenerator>();
    g->m_Text = text;
    g->m_Font = font;
    g->m_Anchor = anchor == kAnyAnchor ? 0 : anchor;
    g->m_Alignment = alignment;
    g->m_RichText = richText;
    g->m_PixelCorrect = pixelCorrect;
    g->m_Color = color;
    g->m_FontSize = fontSize;
    g->m_FontStyle = fontStyle;
    g->m_WrapWidth = wrapWidth;
    g->m_TabSize = tabSize;
    g->m_LineSpacing = lineSpacing;
    g->m_LastUsedFrame = frame;
    g->Generate();
    Cache().push_back(std::move(g));
    // The vector holds pointers, so this address stays good when later entries make the vector
    // grow.
    return Cache().back().get();
}

void TextMeshGenerator::Generate()
{
    // A mesh holds at most 65535 vertices with 16-bit indices: four per
    // character plus the end's, so a longer text is laid out cut short rather
    // than with indices that wrap onto other glyphs.
    constexpr int32_t kMaxCharacters = 65535 / 4 - 1;
    // The limit is 65535 / 4 - 1 = 16382 characters, which gives (16382 + 1) * 4 = 65532 vertices.
    // The shortened string borrows m_Text's units, while m_Text keeps the full length that Get
    // compares.
    const UTF16String text(m_Text.text, std::min(m_Text.length, kMaxCharacters));
    std::vector<UIVertex> vertices(size_t(text.length + 1) * 4);
    TextLayoutSettings settings;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.extents = Vector2f(m_WrapWidth, FLT_MAX);
    settings.richText = m_RichText;
    settings.fontStyle = m_FontStyle;
    settings.lineSpacing = m_LineSpacing;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.pixelCorrect = m_PixelCorrect;
    TextLayout layout;
    layout.Setup(text, m_Font, settings, vertices);
    layout.Prepare();
    // Six indices per character, for two triangles.
    layout.ReserveIndices(0).reserve(size_t(text.length) * 6);
    layout.Run();
    m_Bounds = layout.GetBounds();

    m_Mesh.vertices.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); i++)
        m_Mesh.vertices[i] = TextMeshVertex{vertices[i].position, vertices[i].color, vertices[i].uv0};
    m_Mesh.subMeshes.assign(size_t(layout.GetMaterialCount()), {});
    for (int m = 0; m < layout.GetMaterialCount(); m++)
        m_Mesh.subMeshes[size_t(m)] = layout.GetIndices(m);
    m_Mesh.boundsMin = Vector3f(m_Bounds.x, m_Bounds.y, 0);
    m_Mesh.boundsMax = Vector3f(m_Bounds.x + m_Bounds.width, m_Bounds.y + m_Bounds.height, 0);
    m_CursorPositions = layout.GetCursorPositions();
}

// Anchors 0 to 8 form a grid with column anchor % 3 and row anchor / 3; others give no offset.
// Only the text's height enters, so x is the line that the layout aligns to. For anchor 4, height
// 10 and the rectangle (10, 20, 100, 50), x is 10 + 50 = 60 and y is (20 + 70 - 10) / 2 = 40.
Vector2f TextMeshGenerator::GetRawTextOffset(const TextMeshGenerator& g, const Rectf& rect)
{
    if (g.m_Anchor < 0 || g.m_Anchor > 8)
        return Vector2f(0, 0);
    const float th = g.m_Bounds.height;
    const int column = g.m_Anchor % 3;
    const int row = g.m_Anchor / 3;
    float x = rect.x;
    if (column == 1)
        x = row == 2 ? (rect.x + rect.x + rect.width) / 2 : rect.x + rect.width / 2;
    else if (column == 2)
        x = rect.x + rect.width;
    float y = rect.y;
    if (row == 1)
        y = (rect.y + (rect.y + rect.height) - th) / 2;
    else if (row == 2)
        y = rect.y + rect.height - th;
    return Vector2f(RoundIf(g.m_PixelCorrect, x), RoundIf(g.m_PixelCorrect, y));
}

Vector2f TextMeshGenerator::GetCursorPosition(const TextMeshGenerator& g, const Rectf& rect, int index)
{
    int i = index < 0 ? 0 : std::min(index, g.m_Text.length);
    // Generate cuts long text at 16382 characters, so a higher index falls back to the end of the
    // cut text.
    if (4 * i + 4 > 65535)
        i = 16382;
    const Vector2f offset = GetRawTextOffset(g, rect);
    if (size_t(i) >= g.m_CursorPositions.size())
        return offset;
    return offset + g.m_CursorPositions[size_t(i)];
}

void TextMeshGenerator::MarkUsed()
{
    m_LastUsedFrame = GetFontEnvironment().GetFrameCount();
}

void TextMeshGenerator::GarbageCollect()
{
    const int frame = GetFontEnvironment().GetFrameCount();
    std::vector<std::unique_ptr<TextMeshGenerator>>& cache = Cache();
    // Runs backwards so that an erase shifts only entries already visited. An entry last used in
    // frame 10 survives through frame 15 and goes in frame 16.
    for (size_t i = cache.size(); i-- > 0;)
        if (frame - cache[i]->m_LastUsedFrame > 5)
            cache.erase(cache.begin() + long(i));
}

void TextMeshGenerator::Flush()
{
    std::vector<std::unique_ptr<TextMeshGenerator>>& cache = Cache();
    while (!cache.empty())
        cache.pop_back();
}

void TextMeshGenerator::ForgetFont(const Font* font)
{
    std::vector<std::unique_ptr<TextMeshGenerator>>& cache = Cache();
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [font](const std::unique_ptr<TextMeshGenerator>& g) { return g->m_Font == font; }),
                cache.end());
}

size_t TextMeshGenerator::GetCacheSize()
{
    return Cache().size();
}
