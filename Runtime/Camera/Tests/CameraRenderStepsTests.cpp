// What a camera render does around its render loop: the GUI layer after the
// scene, the "_Reflection" global, the shaders queued with errors, the grab
// textures going back to the pool, the view that immediate mesh draws look
// through, and the two eyes of a stereo render.

#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/GUI/GUIText.h"

#include <cmath>
#include <functional>

namespace
{
using CameraTests::CameraTest;

// Runs an action while the opaque objects draw.
class RenderStepProbe : public Renderable
{
public:
    // The tests' lambdas capture locals by reference, so they may run only while the test body
    // does. Tests that need nothing during the render leave this empty, and RenderRenderable then
    // skips the call, which would throw on an empty function.
    std::function<void()> action;
    void RenderRenderable(const CullResults&) override
    {
        if (action)
            action();
    }
};

// Exact comparison of all 16 elements, with no tolerance: it serves the checks that a saved matrix
// was put back, where the very same values must return.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.GetPtr()[i] != b.GetPtr()[i])
            return false;
    return true;
}

class CameraRenderStepsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Tintforge::Initialize();
        GetRenderManager().AddRenderable(&m_Probe, 2000);
    }
    void TearDown() override
    {
        // The render manager was given a pointer to a member of this fixture, so the probe is
        // taken out before the base tear-down destroys the manager.
        GetRenderManager().RemoveRenderable(&m_Probe);
        // Cleared here and not at the end of the stereo test, because a failed ASSERT leaves the
        // test body early.
        GetRenderManager().GetEnvironment().stereoscopic = false;
        CameraTest::TearDown();
    }

    void RenderOnce(Camera& camera, int flags)
    {
        GetRenderManager().SetCurrentCamera(&camera);
        CullResults results;
        camera.Cull(results);
        camera.Render(results, flags);
    }

    // The cast holds because CameraTest::SetUp installs a RecordingGfxDevice and no test of this
    // fixture replaces it.
    RecordingGfxDevice& Device() { return static_cast<RecordingGfxDevice&>(GetGfxDevice()); }

    RenderStepProbe m_Probe;
};

// The layer's drawing pass is the one place the element set takes its
// pending changes: an element in the set was drawn by the camera.
TEST_F(CameraRenderStepsTest, TheGUILayerDrawsAfterTheSceneUnlessTheFlagsOrTheLayerSayNot)
{
    // The second and third rows each change one thing from the first, the layer's switch or the
    // extra flag, so a failure points at the condition that was ignored.
    struct Case
    {
        int flags;
        bool layerEnabled;
        bool drawn;
    } cases[] = {
        {kRenderFlagSetRenderTarget, true, true},
        {kRenderFlagSetRenderTarget, false, false},
        {kRenderFlagSetRenderTarget | kRenderFlagDontSendMessages, true, false},
    };
    for (const Case& c : cases)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
        GameObject& go = camera.GetGameObject();
        std::string error;
        auto* layer = static_cast<GUILayer*>(AddComponent(go, ClassID(GUILayer), &error));
        ASSERT_NE(layer, nullptr) << error;
        layer->SetEnabled(c.layerEnabled);
        GameObject& label = NewGameObject("label");
        auto* text = static_cast<GUIText*>(AddComponent(label, ClassID(GUIText), &error));
        ASSERT_NE(text, nullptr) << error;
        // Adding the component must leave its entry pending; were it in the set already, the check
        // after the render would pass without any drawing.
        const bool applied = GetGUIElementSet().GetElements().count(text->GetInstanceID()) != 0;
        ASSERT_FALSE(applied) << "the set changed before any drawing pass";

        RenderOnce(camera, c.flags);
        EXPECT_EQ(c.drawn, GetGUIElementSet().GetElements().count(text->GetInstanceID()) != 0)
            << "flags " << c.flags << ", layer enabled " << c.layerEnabled;
        // Both objects are still in the tracked list, but tear-down looks them up by instance ID
        // and passes over those already gone.
        DestroyObjectWithChecks(&label);
        DestroyObjectWithChecks(&go);
        // A row that draws nothing leaves its changes pending; applying them here keeps them out
        // of the next row.
        GetGUIElementSet().ApplyPendingChanges();
    }
}

TEST_F(CameraRenderStepsTest, ShadersQueuedWithErrorsAreHandledWhenTheCameraHasRendered)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    // Stays -1 if the probe never runs, which the check for 1 below then reports.
    int queuedDuringRender = -1;
    m_Probe.action = [&]
    {
        Shader::QueueShaderWithErrors(nullptr);
        queuedDuringRender = Shader::GetQueuedShaderWithErrorsCount();
    };
    RenderOnce(camera, kRenderFlagSetRenderTarget);
    EXPECT_EQ(1, queuedDuringRender);
    EXPECT_EQ(0, Shader::GetQueuedShaderWithErrorsCount()) << "the queue waits for the end of the frame";
}

TEST_F(CameraRenderStepsTest, ReflectionIsTheCameraRotationWithYMirrored)
{
    // The position is not the origin, so a translation that slipped into the matrix would show in
    // its last column.
    Camera& camera = NewCamera(Vector3f(3, 4, 5), 5.0f);
    Transform& transform = camera.GetGameObject().GetTransform();
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    RenderOnce(camera, kRenderFlagSetRenderTarget);
    uint32_t length = 0;
    const float* reflection =
        Tintforge::GlobalPropertySheet->FindFloatBlock(FastPropertyName("_Reflection").index, &length);
    ASSERT_NE(reflection, nullptr);
    ASSERT_EQ(16u, length);
    const Matrix4x4f rotation = QuaternionToMatrix4x4(transform.GetRotation());
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            // The last column must be (0, 0, 0, 1) whatever the camera's position, and only column
            // 1 changes sign. Turning about y leaves that column at (0, 1, 0), so index 1 * 4 + 1
            // = 5 of the column-major block is expected to be -1.
            float expected = column == 3 ? (row == 3 ? 1.0f : 0.0f) : rotation.Get(row, column);
            if (column == 1)
                expected = -expected;
            EXPECT_NEAR(expected, reflection[column * 4 + row], 1e-6f) << "row " << row << ", column " << column;
        }
}

// A named grab grabs once per camera render and its texture is back in the
// pool when the render ends, so the next render grabs what it has drawn.
TEST_F(CameraRenderStepsTest, NamedGrabTexturesGoBackToThePoolAfterEachRender)
{
    CameraTests::EnableCameraGrabPasses();
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f);
    const int name = FastPropertyName("_Behind").index;
    int grabsInRender = -1;
    size_t inUse = 0;
    m_Probe.action = [&]
    {
        // Two grabs of one name: the second has to reuse the texture of the first, so one device
        // call and one texture in use are expected.
        Tintforge::ApplyGrabPass(name);
        Tintforge::ApplyGrabPass(name);
        grabsInRender = Device().CountCalls("GrabIntoRenderTexture");
        inUse = GetTemporaryRenderTextures()->GetInUseCount();
    };
    // The second pass shows that the name was released: the calls are cleared each time, so a grab
    // kept from render 0 would make render 1 count none.
    for (int render = 0; render < 2; ++render)
    {
        Device().ClearCalls();
        RenderOnce(camera, kRenderFlagSetRenderTarget);
        EXPECT_EQ(1, grabsInRender) << "render " << render << ": a named grab grabs once per render";
        EXPECT_EQ(1u, inUse);
        EXPECT_EQ(0, Tintforge::GetNamedGrabCount()) << "render " << render;
        EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "the grab texture stayed out of the pool";
    }
    Tintforge::TexEnv* slot = Tintforge::GlobalPropertySheet->FindTexEnv(name);
    ASSERT_NE(slot, nullptr) << "the grab is not bound to its property";
    EXPECT_EQ(kTexGenEyeLinear, slot->GetTexGen()) << "the grab projects screen positions";
    CameraTests::DisableCameraGrabPasses();
}

TEST_F(CameraRenderStepsTest, ImmediateMeshDrawsLookThroughTheCurrentCameraAndRestoreTheMatrices)
{
    Camera& camera = NewCamera(Vector3f(1, 2, -10), 5.0f);
    GetRenderManager().SetCurrentCamera(&camera);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f view, world;
    // Unlike the camera's own view, so looking through the camera and restoring the device's view
    // cannot be mistaken for each other.
    view.SetTranslate(Vector3f(7, 8, 9));
    world.SetTranslate(Vector3f(-1, -2, -3));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    Matrix4x4f drawn;
    drawn.SetTranslate(Vector3f(0.5f, 0, 0));
    // Drops the SetViewMatrix call made above, leaving the draw's own two: one to the camera's
    // view and one back.
    Device().ClearCalls();
    VertexChannelBindings channels;
    DrawMeshWithMatrix(channels, QuadMesh(), drawn, -1, kNoScaleTransform);

    // A second recorder turns the expected call into text, so the test does not depend on how
    // calls are written out.
    RecordingGfxDevice expected;
    expected.SetViewMatrix(camera.GetWorldToCameraMatrix());
    const std::vector<std::string> views = Device().GetCallsNamed("SetViewMatrix");
    ASSERT_EQ(2u, views.size());
    EXPECT_EQ(expected.GetCalls().back(), views[0]) << "the draw did not look through the camera";
    EXPECT_TRUE(SameMatrix(view, device.GetViewMatrix())) << "the view was not restored";
    EXPECT_TRUE(SameMatrix(world, device.GetWorldMatrix())) << "the world matrix was not restored";
}

// Each eye renders with the view moved by half the separation and the
// projection skewed towards the convergence distance; afterwards the camera
// has its own matrices back.
TEST_F(CameraRenderStepsTest, AStereoCameraRendersEachEyeAndPutsItsMatricesBack)
{
    // Size 0 leaves the camera in perspective, which the field of view in the skew below relies
    // on.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 0.0f);
    GetRenderManager().GetEnvironment().stereoscopic = true;
    ASSERT_TRUE(camera.IsStereoEnabled());
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    std::vector<Matrix4x4f> views, projections;
    m_Probe.action = [&]
    {
        views.push_back(camera.GetWorldToCameraMatrix());
        projections.push_back(camera.GetProjectionMatrix());
    };
    GetRenderManager().RenderCameras();

    ASSERT_EQ(2u, views.size()) << "not one render per eye";
    const Camera::StereoParameters stereo = camera.GetStereoParameters();
    // Half the separation, scaled from the convergence distance to the near plane, over half the
    // near plane's width. With separation 0.2, convergence 10, a field of view of 90 degrees and
    // aspect 1, this is -(0.1 / 10) / 1 = -0.01; the near distance cancels out.
    const float skew = -(stereo.separation * 0.5f * stereo.nearPlane / stereo.convergence) /
                       (stereo.nearPlane * std::tan(stereo.fieldOfView * 0.5f * 3.14159265f / 180.0f) * stereo.aspect);
    for (int eye = 0; eye < 2; ++eye)
    {
        // Eye 0 gives -1 and eye 1 gives +1, so with a separation of 0.2 the view's x translation
        // is expected 0.1 lower for the first render and 0.1 higher for the second.
        const float side = float(2 * eye - 1);
        EXPECT_NEAR(view.Get(0, 3) + side * 0.5f * stereo.separation, views[size_t(eye)].Get(0, 3), 1e-6f)
            << "eye " << eye;
        EXPECT_NEAR(projection.Get(0, 2) + side * skew, projections[size_t(eye)].Get(0, 2), 1e-6f) << "eye " << eye;
        EXPECT_EQ(view.Get(1, 3), views[size_t(eye)].Get(1, 3));
    }
    EXPECT_TRUE(SameMatrix(view, camera.GetWorldToCameraMatrix())) << "the view was not put back";
    EXPECT_TRUE(SameMatrix(projection, camera.GetProjectionMatrix())) << "the projection was not put back";
    // Equal matrices are not enough: a view put back as an explicit override would pass the
    // comparisons above, yet stay fixed when the transform moves.
    EXPECT_TRUE(camera.IsImplicitWorldToCamera()) << "the camera no longer follows its transform";
}
} // namespace
