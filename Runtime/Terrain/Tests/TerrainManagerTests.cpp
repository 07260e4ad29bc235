// The terrain manager: height sampling over a terrain's rectangle, and the
// active terrain list.

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

class TerrainManagerTest : public TerrainTest
{
};

// Checks which points count as on the terrain and what height they get. The origin is passed in
// separately, as the terrain data holds no position of its own.
TEST_F(TerrainManagerTest, SamplesHeightsInsideTheRectangleBordersIncluded)
{
    TerrainData& terrain = NewTerrain();
    FillTerrain(terrain, 1, 5);
    const Heightmap& map = terrain.GetHeightmap();
    // 32 cells of 2 by 32 cells of 3: 64 x 96 from (10, 5, 20).
    const Vector3f origin(10, 5, 20);
    // The expected heights include the origin's y of 5, unlike TerrainInstance::SampleHeight,
    // which leaves it out. Sample 32 is the last of 33 on each axis.
    const float cornerFar = 5 + map.GetHeight(32, 32), cornerNear = 5 + map.GetHeight(0, 0);
    const struct
    {
        // The far corner is 10 + 32 * 2 = 74 and 20 + 32 * 3 = 116. The point (42, 68) lies at (42
        // - 10) / 64 = 0.5 and (68 - 20) / 96 = 0.5, the middle. The outside points miss an edge
        // by 0.01.
        float x, z;
        bool inside;
        float height;
    } cases[] = {
        {10, 20, true, cornerNear},
        {74, 116, true, cornerFar},
        {42, 68, true, 5 + map.GetInterpolatedHeight(0.5f, 0.5f)},
        {74.01f, 20, false, 0},
        {9.99f, 20, false, 0},
        {10, 116.01f, false, 0},
        {10, 19.99f, false, 0},
    };
    ITerrainManager& manager = *GetITerrainManager();
    for (const auto& c : cases)
    {
        float height = -1;
        EXPECT_EQ(c.inside, manager.SampleTerrainHeight(&terrain, origin, Vector3f(c.x, 1000, c.z), height))
            << c.x << ", " << c.z;
        if (c.inside)
        {
            EXPECT_FLOAT_EQ(c.height, height) << c.x << ", " << c.z;
        }
    }
    // The value -1 is no height the terrain can give, so finding it afterwards shows that failed
    // calls leave the output alone.
    float height = -1;
    GameObject& notTerrain = static_cast<GameObject&>(Track(CreateGameObject("G", "Transform", nullptr)));
    EXPECT_FALSE(manager.SampleTerrainHeight(&notTerrain, origin, Vector3f(20, 0, 30), height));
    EXPECT_FALSE(manager.SampleTerrainHeight(nullptr, origin, Vector3f(20, 0, 30), height));
    EXPECT_EQ(-1, height);
    EXPECT_EQ(Vector3f(64, 600, 96), manager.GetHeightmapSize(map));
}

// The two terrains are only addresses of ints. This works as long as the manager merely stores and
// compares the pointers.
TEST_F(TerrainManagerTest, TheLastAddedTerrainIsActiveUntilItIsRemoved)
{
    TerrainManager manager;
    int storage[2];
    TerrainInstance* a = reinterpret_cast<TerrainInstance*>(&storage[0]);
    TerrainInstance* b = reinterpret_cast<TerrainInstance*>(&storage[1]);
    manager.AddTerrainAndSetActive(a);
    manager.AddTerrainAndSetActive(b);
    manager.AddTerrainAndSetActive(a);
    EXPECT_EQ(a, manager.GetActiveTerrain()) << "adding again makes it active";
    EXPECT_EQ((std::vector<TerrainInstance*>{a, b}), manager.GetActiveTerrains()) << "without a second entry";
    // Removing a terrain that isn't the active one leaves the active one in place.
    manager.RemoveTerrain(b);
    EXPECT_EQ(a, manager.GetActiveTerrain());
    manager.AddTerrainAndSetActive(b);
    manager.RemoveTerrain(b);
    EXPECT_EQ(nullptr, manager.GetActiveTerrain()) << "no other terrain takes its place";
    EXPECT_EQ((std::vector<TerrainInstance*>{a}), manager.GetActiveTerrains());
    // The made-up terrain a is still listed here, so this call must return without reading it.
    manager.CullAllTerrains(0);
    EXPECT_TRUE(manager.GetCulledTerrains().empty());
}
