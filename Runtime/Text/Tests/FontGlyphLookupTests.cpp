/*
 * Checks glyph lookup on hand-made records, with no face loaded and no texture drawn. Tests fill
 * m_CharacterRects and call RebuildCharacterLookup, which must come before any width, rectangle or
 * presence query, since the queries read the tables it builds. Static fonts are asked first, then
 * a dynamic font whose records are keyed by size and style and stamped with the current frame.
 * Character mapping, line spacing and kerning need no tables and are tested from the font's fields
 * alone.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace
{
const char* const kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// Builds a record whose uv.x equals its index, so a test can tell from the returned rectangle
// which record was found. Size 0 and style 0 stand for the font's own.
CharacterInfo Glyph(unsigned index, float advance, int size = 0, int style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.width = advance;
    info.vert = Rectf(0, 0, advance, -10);
    info.uv = Rectf(float(index), 0, 1, 1);
    info.size = size;
    info.style = style;
    return info;
}
} // namespace

TEST(FontGlyphLookup, CharacterToIndexByCaseMode)
{
    struct Case
    {
        int convertCase;
        int offset;
        uint32_t character;
        int expected;
    };
    // With mode 2, 'A' becomes 'a' (97) and the offset 32 leaves 65. The code 0x1C1 keeps the low
    // byte 0xC1, 193 unsigned but 193 - 256 = -63 signed.
    const Case cases[] = {
        {2, 32, 'A', 'a' - 32},                                            // lower-cased first
        {2, 32, 'a', 'a' - 32},  {2, 0, 0x141, 'a'},                       // only the low byte counts
        {2, 0, 0x1C1, -63},                                                // low byte 0xC1 read as a signed byte
        {1, 0, 'q', 'Q'},        {1, 0, 'Q', 'Q'},   {0, 0, 0x141, 0x141}, // other modes use the whole code
        {-2, 10, 'A', 'A' - 10},
    };
    for (const Case& c : cases)
    {
        Font font;
        font.m_ConvertCase = c.convertCase;
        font.m_AsciiStartOffset = c.offset;
        EXPECT_EQ(c.expected, font.CharacterToIndex(c.character))
            << "case mode " << c.convertCase << " character " << c.character;
    }
}

TEST(FontGlyphLookup, TableRebuildRulesForRepeatedAndUnnumberedRecords)
{
    Font font;
    // Codes 65 and 300 each occur twice with different advances, so the width tells which record
    // won. The record without a number sits at position 7 and must be found under code 7.
    font.m_CharacterRects = {Glyph(65, 1), Glyph(65, 2), Glyph(300, 3), Glyph(300, 4),
                             Glyph(66, 5), Glyph(67, 6), Glyph(68, 7),  Glyph(CharacterInfo::kNoIndex, 8)};
    font.RebuildCharacterLookup();
    EXPECT_EQ(2.0f, font.GetCharacterWidth(65, 0, 0)) << "the later ASCII record must win";
    EXPECT_EQ(3.0f, font.GetCharacterWidth(300, 0, 0)) << "the earlier list record must win";
    EXPECT_EQ(8.0f, font.GetCharacterWidth(7, 0, 0)) << "an unnumbered record takes its position";
    EXPECT_EQ(7u, font.m_CharacterRects[7].index);
}

TEST(FontGlyphLookup, StaticFontQueries)
{
    Font font;
    font.m_FontSize = 16;
    font.m_Kerning = 1.5f;
    font.m_CharacterRects = {Glyph('A', 10), Glyph('B', 0)};
    font.RebuildCharacterLookup();

    PreLogCapture log;
    EXPECT_TRUE(font.IsCharacterInTexture('A', 16, 0));
    EXPECT_EQ(0u, log.Count()) << "the font's own size is no override";
    EXPECT_EQ(15.0f, font.GetCharacterWidth('A', 0, 0)) << "advance times the kerning factor";

    // A size that differs from the font's 16 is reported, yet the glyph is still found: the
    // override is ignored and does not fail the query.
    EXPECT_TRUE(font.IsCharacterInTexture('A', 12, 0));
    EXPECT_TRUE(log.Contains(kOverrideError));

    // A zero advance is absent, yet its rectangles are still there.
    EXPECT_FALSE(font.IsCharacterInTexture('B', 0, 0));
    Rectf vert, uv;
    // Starts as true so that the false expected below proves the call wrote it.
    bool flipped = true;
    font.GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_EQ(float('B'), uv.x);
    EXPECT_FALSE(flipped);

    font.GetCharacterRenderInfo('Z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(), uv) << "a missing glyph gives zero rectangles";
    EXPECT_EQ(0.0f, font.GetCharacterWidth(0x2600, 0, 0));
}

TEST(FontGlyphLookup, LineSpacingAndHeightToSize)
{
    struct Case
    {
        int fontSize;
        float lineSpacing;
        int size;
        float expected;
    };
    // Spacing scales by size over font size: 20 * 32 / 16 = 40. A zero on either side means no
    // scaling, which also avoids dividing by a zero font size.
    const Case cases[] = {{16, 20, 32, 40}, {16, 20, 0, 20}, {0, 20, 32, 20}, {0, 20, 0, 20}};
    for (const Case& c : cases)
    {
        Font font;
        font.m_FontSize = c.fontSize;
        font.m_LineSpacing = c.lineSpacing;
        EXPECT_EQ(c.expected, font.GetLineSpacing(c.size)) << c.fontSize << " " << c.size;
    }
    Font font;
    font.m_FontSize = 16;
    font.m_LineSpacing = 20;
    // The inverse of the scaling above: 40 * 16 / 20 = 32.
    EXPECT_EQ(32.0f, font.HeightToFontSize(40));
}

TEST(FontGlyphLookup, DynamicFontListKeysAndFrameStamps)
{
    TestFontEnvironment environment;
    SetFontEnvironment(&environment);
    Font font;
    font.m_ConvertCase = Font::kDynamicFont;
    font.m_FontSize = 16;
    font.m_CharacterRects = {Glyph('A', 9, 0, 0), Glyph('A', 9, 32, 0), Glyph('A', 12, 0, 1)};
    font.RebuildCharacterLookup();

    // A successful lookup stamps its record with this frame, and CollectCharactersInUse later
    // picks the records by that stamp. The three hits below therefore decide what is collected.
    environment.frame = 7;
    EXPECT_TRUE(font.IsCharacterInTexture('A', 16, 0)) << "size 16 is the font's own, found in the ASCII table";
    EXPECT_TRUE(font.IsCharacterInTexture('A', 32, 0));
    EXPECT_TRUE(font.IsCharacterInTexture('A', 0, 1));
    // Size 32 exists plain and style 1 exists at size 0, but the pair is in no record, so both
    // parts of the key must match.
    EXPECT_FALSE(font.IsCharacterInTexture('A', 32, 1));
    EXPECT_EQ(12.0f, font.GetCharacterWidth('A', 0, 1));

    // The sizes and styles start empty although one character is already there. The call must fill
    // in -1 for 'x' to keep the three lists parallel.
    std::vector<uint16_t> characters = {'x'};
    std::vector<int> sizes, styles;
    font.CollectCharactersInUse(characters, sizes, styles);
    // The request first (size and style from the format stack), then the glyphs used in frame 7.
    const std::vector<int> expectedSizes = {-1, 0, 32, 0};
    const std::vector<int> expectedStyles = {-1, 0, 0, 1};
    EXPECT_EQ(expectedSizes, sizes);
    EXPECT_EQ(expectedStyles, styles);
    EXPECT_EQ(4u, characters.size());

    EXPECT_TRUE(font.HasCharacter(' ', 0, 0));
    EXPECT_TRUE(font.HasCharacter(0x2680, 0, 0)) << "dynamic fonts take any printable code";
    EXPECT_FALSE(font.HasCharacter(0x1F, 0, 0));
    // The environment is a local object, so the global pointer must be dropped before it goes out
    // of scope.
    SetFontEnvironment(nullptr);
}

TEST(FontGlyphLookup, KerningLooksUpSignedLowBytes)
{
    Font font;
    font.m_KerningValues = {{{'A', 'V'}, -2.0f}, {{'T', 'o'}, -1.5f}};
    float k = 0;
    EXPECT_TRUE(font.FindKerning('A', 'V', k));
    EXPECT_EQ(-2.0f, k);
    // 0x154 has the low byte 0x54, which is 'T', so the pair T, o matches.
    EXPECT_TRUE(font.FindKerning(0x154, 'o', k)) << "only the low byte of each character counts";
    EXPECT_EQ(-1.5f, k);
    // A pair is ordered: the entry for A then V says nothing about V then A.
    EXPECT_FALSE(font.FindKerning('V', 'A', k));
}
