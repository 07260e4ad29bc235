// Trees added to and removed from a terrain through its instance: the added
// tree stands on the heightmap, a bad prototype index is refused, and removal
// by prototype within a radius keeps the others in order.

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

class TerrainTreeEditingTest : public TerrainTest
{
protected:
    // A 33 x 33 terrain rising along x from 0 to its full height of 100.
    TerrainData& Slope(int prototypes)
    {
        TerrainData& data = NewTerrain();
        Heightmap& map = data.GetHeightmap();
        map.m_Width = map.m_Height = 33;
        map.m_Levels = 1;
        map.m_Scale = Vector3f(1, 100, 1);
        map.m_Heights.resize(33 * 33);
        for (int x = 0; x < 33; ++x)
            for (int y = 0; y < 33; ++y)
                map.m_Heights[size_t(x * 33 + y)] = int16_t(32766 * x / 32);
        map.RecomputeAllPatches();
        data.GetTreeDatabase().m_Prototypes.resize(size_t(prototypes));
        return data;
    }
    static TreeInstance Tree(float x, float z, int index)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, 0.9f, z);
        tree.index = index;
        return tree;
    }
};

TEST_F(TerrainTreeEditingTest, AnAddedTreeStandsOnTheHeightmapAndABadPrototypeIsRefused)
{
    TerrainData& data = Slope(2);
    GameObject& owner = static_cast<GameObject&>(Track(CreateGameObject("Terrain", "Transform", nullptr)));
    TerrainInstance instance(&owner);
    instance.SetTerrainData(&data);
    instance.AddTreeInstance(Tree(0.5f, 0.25f, 1));
    ASSERT_EQ(1u, data.GetTreeDatabase().m_Instances.size());
    EXPECT_NEAR(0.5f, data.GetTreeDatabase().m_Instances[0].position.y, 1e-4f) << "the caller's y is ignored";
    for (int bad : {-1, 2})
        instance.AddTreeInstance(Tree(0.5f, 0.5f, bad));
    EXPECT_EQ(1u, data.GetTreeDatabase().m_Instances.size());
}

TEST_F(TerrainTreeEditingTest, RemovalByPrototypeWithinTheRadiusKeepsTheRestInOrder)
{
    const struct
    {
        float x, z, radius;
        int prototype;
        std::vector<int> kept; // the trees' positions in the list below
    } cases[] = {
        {0.5f, 0.5f, 0.1f, -1, {2, 3, 4}},       // any prototype inside the radius
        {0.5f, 0.5f, 0.1f, 0, {1, 2, 3, 4}},     // only prototype 0
        {0.5f, 0.5f, 0.25f, -1, {3, 4}},         // exactly at the radius is removed
        {0.5f, 0.5f, 0.0f, -1, {1, 2, 3, 4}},    // radius 0: only a tree exactly at the point
        {0.9f, 0.9f, 0.01f, 1, {0, 1, 2, 3, 4}}, // nothing there: nothing changes
    };
    for (const auto& c : cases)
    {
        TerrainData& data = Slope(2);
        TreeDatabase& trees = data.GetTreeDatabase();
        trees.m_Instances = {Tree(0.5f, 0.5f, 0), Tree(0.55f, 0.5f, 1), Tree(0.5f, 0.75f, 1), Tree(0.1f, 0.1f, 0),
                             Tree(0.95f, 0.3f, 1)};
        const std::vector<TreeInstance> before = trees.m_Instances;
        const int removed = trees.RemoveTrees(Vector2f(c.x, c.z), c.radius, c.prototype);
        EXPECT_EQ(int(before.size() - c.kept.size()), removed) << c.radius << " " << c.prototype;
        ASSERT_EQ(c.kept.size(), trees.m_Instances.size()) << c.radius << " " << c.prototype;
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(before[size_t(c.kept[i])].position, trees.m_Instances[i].position) << i;
    }
}
