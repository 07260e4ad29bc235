/*
 * Lays out short strings and compares the resulting vertices, cursors, line data and bounds with
 * numbers worked out by hand. The grid font's whole-number metrics allow exact comparisons, while
 * the best-fit tests use a real face whose size can vary. A layout goes through Setup with text,
 * font, settings and a vertex buffer, then Prepare, and Run only if Prepare succeeds. The
 * generator tests sit on top of this and check caching, anchoring and the search for a size. The
 * installed font environment and the generator cache are global, so the grid-font fixture sets up
 * the first and clears both after each test.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
// A static font with whole-number metrics: printable ASCII 10 wide, ' ' 5,
// 'w' 11; glyphs 16 tall from the line top; lines 20 apart.
void MakeGridFont(Font& font)
{
    for (unsigned c = 32; c < 127; c++)
    {
        // One entry for each of the codes 32 to 126, 95 in total; the bound leaves out 127, the
        // delete character.
        CharacterInfo info;
        info.index = c;
        info.width = c == ' ' ? 5.0f : c == 'w' ? 11.0f : 10.0f;
        // The height is negative because glyph rectangles have y up and hang from the line top,
        // while layout positions count y downwards (a second line starts at +20).
        info.vert = Rectf(0, 0, info.width, -16);
        // Each character gets its own column 1/128 wide, so 'a' (97) starts at u = 97/128 and no
        // two characters share texture coordinates.
        info.uv = Rectf(float(c) / 128, 0, 1.0f / 128, 1);
        font.m_CharacterRects.push_back(info);
    }
    font.m_LineSpacing = 20;
    // Must follow the loop, so that the lookup covers the entries just added.
    font.RebuildCharacterLookup();
}

// Keeps the vertex buffer together with the layout that was set up on it, so a test can read both
// after the helper has returned.
struct Laid
{
    std::vector<UIVertex> vertices;
    TextLayout layout;
    // Stays false unless both Prepare and Run succeed.
    bool fits = false;

    // Units are UTF-16 units of the source text, and each owns four vertices even when it draws
    // nothing. In "ab\ncd" the newline is unit 2, so 'c' is unit 3 and its first vertex is number
    // 12.
    Vector2f Corner(int index) const
    {
        const Vector3f& p = vertices[size_t(index) * 4].position;
        return Vector2f(p.x, p.y);
    }
};

// Gives each test a fresh grid font and a font environment whose frame number the test can advance
// itself.
class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFontEnvironment(&environment);
        MakeGridFont(font);
    }
    void TearDown() override
    {
        // Cached generators were made for this fixture's font, which is destroyed after TearDown.
        // They are flushed first, while the environment is still installed, which also lets the
        // next test count cache entries from zero.
        TextMeshGenerator::Flush();
        SetFontEnvironment(nullptr);
    }

    // Lays out text in the grid font. The settings come by value, so filling in the height does
    // not change the caller's copy.
    Laid Lay(const char* text, TextLayoutSettings settings)
    {
        // A height of zero would leave no room for a line, so it is taken here to mean unlimited.
        if (settings.extents.y == 0)
            settings.extents.y = FLT_MAX;
        Laid laid;
        const UTF16String units(text);
        // One group of four more than there are units: the layout also counts an end position,
        // which is why empty text still has 4 vertices.
        laid.vertices.resize(size_t(units.length + 1) * 4);
        laid.layout.Setup(units, &font, settings, laid.vertices);
        laid.fits = laid.layout.Prepare();
        if (laid.fits)
            laid.fits = laid.layout.Run();
        return laid;
    }

    // A wrap width of 0 turns wrapping off. Alignment 0 is left, 1 centre and 2 right, each
    // relative to x = 0 when there is no width.
    static TextLayoutSettings Settings(int alignment = 0, float wrap = 0, bool pixelCorrect = false)
    {
        TextLayoutSettings s;
        s.alignment = alignment;
        s.extents = Vector2f(wrap, FLT_MAX);
        s.pixelCorrect = pixelCorrect;
        return s;
    }

    // Declared before the font, so it is constructed first and destroyed last.
    TestFontEnvironment environment;
    Font font;
};
} // namespace

// The empty line still takes the font's line spacing, so the bounds are 0 wide but 20 high, and
// there are no triangles.
TEST_F(TextLayoutTest, EmptyTextIsOneEmptyLine)
{
    const Laid laid = Lay("", Settings());
    EXPECT_EQ(4, laid.layout.GetVertexCount());
    EXPECT_TRUE(laid.layout.GetIndices(0).empty());
    ASSERT_EQ(1u, laid.layout.GetLineHeights().size());
    EXPECT_EQ(20.0f, laid.layout.GetLineHeights()[0]);
    EXPECT_EQ(Rectf(0, 0, 0, 20), laid.layout.GetBounds());
}

TEST_F(TextLayoutTest, LinesAndAlignment)
{
    struct Case
    {
        const char* text;
        int alignment;
        bool pixelCorrect;
        std::vector<Vector2f> corners; // first vertex of some units, by index below
        // Indices into the source text, so newlines and spaces count: 'd' in "abc\nd" is unit 4.
        std::vector<int> units;
        Rectf bounds;
    };
    // Each line is aligned by its own width. Centred, "abc" (30) starts at -15 and "d" (10) at -5;
    // right-aligned they start at -30 and -10. In the last case "ab" with its two spaces is 30
    // wide but starts at -20, and the bounds leave the spaces out too.
    const std::vector<Case> cases = {
        {"ab\ncd", 0, false, {{0, 0}, {10, 0}, {0, 20}, {10, 20}}, {0, 1, 3, 4}, {0, 0, 20, 40}},
        {"abc\nd", 1, false, {{-15, 0}, {-5, 20}}, {0, 4}, {-15, 0, 30, 40}},
        {"abc\nd", 2, false, {{-30, 0}, {-10, 20}}, {0, 4}, {-30, 0, 30, 40}},
        // A centred line of width 11 moves by floor(-5.5 + 0.5) with pixel correction.
        {"w", 1, true, {{-5, 0}}, {0}, {-5, 0, 11, 20}},
        {"w", 1, false, {{-5.5f, 0}}, {0}, {-5.5f, 0, 11, 20}},
        // Trailing spaces do not count when aligning.
        {"ab  \ncd", 2, false, {{-20, 0}, {-20, 20}}, {0, 5}, {-20, 0, 20, 40}},
    };
    for (const Case& c : cases)
    {
        const Laid laid = Lay(c.text, Settings(c.alignment, 0, c.pixelCorrect));
        EXPECT_TRUE(laid.fits);
        for (size_t i = 0; i < c.units.size(); i++)
        {
            EXPECT_EQ(c.corners[i].x, laid.Corner(c.units[i]).x) << c.text << " unit " << c.units[i];
            EXPECT_EQ(c.corners[i].y, laid.Corner(c.units[i]).y) << c.text << " unit " << c.units[i];
        }
        EXPECT_EQ(c.bounds, laid.layout.GetBounds()) << c.text << " alignment " << c.alignment;
    }
}

TEST_F(TextLayoutTest, WrappingTabsAndLineSpacing)
{
    struct Case
    {
        const char* what;
        const char* text;
        float wrap;
        float tabSize;
        float lineSpacing;
        int unit;
        Vector2f cursor;
        size_t lines;
    };
    // With a wrap of 50, "aaa " takes 35 and the third 'b' would reach 55, so the whole word moves
    // down. With 35, three letters (30) fit and a fourth would need 40, so seven letters split 3,
    // 3, 1. A tab stop is 16 x 5 = 80: past a width of 50 the next character starts a new line
    // instead. A factor of 1.5 puts the second line at 1.5 x 20 = 30.
    const Case cases[] = {
        {"wrap at the last space", "aaa bbb", 50, 4, 1, 4, {0, 20}, 2},
        {"a word longer than the line breaks before the character that does not fit",
         "aaaaaaa",
         35,
         4,
         1,
         3,
         {0, 20},
         3},
        {"tab to the next stop (16 spaces of 5)", "a\tb", 0, 16, 1, 2, {80, 0}, 1},
        {"a tab stop past the wrap width breaks the line", "a\tb", 50, 16, 1, 2, {0, 20}, 2},
        {"line spacing factor", "a\nb", 0, 4, 1.5f, 2, {0, 30}, 2},
    };
    for (const Case& c : cases)
    {
        TextLayoutSettings s = Settings(0, c.wrap);
        s.tabSize = c.tabSize;
        s.lineSpacing = c.lineSpacing;
        const Laid laid = Lay(c.text, s);
        // Cursor positions have one entry per unit, so the unit is used directly, without the
        // factor of four that vertices need.
        const Vector2f cursor = laid.layout.GetCursorPositions()[size_t(c.unit)];
        EXPECT_EQ(c.cursor.x, cursor.x) << c.what;
        EXPECT_EQ(c.cursor.y, cursor.y) << c.what;
        EXPECT_EQ(c.lines, laid.layout.GetLineStarts().size()) << c.what;
    }
}

TEST_F(TextLayoutTest, KerningMovesThePen)
{
    // The value is added to the first character's advance: 'b' lands at 10 - 2 = 8, the next 'a'
    // at 8 + 10 = 18 and the last 'b' at 18 + 10 - 2 = 26.
    font.m_KerningValues = {{{'a', 'b'}, -2.0f}};
    const Laid laid = Lay("abab", Settings());
    EXPECT_EQ(8.0f, laid.Corner(1).x);
    EXPECT_EQ(18.0f, laid.Corner(2).x) << "no pair (b, a)";
    EXPECT_EQ(26.0f, laid.Corner(3).x);
}

TEST_F(TextLayoutTest, RichTextColoursMaterialsAndVisibleTags)
{
    TextLayoutSettings s = Settings();
    s.richText = true;
    Laid laid = Lay("<color=red>a</color>b", s);
    // Tags keep their units: "<color=red>" is 11 long, so 'a' is unit 11, and after the 8 units of
    // "</color>" 'b' is unit 20.
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), laid.vertices[11 * 4].color);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), laid.vertices[20 * 4].color);
    EXPECT_EQ(12u, laid.layout.GetIndices(0).size()) << "only visible characters get triangles";
    EXPECT_EQ(10.0f, laid.Corner(20).x) << "tags take no room";

    laid = Lay("<material=1>a</material>b", s);
    // The tag's number selects the index list; 'b' after the closing tag goes back to list 0. Each
    // list holds one quad of 6 indices.
    EXPECT_EQ(2, laid.layout.GetMaterialCount());
    EXPECT_EQ(6u, laid.layout.GetIndices(1).size());
    EXPECT_EQ(6u, laid.layout.GetIndices(0).size());

    PreLogCapture log;
    laid = Lay("<material=9>a</material>", s);
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    // The rejected number adds no index list, so only the default material remains.
    EXPECT_EQ(1, laid.layout.GetMaterialCount());

    laid = Lay("<b>a", s);
    // Without a closing tag all four characters of "<b>a" are drawn, 4 x 6 = 24 indices.
    EXPECT_EQ(24u, laid.layout.GetIndices(0).size()) << "unbalanced markup is shown as text";
}

TEST_F(TextLayoutTest, GeneratorCacheAndPlacement)
{
    const UTF16String text("abc");
    const ColorRGBA32 white(255, 255, 255, 255);
    TextMeshGenerator* a = TextMeshGenerator::Get(text, &font, 0, 0, false, false, white, 0, 0, 4, 1, 0);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, TextMeshGenerator::Get(text, &font, 0, 0, false, false, white, 0, 0, 4, 1, 0));
    // The argument after the anchor also differs here (2 instead of 0), and the lookup still
    // returns the same layout.
    EXPECT_EQ(a,
              TextMeshGenerator::Get(text, &font, TextMeshGenerator::kAnyAnchor, 2, false, false, white, 0, 0, 4, 1, 0))
        << "anchor 9 matches any anchor";
    TextMeshGenerator* faded =
        TextMeshGenerator::Get(text, &font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 128), 0, 0, 4, 1, 0);
    EXPECT_NE(a, faded) << "colours differing in alpha are different layouts";
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    // Three characters and the end position give 4 x 4 vertices; only the three characters have
    // triangles, 3 x 6 indices.
    EXPECT_EQ(16u, a->GetMesh().vertices.size());
    EXPECT_EQ(18u, a->GetMesh().subMeshes[0].size());

    PreLogCapture log;
    // The size 20 and the style 1 are dropped before the lookup, so this is a cache hit, and a hit
    // logs nothing.
    EXPECT_EQ(a, TextMeshGenerator::Get(text, &font, 0, 0, false, false, white, 20, 0, 4, 1, 1))
        << "overrides a static font drops give the same key";
    EXPECT_EQ(0u, log.Count());
    TextMeshGenerator::Get(UTF16String("new"), &font, 0, 0, false, false, white, 20, 0, 4, 1, 1);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."))
        << "a new layout warns about the dropped overrides";

    // Placement by anchor in a 100 x 60 rectangle at (10, 20); text 30 x 20.
    struct Case
    {
        int anchor;
        Vector2f offset;
    };
    // Anchors 0 to 8 run row by row through a 3 x 3 grid. Anchor 7 is the middle column of the
    // bottom row: x = 10 + 100 / 2 = 60, without subtracting the text's width, and y = 20 + 60 -
    // 20 = 60, with the text's height subtracted. An anchor outside the grid, such as 12, gives a
    // zero offset.
    const Case cases[] = {{0, {10, 20}}, {4, {60, 40}}, {8, {110, 60}}, {7, {60, 60}}, {12, {0, 0}}};
    for (const Case& c : cases)
    {
        TextMeshGenerator* g = TextMeshGenerator::Get(text, &font, c.anchor, 0, false, false, white, 0, 0, 4, 1, 0);
        const Vector2f offset = TextMeshGenerator::GetRawTextOffset(*g, Rectf(10, 20, 100, 60));
        EXPECT_EQ(c.offset.x, offset.x) << "anchor " << c.anchor;
        EXPECT_EQ(c.offset.y, offset.y) << "anchor " << c.anchor;
    }

    // Unused for more than 5 frames: gone; used every frame: kept.
    TextMeshGenerator::Flush();
    TextMeshGenerator* kept = TextMeshGenerator::Get(text, &font, 0, 0, false, false, white, 0, 0, 4, 1, 0);
    TextMeshGenerator::Get(UTF16String("other"), &font, 0, 0, false, false, white, 0, 0, 4, 1, 0);
    // Six passes are the fewest that take the other text past the limit. Marking must come between
    // advancing the frame and collecting, so that the kept generator has age 0 at each collection.
    for (int frame = 0; frame < 6; frame++)
    {
        environment.frame++;
        kept->MarkUsed();
        TextMeshGenerator::GarbageCollect();
    }
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(kept, TextMeshGenerator::Get(text, &font, 0, 0, false, false, white, 0, 0, 4, 1, 0));
}

TEST_F(TextLayoutTest, TextGeneratorPlacesTextInItsRectangle)
{
    TextGenerationSettings s;
    s.font = &font;
    s.generationExtents = Vector2f(200, 100);
    s.pivot = Vector2f(0.5f, 0.5f);
    s.textAnchor = 0;
    s.scaleFactor = 0; // behaves as 1
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate(UTF16String("ab"), s));
    // Upper-left anchor, centred pivot: the first line's top-left is at (-w/2, h/2).
    EXPECT_NEAR(-100.0f, generator.characters[0].cursorPos.x, 1e-3f);
    EXPECT_NEAR(50.0f, generator.characters[0].cursorPos.y, 1e-3f);
    EXPECT_EQ(10.0f, generator.characters[0].charWidth);
    ASSERT_EQ(1u, generator.lines.size());
    EXPECT_EQ(20, generator.lines[0].height);
    // Two characters and the end position, 3 x 4.
    EXPECT_EQ(12, generator.vertexCount);

    // Horizontal overflow with updated bounds reports the text's own width.
    s.horizontalOverflow = 1;
    s.updateBounds = true;
    ASSERT_TRUE(generator.Populate(UTF16String("abc"), s));
    // The text is 3 x 10 wide; the 200 asked for is not reported.
    EXPECT_EQ(30.0f, generator.rectExtents.x);

    // Vertical truncation stops at the last line that fits.
    s.horizontalOverflow = 0;
    s.generationExtents = Vector2f(200, 45);
    ASSERT_TRUE(generator.Populate(UTF16String("a\nb\nc\nd"), s));
    // Two lines need 40 of the 45 units and a third would need 60. The count also shows that a
    // generator used again replaces its earlier lines.
    EXPECT_EQ(2u, generator.lines.size());
}

namespace
{
// Adds nothing to its base; TEST_F takes the fixture's class name as the suite name, so these
// tests get their own.
class BestFit : public FontServiceTest
{
};

// Whether the text fits the rectangle when laid out at a size.
bool FitsAt(Font& font, const char* text, int size, Vector2f extents)
{
    const UTF16String units(text);
    std::vector<UIVertex> vertices(size_t(units.length + 1) * 4);
    TextLayoutSettings s;
    s.fontSize = size;
    s.extents = extents;
    s.pixelCorrect = true;
    TextLayout layout;
    layout.Setup(units, &font, s, vertices);
    // A failed Prepare already means the text does not fit, and Run is then skipped.
    return layout.Prepare() && layout.Run();
}
} // namespace

// A dynamic DejaVu Sans font of size 16: lines 19 apart, ascent 15.
void LoadDejaVu(Font& font, CpuGlyphTexture& texture)
{
    font.m_FontNames = {"Arial"};
    font.m_FontData = ReadFontFile("DejaVuSans.ttf");
    font.LoadFacesFromMemory();
    // Makes the font dynamic, so that sizes other than 16 can be laid out.
    font.m_ConvertCase = Font::kDynamicFont;
    font.m_FontSize = 16;
    font.SetGlyphTexture(&texture);
    font.m_LineSpacing = 19;
    font.m_Ascent = 15;
    // Comes last, once the font has its face data and a texture to reset.
    ASSERT_TRUE(font.ResetGlyphTexture());
}

// The counterpart of Lay for a font passed in, since Lay belongs to the other fixture. Rich text
// is on for the size and picture tags, and nothing wraps or is cut off.
Laid LayDynamic(Font& font, const char* text)
{
    TextLayoutSettings s;
    s.richText = true;
    s.extents = Vector2f(0, FLT_MAX);
    Laid laid;
    const UTF16String units(text);
    laid.vertices.resize(size_t(units.length + 1) * 4);
    laid.layout.Setup(units, &font, s, laid.vertices);
    laid.fits = laid.layout.Prepare() && laid.layout.Run();
    return laid;
}

TEST_F(BestFit, LargerTextMovesItsLineDownByTheAscent)
{
    // Declared before the font, which is given its address, so it outlives the font.
    CpuGlyphTexture texture;
    Font font;
    LoadDejaVu(font, texture);
    const Laid plain = LayDynamic(font, "ab");
    const Laid large = LayDynamic(font, "a<size=32>b</size>");
    // Line height 38 = 2 x 19: shift = 15 x (38 / 19 - 1).
    EXPECT_EQ(plain.Corner(0).y + 15, large.Corner(0).y);
    ASSERT_EQ(1u, large.layout.GetLineHeights().size());
    EXPECT_EQ(38.0f, large.layout.GetLineHeights()[0]);

    // An inline picture twice as wide as tall: ascent high, 2 x ascent wide.
    const Laid picture = LayDynamic(font, "<quad width=2 height=1>x");
    // The picture's quad sits at the unit of the closing bracket: the tag is 23 long, so that is
    // unit 22 and the base is vertex 88.
    const size_t base = (std::string("<quad width=2 height=1>").size() - 1) * 4;
    EXPECT_EQ(30.0f, picture.vertices[base + 1].position.x - picture.vertices[base].position.x);
    EXPECT_EQ(15.0f, picture.vertices[base + 2].position.y - picture.vertices[base].position.y);
    EXPECT_EQ(6u, picture.layout.GetIndices(0).size() - 6) << "the picture and the x";
}

TEST_F(BestFit, SearchesTheLargestSizeThatFits)
{
    CpuGlyphTexture texture;
    Font font;
    LoadDejaVu(font, texture);

    TextGenerationSettings s;
    s.font = &font;
    s.fontSize = 14;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 10;
    s.resizeTextMaxSize = 60;
    s.generationExtents = Vector2f(300, 60);
    NativeTextGenerator generator;
    ASSERT_TRUE(generator.Populate(UTF16String("Hello world"), s));
    const int chosen = generator.fontSizeUsedForBestFit;
    EXPECT_GT(chosen, 14) << "a text that fits grows towards the maximum";
    // The margin of 0.0001 keeps rounding from rejecting a text that fills the rectangle exactly.
    EXPECT_TRUE(FitsAt(font, "Hello world", chosen, Vector2f(300.0001f, 60.0001f)));
    // Holds because the rectangle, not the maximum of 60, ends the search: a line at size 60 would
    // be about 19 x 60 / 16 = 71 high, more than the 60 available.
    EXPECT_FALSE(FitsAt(font, "Hello world", chosen + 1, Vector2f(300.0001f, 60.0001f)));

    // Even the minimum size of 10 needs a line about 12 high. Populate still succeeds, and the
    // result is the requested 14, not the minimum.
    s.generationExtents = Vector2f(5, 5);
    ASSERT_TRUE(generator.Populate(UTF16String("Hello world"), s));
    EXPECT_EQ(14, generator.fontSizeUsedForBestFit) << "nothing fits: the starting size stays";

    // With the search off, the field reports the size actually used, here after limiting.
    s.resizeTextForBestFit = false;
    s.fontSize = 5000;
    ASSERT_TRUE(generator.Populate(UTF16String("a"), s));
    EXPECT_EQ(1000, generator.fontSizeUsedForBestFit) << "sizes are limited to 1000";
}
