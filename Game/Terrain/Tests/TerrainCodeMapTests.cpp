/*
 * Checks the integer codes a terrain map stores for its pixels and the reader that makes them from
 * a picture. A code packs colour and border into two decimal digits, and the first tests pin that
 * packing down without a reader. The other tests give a TerrainTextureReader an owner and then a
 * picture, and step it with ReadNextBlock, with ContinueReading under the owner's budget, or to
 * the end with ForceLoadEntireTerrain. Pictures drawn as text have their top row first, whereas
 * the map counts y upwards; '.' is empty, '#' ground, 'M' unpaintable ground and 'c' a paint-only
 * area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Game/Base/GameLookup.h"
#include "Game/Terrain/TerrainCodes.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

using namespace TerrainTesting;
using TB = TerrainBorder;
using TC = TerrainColor;

// The tens digit holds the colour and the units digit the border: Border is 0, NoBorder 1, the
// no-physics-effect pair 2 and 3, and the terrain ends 4 to 7. Red with TerrainEnd gives 30 + 6 =
// 36.
TEST(TerrainCodes, EncodingUsesTheStoredDigitTableAndDecodingItsInverse)
{
    const struct
    {
        TC color;
        TB border;
        int code;
    } encodings[] = {
        {TC::White, TB::NoBorder, 1},
        {TC::Black, TB::NoBorder, 11},
        {TC::Black, TB::Border, 10},
        {TC::NonTraspasableNonPaintable, TB::NoBorder, 71},
        {TC::NonTraspasableNonPaintable, TB::Border, 70},
        {TC::White, TB::NoPhysicsEffectNoBorder, 3},
        {TC::White, TB::NoPhysicsEffectBorder, 2},
        {TC::Blue, TB::Border, 20},
        {TC::Yellow, TB::NoPhysicsEffectNoBorder, 43},
        {TC::Object, TB::Border, 80},
        {TC::Red, TB::TerrainEnd, 36},
        {TC::Green, TB::TerrainEndBorder, 57},
        {TC::Brown, TB::NoPhysicsEffectTerrainEnd, 64},
        {TC::Black, TB::NoPhysicsEffectTerrainEndBorder, 15},
        {TC(9), TB::NoBorder, 1}, // a colour outside 1..8 has no tens
        {TC::Black, TB(8), 11},   // a border outside 0..7 is no border
        {TC(-1), TB(-3), 1},
    };
    for (const auto& e : encodings)
    {
        const int code = TerrainCodes::TerrainColorToChar(e.color, e.border);
        EXPECT_EQ(e.code, code) << "colour " << int(e.color) << " border " << int(e.border);
        // Values outside the ranges cannot make the round trip: TC(9) is written as 1, which reads
        // back as White. They are left out here and checked by their code alone.
        if (int(e.color) >= 1 && int(e.color) <= 8 && int(e.border) >= 0 && int(e.border) <= 7)
        {
            EXPECT_EQ(e.color, TerrainCodes::CharToTerrainColor(TerrainCodes::Code(code))) << code;
            EXPECT_EQ(e.border, TerrainCodes::CharToTerrainBorder(TerrainCodes::Code(code))) << code;
        }
    }
    // A units digit of 8 or 9 reads as NoBorder while the tens still count, so 18 is Black. From
    // 90 on the whole code falls back: 95 has a valid units digit 5 and yet reads as White with
    // NoBorder.
    const struct
    {
        int code;
        TC color;
        TB border;
    } decodings[] = {
        {0, TC::White, TB::Border},       {9, TC::White, TB::NoBorder},  {18, TC::Black, TB::NoBorder},
        {89, TC::Object, TB::NoBorder},   {90, TC::White, TB::NoBorder}, {95, TC::White, TB::NoBorder},
        {65535, TC::White, TB::NoBorder},
    };
    for (const auto& d : decodings)
    {
        EXPECT_EQ(d.color, TerrainCodes::CharToTerrainColor(TerrainCodes::Code(d.code))) << d.code;
        EXPECT_EQ(d.border, TerrainCodes::CharToTerrainBorder(TerrainCodes::Code(d.code))) << d.code;
    }
}

// The four reference colours are black, white, magenta and cyan, with codes 11, 1, 71 and 3. Light
// cyan is 0.4 in red away from cyan and 0.6 away from white, so it reads as 3; pure red is one
// full channel away from both black and magenta, and black wins.
TEST(TerrainCodes, PictureColoursReadAsTheNearestOfFourWithTiesToTheEarlier)
{
    const struct
    {
        float r, g, b;
        int code;
        const char* what;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 11, "black"},
        {1.0f, 1.0f, 1.0f, 1, "white"},
        {1.0f, 0.0f, 1.0f, 71, "magenta"},
        {0.0f, 1.0f, 1.0f, 3, "cyan"},
        {0.5f, 0.5f, 0.5f, 11, "mid grey is equally far from all four: black"},
        {0.5f, 0.0f, 0.5f, 11, "dark purple ties black and magenta: black"},
        {0.4f, 1.0f, 1.0f, 3, "light cyan is a paint-only area"},
        {0.9f, 0.1f, 0.8f, 71, "nearly magenta"},
        {0.8f, 0.9f, 0.9f, 1, "nearly white"},
        {1.0f, 0.0f, 0.0f, 11, "red ties black and magenta: black"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, TerrainCodes::BasicColorToChar(c.r, c.g, c.b, TB::NoBorder)) << c.what;
    // The border given applies to all but cyan, which is always a paint-only area.
    EXPECT_EQ(10, TerrainCodes::BasicColorToChar(0.0f, 0.0f, 0.0f, TB::Border));
    EXPECT_EQ(3, TerrainCodes::BasicColorToChar(0.0f, 1.0f, 1.0f, TB::Border));
}

// For White the units digit decides: 0 and 1 refuse paint, while 2 to 5, the no-physics-effect
// borders, take it.
TEST(TerrainCodes, PaintTakesEverythingButUnpaintableGroundAndPlainEmptySpace)
{
    const struct
    {
        int code;
        bool paintable;
    } cases[] = {{1, false}, {0, false}, {71, false}, {70, false}, {3, true},  {2, true}, {4, true},
                 {5, true},  {10, true}, {11, true},  {21, true},  {43, true}, {85, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.paintable, TerrainCodes::IsPhysicsPaintable(TerrainCodes::Code(c.code))) << c.code;
    // Turning into a terrain end keeps the border and no-physics-effect parts of the value, and a
    // value that already is a terrain end stays as it is.
    EXPECT_EQ(TB::TerrainEnd, TerrainCodes::TurnIntoTerrainBorder(TB::NoBorder));
    EXPECT_EQ(TB::NoPhysicsEffectTerrainEndBorder, TerrainCodes::TurnIntoTerrainBorder(TB::NoPhysicsEffectBorder));
    EXPECT_EQ(TB::TerrainEndBorder, TerrainCodes::TurnIntoTerrainBorder(TB::TerrainEndBorder));
    EXPECT_FALSE(TerrainCodes::IsBorderOrTerrainEnd(TB::NoPhysicsEffectNoBorder));
    EXPECT_TRUE(TerrainCodes::IsBorderOrTerrainEnd(TB::TerrainEnd));
}

namespace TerrainCodeMapTestsDetail
{
// The last string is y = 0, so (1, 2) is the first '#' of the second string. Later tests address
// pixels by these coordinates, and a change here moves their expected codes.
const std::vector<std::string> kBorderArt = {
    ".....",
    ".##M#",
    "c####",
    "cc###",
};
} // namespace TerrainCodeMapTestsDetail
using namespace TerrainCodeMapTestsDetail;

TEST(TerrainReader, TheBorderPassMarksSurfacesAgainstEmptySpaceAndUnpaintableGroundOnly)
{
    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, 16, 1);
    reader.SetCurrentPicture(0, std::make_unique<ArtPicture>(kBorderArt));
    while (reader.GetCurrentState() == TerrainReaderState::ReadingTexture)
        reader.ReadNextBlock();
    // Read to the end, in contrast to the reader above, so its codes at the bottom of the test are
    // those after the border pass.
    ReadArt before(kBorderArt);
    // Before the pass: the picture's colours only.
    const std::vector<std::vector<int>> read = {
        {1, 1, 1, 1, 1},
        {1, 11, 11, 71, 11},
        {3, 11, 11, 11, 11},
        {3, 3, 11, 11, 11},
    };
    std::vector<std::vector<int>> now;
    for (int32_t y = reader.currentHeight - 1; y >= 0; y--)
    {
        now.emplace_back();
        for (int32_t x = 0; x < reader.currentWidth; x++)
            now.back().push_back(reader.GetTerrainSettings(x, y));
    }
    EXPECT_EQ(read, now);
    // After it: diagonal neighbours count, cyan is no border to its neighbours,
    // and edges look at themselves, so the solid bottom-right stays inside.
    const std::vector<std::vector<int>> bordered = {
        {1, 1, 1, 1, 1},
        {1, 10, 10, 70, 10},
        {2, 10, 10, 10, 10},
        {3, 3, 11, 11, 11},
    };
    // (4, 1) has ground beside, above and below it and turns to 10 through the 'M' diagonally
    // above at (3, 2). (0, 1) is cyan under empty space and turns to 2, while (2, 0) touches cyan
    // on its left and stays 11.
    EXPECT_EQ(bordered, before.Codes());
}

TEST(TerrainReader, TheBorderPassMatchesTheNeighbourRuleOnMixedPicturesOfEveryShape)
{
    // Each pixel against its eight neighbours clamped to the picture, as they
    // read before the pass: the rule spelt out, for pictures with edges of
    // one pixel and steps of one and of several rows, mixed at random,
    // ground with a few holes (long stretches with no border in between) or
    // whole rows of one kind (ground inside ground, empty space, cyan, and
    // ground touched only by the row above or below or one pixel of its own).
    enum Kind
    {
        Random,
        Holes,
        Bands
    };
    const struct
    {
        int w, h, block;
        Kind kind;
    } cases[] = {{1, 1, 1, Random},  {1, 6, 1, Random},  {7, 1, 1, Random},   {2, 2, 1, Random},
                 {13, 9, 1, Random}, {13, 9, 4, Random}, {40, 17, 3, Random}, {64, 9, 1, Holes},
                 {37, 6, 2, Holes},  {19, 23, 1, Bands}, {19, 23, 5, Bands},  {1, 15, 2, Bands}};
    uint32_t seed = 12345;
    for (const auto& c : cases)
    {
        std::vector<std::string> art(size_t(c.h), std::string(size_t(c.w), '.'));
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
            {
                // Unsigned arithmetic wraps by definition, which this generator relies on. The
                // pixel is taken from bits 16 up, as the low bits of such a generator repeat with
                // a short period.
                seed = seed * 1103515245u + 12345u;
                const char band = "###.c#M#.."[y % 10];
                // Holes puts an empty pixel where (7x + 13y) % 23 is 0 and otherwise runs of five
                // columns of one kind. In Bands the row alone chooses the kind, except on an 'M'
                // row, which is ground with one unpaintable pixel at column 3y % w: in row 6 of a
                // picture 19 wide that is column 18.
                art[size_t(y)][size_t(x)] = c.kind == Holes
                                                ? ((x * 7 + y * 13) % 23 == 0 ? '.' : "#c#M"[(x / 5 + y) % 4])
                                            : c.kind == Bands ? (band == 'M' ? (x == (y * 3) % c.w ? 'M' : '#') : band)
                                                              : ".#Mc#"[(seed >> 16) % 5];
            }
        ReadArt read(art, 64, c.block);
        auto codeOf = [&](int x, int y)
        {
            // Clamping makes a pixel on the edge meet itself. For ground that changes nothing, but
            // an 'M' on the edge sees 71 and becomes a border by itself: a 1 x 1 picture of 'M' is
            // expected as 70, one of '#' as 11.
            const char a = art[size_t(std::clamp(y, 0, c.h - 1))][size_t(std::clamp(x, 0, c.w - 1))];
            return a == '.' ? 1 : a == '#' ? 11 : a == 'M' ? 71 : 3;
        };
        std::vector<std::vector<int>> expected(size_t(c.h), std::vector<int>(size_t(c.w)));
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
            {
                const int code = codeOf(x, y);
                bool near = false;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        if (dx != 0 || dy != 0)
                        {
                            const int n = codeOf(x + dx, y + dy);
                            near = near || n == 1 || n == 71;
                        }
                // Empty space keeps its code; a cyan area's border is 2, ground's 10 and 70.
                expected[size_t(y)][size_t(x)] = code == 1 || !near ? code : code == 3 ? 2 : code - 1;
            }
        EXPECT_EQ(expected, read.Codes()) << c.w << "x" << c.h << " read at once in steps of " << c.block;
        // Step by step, as the frames' budget reads it.
        ReadArt stepped(std::vector<std::string>(), 64, c.block);
        stepped.reader.SetCurrentPicture(0, std::make_unique<ArtPicture>(art));
        // The step limit turns a reader that does not finish into a failed comparison instead of
        // an endless loop.
        for (int steps = 0; !stepped.reader.IsReaded() && steps < 10000; steps++)
            stepped.reader.ReadNextBlock();
        EXPECT_EQ(expected, stepped.Codes()) << c.w << "x" << c.h << " read in steps of " << c.block;
    }
}

// With a block size of 1 the step count is exact: a 5 x 4 picture takes 3 * 4 + 2 * 5 + 2 = 24
// steps. A pass that takes more or fewer steps shows up here even when the order of states is
// unchanged.
TEST(TerrainReader, ReachesOKInThreeHeightsPlusTwoWidthsPlusTwoStepsAndRepaintsOnce)
{
    const struct
    {
        int w, h;
    } sizes[] = {{1, 1}, {5, 4}, {3, 7}, {9, 2}};
    for (const auto& size : sizes)
    {
        CountingOwner owner;
        TerrainTextureReader reader;
        reader.Initialize(&owner, 16, 1);
        reader.SetCurrentPicture(3, std::make_unique<ArtPicture>(size.w, size.h,
                                                                 [](int32_t x, int32_t y)
                                                                 { return ColorOfArt((x + y) % 3 ? '#' : '.'); }));
        int steps = 0;
        TerrainReaderState previous = reader.GetCurrentState();
        std::vector<TerrainReaderState> order = {previous};
        while (!reader.IsReaded() && steps < 1000)
        {
            reader.ReadNextBlock();
            steps++;
            if (reader.GetCurrentState() != previous)
                order.push_back(previous = reader.GetCurrentState());
        }
        EXPECT_EQ(3 * size.h + 2 * size.w + 2, steps) << size.w << "x" << size.h;
        EXPECT_EQ(1, owner.repaints) << "the paint is written back once, before the copy is saved";
        const std::vector<TerrainReaderState> expected = {
            TerrainReaderState::ReadingTexture,         TerrainReaderState::CalculatingBorders,
            TerrainReaderState::CalculatingTerrainEnds, TerrainReaderState::GeneratePhysics,
            TerrainReaderState::CalculatingAngles,      TerrainReaderState::Repainting,
            TerrainReaderState::CopyOriginalTerrain,    TerrainReaderState::OK};
        EXPECT_EQ(expected, order);
    }
}

TEST(TerrainReader, ContinueReadingStepsOnlyWhileTheBudgetLasts)
{
    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, 16, 1);
    EXPECT_TRUE(reader.ContinueReading()) << "an empty slot has nothing to do";
    EXPECT_TRUE(reader.IsEmpty());

    auto picture = std::make_unique<ArtPicture>(kBorderArt);
    ArtPicture* art = picture.get();
    reader.SetCurrentPicture(1, std::move(picture));
    owner.stepsLeft = 0;
    EXPECT_FALSE(reader.ContinueReading()) << "no budget, no step";
    EXPECT_EQ(TerrainReaderState::ReadingTexture, reader.GetCurrentState());
    EXPECT_EQ(0, art->GetRowsAsked());

    owner.stepsLeft = 3;
    // True also comes back with the picture unfinished: after three of four rows the reader is not
    // done, and IsReaded has to be asked for that.
    EXPECT_TRUE(reader.ContinueReading());
    EXPECT_EQ(3, reader.whereImY) << "three rows in three steps";

    owner.stepsLeft = 1000;
    EXPECT_TRUE(reader.ContinueReading());
    EXPECT_TRUE(reader.IsReaded());
    EXPECT_EQ(4, art->GetRowsAsked()) << "each row asked of the picture once";
    EXPECT_TRUE(reader.ContinueReading()) << "a read slot has nothing to do";

    // Block size 3: the last block of a 4-row picture asks for one row only.
    CountingOwner blockOwner;
    TerrainTextureReader blocks;
    blocks.Initialize(&blockOwner, 16, 3);
    auto blockPicture = std::make_unique<ArtPicture>(kBorderArt);
    ArtPicture* blockArt = blockPicture.get();
    blocks.SetCurrentPicture(2, std::move(blockPicture));
    // Four rows in blocks of 3 give one request of 3 rows and one of 1; asking for a full second
    // block would count 6.
    blocks.ForceLoadEntireTerrain();
    EXPECT_EQ(4, blockArt->GetRowsAsked());
    ReadArt one(kBorderArt);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 5; x++)
            ASSERT_EQ(one.reader.GetTerrainSettings(x, y), blocks.GetTerrainSettings(x, y)) << x << "," << y;
}

TEST(TerrainReader, ColourChangesKeepTheBorderAndErasingRestoresTheSavedCodes)
{
    ReadArt art(kBorderArt);
    TerrainTextureReader& r = art.reader;
    // (1,2) is a ground surface (10), (4,0) ground inside (11), (0,1) a paint-only surface (2).
    r.SetTerrainColor(1, 2, TC::Blue);
    EXPECT_EQ(20, r.GetTerrainSettings(1, 2));
    EXPECT_FALSE(r.SetTerrainColorIfPhysicsPaintable(0, 3, TC::Red)) << "plain empty space";
    EXPECT_FALSE(r.SetTerrainColorIfPhysicsPaintable(3, 2, TC::Red)) << "unpaintable surface";
    EXPECT_EQ(70, r.GetTerrainSettings(3, 2));
    EXPECT_TRUE(r.SetTerrainColorIfPhysicsPaintable(0, 0, TC::Yellow));
    EXPECT_EQ(43, r.GetTerrainSettings(0, 0));
    EXPECT_TRUE(r.SetTerrainColorIfPhysicsPaintable(4, 0, TC::Green));

    EXPECT_EQ(0, r.RemovePhysicsColors(3, 1, 0, 3)) << "minX > maxX changes nothing";
    // The return value counts the pixels that lost a paint colour. (4, 0) is painted Green but
    // lies right of column 1, so it is neither counted nor restored until RestoreTerrainColor
    // below.
    EXPECT_EQ(2, r.RemovePhysicsColors(-5, 1, -9, 99)) << "clamped to columns 0..1: (1,2) and (0,0)";
    EXPECT_EQ(10, r.GetTerrainSettings(1, 2));
    EXPECT_EQ(3, r.GetTerrainSettings(0, 0));
    EXPECT_EQ(51, r.GetTerrainSettings(4, 0)) << "outside the rectangle";
    r.RestoreTerrainColor();
    EXPECT_EQ(11, r.GetTerrainSettings(4, 0));

    // A flat index past the buffer is an index error that changes nothing.
    EXPECT_THROW(r.SetTerrainColor(64 * 64, 0, TC::Blue), ScriptRuntime::ScriptException);
    // Only a read map restores.
    r.SetTerrainColor(4, 0, TC::Red);
    // After FlushRead the map is no longer taken as read, so the restore leaves the Red 31 at (4,
    // 0) instead of bringing back 11. The codes can still be looked up.
    r.FlushRead();
    r.RestoreTerrainColor();
    EXPECT_EQ(31, r.GetTerrainSettings(4, 0));
}

namespace TerrainCodeMapTestsDetail
{
class RefusingPicture final : public TerrainPicture
{
public:
    int32_t GetWidth() const override { return 4; }
    int32_t GetHeight() const override { return 4; }
    const OrvexEngine::Color* GetRows(int32_t, int32_t) override
    {
        // Counted before the exception leaves the method, so refused requests are counted too.
        asked++;
        ScriptRuntime::RaiseOrvexException("not readable");
    }
    std::string Describe() const override { return "'locked'"; }
    int asked = 0;
};
} // namespace TerrainCodeMapTestsDetail

// The two failures come at different times: a picture that refuses its rows fits the buffers and
// fails while being read, whereas one wider than the 16 pixel buffers is refused by
// SetCurrentPicture itself, before a reading step.
TEST(TerrainReader, APictureThatCannotBeReadStopsTheSlotWithOneMessage)
{
    ScriptAPITesting::InitializeEngineForScriptAPI(); // the messages go through the script log
    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, 16, 1);
    auto picture = std::make_unique<RefusingPicture>();
    RefusingPicture* locked = picture.get();
    {
        // Scoped, so that this capture ends before the one for picture 8 begins and the count of
        // one covers picture 7 alone.
        PreLogCapture log;
        reader.SetCurrentPicture(7, std::move(picture));
        reader.ForceLoadEntireTerrain();
        EXPECT_TRUE(reader.ContinueReading());
        EXPECT_EQ(1u, log.Count());
        EXPECT_TRUE(log.ContainsPrefix("Terrain 7: the picture 'locked' cannot be read"));
    }
    EXPECT_EQ(1, locked->asked) << "asked once, not every frame";
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_FALSE(reader.IsReaded());
    EXPECT_TRUE(reader.IsAssignedToTerrain(7)) << "the slot stays with its terrain";

    PreLogCapture log;
    reader.SetCurrentPicture(8, std::make_unique<ArtPicture>(20, 3, [](int32_t, int32_t) { return ColorOfArt('#'); }));
    EXPECT_TRUE(reader.IsEmpty()) << "wider than the buffers";
    EXPECT_EQ(0, reader.currentWidth);
    EXPECT_TRUE(log.ContainsPrefix("Terrain 8: the picture 'art' cannot be read (its size 20x3 exceeds"));
}

namespace TerrainCodeMapTestsDetail
{
// Top row first; no row reads the same upside down.
const std::vector<std::string> kDecodedArt = {
    "##..c",
    "#M...",
    "...cc",
    "MM###",
};

// The art as an RGBA PNG whose colours are only near the art's and whose
// alpha varies: a picture as drawn, not as generated.
std::vector<uint8_t> ArtAsDrawnPng()
{
    PngPicture picture;
    picture.width = 5, picture.height = 4, picture.colorType = PNG_COLOR_TYPE_RGBA;
    // Alpha begins at 0 and grows by 37 per pixel, wrapping at 256: 222 is followed by 3. The
    // expected codes take no account of it, so even the fully transparent first pixel has to read
    // as ground.
    uint8_t alpha = 0;
    for (const std::string& line : kDecodedArt)
    {
        std::vector<uint8_t> row;
        for (char c : line)
        {
            // The values sit close to the four reference colours but miss them: 20, 10, 30 is
            // about 0.08, 0.04, 0.12 and still nearest to black.
            const std::array<uint8_t, 3> rgb = c == '#'   ? std::array<uint8_t, 3>{20, 10, 30}
                                               : c == 'M' ? std::array<uint8_t, 3>{230, 20, 240}
                                               : c == 'c' ? std::array<uint8_t, 3>{10, 245, 250}
                                                          : std::array<uint8_t, 3>{240, 250, 235};
            row.insert(row.end(), rgb.begin(), rgb.end());
            row.push_back(alpha);
            alpha = uint8_t(alpha + 37);
        }
        picture.rows.push_back(row);
    }
    return MakePng(picture);
}

ScriptRuntime::Ref<OrvexEngine::Texture2D> DecodedTexture(const std::vector<uint8_t>& png, bool markNonReadable)
{
    // Starts at 1 x 1; loading the image gives it the picture's size, which the test checks as 5 x
    // 4.
    ScriptRuntime::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(1, 1);
    texture->set_name(Game::Text("drawn terrain"));
    auto* native = static_cast<::Texture2D*>(texture->GetNativeObject());
    // EXPECT is used because an ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(LoadImageIntoTexture(*native, png.data(), png.size(), false, markNonReadable));
    return texture;
}
} // namespace TerrainCodeMapTestsDetail

// The art is compared after a trip through a real PNG, so decoding, row order and colour matching
// are covered together. The same slot then gets the image without readable pixels, and the map
// read before must not stay in force: the slot ends up empty but assigned to terrain 4.
TEST(TerrainReader, ADecodedPictureReadsAsItsArtAndAnUnreadableOneIsRefused)
{
    using namespace TerrainCodeMapTestsDetail;
    ScriptAPITesting::InitializeEngineForScriptAPI();
    const std::vector<uint8_t> png = ArtAsDrawnPng();
    const ReadArt expected(kDecodedArt);

    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, 16, 2);
    reader.SetCurrentPicture(3, std::make_unique<TexturePicture>(DecodedTexture(png, false)));
    reader.ForceLoadEntireTerrain();
    ASSERT_TRUE(reader.IsReaded());
    ASSERT_EQ(5, reader.currentWidth);
    ASSERT_EQ(4, reader.currentHeight);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 5; x++)
            EXPECT_EQ(expected.reader.GetTerrainSettings(x, y), reader.GetTerrainSettings(x, y)) << x << "," << y;

    PreLogCapture log;
    reader.SetCurrentPicture(4, std::make_unique<TexturePicture>(DecodedTexture(png, true)));
    reader.ForceLoadEntireTerrain();
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_TRUE(reader.IsAssignedToTerrain(4));
    EXPECT_TRUE(log.ContainsPrefix("Terrain 4: the picture 'drawn terrain' cannot be read (OrvexEngine.OrvexException: "
                                   "Texture 'drawn terrain' is not readable"));
}

// Runs of one colour are passed several pixels at a time: a pixel that
// differs from its run in one channel only, at any place of a row and of
// the picture, still gets its own colour.
TEST(TerrainReader, APixelUnlikeItsRunInOneChannelGetsItsOwnColour)
{
    const struct
    {
        int channel;
        TerrainColor expected; // of magenta with that channel turned over
    } cases[] = {{0, TerrainColor::Black}, {1, TerrainColor::White}, {2, TerrainColor::Black}};
    // Row y starts at index 13 * y, which modulo 4 runs through 0, 1, 2, 3.
    const int width = 13; // rows start at every place of a group of four
    for (const auto& c : cases)
    {
        const int height = width + 1; // the odd pixel at x = y, none in the top row
        ArtPicture art(width, height,
                       [&](int32_t x, int32_t y)
                       {
                           OrvexEngine::Color p = ColorOfArt('M');
                           if (x == y)
                           {
                               float* channels[] = {&p.r, &p.g, &p.b};
                               *channels[c.channel] = 1.0f - *channels[c.channel];
                           }
                           return p;
                       });
        CountingOwner owner;
        TerrainTextureReader reader;
        reader.Initialize(&owner, 16, 3);
        reader.SetCurrentPicture(0, std::make_unique<ArtPicture>(art));
        reader.ForceLoadEntireTerrain();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                ASSERT_EQ(x == y ? c.expected : TerrainColor::NonTraspasableNonPaintable, reader.GetTerrainColor(x, y))
                    << "channel " << c.channel << " at " << x << "," << y;
    }
}
