/*
 * Renders real DejaVu glyphs into a texture in memory and checks where their pixels, quads and
 * texture coordinates end up. The fixture loads a face, makes the font dynamic and resets its
 * texture; requests then render, pack and upload the glyphs that are not there yet. Tests compare
 * the recorded uploads with a direct RenderGlyph call, and follow overflow through repacking,
 * growth and failure by way of the counters in the environment. Resets upload as well, so tests
 * that count uploads empty the list just before the request.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/Tests/FontTestSupport.h"

namespace
{
const char* const kTooLarge = "Failed to generate dynamic font texture, because all the needed characters do not fit "
                              "onto a single texture. Try using less text or a smaller font size.";

class FontGlyphTexture : public FontServiceTest
{
protected:
    // A dynamic DejaVu Sans font of the given size over a fresh recording texture.
    void Load(int size, const char* file = "DejaVuSans.ttf")
    {
        font.m_FontNames = {"Arial"};
        font.m_FontData = ReadFontFile(file);
        font.LoadFacesFromMemory();
        MakeDynamic(font, size, texture);
        ASSERT_TRUE(font.ResetGlyphTexture());
    }

    // Size 0 and style 0 ask for the font's own, and the resulting records are found again under
    // the same zeros.
    bool Request(const std::u16string& text, int size = 0, int style = 0,
                 std::span<const TextFormatChange> changes = {})
    {
        return font.RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), size,
                                               style, changes);
    }

    // The glyph's bytes as rendered, rows of width bytes.
    std::vector<uint8_t> Rendered(uint32_t character, RenderedGlyph& glyph, int style = 0)
    {
        // Rows in the renderer's buffer are pitch bytes apart and may end in padding. Copying
        // width bytes from each gives an image that can be indexed as row * width + column. A null
        // result gives an empty vector.
        const uint8_t* bytes = font.RenderGlyph(character, 0, style, glyph);
        std::vector<uint8_t> tight;
        for (unsigned row = 0; bytes != nullptr && row < glyph.rows; row++)
            tight.insert(tight.end(), bytes + size_t(row) * glyph.pitch,
                         bytes + size_t(row) * glyph.pitch + glyph.width);
        return tight;
    }

    CharacterInfo Info(uint32_t character, int style = 0)
    {
        // Fills in the rectangles, the flip flag and the advance; index, size and style stay as
        // constructed.
        CharacterInfo info;
        font.GetCharacterRenderInfo(character, 0, style, info.vert, info.uv, info.flipped);
        info.width = font.GetCharacterWidth(character, 0, style);
        return info;
    }

    // Declared before the font, which keeps a pointer to it: members are destroyed in reverse
    // order, so the texture outlives the font.
    CpuGlyphTexture texture;
    Font font;
};
} // namespace

TEST_F(FontGlyphTexture, ResetClearsTheTextureAndNeedsOne)
{
    Load(16);
    EXPECT_EQ(256u, texture.width);
    // The test texture fills itself with 0xCD when initialized, so zeros here can come from
    // nothing but the clearing upload.
    EXPECT_EQ(std::vector<uint8_t>(256 * 256, 0), texture.pixels) << "reset must clear the whole texture";
    EXPECT_EQ(128, font.GetPacker().GetSquareSide());

    texture.failInitialize = true;
    EXPECT_FALSE(font.ResetGlyphTexture());
    font.SetGlyphTexture(nullptr);
    EXPECT_FALSE(font.ResetGlyphTexture());
    EXPECT_FALSE(Request(u"A")) << "a request without a texture fails";
}

TEST_F(FontGlyphTexture, WideGlyphsAreStoredRotatedAndUploadedWithTheirOwnPitch)
{
    // Mode 0 has to come first, because that pass loads the font which the mode 2 pass then
    // reuses.
    for (int mode : {0, 2})
    {
        SCOPED_TRACE(testing::Message() << "rendering mode " << mode);
        texture.uploads.clear();
        if (mode == 0)
            Load(16);
        font.m_FontRenderingMode = mode;
        // A size at which the dash's mono rows are padded (pitch a multiple of 4).
        RenderedGlyph glyph;
        std::vector<uint8_t> source;
        // Mode 0 stops at size 16. Mode 2 goes on until the rows carry padding, for instance a
        // width of 10 with a pitch of 12; if no size up to 39 gives that, the pitch assertion
        // below fails.
        for (int size = 16; size < 40; size++)
        {
            font.m_FontSize = size;
            source = Rendered('-', glyph);
            if (mode == 0 || glyph.pitch > glyph.width)
                break;
        }
        // The dash of the previous pass has the same key, size 0 and style 0. Without a reset the
        // second request could find it in place and upload nothing.
        ASSERT_TRUE(font.ResetGlyphTexture());
        ASSERT_GT(glyph.width, glyph.rows) << "the dash must be wider than tall";
        if (mode == 2)
        {
            ASSERT_GT(glyph.pitch, glyph.width) << "a converted mono glyph has padded rows";
        }

        // Drops the reset's own clearing upload, so that the dash is the single record left.
        texture.uploads.clear();
        ASSERT_TRUE(Request(u"-"));
        const CharacterInfo info = Info('-');
        EXPECT_TRUE(info.flipped);
        ASSERT_EQ(1u, texture.uploads.size());
        const CpuGlyphTexture::UploadRecord& up = texture.uploads[0];
        EXPECT_EQ(int(glyph.rows), up.width) << "rotated image uploaded with the source pitch";
        EXPECT_EQ(int(glyph.width), up.height);
        const int w = int(glyph.width), h = int(glyph.rows);
        // Source pixel (i, j) lands at (h - 1 - j, w - 1 - i). In an image 3 wide and 2 high, (0,
        // 0) goes to (1, 2) and (2, 1) goes to (0, 0).
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                ASSERT_EQ(source[size_t(j) * w + i], texture.At(up.x + (h - 1 - j), up.y + (w - 1 - i)))
                    << "pixel " << i << "," << j;
    }
}

TEST_F(FontGlyphTexture, PaddedRowsAreTightenedBeforeUpload)
{
    Load(16);
    font.m_FontRenderingMode = 2;
    RenderedGlyph glyph;
    const std::vector<uint8_t> source = Rendered('I', glyph);
    // A glyph no wider than tall is stored upright, so this test covers the padding without the
    // rotation.
    ASSERT_LE(glyph.width, glyph.rows);
    ASSERT_GT(glyph.pitch, glyph.width);
    for (uint8_t b : source)
        ASSERT_TRUE(b == 0 || b == 255) << "mono glyphs come back as 0 and 255";

    texture.uploads.clear();
    ASSERT_TRUE(Request(u"I"));
    ASSERT_EQ(1u, texture.uploads.size());
    const CpuGlyphTexture::UploadRecord& up = texture.uploads[0];
    // Upload takes w bytes per row without gaps. With the padding left in, row j would start j *
    // (pitch - width) bytes too early and the letter would come out slanted.
    EXPECT_EQ(int(glyph.width), up.width) << "uploaded with the padded pitch";
    for (int j = 0; j < int(glyph.rows); j++)
        for (int i = 0; i < int(glyph.width); i++)
            ASSERT_EQ(source[size_t(j) * glyph.width + i], texture.At(up.x + i, up.y + j));
}

TEST_F(FontGlyphTexture, PaddingAndSpacingShapeTheCellQuadAndUv)
{
    Load(16);
    font.m_CharacterPadding = 2;
    font.m_CharacterSpacing = 1;
    RenderedGlyph glyph;
    Rendered('H', glyph);
    texture.uploads.clear();
    ASSERT_TRUE(Request(u"H"));
    const CharacterInfo info = Info('H');
    ASSERT_EQ(1u, texture.uploads.size());
    // Turns the texture coordinate back into a whole pixel of the 256 wide texture; the added half
    // guards against the float falling just below it.
    const int x = int(info.uv.x * 256 + 0.5f);
    EXPECT_EQ(x + 2, texture.uploads[0].x) << "pixels go in past the padding";
    // The cell takes the padding on both sides, 2 + 2 = 4, while the spacing of 1 does not show in
    // it. A glyph 10 wide and 12 high would give 14 / 256 and -16 / 256.
    EXPECT_FLOAT_EQ(float(glyph.width + 4) / 256, info.uv.width);
    EXPECT_FLOAT_EQ(-float(glyph.rows + 4) / 256, info.uv.height);
    EXPECT_FLOAT_EQ(glyph.quad.x - 2, info.vert.x);
    // Quad heights are negative, so the top edge moves up by 2 and the height drops by 4 to push
    // the lower edge out by 2 as well.
    EXPECT_FLOAT_EQ(glyph.quad.y + 2, info.vert.y);
    EXPECT_FLOAT_EQ(glyph.quad.width + 4, info.vert.width);
    EXPECT_FLOAT_EQ(glyph.quad.height - 4, info.vert.height);
    // Padding enlarges the quad but must not move the next character.
    EXPECT_EQ(glyph.advance, info.width);
}

TEST_F(FontGlyphTexture, ControlCharactersAndMarkupAreNotRendered)
{
    Load(16);
    // The literal is split because a hex escape takes in all hex digits that follow: joined, \x01A
    // would be the single character 0x1A.
    const std::u16string text = u"\x01"
                                u"A<b>B</b>";
    std::vector<TextFormatChange> changes;
    const UTF16String units(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
    ParseRichTextTags(units, changes);
    // One change for the opening tag and one for the closing tag. The request needs this list to
    // know which characters are markup.
    ASSERT_EQ(2u, changes.size());
    ASSERT_TRUE(Request(text, 0, 0, changes));
    EXPECT_TRUE(font.IsCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font.IsCharacterInTexture('B', 0, 1)) << "the bold tag's style";
    EXPECT_FALSE(font.IsCharacterInTexture('B', 0, 0));
    EXPECT_FALSE(font.IsCharacterInTexture('<', 0, 0)) << "markup is stepped over";
    EXPECT_FALSE(font.IsCharacterInTexture('b', 0, 0));
    EXPECT_FALSE(font.IsCharacterInTexture(1, 0, 0));
}

TEST_F(FontGlyphTexture, ACharacterNoFaceHasIsRememberedAsMissing)
{
    Load(16);
    // The mask turns 0x1D11E into the single unit 0xD11E, so both cases fit into one char16_t.
    for (uint32_t missing : {0x80u, 0x1D11Eu & 0xFFFFu})
    {
        const std::u16string text(1, char16_t(missing));
        ASSERT_TRUE(Request(text));
        // Counted after the first request, which may add a record for the missing character. The
        // repeats must find that record and leave both counts alone.
        const size_t cells = font.GetPacker().GetOccupied().size();
        const size_t records = font.m_CharacterRects.size();
        ASSERT_TRUE(Request(text));
        ASSERT_TRUE(Request(text));
        EXPECT_EQ(cells, font.GetPacker().GetOccupied().size()) << "missing character packed again";
        EXPECT_EQ(records, font.m_CharacterRects.size()) << "missing character rendered again";
        EXPECT_EQ(0.0f, font.GetCharacterWidth(missing, 0, 0));
    }
}

TEST_F(FontGlyphTexture, DefaultStyleRendersButDoesNotKeyTheGlyph)
{
    Load(16);
    // The glyph is drawn with the requested style 1 and the default 2 combined, which is 3, but it
    // is stored under the requested 1. Callers can thus look it up without knowing the default.
    font.m_DefaultStyle = 2;
    ASSERT_TRUE(Request(u"Q", 0, 1));
    EXPECT_TRUE(font.IsCharacterInTexture('Q', 0, 1));
    EXPECT_FALSE(font.IsCharacterInTexture('Q', 0, 3));
}

TEST_F(FontGlyphTexture, OverflowRepacksThenGrowsThenFails)
{
    environment.maxTextureSize = 512;
    Load(48);
    const std::u16string alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    ASSERT_TRUE(Request(alphabet));
    // The 62 glyphs do not fit into 256 x 256 at size 48. The first overflow packs again at the
    // same size and the second grows the texture to 256 x 512.
    EXPECT_EQ(256u, font.GetPacker().GetWidth());
    EXPECT_EQ(512u, font.GetPacker().GetHeight()) << "second overflow doubles the height";
    // Two overflows within one request still lead to a single refresh and a single callback.
    EXPECT_EQ(1, environment.refreshCount);
    EXPECT_EQ(1, environment.callbackCount);
    for (char16_t c : alphabet)
        EXPECT_TRUE(font.IsCharacterInTexture(c, 0, 0)) << char(c);
    // Since the last clear no two glyphs went to the same place.
    std::set<std::pair<int, int>> origins;
    for (const CpuGlyphTexture::UploadRecord& up : texture.uploads)
    {
        // Growth changed the height alone, so the final width of 256 also identifies the clears
        // made before it. Glyph uploads are narrower than that.
        if (up.width == int(texture.width)) // a clear
            origins.clear();
        else
            EXPECT_TRUE(origins.insert({up.x, up.y}).second);
    }
    EXPECT_EQ(alphabet.size(), origins.size());

    // The limit is now below the present height of 512, so the texture can no longer grow. The 42
    // new letters at size 48 must fail with one message and leave the packer at 256 x 256.
    environment.maxTextureSize = 256;
    PreLogCapture log;
    EXPECT_FALSE(Request(u"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD"
                         u"\u00CE\u00CF\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00D9\u00DA\u00DB\u00DC"
                         u"\u00DD\u00DE\u00DF\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7\u00E8\u00E9\u00EA"));
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(kTooLarge));
    EXPECT_EQ(256u, font.GetPacker().GetWidth());
    EXPECT_EQ(256u, font.GetPacker().GetHeight());
}

TEST_F(FontGlyphTexture, NestedRebuildsNotifyTheScriptOnce)
{
    environment.maxTextureSize = 4096;
    Load(48);
    int nested = 0;
    // Runs inside the outer request, when the environment is told to refresh the meshes. The
    // counter lets the first refresh alone ask again; otherwise each rebuild could start another.
    environment.onRefresh = [&]
    {
        // Regenerating meshes asks for glyphs that overflow once more.
        if (nested++ == 0)
            Request(u"!\"#$%&'()*+,-./:;<=>?@[]^_`{|}~ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    96);
    };
    ASSERT_TRUE(Request(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
    // At least two refreshes prove that the nested request really rebuilt the texture. Without
    // this the single callback below would prove nothing.
    EXPECT_GE(environment.refreshCount, 2) << "the nested request did not rebuild";
    EXPECT_EQ(1, environment.callbackCount);
}

TEST_F(FontGlyphTexture, RenderingModesStylesAndQuads)
{
    Load(32);
    RenderedGlyph plain;
    const std::vector<uint8_t> mode0 = Rendered('M', plain);

    font.m_FontRenderingMode = 5;
    PreLogCapture log;
    RenderedGlyph unknown;
    EXPECT_EQ(mode0, Rendered('M', unknown)) << "an unknown mode renders as mode 0";
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
    // The sizes compared below were measured in mode 0, so the mode must go back first.
    font.m_FontRenderingMode = 0;

    RenderedGlyph bold;
    Rendered('M', bold, 1);
    EXPECT_GT(bold.width, plain.width) << "synthetic bold widens";
    RenderedGlyph italic;
    Rendered('M', italic, 2);
    EXPECT_GT(italic.width, plain.width) << "synthetic italic shears";

    // The ascent is subtracted from the quad's y, so 10 moves the glyph by -10 and leaves its size
    // alone.
    font.m_Ascent = 10;
    RenderedGlyph lifted;
    Rendered('M', lifted);
    EXPECT_EQ(plain.quad.y - 10, lifted.quad.y);
    EXPECT_EQ(-float(plain.rows), plain.quad.height);
    EXPECT_EQ(std::floor(plain.advance), plain.advance) << "advances are whole pixels";
}

TEST_F(FontGlyphTexture, TheBuiltinFontIsFoundThroughItsFallbackFamily)
{
    Font builtin;
    builtin.m_FontNames = {"Arial"};
    builtin.m_FontData = ReadFontFile("DejaVuSans.ttf");
    builtin.LoadFacesFromMemory();

    Font request;
    request.m_ConvertCase = Font::kDynamicFont;
    request.m_FontSize = 16;
    // No folder is set and no face is loaded, so this name cannot be resolved and the built-in
    // font is the one source left.
    request.m_FontNames = {"Nothing Here"};
    RenderedGlyph glyph;
    EXPECT_EQ(nullptr, request.RenderGlyph('A', 0, 0, glyph)) << "no system font, no built-in font";
    EXPECT_EQ(0u, glyph.width);
    EXPECT_EQ(0.0f, glyph.advance);

    environment.builtin = &builtin;
    EXPECT_NE(nullptr, request.RenderGlyph('A', 0, 0, glyph));
    EXPECT_GT(glyph.advance, 0.0f);
    // A fresh glyph is needed because the other one now holds the size of 'A', which would hide
    // whether the failed call wrote anything.
    RenderedGlyph none;
    EXPECT_EQ(nullptr, request.RenderGlyph(0x80, 0, 0, none));
    EXPECT_EQ(0u, none.width) << "outputs keep their zeros";
}

// A bitmap whose pitch is negative flows upward: its last row in memory is the
// glyph's top. Read from the top, the rows come out in the glyph's order and
// nothing before the buffer is touched (a cast of the pitch to unsigned would
// read far out of range).
TEST(GlyphBitmapRows, UpwardBitmapsAreReadFromTheTop)
{
    // Three rows of four bytes (one byte of padding each), stored bottom row first.
    const uint8_t upward[] = {30, 31, 32, 0, 20, 21, 22, 0, 10, 11, 12, 0};
    std::vector<uint8_t> storage;
    // The pointer is the lowest address of the buffer and the pitch of -4 says that rows run
    // upward. The result has a stride of +4, so row 0 must read 10, 11, 12.
    const uint8_t* rows = GlyphRowsFromTop(upward, 3, -4, storage);
    ASSERT_NE(nullptr, rows);
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(uint8_t(10 * (j + 1) + i), rows[j * 4 + i]) << "row " << j << " column " << i;

    const uint8_t downward[] = {1, 2, 3, 4};
    EXPECT_EQ(downward, GlyphRowsFromTop(downward, 2, 2, storage)) << "a downward bitmap was copied";
    // A null bitmap gives null even with a negative pitch, so there is no attempt to reorder rows.
    EXPECT_EQ(nullptr, GlyphRowsFromTop(nullptr, 2, -2, storage));
}
