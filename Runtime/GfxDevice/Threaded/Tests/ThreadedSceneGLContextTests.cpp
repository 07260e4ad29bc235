#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/CPUSkinning.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/SpriteIntermediateRenderer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

// A camera frame of a skinned mesh, a static batch, a dynamic batch of
// meshes and a batch of sprites, drawn by the device directly and then
// through the threaded client with its worker thread in front of the same
// device: the pixels are the same, and the worker ran the skinning and
// batching commands itself (the frame's command dump is printed).
namespace ThreadedSceneGLContextTests
{
using namespace CameraTests;

const char* kVertexColorShader = "Shader \"Test/VertexColor\" { SubShader { Tags { \"Queue\"=\"Geometry\" }"
                                 " Pass { ZWrite Off Cull Off"
                                 " BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }";

class ThreadedSceneTest : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        InstallCPUSkinning();
        // The worker's skins run on job threads, as in the player.
        CreateJobScheduler();
    }
    void TearDown() override
    {
        DestroyJobScheduler();
        SetSkinMeshKernel(nullptr);
        GLES2CameraTest::TearDown();
    }

    Mesh& NewMesh()
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Track(*mesh);
        return *mesh;
    }

    // One world unit per pixel; pixel = world + 64. A red ribbon 10 wide
    // from y -50 to 10 whose top follows a bone moved 20 to the right (its
    // middle row half-way), two green quads statically batched, three blue
    // quads dynamically batched, two tinted sprites batched.
    void BuildScene()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        Shader& opaque = NewShader(kOpaqueShader);

        Mesh& ribbon = NewMesh();
        const Vector3f ribbonPositions[6] = {{-50, -50, 0}, {-40, -50, 0}, {-50, -20, 0},
                                             {-40, -20, 0}, {-50, 10, 0},  {-40, 10, 0}};
        ribbon.SetVertices(ribbonPositions, 6);
        BoneInfluence influences[6];
        const float toSecond[3] = {0.0f, 0.5f, 1.0f};
        for (int i = 0; i < 6; ++i)
        {
            influences[i].weight[0] = 1.0f - toSecond[i / 2];
            influences[i].weight[1] = toSecond[i / 2];
            influences[i].boneIndex[0] = 0;
            influences[i].boneIndex[1] = 1;
        }
        ribbon.SetBoneWeights(influences, 6);
        const int32_t ribbonTriangles[12] = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
        ribbon.SetIndices(ribbonTriangles, 12, 0, kPrimitiveTriangles);
        const Matrix4x4f bindPoses[2];
        ribbon.SetBindposes(bindPoses, 2);
        ribbon.RecalculateBounds();
        GameObject& skinned = NewGameObject("skinned");
        std::string error;
        auto* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(skinned, ClassID(SkinnedMeshRenderer), &error));
        ASSERT_NE(renderer, nullptr) << error;
        renderer->SetMesh(&ribbon);
        renderer->SetQuality(2);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(NewMaterial(opaque, ColorRGBAf(1, 0, 0, 1)).GetInstanceID(), 0);
        GameObject& rest = NewGameObject("bone0");
        GameObject& moved = NewGameObject("bone1");
        moved.GetTransform().SetPosition(Vector3f(20, 0, 0));
        renderer->SetBones({PPtr<Transform>(&rest.GetTransform()), PPtr<Transform>(&moved.GetTransform())});

        // Both quads in one mesh, in world space: the renderers draw its two
        // sub-meshes as one static batch.
        Mesh& combined = NewMesh();
        const Vector3f quads[8] = {{10, -50, 0}, {30, -50, 0}, {30, -30, 0}, {10, -30, 0},
                                   {35, -50, 0}, {55, -50, 0}, {55, -30, 0}, {35, -30, 0}};
        combined.SetVertices(quads, 8);
        combined.SetSubMeshCount(2, false);
        const int32_t first[6] = {0, 1, 2, 0, 2, 3};
        const int32_t second[6] = {4, 5, 6, 4, 6, 7};
        combined.SetIndices(first, 6, 0, kPrimitiveTriangles);
        combined.SetIndices(second, 6, 1, kPrimitiveTriangles);
        combined.RecalculateBounds();
        Orvex::Material& green = NewMaterial(opaque, ColorRGBAf(0, 1, 0, 1));
        for (uint32_t sub = 0; sub < 2; ++sub)
        {
            GameObject& go = NewGameObject(sub == 0 ? "static0" : "static1");
            auto* filter = static_cast<MeshFilter*>(AddComponent(go, ClassID(MeshFilter), &error));
            ASSERT_NE(filter, nullptr) << error;
            filter->SetSharedMesh(PPtr<Mesh>(&combined));
            auto* quad = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
            ASSERT_NE(quad, nullptr) << error;
            quad->SetMaterialCount(1);
            quad->SetMaterialInstanceID(green.GetInstanceID(), 0);
            quad->SetSubsetIndex(0, sub);
        }

        Orvex::Material& blue = NewMaterial(opaque, ColorRGBAf(0, 0, 1, 1));
        for (float x : {10.0f, 25.0f, 40.0f})
            NewFlatQuad(Vector3f(x, 10, 0), 10, blue, "dynamic");
        Renderer::UpdateQueuedRenderers();
        m_SpriteMaterial = &NewMaterial(NewShader(kVertexColorShader), ColorRGBAf(1, 1, 1, 1));
        m_Sprite =
            static_cast<Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
        m_Sprite->m_Rect = Rectf(0, 0, 100, 100);
        SpriteRenderData& data = m_Sprite->GetRenderData();
        data.vertices = {{{-0.5f, -0.5f, 0}, {0, 0}},
                         {{0.5f, -0.5f, 0}, {1, 0}},
                         {{0.5f, 0.5f, 0}, {1, 1}},
                         {{-0.5f, 0.5f, 0}, {0, 1}}};
        data.indices = {0, 1, 2, 0, 2, 3};
        Track(*m_Sprite);
    }

    // The sprites are one-frame renderers: queued again before each frame.
    void RenderFrame()
    {
        for (const auto& [x, tint] :
             {std::pair{-40.0f, ColorRGBAf(1, 1, 0, 1)}, std::pair{-10.0f, ColorRGBAf(1, 0, 1, 1)}})
        {
            Matrix4x4f square;
            square.SetScale(Vector3f(16, 16, 1));
            square.SetPosition(Vector3f(x, 40, 0));
            ASSERT_NE(nullptr, CreateSpriteIntermediateRenderer(
                                   square, m_Sprite, tint, m_SpriteMaterial->GetInstanceID(), 0, true, true, nullptr));
        }
        GetRenderManager().RenderCameras();
    }

    // Destroys what the scene made while the device that drew it is current:
    // mesh buffers belong to the device they were made through.
    void DestroyScene()
    {
        DestroyTracked();
        Renderer::UpdateQueuedRenderers();
    }

    static std::vector<uint8_t> ReadFrame(GfxDevice& device)
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    static RGB PixelOf(const std::vector<uint8_t>& frame, int worldX, int worldY)
    {
        const size_t at = (size_t(worldY + 64) * kSize + size_t(worldX + 64)) * 4;
        return RGB{frame[at], frame[at + 1], frame[at + 2]};
    }

    void RunFrameDirectAndThreaded()
    {
        BuildScene();
        RenderFrame();
        const std::vector<uint8_t> direct = ReadFrame(*m_Device);
        DestroyScene();

        struct
        {
            int x, y;
            RGB expected;
            const char* what;
        } const samples[] = {
            {-45, -45, {255, 0, 0}, "the ribbon's foot, where the resting bone holds it"},
            {-25, 5, {255, 0, 0}, "the ribbon's top, moved with the second bone"},
            {-45, 5, {0, 0, 0}, "where the top would be unskinned"},
            {20, -40, {0, 255, 0}, "first statically batched quad"},
            {45, -40, {0, 255, 0}, "second statically batched quad"},
            {32, -40, {0, 0, 0}, "between the batched quads"},
            {10, 10, {0, 0, 255}, "first dynamically batched quad"},
            {40, 10, {0, 0, 255}, "last dynamically batched quad"},
            {-40, 40, {255, 255, 0}, "yellow sprite"},
            {-10, 40, {255, 0, 255}, "magenta sprite"},
            {-25, 40, {0, 0, 0}, "between the sprites"},
        };
        for (const auto& s : samples)
            EXPECT_RGB_NEAR(s.expected, PixelOf(direct, s.x, s.y), std::string("direct: ") + s.what);

        // The same device behind the client: its worker thread takes the
        // context, the frame's calls go through the ring.
        m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        std::vector<int32_t> log;
        std::vector<uint8_t> threaded;
        {
            GfxDeviceClient client(true, *m_Device);
            ASSERT_TRUE(client.HasWorkerThread());
            SetGfxDevice(&client);
            SetRealGfxDevice(m_Device);
            client.GetWorker().SetCommandLog(&log);
            BuildScene();
            RenderFrame();
            threaded = ReadFrame(client);
            DestroyScene();
            client.FinishRendering();
            client.GetWorker().SetCommandLog(nullptr);
            EXPECT_FALSE(client.GetWorker().StoppedOnError());
            SetRealGfxDevice(nullptr);
            SetGfxDevice(m_Device);
        }
        ASSERT_EQ(threaded.size(), direct.size());
        size_t differing = 0;
        for (size_t i = 0; i < direct.size(); ++i)
            differing += threaded[i] != direct[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "bytes of the threaded frame that differ from the direct frame";

        // The dump: every command the worker ran, with its count, in id order.
        std::map<int32_t, int> counts;
        for (int32_t id : log)
            ++counts[id];
        std::printf("Threaded frame: %zu commands\n", log.size());
        for (const auto& [id, count] : counts)
        {
            const char* name = GetGfxCommandName(id);
            std::printf("  %d %-28s x%d\n", id, name != nullptr ? name : "?", count);
        }
        for (int32_t id = kGfxCmd_BeginSkinning; id <= kGfxCmd_EndDynamicBatching; ++id)
            EXPECT_GT(counts[id], 0) << GetGfxCommandName(id) << " did not reach the worker";
        // Batches and skins were made on the worker: no chunk or custom
        // indices travelled for them.
        EXPECT_EQ(counts[kGfxCmd_DynVBO_ReleaseChunk], 0);
        EXPECT_EQ(counts[kGfxCmd_VBO_DrawCustomIndexed], 0);
        EXPECT_EQ(counts[kGfxCmd_VBO_UnmapVertexStream], 0);
    }

    Orvex::Material* m_SpriteMaterial = nullptr;
    Sprite* m_Sprite = nullptr;
};

using GLES2ThreadedScene = ThreadedSceneTest;

class ThreadedSceneGLES3 : public ThreadedSceneTest
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

TEST_F(GLES2ThreadedScene, SkinnedAndBatchedFrameMatchesTheDirectDevice)
{
    RunFrameDirectAndThreaded();
}

TEST_F(ThreadedSceneGLES3, SkinnedAndBatchedFrameMatchesTheDirectDevice)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    RunFrameDirectAndThreaded();
}
} // namespace ThreadedSceneGLContextTests
