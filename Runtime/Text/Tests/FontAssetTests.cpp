/*
 * Checks how a font asset is written, read back and prepared by AwakeAfterLoad. Several tests
 * serialise a font to bytes, patch a field at an offset worked out from the stored layout, and
 * read the result into a font, so a change to that layout means changing their offsets too. Others
 * set the fields directly, wake the font and look at its texture, widths, messages or the text
 * meshes that depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
class FontAsset : public TextAssetTest
{
protected:
    // Hides the base fixture's static function of the same name, and googletest calls only this
    // one, so the base setup has to be called explicitly. It runs before the Font class is
    // initialised.
    static void SetUpTestSuite()
    {
        TextAssetTest::SetUpTestSuite();
        Font::InitializeClass();
    }
};

// Overwrites four bytes in the host's byte order. The caller must leave at least four bytes from
// offset on, as nothing here checks the range.
void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float value)
{
    std::memcpy(&bytes[offset], &value, 4);
}
} // namespace

TEST_F(FontAsset, StaticFontRoundTripIsByteExactWithTheStoredLayout)
{
    Font* font = NewBoxFont("Abc");
    Font* fallback = NewBoxFont("Fallback");
    font->m_KerningValues = {{{65, 86}, -1.5f}, {{84, 111}, -2.0f}};
    font->m_FontNames = {"Box", "Other Name"};
    font->m_FallbackFonts = {PPtr<Font>(fallback)};
    font->m_FontData = {'x', 'y', 'z', 'w', 'v'};
    font->m_DefaultStyle = 2;
    font->m_FontRenderingMode = 3;
    // Changes one glyph so that the flag has a value worth checking after the round trip.
    font->m_CharacterRects[3].flipped = true;

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*font, bytes);
    // name 4+4, six words, material 8, glyphs 4+26*44, texture 8, kerning 4+2*8,
    // pixel scale 4, data 4+5+3, size/ascent/style 12, names 4+(4+4)+(4+12),
    // fallbacks 4+8, rendering mode 4.
    EXPECT_EQ(bytes.size(), 8u + 24 + 8 + 4 + 26 * 44 + 8 + 20 + 4 + 12 + 12 + 28 + 12 + 4);
    // Counts back from the end: rendering mode 4, fallbacks 12, names 28 and the size/ascent/style
    // block 12 make 56 bytes, which lands on the first word of that block, the size.
    float storedSize;
    std::memcpy(&storedSize, &bytes[bytes.size() - 4 - 12 - 28 - 12], 4);
    EXPECT_EQ(storedSize, 10.0f) << "the size is stored as a float";

    Font* copy = NewObject<Font>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again);
    // Writing the copy again and comparing all bytes also covers the fields that have no check of
    // their own below.
    EXPECT_EQ(bytes, again);
    EXPECT_STREQ(copy->GetName(), "Abc");
    ASSERT_EQ(copy->m_FallbackFonts.size(), 1u);
    EXPECT_EQ(copy->m_FallbackFonts[0].Resolve(), fallback);
    EXPECT_TRUE(copy->m_CharacterRects[3].flipped);

    TypeTree tree;
    GenerateTypeTree(*font, tree);
    const TypeTree* kerning = FindTypeTreeChildByPath(tree, "m_KerningValues");
    ASSERT_NE(kerning, nullptr);
    EXPECT_EQ(kerning->m_Type, "map");
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_FontSize")->m_Type, "float");
    const TypeTree* glyph = FindTypeTreeChildByPath(tree, "m_CharacterRects.Array.data");
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->m_Type, "CharacterInfo");
    EXPECT_EQ(glyph->m_Version, 2);
    // The map's key is itself a pair of character codes, so "first" selects the key and "second"
    // the right-hand code in it.
    ASSERT_NE(FindTypeTreeChildByPath(tree, "m_KerningValues.Array.data.first.second"), nullptr);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_KerningValues.Array.data.first.second")->m_Type, "UInt16");
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_FallbackFonts")->m_MetaFlag & 1, 1);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_ConvertCase")->m_MetaFlag & 1, 0);
}

TEST_F(FontAsset, DynamicFontStoresNoGlyphsAndDropsStoredOnes)
{
    Font* font = NewBoxFont();
    std::vector<uint8_t> withGlyphs;
    WriteObjectToVector(*font, withGlyphs);
    font->m_ConvertCase = Font::kDynamicFont;
    std::vector<uint8_t> dynamic;
    WriteObjectToVector(*font, dynamic);
    // Only the 26 records of 44 bytes disappear, 1144 bytes in all; the count word in front of
    // them is still written.
    EXPECT_EQ(withGlyphs.size() - dynamic.size(), 26u * 44) << "a dynamic font writes an empty glyph table";

    // A stream that marks the font dynamic yet carries glyphs: they are read past and dropped.
    std::vector<uint8_t> patched = withGlyphs;
    const int32_t dynamicMode = Font::kDynamicFont;
    // The name takes 8 bytes, and the mode is the sixth of the six words after it: 8 + 5 * 4 = 28.
    // The glyph records further on are left as they were.
    std::memcpy(&patched[8 + 20], &dynamicMode, 4);
    Font* copy = NewObject<Font>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, patched));
    EXPECT_TRUE(copy->IsDynamic());
    // The size is stored behind the glyph table, so reading 10 here shows that all 26 records were
    // consumed and not merely ignored.
    EXPECT_EQ(copy->m_FontSize, 10) << "fields after the glyphs still line up";
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again);
    // Writing the copy gives the same bytes as the font that was dynamic from the start, so
    // nothing of the dropped glyphs remains.
    EXPECT_EQ(again, dynamic);
}

TEST_F(FontAsset, StoredSizeIsTruncatedAndUnrepresentableSizesBecomeZero)
{
    Font* font = NewObject<Font>();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*font, bytes);
    // Three words of 4, two list counts of 4 and the mode of 4 make 24. This holds only while the
    // font has no names and no fallbacks.
    const size_t sizeOffset = bytes.size() - 24; // size, ascent, style, two empty lists, mode
    const struct
    {
        float stored;
        int expected;
    } cases[] = {{12.7f, 12}, {-3.5f, -3}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 0}, {-1e20f, 0}};
    // Conversion drops the fraction toward zero, so -3.5 gives -3 and not -4. NaN and values
    // outside the range of int give 0.
    for (const auto& c : cases)
    {
        PutFloat(bytes, sizeOffset, c.stored);
        Font* copy = NewObject<Font>();
        ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
        EXPECT_EQ(copy->m_FontSize, c.expected) << c.stored;
    }
}

TEST_F(FontAsset, LegacyPixelScaleIsTakenFromTheTextureWidth)
{
    Font* font = NewBoxFont();
    font->m_Texture = NewTexture(256, 64, kTexFormatAlpha8);
    // A negative scale marks the old form, in which glyph measures are relative to the texture
    // width. Waking the font multiplies them by that width, here 256, so a line spacing of 2
    // becomes 512, and stores 1/256 as the scale.
    font->m_PixelScale = -1.0f;
    font->m_LineSpacing = 2.0f;
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(font->m_PixelScale, 1.0f / 256);
    EXPECT_EQ(font->m_CharacterRects[0].vert, Rectf(0, 0, 256, -256));
    EXPECT_FLOAT_EQ(font->m_CharacterRects[0].width, 2560.0f);
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 512.0f);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 0, 0), 2560.0f) << "the lookup is rebuilt after the scaling";
}

TEST_F(FontAsset, DynamicFontWithoutNamesUsesArialAndPacksIntoItsTexture)
{
    Font* font = NewObject<Font>();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontData = ReadFontFile("DejaVuSans.ttf");
    // Deliberately the wrong size and format, so the checks below show that waking the font set
    // the texture up again as 256 wide Alpha8.
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    font->m_Texture = texture;
    PreLogCapture log;
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    // With no names set, "Arial" is supplied and a message logged; the family found in the
    // embedded data still goes in front of it.
    EXPECT_EQ(font->m_FontNames, (std::vector<std::string>{"DejaVu Sans", "Arial"}));
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_TRUE(texture->IsUnreloadable());

    m_Device->ClearCalls();
    // 'H' occurs twice but is rendered once, and the space has no pixels to upload. That leaves
    // 'H' and 'i', two uploads for four characters, while the space still counts as present.
    const uint16_t text[] = {'H', 'i', ' ', 'H'};
    EXPECT_TRUE(font->RequestCharactersInTexture(text, 4, 0, 0, {}));
    EXPECT_EQ(m_Device->CountCalls("UploadTextureSubData2D"), 2) << "one upload per new glyph with pixels";
    EXPECT_TRUE(font->IsCharacterInTexture(' ', 0, 0));
}

TEST_F(FontAsset, AwakeFromCodeRegeneratesEveryTextMeshButLoadingDoesNot)
{
    Font* used = NewBoxFont();
    Font* other = NewBoxFont("Other");
    GameObject& go = NewGameObject({ClassID(MeshRenderer), ClassID(TextMesh)});
    TextMesh* text = go.QueryComponent<TextMesh>();
    text->SetFont(PPtr<Font>(used));
    text->SetText("AB");
    // Read after SetFont and SetText, so that rebuilds they cause are not counted.
    const int before = text->GetRebuildCount();
    other->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(text->GetRebuildCount(), before);
    other->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(text->GetRebuildCount(), before + 1) << "also meshes of other fonts";
}

TEST_F(FontAsset, GrowthStopsAtTheDeviceLimitWithTheFailureMessage)
{
    // Set before the font wakes, so its first texture of 256 by 256 is already the largest allowed
    // and cannot grow.
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = NewObject<Font>();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 64;
    font->m_FontNames = {"DejaVu Sans"};
    font->m_FontData = ReadFontFile("DejaVuSans.ttf");
    Texture2D* texture = NewTexture(4, 4, kTexFormatAlpha8);
    font->m_Texture = texture;
    font->AwakeAfterLoad(kDidLoadFromDisk);
    std::vector<uint16_t> text;
    // All 52 letters at size 64 need more room than the texture has, so the request must fail as a
    // whole with the message.
    for (uint16_t c = 'A'; c <= 'Z'; c++)
        text.push_back(c);
    for (uint16_t c = 'a'; c <= 'z'; c++)
        text.push_back(c);
    PreLogCapture log;
    EXPECT_FALSE(font->RequestCharactersInTexture(text.data(), int(text.size()), 0, 0, {}));
    EXPECT_TRUE(log.Contains("Failed to generate dynamic font texture, because all the needed characters do not fit "
                             "onto a single texture. Try using less text or a smaller font size."));
    EXPECT_EQ(texture->GetDataWidth(), 256) << "never initialised past the device's limit";
    EXPECT_EQ(texture->GetDataHeight(), 256);
}

TEST_F(FontAsset, AbsurdStoredSizesRenderNothingAndNeverOverflow)
{
    // Unlike 1e20, the value 1e9 fits in an int, so the conversion on load does not turn it into
    // 0. Glyph rendering itself has to cope with these sizes, and the character then has width 0.
    for (float stored : {1e9f, -5.0f, 5000.0f})
    {
        Font* font = NewObject<Font>();
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontNames = {"DejaVu Sans"};
        font->m_FontData = ReadFontFile("DejaVuSans.ttf");
        font->m_Texture = NewTexture(4, 4, kTexFormatAlpha8);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*font, bytes);
        // 24 bytes for the size block, the two list counts and the mode, plus 16 for the one name:
        // a length word and 12 bytes of text.
        PutFloat(bytes, bytes.size() - 24 - (4 + 12), stored); // names: one of 11 bytes padded to 12
        ASSERT_TRUE(ReadObjectFromVector(*font, bytes));
        font->AwakeAfterLoad(kDidLoadFromDisk);
        const uint16_t text[] = {'A', 'B'};
        font->RequestCharactersInTexture(text, 2, 0, 0, {});
        EXPECT_EQ(font->GetCharacterWidth('A', 0, 0), 0.0f) << stored;
    }
}

// Offsets and margins a damaged file gives once overflowed the glyph
// arithmetic; they are refused by name on load, and the font renders with
// the defaults.
TEST_F(FontAsset, StoredOffsetAndMarginsPastTheirRangeAreRefusedByName)
{
    const struct
    {
        // A pointer to member lets one loop damage a different field in each case, both to store
        // the value and to check the replacement.
        int Font::*field;
        const char* name;
        int stored;
        int used;
    } cases[] = {
        {&Font::m_AsciiStartOffset, "m_AsciiStartOffset", std::numeric_limits<int>::min(), 0},
        {&Font::m_AsciiStartOffset, "m_AsciiStartOffset", std::numeric_limits<int>::max(), 0},
        {&Font::m_AsciiStartOffset, "m_AsciiStartOffset", 0x110000, 0},
        {&Font::m_CharacterPadding, "m_CharacterPadding", std::numeric_limits<int>::max(), 0},
        {&Font::m_CharacterPadding, "m_CharacterPadding", -1, 0},
        {&Font::m_CharacterSpacing, "m_CharacterSpacing", std::numeric_limits<int>::min(), 1},
    };
    for (const auto& c : cases)
    {
        const std::string label = std::string(c.name) + " " + std::to_string(c.stored);
        Font* font = NewObject<Font>();
        font->SetName("Damaged");
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 16;
        font->m_FontNames = {"DejaVu Sans"};
        font->m_FontData = ReadFontFile("DejaVuSans.ttf");
        font->m_Texture = NewTexture(4, 4, kTexFormatAlpha8);
        font->*c.field = c.stored;
        PreLogCapture log;
        font->AwakeAfterLoad(kDidLoadFromDisk);
        // The message must give the font's name, the field and the refused value, for example
        // "Font 'Damaged': m_CharacterPadding -1 is out of range".
        EXPECT_TRUE(log.ContainsPrefix("Font 'Damaged': " + label + " is out of range")) << label;
        EXPECT_EQ(c.used, font->*c.field) << label;
        const uint16_t text[] = {'A', 'B'};
        // Refusing the value is not enough: the font must also be usable afterwards, with glyphs
        // in the texture and a width above 0.
        EXPECT_TRUE(font->RequestCharactersInTexture(text, 2, 0, 0, {})) << label;
        EXPECT_GT(font->GetCharacterWidth('A', 0, 0), 0.0f) << label;
    }
}

// The offset's range reaches past every character code in both directions.
TEST_F(FontAsset, OffsetsAtTheEndsOfTheirRangeAreKept)
{
    for (int offset : {-Font::kMaxAsciiStartOffset, Font::kMaxAsciiStartOffset})
    {
        Font* font = NewBoxFont();
        font->m_AsciiStartOffset = offset;
        PreLogCapture log;
        font->AwakeAfterLoad(kDidLoadFromDisk);
        // No message at all may appear, so both end values count as inside the range.
        EXPECT_EQ(0u, log.Count()) << offset;
        // The index is the character code minus the offset, so a negative offset raises it. The
        // subtraction is done in 64 bits to keep the expected value exact at both ends.
        EXPECT_EQ(int64_t('A') - offset, font->CharacterToIndex('A'));
    }
}
