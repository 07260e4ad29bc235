/*
 * Paints random strokes on random maps and checks two rules: no operation may damage the code map,
 * and erasing everywhere must bring the first map back exactly. RandomArt draws the pictures,
 * TerrainScene turns them into loaded terrains, and the codes copied right after loading serve as
 * the reference for both checks. CodesStayValid compares the live map with that copy after each
 * stroke, so a failure names the operation that caused it. Random numbers come from two seeded
 * sources, the test's own generator and the engine's random state.
 */
#include <gtest/gtest.h>

#include <random>

#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Random.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace TerrainPaintPropertyTestsDetail
{
// A random 64 x 64 picture: blobs of ground, unpaintable ground and paint-only areas in empty space.
std::vector<std::string> RandomArt(std::mt19937& rng)
{
    // Starts as empty space. Later blobs overwrite earlier ones, so kinds can border each other
    // directly.
    std::vector<std::string> rows(64, std::string(64, '.'));
    const char kinds[] = {'#', '#', '#', 'M', 'c'};
    // Centres lie inside the picture but a radius of up to 10 can reach past its edge; the loops
    // over 0 to 63 clip the disc.
    std::uniform_int_distribution<int> pos(0, 63), radius(2, 10), kind(0, 4);
    for (int blob = 0; blob < 14; blob++)
    {
        const int cx = pos(rng), cy = pos(rng), r = radius(rng);
        const char k = kinds[kind(rng)];
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    rows[size_t(y)][size_t(x)] = k;
    }
    return rows;
}

// Painting changes colours only: borders stay, unpaintable ground and plain empty space never change,
// and a changed pixel carries one of the five paint colours.
::testing::AssertionResult CodesStayValid(const TerrainTextureReader& r, const std::vector<uint16_t>& original)
{
    for (int32_t y = 0; y < r.currentHeight; y++)
        for (int32_t x = 0; x < r.currentWidth; x++)
        {
            const uint16_t code = r.GetTerrainSettings(x, y);
            const uint16_t was = original[size_t(x) + size_t(y) * size_t(r.currentWidth)];
            // The last decimal digit must survive painting, so a legal change is a multiple of
            // ten: 11 to 31 passes, 11 to 32 fails.
            if (code >= 90 || code % 10 != was % 10)
                return ::testing::AssertionFailure()
                       << "the border of (" << x << "," << y << ") changed: " << was << " -> " << code;
            if (code == was)
                continue;
            // The range test relies on the five paint colours standing together in the enum, from
            // Blue to Brown.
            const TerrainColor c = TerrainCodes::CharToTerrainColor(code);
            if (!TerrainCodes::IsPhysicsPaintable(TerrainCodes::Code(was)) || c < TerrainColor::Blue ||
                c > TerrainColor::Brown)
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") went from " << was << " to " << code;
        }
    return ::testing::AssertionSuccess();
}
} // namespace TerrainPaintPropertyTestsDetail
using namespace TerrainPaintPropertyTestsDetail;

TEST(TerrainPaintProperty, RandomStrokesAndErasesKeepCodesValidAndErasingAllRestoresTheMap)
{
    TerrainScene scene(
        [](TerrainScene& s)
        {
            s.world.brush->brushWidth = 6;
            s.world.brush->brushHeight = 6;
            s.world.brush->eraserWidth = 8;
            s.world.brush->eraserHeight = 8;
        });
    std::mt19937 rng(20240611u);
    // Strokes may also draw on the engine's random state, so it is seeded next to rng to make a
    // run repeatable.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7u));
    const int kMaps = 6;
    std::vector<Ref<QZ_Terrain>> maps;
    for (int m = 0; m < kMaps; m++)
        maps.push_back(scene.AddTerrain("map" + std::to_string(m), RandomArt(rng),
                                        Vector3(32.0f + 200.0f * float(m), 32.0f, 0.0f), Vector2(64.0f, 64.0f)));
    scene.StartLevel();
    const TerrainColor colours[] = {TerrainColor::Blue,  TerrainColor::Red,   TerrainColor::Yellow,
                                    TerrainColor::Green, TerrainColor::Brown, TerrainColor::Black};
    // Points reach four pixels beyond the 64 pixel picture on each side, so strokes also start,
    // end or lie outside the map. One operation in three, on average, is a single stamp, the
    // others are lines.
    std::uniform_int_distribution<int> pixel(-4, 67), colour(0, 5), shape(0, 2);
    for (const Ref<QZ_Terrain>& t : maps)
    {
        TerrainTextureReader& r = *t->GetTextureReader();
        // A copy, because r.Codes() points at the live map that the strokes change.
        const std::vector<uint16_t> original(r.Codes(), r.Codes() + size_t(r.currentWidth) * size_t(r.currentHeight));
        for (int op = 0; op < 40; op++)
        {
            const TerrainColor c = colours[colour(rng)];
            scene.Select(c);
            bool touched = false;
            TerrainColor sprite = c;
            // Both end points are drawn even for a single stamp, which keeps the number of draws
            // per operation the same.
            const int x0 = pixel(rng), y0 = pixel(rng), x1 = pixel(rng), y1 = pixel(rng);
            if (shape(rng) == 0)
                t->PaintBrush(x0, y0, scene.Brush(c), false, true, touched, false, sprite);
            else
                t->PaintLine(x0, y0, x1, y1, touched, sprite);
            ASSERT_TRUE(CodesStayValid(r, original)) << t->get_name()->ToUtf8() << " after operation " << op;
        }
        int painted = 0;
        for (size_t i = 0; i < original.size(); i++)
            painted += r.Codes()[i] != original[i] ? 1 : 0;
        // Guards the erase check below: with hardly any paint left, a restored map would prove
        // nothing.
        EXPECT_LT(100, painted) << t->get_name()->ToUtf8() << ": the strokes left paint to erase";
        scene.Select(TerrainColor::Black);
        // The step of 4 is half the eraser size of 8 set above, so neighbouring stamps overlap
        // instead of leaving strips of paint.
        for (int y = 0; y < 64; y += 4)
            for (int x = 0; x < 64; x += 4)
                scene.Stamp(t, x, y, TerrainColor::Black);
        for (int32_t y = 0; y < r.currentHeight; y++)
            for (int32_t x = 0; x < r.currentWidth; x++)
                ASSERT_EQ(original[size_t(x) + size_t(y) * 64], r.GetTerrainSettings(x, y))
                    << t->get_name()->ToUtf8() << " (" << x << "," << y << ") after erasing everything";
    }
}
