/*
 * Exercises a scene settings object from its stored bytes up to what cameras draw with it. The
 * fixture builds settings around a raw block of occlusion data, makes them the global manager as a
 * level load would, and destroys them again. The early tests write and read the object and inspect
 * its type tree. The later ones follow the data into the shared SceneCullingState, where loading
 * only marks the mapping as stale and a rebuild, run directly or by RenderCameras, maps it. Tests
 * that depend on the mapping must therefore load, then rebuild, and only then look at nodes, gates
 * or visible names.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

#include <algorithm>

namespace
{
using CameraTests::CameraTest;

class SceneSettingsTest : public CameraTest
{
protected:
    // The settings are created with instance ID 0 and not yet made the global manager, so the
    // scene doesn't use them until LoadLevelSettings runs. An empty vector stands for a level
    // without occlusion data, and GetOcclusionTome then returns null.
    SceneSettings& NewSettings(const std::vector<uint8_t>& pvsData)
    {
        SceneSettings* settings = static_cast<SceneSettings*>(
            Object::CreateObjectOfClass(ClassID(SceneSettings), 0, kMemBaseObject, kCreateObjectDefault));
        Track(*settings);
        settings->SetOcclusionData(pvsData.data(), pvsData.size());
        return *settings;
    }
    // What loading a level does with its scene settings.
    static void LoadLevelSettings(SceneSettings& settings)
    {
        // The object becomes the current manager first, so it is already the registered one when
        // AwakeAfterLoad runs.
        SetGameManager(kSceneSettings, &settings);
        settings.AwakeAfterLoad(kDidLoadFromDisk);
    }
    // The reference is dead after this call. Tests that check what the scene does when its data
    // goes away call it in the middle of the test rather than leave it to the end.
    static void Destroy(SceneSettings& settings)
    {
        settings.PrepareForDestroy();
        DeleteObjectNow(&settings);
    }
    // Copies the bytes out, so the result stays usable after the tome is freed. A null tome gives
    // an empty vector, which means a comparison through this helper can't tell missing data from
    // empty data.
    static std::vector<uint8_t> Bytes(const OcclusionKit::Tome* tome)
    {
        if (tome == nullptr)
            return {};
        return std::vector<uint8_t>(tome->GetData(), tome->GetData() + tome->GetSize());
    }
};

TEST_F(SceneSettingsTest, OcclusionDataAndTablesRoundTripByteForByte)
{
    // An odd length, so the stream is padded after the block.
    const std::vector<uint8_t> pvs = {0x55, 0, 0xff, 3, 9};
    SceneSettings& original = NewSettings(pvs);
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0), 1.0f, "quad");
    original.GetPVSObjectsArray().push_back(PPtr<Renderer>(&quad));
    // An empty reference has to keep its place in the table, because the baked objects refer to
    // entries by index. It comes back as instance ID 0 rather than being dropped.
    original.GetPVSObjectsArray().push_back(PPtr<Renderer>());
    OcclusionPortalReference portal;
    // Only the instance ID is stored and compared here, so the quad's game object can serve as the
    // target.
    portal.SetInstanceID(quad.GetGameObject().GetInstanceID());
    original.GetPVSPortalsArray().push_back(portal);

    // The expected size is 44 bytes: 4 for the length, 5 rounded up to 8 for the block, 4 + 16 for
    // the two object references and 4 + 8 for the single portal reference.
    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    // Length, 5 bytes and 3 of padding, then the two tables of 8-byte references.
    EXPECT_EQ(stream.size(), 4u + 8u + 4u + 2u * 8u + 4u + 8u);

    // The copy starts without data and with empty tables, so whatever it holds afterwards came
    // from the stream.
    SceneSettings& copy = NewSettings({});
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(Bytes(copy.GetOcclusionTome()), pvs);
    ASSERT_EQ(copy.GetPVSObjectsArray().size(), 2u);
    EXPECT_EQ(copy.GetPVSObjectsArray()[0].GetInstanceID(), quad.GetInstanceID());
    EXPECT_EQ(copy.GetPVSObjectsArray()[1].GetInstanceID(), 0);
    ASSERT_EQ(copy.GetPVSPortalsArray().size(), 1u);
    EXPECT_EQ(copy.GetPVSPortalsArray()[0].GetInstanceID(), quad.GetGameObject().GetInstanceID());
    // Writing the copy again also covers what the checks above don't look at, such as the padding
    // bytes.
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, stream);

    // Reading an empty block drops the data that was there.
    SceneSettings& empty = NewSettings({});
    std::vector<uint8_t> emptyStream;
    WriteObjectToVector(empty, emptyStream);
    ASSERT_TRUE(ReadObjectFromVector(copy, emptyStream));
    EXPECT_EQ(copy.GetOcclusionTome(), nullptr);
    EXPECT_TRUE(copy.GetPVSObjectsArray().empty());
}

TEST_F(SceneSettingsTest, TypeTreeNamesTheStoredFields)
{
    TypeTree tree;
    GenerateTypeTree(NewSettings({}), tree);
    // Paths are separated by dots, and "Array.data" stands for the element of a vector. These
    // names and types describe the stored layout, so renaming a field or changing its element type
    // makes a row fail.
    struct
    {
        const char* path;
        const char* type;
    } const fields[] = {
        {"m_PVSData", "vector"},
        {"m_PVSData.Array.data", "UInt8"},
        {"m_PVSObjectsArray.Array.data", "PPtr<Renderer>"},
        {"m_PVSObjectsArray.Array.data.m_FileID", "int"},
        {"m_PVSPortalsArray.Array.data", "PPtr<OcclusionPortal>"},
        {"m_PVSPortalsArray.Array.data.m_PathID", "int"},
    };
    for (const auto& f : fields)
    {
        const TypeTree* node = FindTypeTreeChildByPath(tree, f.path);
        ASSERT_NE(node, nullptr) << f.path;
        EXPECT_EQ(node->m_Type, f.type) << f.path;
    }
    // The count is exact, so a further serialized field fails here until the test is updated. The
    // flag on the first child corresponds to the 3 padding bytes counted in the round trip test.
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_NE(tree.m_Children[0]->m_MetaFlag & kAlignBytesFlag, 0u) << "the stream is aligned after the block";
}

TEST_F(SceneSettingsTest, TheSceneMapsTheCurrentLevelsDataAndLetsGoOfDestroyedData)
{
    SceneCullingState& scene = GetSceneCullingState();
    SceneSettings& first = NewSettings({1, 2, 3});
    LoadLevelSettings(first);
    // Loading only raises the rebuild flag. The mapping itself happens inside RenderCameras,
    // before which the scene still has neither the data nor a query.
    EXPECT_TRUE(scene.NeedsOcclusionRebuild());
    EXPECT_EQ(scene.GetOcclusionData(), nullptr) << "mapped only before the next cameras";
    GetRenderManager().RenderCameras();
    EXPECT_FALSE(scene.NeedsOcclusionRebuild());
    EXPECT_EQ(scene.GetOcclusionData(), first.GetOcclusionTome());
    EXPECT_NE(scene.GetOcclusionQuery(), nullptr);

    // The second level's settings replace the data; the first level's
    // manager going away leaves the new mapping alone.
    SceneSettings& second = NewSettings({4, 5});
    LoadLevelSettings(second);
    GetRenderManager().RenderCameras();
    ASSERT_EQ(scene.GetOcclusionData(), second.GetOcclusionTome());
    // The first settings are no longer the mapped ones, so destroying them must neither clear the
    // second mapping nor request another rebuild.
    Destroy(first);
    EXPECT_EQ(scene.GetOcclusionData(), second.GetOcclusionTome());
    EXPECT_FALSE(scene.NeedsOcclusionRebuild());

    // Destroying the manager whose data is mapped drops the mapping at once.
    Destroy(second);
    // Checked before the next render on purpose: the data is freed along with the manager, so
    // waiting for a rebuild would leave the scene with a dangling pointer.
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    EXPECT_EQ(scene.GetOcclusionQuery(), nullptr);
    EXPECT_TRUE(scene.NeedsOcclusionRebuild());
    // This render finds no settings to map, so the data stays null.
    GetRenderManager().RenderCameras();
    EXPECT_EQ(scene.GetOcclusionData(), nullptr) << "no scene settings left";
}

TEST_F(SceneSettingsTest, ReloadingTheMappedSettingsInPlaceDropsTheOldData)
{
    SceneCullingState& scene = GetSceneCullingState();
    SceneSettings& settings = NewSettings({1, 2, 3});
    LoadLevelSettings(settings);
    GetRenderManager().RenderCameras();
    ASSERT_EQ(scene.GetOcclusionData(), settings.GetOcclusionTome());

    std::vector<uint8_t> stream;
    // The replacement stream comes from a separate settings object that is not loaded as a level,
    // so the scene still maps the old data of the first one when the read begins.
    WriteObjectToVector(NewSettings({7}), stream);
    // The read frees the old block in place while the manager stays the same object. The mapping
    // must go during the read itself, before AwakeAfterLoad asks for the new one.
    ASSERT_TRUE(ReadObjectFromVector(settings, stream));
    EXPECT_EQ(scene.GetOcclusionData(), nullptr) << "the freed data must not stay mapped";
    settings.AwakeAfterLoad(kDidLoadFromDisk);
    GetRenderManager().RenderCameras();
    // Comparing the bytes shows that the new block is mapped; comparing pointers would only show
    // that scene and settings agree.
    EXPECT_EQ(Bytes(scene.GetOcclusionData()), (std::vector<uint8_t>{7}));
}

TEST_F(SceneSettingsTest, CamerasCullByTheirFrustumWithOrWithoutOcclusionData)
{
    // The camera sees x in [-5, 5] from z = -10 onwards. The quad at x = 40 is therefore outside
    // and the one at z = -20 is behind it.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    NewQuad(Vector3f(0, 0, 0), 1.0f, "inside");
    NewQuad(Vector3f(40, 0, 0), 1.0f, "outside");
    NewQuad(Vector3f(0, 0, -20), 1.0f, "behind");
    // New renderers wait in a queue, and this call puts them into the scene. Without it the
    // culling would have no nodes to test.
    Renderer::UpdateQueuedRenderers();
    const std::vector<std::string> expected = {"inside"};

    for (const std::vector<uint8_t>& pvs : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4}})
    {
        SceneSettings& settings = NewSettings(pvs);
        LoadLevelSettings(settings);
        RebuildSceneOcclusionIfNeeded();
        EXPECT_EQ(GetSceneCullingState().GetOcclusionData() != nullptr, !pvs.empty());
        EXPECT_EQ(VisibleNames(camera), expected) << pvs.size() << " bytes of occlusion data";
        GetSceneCullingState().Validate();
        // Each round removes its settings, so the next one starts from a scene without a mapping.
        Destroy(settings);
    }
}

// Two rooms side by side: room 0 is x in [-20, 0], room 1 x in [0, 20], with
// one gate between them at x = 0.
OcclusionKit::TomeDescription TwoRooms(int objectCount)
{
    OcclusionKit::TomeDescription rooms;
    rooms.clusters.push_back(OcclusionKit::Box{{-20, -20, -20}, {0, 20, 20}});
    rooms.clusters.push_back(OcclusionKit::Box{{0, -20, -20}, {20, 20, 20}});
    // Objects alternate between the rooms: even indices go to room 0, odd ones to room 1. The user
    // index equals the position, so object i names entry i of the renderer table.
    for (int i = 0; i < objectCount; ++i)
        rooms.objects.push_back(OcclusionKit::TomeObject{i, i % 2, OcclusionKit::Box{{-1, -1, -1}, {1, 1, 1}}});
    // The gate takes the user index that follows the objects, for example 3 when there are 3
    // objects.
    rooms.gates.push_back(OcclusionKit::TomeGate{objectCount, {0, 1}, OcclusionKit::Box{{0, -2, -2}, {0, 2, 2}}});
    return rooms;
}

TEST_F(SceneSettingsTest, TheRebuildPutsTheNamedRenderersAtTheirObjectIndices)
{
    SceneCullingState& scene = GetSceneCullingState();
    MeshRenderer& a = NewQuad(Vector3f(0, 0, 0), 1.0f, "a");
    MeshRenderer& b = NewQuad(Vector3f(0, 0, 0), 1.0f, "b");
    MeshRenderer& c = NewQuad(Vector3f(0, 0, 0), 1.0f, "c");
    MeshRenderer& d = NewQuad(Vector3f(0, 0, 0), 1.0f, "d");
    Renderer::UpdateQueuedRenderers();
    ASSERT_EQ(scene.GetNodeCount(), 4);

    // Object i of the data names entry userIndex of the table.
    OcclusionKit::TomeDescription baked = TwoRooms(0);
    // The table built below is {c, none, d, d, b}. Index 2 gives d and index 0 gives c. Index 1 is
    // an empty entry, index 3 repeats d, which already has handle 0, and index 9 lies past the 5
    // entries, so these three become placeholders. Index 4 gives b.
    struct
    {
        int userIndex;
        const char* expected; // the renderer at handle i, "" for a placeholder
    } const objects[] = {
        {2, "d"}, {0, "c"}, {1, ""}, {3, ""}, {9, ""}, {4, "b"},
    };
    // The objects share one room and one box, since only their user indices matter to this test.
    for (const auto& o : objects)
        baked.objects.push_back(OcclusionKit::TomeObject{o.userIndex, 0, OcclusionKit::Box{{0, 0, 0}, {1, 1, 1}}});
    const std::vector<uint8_t> pvs = OcclusionKit::WriteTome(baked);
    SceneSettings& settings = NewSettings(pvs);
    // Entry 1 names no live object, entry 3 names d a second time.
    for (Renderer* entry : std::initializer_list<Renderer*>{&c, nullptr, &d, &d, &b})
        settings.GetPVSObjectsArray().push_back(PPtr<Renderer>(entry));
    LoadLevelSettings(settings);
    RebuildSceneOcclusionIfNeeded();

    ASSERT_EQ(scene.GetStaticNodeCount(), 6);
    ASSERT_EQ(scene.GetNodeCount(), 7) << "three placeholders join the four renderers";
    for (int handle = 0; handle < 6; ++handle)
    {
        // A static node's handle must equal its object index in the data, which is why unusable
        // entries get a placeholder instead of being left out.
        const SceneNode& node = scene.GetNode(handle);
        const std::string name =
            node.renderer != nullptr ? node.renderer->GetRendererComponent()->GetGameObject().GetName() : "";
        EXPECT_EQ(name, objects[handle].expected) << "handle " << handle;
        EXPECT_EQ(node.occlusionIndex, handle);
    }
    EXPECT_EQ(scene.GetNode(6).renderer, &a) << "the one renderer no entry names stays dynamic";
    EXPECT_EQ(scene.GetNode(6).occlusionIndex, -1);
    scene.Validate();

    // A static renderer leaving the scene only empties its node; new
    // renderers join after the static ones.
    c.GetGameObject().SetActive(false);
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(scene.GetNodeCount(), 7);
    EXPECT_EQ(scene.GetNode(1).renderer, nullptr);
    MeshRenderer& e = NewQuad(Vector3f(0, 0, 0), 1.0f, "e");
    Renderer::UpdateQueuedRenderers();
    EXPECT_EQ(e.GetSceneHandle(), 7);
    scene.Validate();

    // Without the data every node is dynamic again and the placeholders go.
    Destroy(settings);
    // The nodes are rearranged during the destroy, without a rebuild. Of the 8 nodes, the three
    // placeholders and the one emptied by c disappear, which leaves 4.
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    EXPECT_EQ(scene.GetNodeCount(), 4) << "a, b, d and e";
    for (int handle = 0; handle < scene.GetNodeCount(); ++handle)
    {
        EXPECT_NE(scene.GetNode(handle).renderer, nullptr);
        EXPECT_EQ(scene.GetNode(handle).occlusionIndex, -1);
    }
    scene.Validate();
}

TEST_F(SceneSettingsTest, AClosedPortalHidesTheRoomBehindIt)
{
    SceneCullingState& scene = GetSceneCullingState();
    // Standing in room 0 looking at x in [-7, 3].
    Camera& camera = NewCamera(Vector3f(-2, 0, -10), 5.0f);
    // "here" and "there" are named by the table and take their rooms from the data. The other
    // quads are not in it, so they are placed by their position. The one at x = 0 touches both
    // rooms and stays visible while the gate is closed.
    MeshRenderer& here = NewQuad(Vector3f(-3, 0, 0), 1.0f, "here");
    MeshRenderer& there = NewQuad(Vector3f(2, 0, 0), 1.0f, "there");
    NewQuad(Vector3f(2, 2, 0), 1.0f, "moving there");
    NewQuad(Vector3f(-1, 2, 0), 1.0f, "moving here");
    NewQuad(Vector3f(0, -3, 0), 1.0f, "in the doorway");
    NewQuad(Vector3f(12, 0, 0), 1.0f, "out of view");
    Renderer::UpdateQueuedRenderers();

    SceneSettings& settings = NewSettings(OcclusionKit::WriteTome(TwoRooms(2)));
    settings.GetPVSObjectsArray().push_back(PPtr<Renderer>(&here));
    settings.GetPVSObjectsArray().push_back(PPtr<Renderer>(&there));
    // An empty portal reference: no live portal drives the gate, so the test opens and closes it
    // by hand.
    settings.GetPVSPortalsArray().push_back(OcclusionPortalReference());
    LoadLevelSettings(settings);
    RebuildSceneOcclusionIfNeeded();
    ASSERT_EQ(scene.GetStaticNodeCount(), 2);
    EXPECT_FALSE(scene.IsGateOpen(0)) << "a gate without a live portal starts closed";

    const std::vector<std::string> all = {"here", "in the doorway", "moving here", "moving there", "there"};
    const std::vector<std::string> roomZero = {"here", "in the doorway", "moving here"};
    // The last case keeps the gate closed but passes no flag, which shows that the gate matters
    // only to cameras that ask for occlusion culling. "out of view" is at x = 12 and fails the
    // frustum test in each case.
    struct
    {
        bool open;
        int flags;
        std::vector<std::string> visible;
    } const cases[] = {
        {false, kCullFlagOcclusionCull, roomZero},
        {true, kCullFlagOcclusionCull, all},
        {false, 0, all}, // a camera not asking for occlusion culling
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(scene.SetGateOpen(0, c.open));
        EXPECT_EQ(scene.IsGateOpen(0), c.open);
        CameraCullingParameters parameters;
        parameters.camera = &camera;
        parameters.flags = c.flags;
        CullResults results;
        camera.CustomCull(parameters, results);
        EXPECT_EQ(results.useOcclusion, c.flags != 0);
        std::vector<std::string> names;
        for (const VisibleNode& node : results.visibleNodes)
            names.push_back(node.renderer->GetRendererComponent()->GetGameObject().GetName());
        // The names are compared as a set, since the order of the visible nodes is not what is
        // tested. The expected lists are written in alphabetical order to match.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.visible) << "gate " << (c.open ? "open" : "closed") << ", flags " << c.flags;
    }
    EXPECT_FALSE(scene.SetGateOpen(1, true)) << "the data has one gate";
    Destroy(settings);
    // The gates go away with the data, so index 0 is refused as well.
    EXPECT_FALSE(scene.SetGateOpen(0, true));
}

TEST_F(SceneSettingsTest, BakedDataRoundTripsAndOldBakesAreRefused)
{
    const std::vector<uint8_t> pvs = OcclusionKit::WriteTome(TwoRooms(3));
    std::vector<uint8_t> stream;
    WriteObjectToVector(NewSettings(pvs), stream);
    SceneSettings& copy = NewSettings({});
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    ASSERT_NE(copy.GetOcclusionTome(), nullptr);
    EXPECT_EQ(Bytes(copy.GetOcclusionTome()), pvs);
    // The counts come from the tome that was read back, so the copy is usable data and not just
    // equal bytes. The gate's user index is 3 because TwoRooms numbers it after the objects.
    EXPECT_EQ(copy.GetOcclusionTome()->GetObjectCount(), 3);
    EXPECT_EQ(copy.GetOcclusionTome()->GetGateUserIndex(0), 3);

    // The same rooms are written with the preceding version number. The settings then hold no tome
    // at all, so a rebuild has nothing to map.
    SceneSettings& old = NewSettings(OcclusionKit::WriteTome(TwoRooms(3), OcclusionKit::kTomeVersion - 1));
    EXPECT_EQ(old.GetOcclusionTome(), nullptr) << "the level renders without occlusion culling";
}
} // namespace
