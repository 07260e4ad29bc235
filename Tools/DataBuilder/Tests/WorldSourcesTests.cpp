/*
 * Checks how source files named in a description become asset data: pictures packed into an atlas
 * with sprites, pictures limited to a palette, and tab-separated text tables turned into XML
 * packs. The picture tests write small PNG files with one colour per row, run ExpandPictureSources
 * over a JSON object list and read texels back from the changed JSON. Distinct row colours make a
 * flipped or shifted picture show up. The text test calls TextTableToPacks directly, with no
 * files.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/PictureSources.h"
#include "Tools/DataBuilder/TextTables.h"

namespace
{
// A picture of one colour per pixel row (file rows top first), written as PNG.
void WriteRowsPicture(const std::string& path, int width, const std::vector<uint32_t>& rgbaRowsTopFirst)
{
    const int height = int(rgbaRowsTopFirst.size());
    Image image(width, height, kTexFormatRGBA32);
    for (int y = 0; y < height; y++)
    {
        // Image rows run from the bottom up while the list starts with the top row, so the order
        // is reversed: of four colours, row y = 0 takes entry 3.
        const uint32_t c = rgbaRowsTopFirst[size_t(height - 1 - y)];
        for (int x = 0; x < width; x++)
        {
            // Colours are written as red, green, blue, alpha from the highest byte down:
            // 0xff0000ff gives the bytes 255, 0, 0, 255.
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    }
    // An ASSERT needs a function returning void, and on failure it leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(EncodeImageToPNGFile(image, path)) << path;
}

const uint8_t* Texel(const nlohmann::json& texture, int x, int y)
{
    const int width = texture["fields"]["m_Width"].get<int>();
    // Points into the JSON value's own bytes, so it holds only while the texture is not changed.
    // There are four bytes to a texel, and row 0 is the bottom row.
    return texture["fields"]["image data"].get_binary().data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
}
} // namespace

TEST(WorldSources, AtlasFramesKeepTheirPixelsAtTheirSpritesRectangles)
{
    TestSupport::TempFolder folder("orvex-atlas");
    WriteRowsPicture(folder.Join("Red.png"), 3, {0xff0000ffu, 0xff0000ffu});
    WriteRowsPicture(folder.Join("Two.png"), 5, {0x00ff00ffu, 0x0000ffffu, 0x0000ffffu, 0x0000ffffu});
    nlohmann::json objects = nlohmann::json::array(
        {{{"class", "Texture2D"}, {"name", "Atlas"}, {"atlasSources", {"Red.png", "Two.png"}}, {"padding", 1}},
         {{"class", "Mesh"}, {"name", "After"}}});
    std::vector<std::string> errors;
    DataBuilder::ExpandPictureSources(objects, "test", folder.Path(), errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    // The atlas, its sprites right after it, then what followed it.
    ASSERT_EQ(4u, objects.size());
    EXPECT_EQ("Red", objects[1]["name"]);
    EXPECT_EQ("Two", objects[2]["name"]);
    EXPECT_EQ("After", objects[3]["name"]);
    const nlohmann::json& atlas = objects[0];
    // The source key must be gone once the atlas has been made from it.
    EXPECT_FALSE(atlas.contains("atlasSources"));
    EXPECT_EQ(4, atlas["fields"]["m_TextureFormat"]);
    const struct
    {
        // The index in `objects`: 1 is Red, 2 is Two.
        size_t sprite;
        int x, y; // within the frame, y = 0 its bottom row
        uint32_t rgba;
    } expected[] = {{1, 0, 0, 0xff0000ffu}, {1, 2, 1, 0xff0000ffu}, {2, 4, 0, 0x0000ffffu}, {2, 0, 3, 0x00ff00ffu}};
    for (const auto& e : expected)
    {
        const nlohmann::json& rect = objects[e.sprite]["fields"]["m_RD"]["textureRect"];
        EXPECT_EQ("Atlas", objects[e.sprite]["fields"]["m_RD"]["texture"]);
        const uint8_t* p = Texel(atlas, rect["x"].get<int>() + e.x, rect["y"].get<int>() + e.y);
        // Puts the four bytes back into the order WriteRowsPicture takes them from. For Two, the
        // bottom right corner must be blue and the top left green, which fails if the frame is
        // upside down.
        EXPECT_EQ(e.rgba, uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
            << objects[e.sprite]["name"] << " at " << e.x << "," << e.y;
    }
    const nlohmann::json& a = objects[1]["fields"]["m_Rect"];
    const nlohmann::json& b = objects[2]["fields"]["m_Rect"];
    // Two rectangles are apart when one ends at or before the start of the other on either axis.
    // The sizes are those of the pictures, 3 x 2 and 5 x 4: with Red at x = 0 and Two at x = 3, 0
    // + 3 <= 3 holds.
    const bool apart = a["x"].get<int>() + 3 <= b["x"].get<int>() || b["x"].get<int>() + 5 <= a["x"].get<int>() ||
                       a["y"].get<int>() + 2 <= b["y"].get<int>() || b["y"].get<int>() + 4 <= a["y"].get<int>();
    EXPECT_TRUE(apart) << "the frames overlap in the atlas";
}

TEST(WorldSources, TerrainPicturesKeepTheirRowsAndRefuseAnyOtherColourByItsPixel)
{
    TestSupport::TempFolder folder("orvex-terrain");
    WriteRowsPicture(folder.Join("Good.png"), 2, {0xffffffffu, 0x00ffffffu, 0xff00ffffu, 0x000000ffu});
    // The grey is in the second row of the file, hence pixel (0, 1) in the message, which counts
    // from the top left.
    WriteRowsPicture(folder.Join("Grey.png"), 2, {0xffffffffu, 0x808080ffu});
    // Black is accepted in Good.png, so it is the alpha of 0x80 that gets this one refused.
    WriteRowsPicture(folder.Join("SeeThrough.png"), 2, {0x00000080u});
    nlohmann::json objects = nlohmann::json::array();
    for (const char* file : {"Good.png", "Grey.png", "SeeThrough.png"})
        objects.push_back({{"class", "Texture2D"}, {"pictureSource", file}, {"palette", "terrain"}});
    std::vector<std::string> errors;
    DataBuilder::ExpandPictureSources(objects, "level", folder.Path(), errors);
    // The list holds one error for each refused picture, in the order of the objects, and the good
    // picture adds none.
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("level object 1: picture source " + folder.Join("Grey.png") +
                                                " has the colour #808080ff at pixel (0, 1) from its top left"))
        << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("SeeThrough.png has the colour #00000080 at pixel (0, 0)"))
        << errors[1];
    // Texture rows go bottom first: the file's last row is row 0.
    EXPECT_EQ(0, Texel(objects[0], 1, 0)[0]);
    // Row 3 is the file's white first row. In a flipped texture it would be the black one and give
    // 0.
    EXPECT_EQ(255, Texel(objects[0], 1, 3)[1]);
}

TEST(WorldSources, TextTablesBecomeTextPacksAndBrokenLinesAreNamed)
{
    const std::string head = "languages\tEnglish\tSpanish\n";
    std::string packs;
    std::vector<std::string> errors;
    ASSERT_TRUE(DataBuilder::TextTableToPacks(head + "# the first level\npack\tLevel101\nHi\t8\tA < B\tHola\n", "t",
                                              packs, errors));
    EXPECT_EQ("  <Pack>Level101\n    <Text>\n      <Id>Hi</Id>\n      <MaxSize>8</MaxSize>\n"
              "      <English>A &lt; B</English>\n      <Spanish>Hola</Spanish>\n    </Text>\n  </Pack>\n",
              packs);
    const struct
    {
        std::string table;
        // A part of the first error. An empty string marks a table that must be accepted: its
        // Spanish text takes 5 bytes but has 3 characters, within the size of 4.
        std::string error;
    } broken[] = {
        {"pack\tMenu\n", "text table t line 1 must name the languages first"},
        {head + "pack\tMenu\nPlay\t12\tPlay\n", "text table t line 3 has 3 columns, not the 4"},
        {head + "Play\t12\tPlay\tJugar\n", "text table t line 2 gives the text \"Play\" before any pack"},
        {head + "pack\tMenu\nPlay\ttwelve\tPlay\tJugar\n", "line 3 gives the size \"twelve\" for Play"},
        {head + "pack\tMenu\nPlay\t4\tPlay\tJugar\n",
         "line 3 gives Play in Spanish 5 characters, more than its size of 4"},
        {head + "pack\tMenu\nPlay\t4\tPlay\t\xc3\xa9t\xc3\xa9\n", ""}, // characters, not bytes
        {"", "text table t line 1 must name the languages first (the table is empty)"},
    };
    for (const auto& b : broken)
    {
        // TextTableToPacks appends to both, so what the previous table left has to go first.
        errors.clear();
        packs.clear();
        const bool built = DataBuilder::TextTableToPacks(b.table, "t", packs, errors);
        if (b.error.empty())
        {
            EXPECT_TRUE(built) << b.table << (errors.empty() ? "" : errors[0]);
            continue;
        }
        EXPECT_FALSE(built) << b.table;
        ASSERT_FALSE(errors.empty()) << b.table;
        EXPECT_NE(std::string::npos, errors[0].find(b.error)) << errors[0];
    }
}
