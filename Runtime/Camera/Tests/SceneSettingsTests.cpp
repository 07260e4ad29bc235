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
        SetGameManager(kSceneSettings, &settings);
        settings.AwakeAfterLoad(kDidLoadFromDisk);
    }
    static void Destroy(SceneSettings& settings)
    {
        settings.PrepareForDestroy();
        DeleteObjectNow(&settings);
    }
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
    original.GetPVSObjectsArray().push_back(PPtr<Renderer>());
    OcclusionPortalReference portal;
    portal.SetInstanceID(quad.GetGameObject().GetInstanceID());
    original.GetPVSPortalsArray().push_back(portal);

    std::vector<uint8_t> stream;
    WriteObjectToVector(original, stream);
    // Length, 5 bytes and 3 of padding, then the two tables of 8-byte references.
    EXPECT_EQ(stream.size(), 4u + 8u + 4u + 2u * 8u + 4u + 8u);

    SceneSettings& copy = NewSettings({});
    ASSERT_TRUE(ReadObjectFromVector(copy, stream));
    EXPECT_EQ(Bytes(copy.GetOcclusionTome()), pvs);
    ASSERT_EQ(copy.GetPVSObjectsArray().size(), 2u);
    EXPECT_EQ(copy.GetPVSObjectsArray()[0].GetInstanceID(), quad.GetInstanceID());
    EXPECT_EQ(copy.GetPVSObjectsArray()[1].GetInstanceID(), 0);
    ASSERT_EQ(copy.GetPVSPortalsArray().size(), 1u);
    EXPECT_EQ(copy.GetPVSPortalsArray()[0].GetInstanceID(), quad.GetGameObject().GetInstanceID());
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
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_NE(tree.m_Children[0]->m_MetaFlag & kAlignBytesFlag, 0u) << "the stream is aligned after the block";
}

TEST_F(SceneSettingsTest, TheSceneMapsTheCurrentLevelsDataAndLetsGoOfDestroyedData)
{
    SceneCullingState& scene = GetSceneCullingState();
    SceneSettings& first = NewSettings({1, 2, 3});
    LoadLevelSettings(first);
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
    Destroy(first);
    EXPECT_EQ(scene.GetOcclusionData(), second.GetOcclusionTome());
    EXPECT_FALSE(scene.NeedsOcclusionRebuild());

    // Destroying the manager whose data is mapped drops the mapping at once.
    Destroy(second);
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    EXPECT_EQ(scene.GetOcclusionQuery(), nullptr);
    EXPECT_TRUE(scene.NeedsOcclusionRebuild());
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
    WriteObjectToVector(NewSettings({7}), stream);
    ASSERT_TRUE(ReadObjectFromVector(settings, stream));
    EXPECT_EQ(scene.GetOcclusionData(), nullptr) << "the freed data must not stay mapped";
    settings.AwakeAfterLoad(kDidLoadFromDisk);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(Bytes(scene.GetOcclusionData()), (std::vector<uint8_t>{7}));
}

TEST_F(SceneSettingsTest, CamerasCullByTheirFrustumWithOrWithoutOcclusionData)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    NewQuad(Vector3f(0, 0, 0), 1.0f, "inside");
    NewQuad(Vector3f(40, 0, 0), 1.0f, "outside");
    NewQuad(Vector3f(0, 0, -20), 1.0f, "behind");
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
        Destroy(settings);
    }
}
} // namespace
