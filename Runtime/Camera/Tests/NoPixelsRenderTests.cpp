// Cameras on a device that keeps no pixels: the render loop hands it no
// draws, yet everything the frame tells scripts and leaves behind is as with
// the draws; a device that keeps pixels is drawn to as ever.

#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using CameraTests::CameraTest;
using CameraTests::Log;

template <class Device>
class DrawCounting : public Device
{
public:
    int draws = 0;
    void BeforeDrawCall(bool immediateMode) override
    {
        ++draws;
        Device::BeforeDrawCall(immediateMode);
    }
};

// Logs its queue each time the loop reaches it.
class QueueProbe : public Renderable
{
public:
    explicit QueueProbe(int queue)
        : m_Queue(queue)
    {
    }
    void RenderRenderable(const CullResults&) override { Log().push_back("queue " + std::to_string(m_Queue)); }

private:
    int m_Queue;
};

// What two frames showed and left behind.
struct FrameRecord
{
    std::vector<std::string> messages;
    std::vector<std::string> visible;
    int draws = 0;
    size_t meshesAfterFirstFrame = 0;
};

size_t MeshCount()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfClass(ClassID(Mesh), &meshes, false);
    return meshes.size();
}

class NoPixelsRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Tintforge::Initialize();
        GetRenderManager().AddRenderable(&m_Opaque, 2000);
        GetRenderManager().AddRenderable(&m_Transparent, 3000);
    }
    void TearDown() override
    {
        GetRenderManager().RemoveRenderable(&m_Opaque);
        GetRenderManager().RemoveRenderable(&m_Transparent);
        CameraTest::TearDown();
    }

    void AddRecorder(Component& component)
    {
        std::string error;
        EXPECT_NE(AddComponent(component.GetGameObject(), CameraTests::MessageRecorder::kClassID, &error), nullptr)
            << error;
    }

    MeshRenderer& NewDrawnQuad(const Vector3f& centre, const char* name, Orvex::Material& material)
    {
        MeshRenderer& quad = NewQuad(centre, 1.0f, name);
        quad.SetMaterialCount(1);
        quad.SetMaterialInstanceID(material.GetInstanceID(), 0);
        AddRecorder(quad);
        return quad;
    }

    // A camera, a quad in view, one stretched (its draw makes a scaled copy
    // of the mesh), one out of view that moves in while the first leaves.
    FrameRecord PlayTwoFrames(GfxDevice* device, const std::function<int()>& draws,
                              const char* shaderText = "Shader \"Test/NoPixels\" { SubShader { Pass { } } }")
    {
        DestroyTracked();
        UseDevice(device);
        Log().clear();
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
        AddRecorder(camera);
        Orvex::Material& material = NewShaderMaterial(shaderText);
        MeshRenderer& seen = NewDrawnQuad(Vector3f(0, 0, 0), "seen", material);
        MeshRenderer& stretched = NewDrawnQuad(Vector3f(2, 0, 0), "stretched", material);
        stretched.GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 2, 1));
        MeshRenderer& away = NewDrawnQuad(Vector3f(50, 0, 0), "away", material);
        Renderer::UpdateQueuedRenderers();
        const size_t meshesBefore = MeshCount();

        FrameRecord record;
        GetRenderManager().RenderCameras();
        GetSceneCullingState().NotifyBecameInvisible();
        record.meshesAfterFirstFrame = MeshCount() - meshesBefore;
        seen.GetGameObject().GetTransform().SetPosition(Vector3f(-50, 0, 0));
        away.GetGameObject().GetTransform().SetPosition(Vector3f(0, 2, 0));
        GetRenderManager().RenderCameras();
        GetSceneCullingState().NotifyBecameInvisible();

        record.messages = Log();
        record.visible = VisibleNames(camera);
        record.draws = draws();
        return record;
    }

    QueueProbe m_Opaque{2000};
    QueueProbe m_Transparent{3000};
};

TEST_F(NoPixelsRenderTest, OnlyTheNullDeviceKeepsNoPixels)
{
    NullGfxDevice null;
    EXPECT_FALSE(null.KeepsPixels());
    RecordingGfxDevice recording;
    EXPECT_TRUE(recording.KeepsPixels()) << "tests read the recording device's draws";
    null.SetKeepsPixels(true);
    EXPECT_TRUE(null.KeepsPixels());
}

// The frames send the same messages in the same order, reach the queue hooks
// at the same places and leave the same renderers visible and the same
// meshes made, whether the device is drawn to or not.
TEST_F(NoPixelsRenderTest, AFrameOnTheNullDeviceDrawsNothingYetTellsScriptsWhatADrawnFrameTells)
{
    auto* drawing = new DrawCounting<NullGfxDevice>();
    drawing->SetKeepsPixels(true);
    const FrameRecord drawn = PlayTwoFrames(drawing, [drawing] { return drawing->draws; });
    ASSERT_GT(drawn.draws, 0) << "the reference frames drew nothing";
    ASSERT_EQ(drawn.meshesAfterFirstFrame, 1u) << "the stretched quad's draw made no scaled copy";
    const std::vector<std::string> expected = {
        "cam:OnPreCull",           "stretched:OnBecameVisible", "seen:OnBecameVisible", "stretched:OnWillRenderObject",
        "seen:OnWillRenderObject", "cam:OnPreRender",           "queue 2000",           "queue 3000",
        "cam:OnPostRender",
    };
    ASSERT_GE(drawn.messages.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(drawn.messages.begin(), drawn.messages.begin() + long(expected.size())),
              expected);

    auto* skipping = new DrawCounting<NullGfxDevice>();
    const FrameRecord skipped = PlayTwoFrames(skipping, [skipping] { return skipping->draws; });
    EXPECT_EQ(skipped.draws, 0) << "the null device was drawn to";
    EXPECT_EQ(skipped.messages, drawn.messages);
    EXPECT_EQ(skipped.visible, drawn.visible);
    EXPECT_EQ(skipped.meshesAfterFirstFrame, drawn.meshesAfterFirstFrame);
}

// Many materials, half of whose shaders reach no forward pass, each on two
// stretched quads of their own scales: a skipped frame makes the scaled
// copies of exactly the quads a drawn frame draws, whichever renderer meets a
// material first.
TEST_F(NoPixelsRenderTest, ASkippedFrameMakesTheScaledCopiesOfTheQuadsADrawnFrameDraws)
{
    const auto copiesMade = [this](GfxDevice* device)
    {
        DestroyTracked();
        UseDevice(device);
        NewCamera(Vector3f(0, 0, -10), 5.0f, "cam");
        const size_t meshesBefore = MeshCount();
        // More materials than a small table of answers holds, drawing and
        // not drawing in turn, so that some share its slots.
        for (int k = 0; k < 48; ++k)
        {
            Orvex::Material& material =
                NewShaderMaterial(k % 2 == 0 ? "Shader \"Test/NoPixelsDraws\" { SubShader { Pass { } } }"
                                             : "Shader \"Test/NoPixelsNoForward\" { SubShader { Pass { Tags { "
                                               "\"LightMode\"=\"PrePassBase\" } } } }");
            for (int copy = 0; copy < 2; ++copy)
            {
                const std::string name = "q" + std::to_string(k) + "." + std::to_string(copy);
                MeshRenderer& quad =
                    NewDrawnQuad(Vector3f(float(k % 8) - 4.0f, float(k / 8) - 3.0f, 0), name.c_str(), material);
                quad.GetGameObject().GetTransform().SetLocalScale(
                    Vector3f(0.5f, 0.5f + 0.01f * float(k), 0.5f + 0.5f * float(copy)));
            }
        }
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().RenderCameras();
        GetSceneCullingState().NotifyBecameInvisible();
        return MeshCount() - meshesBefore;
    };
    auto* drawing = new DrawCounting<NullGfxDevice>();
    drawing->SetKeepsPixels(true);
    const size_t drawn = copiesMade(drawing);
    ASSERT_EQ(drawn, 48u) << "each drawing material's two quads make a copy each, the others none";
    EXPECT_EQ(copiesMade(new DrawCounting<NullGfxDevice>()), drawn);
}

// A device whose draws are read is drawn to; so is the null device when only
// the draws can tell what they do (a grab pass fills a pooled texture).
TEST_F(NoPixelsRenderTest, DevicesThatKeepPixelsAndFramesOnlyDrawingCanPlayAreDrawn)
{
    auto* recording = new RecordingGfxDevice();
    const FrameRecord recorded = PlayTwoFrames(recording, [recording] { return recording->CountCalls("DrawVBO"); });
    EXPECT_GT(recorded.draws, 0) << "the recording device was not drawn to";

    CameraTests::EnableCameraGrabPasses();
    auto* null = new DrawCounting<NullGfxDevice>();
    const FrameRecord grabbed = PlayTwoFrames(
        null, [null] { return null->draws; },
        "Shader \"Test/NoPixelsGrab\" { SubShader { GrabPass { \"_Behind\" } Pass { } } }");
    EXPECT_GT(grabbed.draws, 0) << "a frame with a grab pass was not drawn";
    EXPECT_EQ(grabbed.messages, recorded.messages);
    DestroyTracked();
    CameraTests::DisableCameraGrabPasses();
}
} // namespace
