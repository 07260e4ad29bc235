/*
 * Checks the navigation layer table, its saved form and a manager that has no mesh to work on. The
 * layer tests start from Reset, which fills in the defaults, then edit entries and compare them
 * through the getters, the byte stream and the type tree. The manager test goes through the module
 * slot and the settings object, which it takes out of its global place again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshModule.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

TEST_F(NavigationTest, LayerDefaultsAndCosts)
{
    NavMeshLayers& layers = Make<NavMeshLayers>();
    layers.Reset();
    struct Case
    {
        int index;
        const char* name;
        float cost;
        int editType;
    };
    // Layers 0 to 2 are built in; 3 and 31 are the first and last user layers, which start without
    // a name.
    const Case cases[] = {{0, "Default", 1.0f, 2},
                          {1, "Not Walkable", 1.0f, 0},
                          {2, "Jump", 2.0f, 2},
                          {3, "", 1.0f, 3},
                          {31, "", 1.0f, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(layers.GetLayer(c.index).name, c.name) << c.index;
        EXPECT_EQ(layers.GetLayerCost(c.index), c.cost) << c.index;
        EXPECT_EQ(layers.GetLayer(c.index).editType, c.editType) << c.index;
    }
    // 32 is one past the last layer, and -1 turns into the largest unsigned value. Both give cost
    // 0 instead of reading outside the table.
    EXPECT_EQ(layers.GetLayerCost(32), 0.0f);
    EXPECT_EQ(layers.GetLayerCost(unsigned(-1)), 0.0f);
    // One message per bad index; the valid lookups above must have logged none.
    ASSERT_EQ(NavMeshLayersLogs().size(), 2u);
    EXPECT_EQ(NavMeshLayersLogs()[0], "Index out of bounds");

    // Reset keeps user layer names and puts back their costs.
    layers.GetLayer(5).name = "Water";
    layers.GetLayer(5).cost = 9.0f;
    // Takes a user layer's edit type away from its default 3, to show that Reset puts back this
    // field along with the cost.
    layers.GetLayer(5).editType = 0;
    layers.Reset();
    EXPECT_EQ(layers.GetLayer(5).name, "Water");
    EXPECT_EQ(layers.GetLayerCost(5), 1.0f);
    EXPECT_EQ(layers.GetLayer(5).editType, 3);
}

TEST_F(NavigationTest, LayersRoundTripByteForByteUnderTheirFieldNames)
{
    NavMeshLayers& layers = Make<NavMeshLayers>();
    layers.Reset();
    layers.GetLayer(3).name = "Mud";
    layers.GetLayer(3).cost = 4.5f;
    // Names of different lengths, next to empty ones, shift the entries that follow, so a wrongly
    // read length would spoil the later layers.
    layers.GetLayer(30).name = "Ice!";

    std::vector<uint8_t> stream;
    WriteObjectToVector(layers, stream);
    NavMeshLayers& copy = Make<NavMeshLayers>();
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
    {
        EXPECT_EQ(copy.GetLayer(i).name, layers.GetLayer(i).name) << i;
        EXPECT_EQ(copy.GetLayer(i).cost, layers.GetLayer(i).cost) << i;
        EXPECT_EQ(copy.GetLayer(i).editType, layers.GetLayer(i).editType) << i;
    }
    // Writing the copy again also compares what the getters above don't reach.
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);

    TypeTree tree;
    GenerateTypeTree(layers, tree);
    // Each layer is a field of its own. User layers are numbered from 0 after the three built-in
    // ones, so child 31 is "User Layer 28".
    ASSERT_EQ(tree.m_Children.size(), 32u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "Built-in Layer 0");
    EXPECT_EQ(tree.m_Children[2]->m_Name, "Built-in Layer 2");
    EXPECT_EQ(tree.m_Children[3]->m_Name, "User Layer 0");
    EXPECT_EQ(tree.m_Children[31]->m_Name, "User Layer 28");
    const TypeTree& entry = *tree.m_Children[1];
    EXPECT_EQ(entry.m_Type, "NavMeshLayerData");
    ASSERT_EQ(entry.m_Children.size(), 3u);
    // "Not Walkable" allows no edits: name and cost are hidden.
    EXPECT_EQ(entry.m_Children[0]->m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(entry.m_Children[1]->m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(entry.m_Children[2]->m_MetaFlag & 0x11u, 0x11u);
    // The counterpart: the name of a user layer, with edit type 3, is not hidden.
    EXPECT_EQ(tree.m_Children[3]->m_Children[0]->m_MetaFlag & 0x10u, 0u);
}

TEST_F(NavigationTest, ManagerRunsWithoutAMesh)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    ASSERT_NE(manager, nullptr) << "the settings' class initialisation made no manager";
    EXPECT_EQ(GetModuleSlot<INavigation>().GetRegistered(), manager);
    NavMeshSettings& settings = Make<NavMeshSettings>();
    SetGameManager(kNavMeshSettings, &settings);
    // The settings wake up without a mesh, and the update that follows must still count as a frame
    // without making a crowd.
    settings.AwakeAfterLoad(kDidLoadFromDisk);
    const uint64_t before = manager->GetUpdateCount();
    GetModule<INavigation>().Update();
    EXPECT_EQ(manager->GetUpdateCount(), before + 1);
    EXPECT_FALSE(manager->HasCrowd());
    // Clears the global slot so that it doesn't keep pointing at this test's settings.
    SetGameManager(kNavMeshSettings, nullptr);

    std::vector<uint8_t> stream;
    WriteObjectToVector(settings, stream);
    EXPECT_EQ(stream.size(), 8u) << "the settings hold one mesh reference";
}
