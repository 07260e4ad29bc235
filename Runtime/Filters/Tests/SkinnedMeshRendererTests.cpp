/*
 * Drives skinned mesh renderers from mesh setup to the finished vertex buffer and checks the
 * numbers, the order of device and animator calls, bounds, list membership, cloth, serialization
 * and blend-shape bindings. The recording device and the bone-pose job append to one global event
 * list, which SetUp empties and the ordering tests compare as a whole. A typical test builds a
 * four-vertex strip, gives a renderer two bones, and calls BecameVisible so that the renderer
 * joins the skinned list before UpdateAllSkinnedMeshes runs. Other tests skin at once through
 * SkinNow or Render. Results are read back from the renderer's skin buffer, so a skinning call
 * must come first.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/BlendshapePropertyBinding.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshServices.h"
#include "Runtime/Filters/Tests/FiltersTestSupport.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>
#include <mutex>

namespace
{
using FiltersTests::FiltersTest;

// What happened in a frame, in order, from the device and the animator jobs
// (which may run on worker threads).
std::mutex gEventsMutex;
// Tests read and clear this without taking the mutex, so they must do it when no skinning pass is
// running. Ordering tests compare the whole vector, so logging one more event in a device method
// or job changes what they expect.
std::vector<std::string> gEvents;
void Event(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEvents.push_back(text);
}

// Records the skinning calls; hands out GPU skinning infos.
class SkinningDevice : public RecordingGfxDevice
{
public:
    // The overrides that forward log first and then call the base class, so the base recorder
    // still sees the call. The count covers the whole pass, CPU and GPU jobs together: one blended
    // and two GPU renderers give BeginSkinning(3).
    void BeginSkinning(int count) override
    {
        Event("BeginSkinning(" + std::to_string(count) + ")");
        RecordingGfxDevice::BeginSkinning(count);
    }
    bool SkinMesh(const SkinMeshInfo& info, VBO* vbo) override
    {
        // A null buffer gets a different event text, so that a test can tell skinning into a CPU
        // copy from skinning into a vertex buffer.
        Event(vbo != nullptr ? "SkinMesh" : "SkinMesh(cpu copy)");
        return RecordingGfxDevice::SkinMesh(info, vbo);
    }
    void EndSkinning() override
    {
        Event("EndSkinning");
        RecordingGfxDevice::EndSkinning();
    }
    uint32_t GetNextCPUFence() override
    {
        Event("GetNextCPUFence");
        // Must equal the value InsertCPUFence returns: the fence number asked for before skinning
        // is then the one inserted after it.
        return 7;
    }
    uint32_t InsertCPUFence() override
    {
        Event("InsertCPUFence");
        return 7;
    }
    GPUSkinningInfo* CreateGPUSkinningInfo() override
    {
        // Each handle is the address of a different int in m_GPUInfoStorage, so handles are
        // distinct and non-null, but there is no real GPUSkinningInfo behind them and they must
        // not be dereferenced. The count never goes down: the ninth request on one device returns
        // null.
        return m_GPUInfos < 8 ? reinterpret_cast<GPUSkinningInfo*>(&m_GPUInfoStorage[m_GPUInfos++]) : nullptr;
    }
    // The flag marks the final GPU job of a pass, and the event text keeps it visible to the
    // ordering test.
    void SkinOnGPU(GPUSkinningInfo*, bool last) override { Event(last ? "SkinOnGPU(last)" : "SkinOnGPU"); }
    void UpdateSkinBonePoses(GPUSkinningInfo*, int boneCount, const Matrix4x4f*) override
    {
        Event("UpdateSkinBonePoses(" + std::to_string(boneCount) + ")");
    }
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const BoneInfluence*, bool) override
    {
        Event("UpdateSkinSourceData");
    }

private:
    int m_GPUInfos = 0;
    int m_GPUInfoStorage[8] = {};
};

// Skinning settings as plain fields that a test changes directly. It takes effect while a
// ScopedModuleRegistration for it is in scope; tests that register no host run without one.
class TestHost : public ISkinningHost
{
public:
    int GetBlendWeights() override { return blendWeights; }
    bool GetGPUSkinning() override { return gpuSkinning; }
    bool IsWorldPlaying() override { return playing; }
    // Keeps the raw pointers and copies no vertices. They can be compared as addresses, and stay
    // meaningful as long as the renderer's CPU copy is neither resized nor freed.
    void SetSkinnedClothVertices(Object&, const void* vertices, const void* normals, const void*, int stride) override
    {
        clothVertices = vertices;
        clothNormals = normals;
        clothStride = stride;
    }

    int blendWeights = 4;
    bool gpuSkinning = false;
    bool playing = true;
    const void* clothVertices = nullptr;
    const void* clothNormals = nullptr;
    int clothStride = 0;
};

// Animator job handed out by TestAnimation::GetBonePoseJob. It writes boneCount identity matrices,
// and logs only after the last one, so its event marks finished output and not merely a started
// job.
void* BonePoseJob(void* userData)
{
    AnimatorJobRecord& record = *static_cast<AnimatorJobRecord*>(userData);
    for (int i = 0; i < record.boneCount; ++i)
        record.outMatrices[i].SetIdentity();
    Event("BonePoseJob");
    return nullptr;
}

class TestAnimation : public ISkinningAnimation
{
public:
    // Its own address serves as a non-null avatar pointer; neither this class nor BonePoseJob
    // reads through it.
    const void* GetAvatarData(Component&) override { return this; }
    bool GetBoneWorldMatrices(Component&, const uint16_t*, int count, Matrix4x4f* out) override
    {
        for (int i = 0; i < count; ++i)
            out[i].SetIdentity();
        return true;
    }
    JobFunc GetBonePoseJob() override { return &BonePoseJob; }
    // Maps hash number i to skeleton index i without looking at the hash values. The output is
    // filled even when mapSucceeds is false, so a caller has to go by the return value and not by
    // the indices.
    bool MapBoneHashesToSkeleton(Component&, const uint32_t*, int count, uint16_t* out) override
    {
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(i);
        return mapSucceeds;
    }
    bool mapSucceeds = true;
};

// Four vertices up the y axis with normal +x, weights sliding from bone 0
// (identity) to bone 1 (a quarter turn about z); the same strip the kernel
// tests skin, now through a renderer.
const float kWeight1[4] = {0.0f, 0.25f, 0.75f, 1.0f};

// Fixture that puts a SkinningDevice and the CPU skinning kernel in place for each test and offers
// builders for meshes, bones and renderers. The builders are layered: NewBonedRenderer uses
// NewRenderer and NewBone, and expects a mesh whose influences name bones 0 and 1.
class SkinnedMeshRendererTest : public FiltersTest
{
protected:
    void SetUp() override
    {
        FiltersTest::SetUp();
        auto device = std::make_unique<SkinningDevice>();
        // Taken before the move below, after which the unique_ptr is null.
        m_Skinning = device.get();
        UseDevice(std::move(device));
        InstallCPUSkinning();
        // Last step of the setup, so that events from an earlier test or from installing the
        // device do not show up in this test's list.
        gEvents.clear();
    }
    void TearDown() override
    {
        FiltersTest::TearDown();
        // The kernel is global state, so it is reset here and does not carry over to tests outside
        // this fixture. The base class is torn down first, while the kernel is still set.
        SetSkinMeshKernel(nullptr);
    }

    // bindPoses sets the number of bind poses and name hashes, not the bone indices: the
    // influences name bones 0 and 1 whatever it is. Passing 1 therefore leaves bone 1 without a
    // pose, and callers that pass 0 also remove the weights to get a mesh with blend shapes alone.
    Mesh* NewStripMesh(int bindPoses = 2)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[4] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
        mesh->SetVertices(positions, 4);
        BoneInfluence influences[4];
        for (int i = 0; i < 4; ++i)
        {
            // The two weights add up to 1: vertex 2 gets 0.25 for bone 0 and 0.75 for bone 1. Bone
            // 0 stays in the first slot even where it weighs less, and the one-bone quality case
            // depends on that.
            influences[i].weight[0] = 1.0f - kWeight1[i];
            influences[i].weight[1] = kWeight1[i];
            influences[i].boneIndex[0] = 0;
            influences[i].boneIndex[1] = 1;
        }
        mesh->SetBoneWeights(influences, 4);
        // Adds the normal channel, which has to exist before the iterator below can point into it.
        // Position and normal together make a stride of 24 bytes, or six floats per vertex.
        mesh->SetVertexCountAndChannels(4, kChannelMaskVertex | kChannelMaskNormal);
        StrideIterator<Vector3f> normals = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (int i = 0; i < 4; ++i)
            normals[i] = Vector3f(1, 0, 0);
        const int32_t triangles[6] = {0, 1, 2, 1, 3, 2};
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
        // The expected positions in the tests have no bind-pose term, so they count on a
        // default-constructed matrix acting as the identity.
        std::vector<Matrix4x4f> poses(static_cast<size_t>(bindPoses));
        mesh->SetBindposes(poses.data(), uint32_t(poses.size()));
        std::vector<uint32_t> hashes(static_cast<size_t>(bindPoses));
        for (int i = 0; i < bindPoses; ++i)
            hashes[size_t(i)] = uint32_t(100 + i);
        mesh->SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()));
        return mesh;
    }

    // Adds channels named "smile", "frown", ... each one frame moving vertex 0 by +1 in x.
    void AddBlendShapes(Mesh& mesh, int count)
    {
        // The loop indexes this table with no check, so count must be at most 4.
        static const char* const kNames[] = {"smile", "frown", "blink", "pout"};
        BlendShapeData& shapes = mesh.GetWritableBlendShapeData();
        for (int c = 0; c < count; ++c)
        {
            BlendShapeVertex delta;
            delta.vertex = Vector3f(1, 0, 0);
            delta.index = 0;
            shapes.vertices.push_back(delta);
            MeshBlendShape frame;
            // Each channel adds exactly one delta, so delta c belongs to frame c. This and
            // frameIndex hold only if the mesh had no blend shapes before, so call this once per
            // mesh.
            frame.firstVertex = uint32_t(c);
            frame.vertexCount = 1;
            shapes.shapes.push_back(frame);
            MeshBlendShapeChannel channel;
            channel.name.Assign(kNames[c], kMemDynamicArray);
            // Bind finds a channel by this hash, so it has to be computed from the same name that
            // follows the prefix in a curve's attribute.
            channel.nameHash = ComputeCRC32(kNames[c]);
            channel.frameIndex = c;
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
            // The frame applies in full at weight 100, so a weight of 50 moves vertex 0 by 0.5 in
            // x.
            shapes.fullWeights.push_back(100.0f);
        }
        // The data was written through the mutable reference, so the mesh has to be told about it
        // once everything is in place.
        mesh.SetBlendShapesChanged();
    }

    // Makes a bone at the origin, turned about z. One quarter turn is 90 degrees and takes (x, y)
    // to (-y, x), so the strip's last vertex (0, 3, 0) lands on (-3, 0, 0).
    Transform& NewBone(const char* name, float quarterTurns)
    {
        GameObject& go = NewGameObject({}, name);
        go.GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 90.0f * quarterTurns));
        return go.GetTransform();
    }

    // The mesh may be null. With a parent that carries an Animator and no call to SetBones, the
    // renderer is driven by that Animator; the animator tests build their renderers this way.
    SkinnedMeshRenderer& NewRenderer(Mesh* mesh, GameObject* parent = nullptr)
    {
        GameObject& go = NewGameObject({ClassID(SkinnedMeshRenderer)});
        if (parent != nullptr)
            go.GetTransform().SetParent(&parent->GetTransform());
        SkinnedMeshRenderer& renderer = *go.QueryComponent<SkinnedMeshRenderer>();
        renderer.SetMesh(mesh);
        return renderer;
    }

    SkinnedMeshRenderer& NewBonedRenderer(Mesh* mesh)
    {
        SkinnedMeshRenderer& renderer = NewRenderer(mesh);
        // The order has to match the boneIndex values of the strip: slot 0 is the unturned bone
        // and slot 1 the turned one.
        renderer.SetBones({PPtr<Transform>(&NewBone("bone0", 0)), PPtr<Transform>(&NewBone("bone1", 1))});
        return renderer;
    }

    // Not owned: UseDevice took over the device, so this pointer is good only until TearDown.
    SkinningDevice* m_Skinning = nullptr;

    // Stream 0 of the renderer's skin VBO as floats.
    std::vector<float> SkinnedStream(SkinnedMeshRenderer& renderer)
    {
        // Needs a skin buffer, so the renderer must have been skinned before. The offset and
        // stride come from the mesh, whose layout the skin buffer shares.
        const std::vector<uint8_t>& bytes = static_cast<NullVBO*>(renderer.GetSkinVBO())->GetVertexBytes();
        const StreamInfo& stream = renderer.GetCachedMesh()->GetVertexData().GetStream(0);
        // With a stride of 24 bytes, four vertices give 24 floats. Component k of vertex v is at v
        // * 6 + k: index 18 is the x of the last vertex and index 7 the y of vertex 1.
        std::vector<float> out(size_t(stream.stride) * 4 / sizeof(float));
        std::memcpy(out.data(), bytes.data() + stream.offset, out.size() * sizeof(float));
        return out;
    }
};
} // namespace

TEST_F(SkinnedMeshRendererTest, CPUSkinningThroughTheRendererMatchesHandValues)
{
    // p' = R^-1 (w0 B0 p + w1 B1 p) with B1 (x, y) -> (-y, x) and the root
    // (the renderer's own transform) at (5, 0, 0): the result is in root space.
    struct Case
    {
        int quality;
        float expected[4][6];
    };
    // Vertex 2 as an example: 0.25 * (0, 2) + 0.75 * (-2, 0) = (-1.5, 0.5), and taking off the
    // root's x of 5 gives (-6.5, 0.5). Its normal becomes (0.25, 0.75), unaffected by the root's
    // position and not rescaled to length 1. Qualities 2 and 4 agree because a vertex has at most
    // two weights.
    const Case cases[] = {
        {2,
         {{-5, 0, 0, 1, 0, 0},
          {-5.25f, 0.75f, 0, 0.75f, 0.25f, 0},
          {-6.5f, 0.5f, 0, 0.25f, 0.75f, 0},
          {-8, 0, 0, 0, 1, 0}}},
        {4,
         {{-5, 0, 0, 1, 0, 0},
          {-5.25f, 0.75f, 0, 0.75f, 0.25f, 0},
          {-6.5f, 0.5f, 0, 0.25f, 0.75f, 0},
          {-8, 0, 0, 0, 1, 0}}},
        // One bone per vertex takes the first influence: bone 0 everywhere.
        {1, {{-5, 0, 0, 1, 0, 0}, {-5, 1, 0, 1, 0, 0}, {-5, 2, 0, 1, 0, 0}, {-5, 3, 0, 1, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
        renderer.GetTransformPtr()->SetPosition(Vector3f(5, 0, 0));
        renderer.SetQuality(c.quality);
        renderer.BecameVisible();
        ASSERT_TRUE(renderer.IsInSkinnedList());
        std::vector<SkinnedMeshRenderer*> processed;
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &processed);
        ASSERT_EQ(processed.size(), 1u) << "quality " << c.quality;
        const std::vector<float> out = SkinnedStream(renderer);
        ASSERT_GE(out.size(), 24u);
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 6; ++k)
                EXPECT_NEAR(out[size_t(v) * 6 + k], c.expected[v][k], 1e-5f)
                    << "quality " << c.quality << ", vertex " << v << ", component " << k;
        // Takes this renderer off the skinned list. Left on it, it would be processed again in the
        // next case, and the size check there would see 2 instead of 1.
        renderer.BecameInvisible();
        EXPECT_FALSE(renderer.IsInSkinnedList());
    }
}

// No UpdateAllSkinnedMeshes call comes before the draw, so Render has to skin this one renderer
// itself, which shows as a pass with a count of 1.
TEST_F(SkinnedMeshRendererTest, ARendererThatBecameVisibleIsSkinnedAtDrawTime)
{
    SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
    renderer.SetQuality(2);
    renderer.BecameVisible();
    VertexChannelBindings channels;
    channels.sourceMap = kChannelMaskVertex | kChannelMaskNormal;
    m_Device->ClearCalls();
    renderer.Render(0, channels);
    EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"GetNextCPUFence", "BeginSkinning(1)", "SkinMesh", "EndSkinning",
                                                 "InsertCPUFence"}));
    EXPECT_NEAR(SkinnedStream(renderer)[18], -3.0f, 1e-5f) << "the last vertex turned a quarter";
    // The next draw uses what the frame's pass left in the buffer.
    gEvents.clear();
    renderer.Render(0, channels);
    EXPECT_TRUE(gEvents.empty());
}

// Two renderers take their pose from the Animator on the rig and one from bone transforms, so two
// pose jobs are expected but three SkinMesh calls. Both jobs must have finished before the device
// is asked for a fence.
TEST_F(SkinnedMeshRendererTest, AnimatorJobsRunBeforeAnyDeviceSkinning)
{
    TestAnimation animation;
    ScopedModuleRegistration<ISkinningAnimation> registered(animation);
    Mesh* mesh = NewStripMesh();
    GameObject& rig = NewGameObject({ClassID(Animator)}, "rig");
    SkinnedMeshRenderer& first = NewRenderer(mesh, &rig);
    SkinnedMeshRenderer& second = NewRenderer(mesh, &rig);
    SkinnedMeshRenderer& boned = NewBonedRenderer(mesh);
    for (SkinnedMeshRenderer* renderer : {&first, &second, &boned})
        renderer->BecameVisible();
    std::vector<SkinnedMeshRenderer*> processed;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &processed);
    EXPECT_EQ(processed.size(), 3u);
    EXPECT_EQ(first.GetBoundAnimator(), rig.QueryComponentExactClass(ClassID(Animator)));
    EXPECT_EQ(gEvents, (std::vector<std::string>{"BonePoseJob", "BonePoseJob", "GetNextCPUFence", "BeginSkinning(3)",
                                                 "SkinMesh", "SkinMesh", "SkinMesh", "EndSkinning", "InsertCPUFence"}));

    // A skeleton the Animator cannot map leaves the renderer unskinned.
    animation.mapSucceeds = false;
    // Setting the mesh again, even the same one, makes the next pass map the skeleton anew, and
    // that now fails. The second renderer keeps the mapping it got while it still succeeded, so it
    // and the boned one make up the two processed.
    first.SetMesh(mesh);
    processed.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &processed);
    EXPECT_EQ(processed.size(), 2u);
    EXPECT_TRUE(first.GetSkeletonIndices().empty());
}

TEST_F(SkinnedMeshRendererTest, BonesThatDoNotMatchTheBindPosesAreReported)
{
    TestAnimation animation;
    ScopedModuleRegistration<ISkinningAnimation> registered(animation);
    Mesh* mesh = NewStripMesh();
    const uint32_t oneHash = 100;
    // Leaves one name hash against two bind poses, the mismatch that the pass has to notice.
    mesh->SetBoneNameHashes(&oneHash, 1);
    GameObject& rig = NewGameObject({ClassID(Animator)}, "rig");
    SkinnedMeshRenderer& renderer = NewRenderer(mesh, &rig);
    renderer.BecameVisible();
    PreLogCapture log;
    std::vector<SkinnedMeshRenderer*> processed;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &processed);
    EXPECT_TRUE(processed.empty());
    const CapturedLog* entry = log.Find("Bones do not match bindpose.");
    ASSERT_NE(entry, nullptr);
    // The message is tied to the mesh and not to the renderer, unlike the one about bone
    // influences in MeshesThatCannotBeSkinnedAreRefused.
    EXPECT_EQ(entry->instanceID, mesh->GetInstanceID());
}

// Two plain renderers go to the GPU, while the one with an active blend shape is skinned on the
// CPU in the same pass. That is why SkinMesh appears once, and UpdateSkinSourceData and SkinOnGPU
// twice each.
TEST_F(SkinnedMeshRendererTest, GPUJobsTellTheLastOneAndCountAsDraws)
{
    SkinningDevice& skinning = *m_Skinning;
    TestHost host;
    host.gpuSkinning = true;
    ScopedModuleRegistration<ISkinningHost> registered(host);
    Mesh* mesh = NewStripMesh();
    SkinnedMeshRenderer& a = NewBonedRenderer(mesh);
    SkinnedMeshRenderer& b = NewBonedRenderer(mesh);
    Mesh* shaped = NewStripMesh();
    AddBlendShapes(*shaped, 1);
    SkinnedMeshRenderer& blended = NewBonedRenderer(shaped);
    blended.SetBlendShapeWeight(0, 50.0f);
    for (SkinnedMeshRenderer* renderer : {&a, &b, &blended})
        renderer->BecameVisible();
    // Compared as a difference, so draws counted earlier do not matter. The two GPU jobs add one
    // draw call each; the CPU job adds none.
    const int drawsBefore = skinning.GetRunningStats().drawCalls;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    // The list is walked head first: the blended renderer joined last.
    EXPECT_EQ(gEvents,
              (std::vector<std::string>{"UpdateSkinSourceData", "UpdateSkinSourceData", "GetNextCPUFence",
                                        "BeginSkinning(3)", "SkinMesh", "UpdateSkinBonePoses(2)", "SkinOnGPU",
                                        "UpdateSkinBonePoses(2)", "SkinOnGPU(last)", "EndSkinning", "InsertCPUFence"}));
    EXPECT_EQ(skinning.GetRunningStats().drawCalls - drawsBefore, 2);
    EXPECT_EQ(a.GetSkinVBO()->GetVertexStreamMode(0), kStreamModeNoAccess) << "GPU destinations stay static";
    EXPECT_EQ(blended.GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);

    // Blend shapes falling to near zero make a GPU destination of the buffer;
    // skinning at draw time (never on the GPU) makes it a CPU buffer again.
    blended.SetBlendShapeWeight(0, 0.00001f);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    EXPECT_EQ(blended.GetSkinVBO()->GetVertexStreamMode(0), kStreamModeNoAccess);
    EXPECT_TRUE(blended.SkinNow(kChannelMaskVertex));
    EXPECT_EQ(blended.GetSkinVBO()->GetVertexStreamMode(0), kStreamModeDynamic);
    // Blend shapes becoming active keep the buffer there is.
    VBO* before = blended.GetSkinVBO();
    blended.SetBlendShapeWeight(0, 50.0f);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
    EXPECT_EQ(blended.GetSkinVBO(), before);
}

TEST_F(SkinnedMeshRendererTest, OnlyWeightsAboveTheThresholdAreSent)
{
    struct Case
    {
        std::vector<float> weights;
        // The number sent is the index of the last weight above 0.0001, plus one; smaller weights
        // before it are sent along. In the first case, 30 at index 2 gives 3. In the second,
        // 0.0001 itself is not above the threshold, so nothing is sent.
        int sent;
    };
    const Case cases[] = {
        {{0.0f, 0.00005f, 30.0f, 0.00001f}, 3},
        {{0.0001f, 0.0f, 0.00002f, 0.0001f}, 0},
        {{0.0f, 0.0f, 0.0f, 5.0f}, 4},
    };
    // Has to stay a reference: &c - cases in the failure text gives the case index only while c is
    // an element of the array.
    for (const Case& c : cases)
    {
        Mesh* mesh = NewStripMesh(0);
        // With no weights and no bind poses, blend shapes are the one thing left to skin by, and
        // so boneCount is expected to be 0.
        mesh->SetBoneWeights(nullptr, 0);
        AddBlendShapes(*mesh, 4);
        SkinnedMeshRenderer& renderer = NewRenderer(mesh);
        for (uint32_t i = 0; i < 4; ++i)
            renderer.SetBlendShapeWeight(i, c.weights[i]);
        SkinMeshInfo info;
        info.Clear();
        ASSERT_TRUE(renderer.PrepareSkinning(kChannelMaskVertex, 0, info, nullptr));
        EXPECT_EQ(info.blendshapeCount, c.sent) << "weights case " << &c - cases;
        EXPECT_EQ(info.boneCount, 0);
        // PrepareSkinning was called directly, outside a skinning pass, so the test itself
        // releases the buffers held by info.
        info.FreeBuffers();
    }
    // A blend-shape-only mesh with every weight near zero is copied unchanged.
    Mesh* mesh = NewStripMesh(0);
    mesh->SetBoneWeights(nullptr, 0);
    AddBlendShapes(*mesh, 2);
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);
    renderer.SetBlendShapeWeight(1, 0.00009f);
    ASSERT_TRUE(renderer.SkinNow(kChannelMaskVertex));
    const std::vector<float> out = SkinnedStream(renderer);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[7], 1.0f) << "vertex 1 keeps y = 1";
    // 50 out of a full weight of 100 applies half of the delta, so x of vertex 0 goes from 0 to
    // 0.5.
    renderer.SetBlendShapeWeight(1, 50.0f);
    ASSERT_TRUE(renderer.SkinNow(kChannelMaskVertex));
    EXPECT_NEAR(SkinnedStream(renderer)[0], 0.5f, 1e-6f) << "half of the frame's +1 in x";
}

TEST_F(SkinnedMeshRendererTest, MeshesThatCannotBeSkinnedAreRefused)
{
    // A bone index equal to the bind-pose count.
    {
        Mesh* mesh = NewStripMesh(1);
        // The renderer has two bones, but the mesh has a single bind pose, so influence index 1 is
        // one past the last pose.
        SkinnedMeshRenderer& renderer = NewBonedRenderer(mesh);
        PreLogCapture log;
        EXPECT_FALSE(renderer.SkinNow(kChannelMaskVertex));
        const CapturedLog* entry = log.Find("Bone influences do not match bones.");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->instanceID, renderer.GetInstanceID());
    }
    // A sub-mesh without indices leaves the skin buffer empty: nothing to skin into.
    {
        Mesh* mesh = NewStripMesh();
        mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles);
        ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
        SkinnedMeshRenderer& renderer = NewBonedRenderer(mesh);
        EXPECT_FALSE(renderer.SkinNow(kChannelMaskVertex));
    }
    // Bind poses without influences or blend shapes: logged at each draw, nothing drawn.
    {
        Mesh* mesh = NewStripMesh();
        // The two bind poses stay in the mesh; what it lacks is both weights and blend shapes.
        mesh->SetBoneWeights(nullptr, 0);
        SkinnedMeshRenderer& renderer = NewRenderer(mesh);
        PreLogCapture log;
        VertexChannelBindings channels;
        m_Device->ClearCalls();
        renderer.Render(0, channels);
        renderer.Render(0, channels);
        EXPECT_EQ(m_Device->CountCalls("DrawVBO"), 0);
        int logged = 0;
        // Counts exact matches, each adding 1, so the check fails if the message is logged once
        // and then held back, and also if one draw logs it twice.
        for (const CapturedLog& entry : log.Entries())
            logged += entry.message == "SkinnedMeshRenderer requires a mesh with skinning or blendshape information.";
        EXPECT_EQ(logged, 2);
    }
}

// The weight array starts empty although the mesh has three channels. A refused index leaves it
// empty, hence size=0 in both first messages, and the first valid write grows it to 3.
TEST_F(SkinnedMeshRendererTest, BlendShapeWeightIndicesAreChecked)
{
    Mesh* mesh = NewStripMesh();
    AddBlendShapes(*mesh, 3);
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);
    PreLogCapture log;
    renderer.SetBlendShapeWeight(5, 1.0f);
    EXPECT_TRUE(log.Contains("Array index (5) is out of bounds (size=0)"));
    // The largest unsigned index must be refused as well; the message prints it as the signed
    // value -1.
    renderer.SetBlendShapeWeight(uint32_t(-1), 1.0f);
    EXPECT_TRUE(log.Contains("Array index (-1) is out of bounds (size=0)"));
    EXPECT_EQ(renderer.GetBlendShapeWeight(5), 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(uint32_t(-1)), 0.0f);
    renderer.SetBlendShapeWeight(1, 40.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeights().size(), 3u) << "grown to the channel count";
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 40.0f);
    log.Clear();
    renderer.SetBlendShapeWeight(3, 1.0f);
    EXPECT_TRUE(log.Contains("Array index (3) is out of bounds (size=3)"));
}

// A weighted mean of rotations is in general no rotation. Mixing the strip's two bones 0.75 to
// 0.25 shrinks the x normal to a length of about 0.79, while z keeps its length. With one bone per
// vertex nothing is mixed, so the flag stays off.
TEST_F(SkinnedMeshRendererTest, BonesPerVertexOtherThanOneMarkNonUniformScale)
{
    const struct
    {
        int quality;
        bool nonUniform;
    } cases[] = {{1, false}, {2, true}, {4, true}};
    for (const auto& c : cases)
    {
        SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
        renderer.SetQuality(c.quality);
        renderer.UpdateTransformInfo();
        EXPECT_EQ((renderer.GetTransformType() & kNonUniformScaleTransform) != 0, c.nonUniform)
            << "quality " << c.quality;
        EXPECT_EQ(renderer.GetTransformType() & kUniformScaleTransform, 0);
    }
}

namespace
{
// Compares the three axes one by one within 1e-5, and names the axis that is off.
void ExpectNear(const Vector3f& got, const Vector3f& expected, const char* what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], expected[k], 1e-5f) << what << ", axis " << k;
}
} // namespace

TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesOnlyWhenAskedTo)
{
    SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
    // Bone 0 holds vertices 0..2 (weight > 0), bone 1 (a quarter turn) 1..3:
    // bone 0 box x 0, y 0..2; bone 1 box x -3..-1, y 0.
    renderer.UpdateTransformInfo();
    ExpectNear(renderer.GetStoredAABB().GetMin(), Vector3f(-3, 0, 0), "min");
    ExpectNear(renderer.GetStoredAABB().GetMax(), Vector3f(0, 2, 0), "max");
    EXPECT_FALSE(renderer.IsAABBDirty());

    // Without update-when-offscreen the stored box stays however the bones move.
    Transform& bone1 = *renderer.GetBones()[1].Resolve();
    bone1.SetPosition(Vector3f(0, 10, 0));
    renderer.GetTransformPtr()->SetPosition(Vector3f(1, 0, 0));
    renderer.UpdateTransformInfo();
    ExpectNear(renderer.GetStoredAABB().GetMax(), Vector3f(0, 2, 0), "max");
    // The stored minimum x of -3 plus the root's move of 1 gives -2; bone 1's move to y = 10 has
    // no effect.
    ExpectNear(renderer.GetWorldAABB().GetMin(), Vector3f(-2, 0, 0), "moved with the root only");

    // With it, the world box is the bones' boxes where the bones are now.
    renderer.SetUpdateWhenOffscreen(true);
    renderer.UpdateTransformInfo();
    // Bone 1's box now lies at y = 10 with x from -3 to -1, and bone 0's is where it was, so
    // together they span (-3, 0, 0) to (0, 10, 0). Relative to the root at x = 1, the minimum x is
    // -4.
    ExpectNear(renderer.GetWorldAABB().GetMin(), Vector3f(-3, 0, 0), "min");
    ExpectNear(renderer.GetWorldAABB().GetMax(), Vector3f(0, 10, 0), "max");
    ExpectNear(renderer.GetLocalAABB().GetMin(), Vector3f(-4, 0, 0), "local bounds are root-relative");
}

TEST_F(SkinnedMeshRendererTest, SkinnedListFollowsVisibilityEnabledAndActivity)
{
    SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
    EXPECT_FALSE(renderer.IsInSkinnedList());
    renderer.BecameVisible();
    EXPECT_TRUE(renderer.IsInSkinnedList());
    renderer.SetEnabled(false);
    // The test checks the list after UpdateRenderer has applied the change of the enabled flag;
    // deactivating the object below takes the renderer off the list without that call.
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.IsInSkinnedList());
    renderer.SetEnabled(true);
    renderer.UpdateRenderer();
    // Back on the list without a second BecameVisible: the renderer kept its visible state while
    // it was disabled.
    EXPECT_TRUE(renderer.IsInSkinnedList());
    renderer.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer.IsInSkinnedList());
}

// The first argument of UpdateAllSkinnedMeshes picks the pass: 1 passes over renderers with cloth,
// 0 handles them. In the cloth pass the result goes to a CPU copy, whose address the host
// receives, and CopyClothVerticesToVBO later moves it to the skin buffer.
TEST_F(SkinnedMeshRendererTest, ClothRenderersAreSkinnedOnlyInTheClothPass)
{
    TestHost host;
    ScopedModuleRegistration<ISkinningHost> registered(host);
    SkinnedMeshRenderer& renderer = NewBonedRenderer(NewStripMesh());
    renderer.SetQuality(2);
    GameObject& clothObject = NewGameObject({}, "cloth");
    renderer.SetCloth(&clothObject);
    renderer.BecameVisible();
    renderer.SkinNow(kChannelMaskVertex);
    std::vector<SkinnedMeshRenderer*> processed;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &processed);
    EXPECT_TRUE(processed.empty());
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &processed);
    ASSERT_EQ(processed.size(), 1u);
    ASSERT_FALSE(renderer.GetCPUCopy().empty());
    EXPECT_EQ(host.clothVertices, renderer.GetCPUCopy().data());
    // Normals follow the three position floats, so they start 12 bytes in, and both share the
    // stride of 24.
    EXPECT_EQ(host.clothNormals, renderer.GetCPUCopy().data() + 12);
    EXPECT_EQ(host.clothStride, 24);
    // Positions relative to the root's position only: the last vertex turned.
    float last[3];
    // Vertex 3 starts at byte 72 of the copy, and its first three floats are the position.
    std::memcpy(last, renderer.GetCPUCopy().data() + 3 * 24, sizeof(last));
    EXPECT_NEAR(last[0], -3.0f, 1e-5f);
    // Takes the list filled by the cloth pass, so it has to come after that pass.
    SkinnedMeshRenderer::CopyClothVerticesToVBO(processed);
    EXPECT_NEAR(SkinnedStream(renderer)[18], -3.0f, 1e-5f);
}

TEST_F(SkinnedMeshRendererTest, SerializationRoundTrip)
{
    Mesh* mesh = NewStripMesh();
    AddBlendShapes(*mesh, 2);
    SkinnedMeshRenderer& renderer = NewBonedRenderer(mesh);
    renderer.SetQuality(2);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetBlendShapeWeight(1, 25.0f);
    Transform& root = NewBone("root", 0);
    renderer.SetRootBone(&root);
    // These values do not fit the strip's geometry on purpose: a box recalculated on loading would
    // differ from them, so the checks at the end show that the stored one was read.
    renderer.SetStoredAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    // Starts without a mesh or bones, so whatever matches afterwards came from the bytes.
    SkinnedMeshRenderer& copy = NewRenderer(nullptr);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(renderer, bytes, kIgnoreObjectLinks);
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes, kIgnoreObjectLinks));
    copy.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy.GetQuality(), 2);
    EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
    EXPECT_EQ(copy.GetCachedMesh(), mesh);
    ASSERT_EQ(copy.GetBones().size(), 2u);
    EXPECT_EQ(copy.GetBones()[1], renderer.GetBones()[1]);
    EXPECT_EQ(copy.GetRootBone(), &root);
    // Only weight 1 was ever set, but the array had grown to both channels, and both are stored.
    ASSERT_EQ(copy.GetBlendShapeWeights().size(), 2u);
    EXPECT_EQ(copy.GetBlendShapeWeight(1), 25.0f);
    EXPECT_EQ(copy.GetStoredAABB().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(copy.GetStoredAABB().m_Extent, Vector3f(4, 5, 6));
    EXPECT_FALSE(copy.IsAABBDirty());
}

TEST_F(SkinnedMeshRendererTest, BlendShapeCurvesBindByChannelName)
{
    BlendshapePropertyBinding* binding = BlendshapePropertyBinding::Get();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(GetAnimationBindingCache().GetCustomBinding(kBlendShapeBindingType), binding);
    Mesh* mesh = NewStripMesh();
    AddBlendShapes(*mesh, 3);
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);

    GenericBinding generic;
    // The part after the prefix is hashed into the attribute; Bind then looks for a channel with
    // that hash. "frown" is the second channel, so boundIndex becomes 1.
    ASSERT_TRUE(binding->MakeBinding("blendShape.frown", false, generic));
    GenericBoundCurve bound;
    bound.targetObject = &renderer;
    EXPECT_EQ(binding->Bind(&renderer, generic, bound), kBindFloatValue);
    EXPECT_EQ(bound.boundIndex, 1);
    binding->WriteFloat(bound, 60.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 60.0f);
    EXPECT_EQ(binding->ReadFloat(bound), 60.0f);

    EXPECT_TRUE(binding->MakeBinding("blendShape.", false, generic));
    EXPECT_EQ(generic.attribute, 0u) << "the empty name hashes to 0";
    GenericBinding other;
    EXPECT_FALSE(binding->MakeBinding("blendshape.frown", false, other)) << "the prefix is case-sensitive";
    EXPECT_FALSE(binding->MakeBinding("blendShape.frown", true, other)) << "no reference curves";
    // No channel has this hash, so binding has to fail and not fall back to some channel.
    other.attribute = ComputeCRC32("grin");
    EXPECT_EQ(binding->Bind(&renderer, other, bound), kBindFailed);

    const struct
    {
        const char* path;
        const char* attribute;
    } paths[] = {
        {"m_BlendShapeWeights.Array.data[2]", "blendShape.blink"},
        {"m_BlendShapeWeights.Array.data[3]", ""},
        {"m_BlendShapeWeights.Array.data[-1]", ""},
        {"m_BlendShapeWeights.Array.data[99999999999]", ""},
        {"m_Materials.Array.data[0]", ""},
    };
    for (const auto& p : paths)
        EXPECT_EQ(binding->PropertyPathToAttribute(&renderer, p.path), p.attribute) << p.path;
    // The same kind of path on an object that is not a skinned renderer gives no attribute.
    EXPECT_EQ(binding->PropertyPathToAttribute(mesh, "m_BlendShapeWeights.Array.data[0]"), "");
    // The path is built from the bound index alone: 4 is written out although the mesh has three
    // channels.
    bound.boundIndex = 4;
    EXPECT_EQ(binding->AttributeToPropertyPath(bound), "m_BlendShapeWeights.Array.data[4]");
}

TEST_F(SkinnedMeshRendererTest, TypeTreeDeclaresTheStoredFieldsAfterTheRenderers)
{
    SkinnedMeshRenderer& renderer = NewRenderer(nullptr);
    TypeTree tree;
    GenerateTypeTree(renderer, tree);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<std::string> fields;
    for (const auto& child : tree.m_Children)
        fields.push_back(child->m_Name + ":" + child->m_Type);
    // Compared with the end of the field list, so fields that come before these may change in
    // number. The order is part of the check, and the positions counted from the end further down
    // depend on it too.
    const std::vector<std::string> expected = {
        "m_Quality:int",  "m_UpdateWhenOffscreen:bool", "m_Mesh:PPtr<Mesh>",
        "m_Bones:vector", "m_BlendShapeWeights:vector", "m_RootBone:PPtr<Transform>",
        "m_AABB:AABB",    "m_DirtyAABB:bool",
    };
    // Has to stop the test here: with fewer fields, the iterator computed below would lie before
    // the start of the vector.
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - long(expected.size()), fields.end()), expected);
    // The bones are an array of transform references; the box is centre and extent.
    const TypeTree& bones = *tree.m_Children[fields.size() - 5];
    ASSERT_FALSE(bones.m_Children.empty());
    EXPECT_EQ(bones.m_Children[0]->m_Name, "Array");
    const TypeTree& box = *tree.m_Children[fields.size() - 2];
    ASSERT_EQ(box.m_Children.size(), 2u);
    EXPECT_EQ(box.m_Children[0]->m_Name, "m_Center");
    EXPECT_EQ(box.m_Children[1]->m_Name, "m_Extent");
}
