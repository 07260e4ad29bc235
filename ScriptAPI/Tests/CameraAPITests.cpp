#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace CameraAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Vector3;
using ScriptCamera = OrvexEngine::Camera;

namespace CameraTesting
{
// What a click-to-move behaviour does: the world point under a screen
// position at the player's depth, marked with a gizmo line.
class ClickTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ClickTarget, OrvexEngine::MonoBehaviour)
public:
    Vector3 Target(float screenX, float screenY, float depth)
    {
        SR::Ref<ScriptCamera> camera = ScriptCamera::get_main();
        if (!OrvexEngine::Object::op_Implicit(camera))
            return Vector3(-1, -1, -1);
        const Vector3 target = camera->ScreenToWorldPoint(Vector3(screenX, screenY, depth));
        OrvexEngine::Gizmos::set_color(OrvexEngine::Color(1, 0, 0, 1));
        OrvexEngine::Gizmos::DrawLine(Vector3(0, 0, 0), target);
        OrvexEngine::Gizmos::DrawWireCube(target, Vector3(1, 1, 1));
        return target;
    }
};
} // namespace CameraTesting

ORVEX_SCRIPT_CLASS(CameraTesting::ClickTarget, "Assembly-CSharp.dll", "", "ScriptAPIClickTarget") {}

namespace
{
std::string CameraAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

::testing::AssertionResult CameraAPITestsNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f)
{
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.z - actual.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class CameraAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (GameObject* go = dynamic_pptr_cast<GameObject>(FindObjectByInstanceID(*it)))
                DestroyObjectWithChecks(go);
    }

    GameObject& NewGameObject(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }
    // At the position, looking along +z.
    ::Camera& NewCamera(const char* name, const Vector3f& position, float orthographicSize, bool tagged)
    {
        GameObject& go = NewGameObject(name);
        go.GetTransform().SetPosition(position);
        std::string error;
        auto* camera = static_cast<::Camera*>(AddComponent(go, ClassID(Camera), &error));
        EXPECT_NE(nullptr, camera) << error;
        if (orthographicSize > 0.0f)
        {
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(orthographicSize);
        }
        if (tagged)
            go.SetTag(kMainCameraTag);
        return *camera;
    }
    static SR::Ref<ScriptCamera> Script(::Camera& camera)
    {
        return SR::As<ScriptCamera>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&camera)));
    }
    template <class Script>
    SR::Ref<Script> AddScript(GameObject& go)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&Script::StaticClass());
        go.AddComponentInternal(behaviour);
        return SR::Ref<Script>(static_cast<Script*>(behaviour->GetInstance()));
    }

    std::vector<int> m_Objects;
};
} // namespace

TEST_F(CameraAPITest, OrthographicConversionsRoundTripThroughTheScreen)
{
    SR::Ref<ScriptCamera> camera = Script(NewCamera("ortho", Vector3f(0, 0, 0), 5.0f, true));
    ASSERT_TRUE(camera);
    const OrvexEngine::Rect rect = camera->get_pixelRect();
    EXPECT_FLOAT_EQ(100.0f, rect.m_Width);
    EXPECT_FLOAT_EQ(100.0f, rect.m_Height);
    EXPECT_FLOAT_EQ(100.0f, camera->get_pixelWidth());

    EXPECT_TRUE(CameraAPITestsNear(Vector3(50, 50, 10), camera->WorldToScreenPoint(Vector3(0, 0, 10))));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(0, 0, 10), camera->ScreenToWorldPoint(Vector3(50, 50, 10))));
    // 5 units up is the top edge; 2.5 right is three quarters across.
    EXPECT_TRUE(CameraAPITestsNear(Vector3(75, 100, 4), camera->WorldToScreenPoint(Vector3(2.5f, 5, 4))));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(-5, 5, 2), camera->ScreenToWorldPoint(Vector3(0, 100, 2))));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(1, 1, 7), camera->ScreenToViewportPoint(Vector3(100, 100, 7))));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(0.25f, 0.5f, 0), camera->ScreenToViewportPoint(Vector3(25, 50, 0))));

    // An orthographic ray starts on the near plane and looks straight ahead.
    const OrvexEngine::Ray ray = camera->ScreenPointToRay(Vector3(50, 100, 0));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(0, 5, camera->get_nearClipPlane()), ray.m_Origin));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(0, 0, 1), ray.m_Direction));

    // The script sees the main camera and the point under the click.
    GameObject& player = NewGameObject("player");
    SR::Ref<CameraTesting::ClickTarget> click = AddScript<CameraTesting::ClickTarget>(player);
    EXPECT_TRUE(CameraAPITestsNear(Vector3(2.5f, -2.5f, 3), click->Target(75, 25, 3)));
}

TEST_F(CameraAPITest, PerspectiveConversions)
{
    ::Camera& native = NewCamera("eye", Vector3f(1, 2, -10), 0.0f, false);
    SR::Ref<ScriptCamera> camera = Script(native);
    EXPECT_TRUE(CameraAPITestsNear(Vector3(0, 0, 0), camera->WorldToScreenPoint(Vector3(1, 2, -10))))
        << "the camera's own position";
    EXPECT_TRUE(CameraAPITestsNear(Vector3(50, 50, 5), camera->WorldToScreenPoint(Vector3(1, 2, -5))));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(1, 2, 10), camera->ScreenToWorldPoint(Vector3(50, 50, 20)), 1e-3f));
    const Vector3 corner = camera->ScreenToWorldPoint(Vector3(100, 100, 8));
    EXPECT_TRUE(CameraAPITestsNear(Vector3(100, 100, 8), camera->WorldToScreenPoint(corner), 1e-2f));

    const OrvexEngine::Ray ray = camera->ScreenPointToRay(Vector3(100, 50, 0));
    EXPECT_NEAR(-10.0f + native.GetNear(), ray.m_Origin.z, 1e-4f) << "the ray starts on the near plane";
    EXPECT_NEAR(1.0f, ray.m_Direction.get_magnitude(), 1e-5f);
    EXPECT_GT(ray.m_Direction.x, 0.0f);
    EXPECT_NEAR(0.0f, ray.m_Direction.y, 1e-5f);
}

TEST_F(CameraAPITest, PropertiesReadAndWriteTheNativeCamera)
{
    ::Camera& native = NewCamera("props", Vector3f(0, 0, 0), 0.0f, false);
    native.SetNear(0.5f);
    native.SetFar(300.0f);
    native.SetDepth(-2.0f);
    native.SetCullingMask(0x80000001u);
    native.SetClearFlags(3);
    SR::Ref<ScriptCamera> camera = Script(native);
    EXPECT_FLOAT_EQ(0.5f, camera->get_nearClipPlane());
    EXPECT_FLOAT_EQ(300.0f, camera->get_farClipPlane());
    EXPECT_FLOAT_EQ(-2.0f, camera->get_depth());
    EXPECT_EQ(int32_t(0x80000001u), camera->get_cullingMask());
    EXPECT_EQ(-1, camera->get_eventMask());
    EXPECT_EQ(OrvexEngine::CameraClearFlags::Depth, camera->get_clearFlags());
    EXPECT_FALSE(camera->get_targetTexture());

    camera->set_orthographic(true);
    camera->set_orthographicSize(2.0f);
    EXPECT_TRUE(native.GetOrthographic());
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_FLOAT_EQ(2.0f, camera->get_orthographicSize());
    // The projection follows the new size: 2 units up is now the top edge.
    EXPECT_TRUE(CameraAPITestsNear(Vector3(50, 100, 1), camera->WorldToScreenPoint(Vector3(0, 2, 1))));
    camera->set_aspect(2.0f);
    EXPECT_FLOAT_EQ(2.0f, camera->get_aspect());
    EXPECT_TRUE(CameraAPITestsNear(Vector3(100, 50, 1), camera->WorldToScreenPoint(Vector3(4, 0, 1))));

    // A quarter viewport: the pixel rectangle and the conversions follow it.
    native.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    const OrvexEngine::Rect rect = camera->get_pixelRect();
    EXPECT_FLOAT_EQ(50.0f, rect.m_XMin);
    EXPECT_FLOAT_EQ(50.0f, rect.m_Width);
    EXPECT_FLOAT_EQ(50.0f, camera->get_pixelHeight());
    EXPECT_TRUE(CameraAPITestsNear(Vector3(1, 1, 0), camera->ScreenToViewportPoint(Vector3(100, 100, 0))));
}

TEST_F(CameraAPITest, TheMainCameraIsTheFirstEnabledTaggedOne)
{
    NewCamera("untagged", Vector3f(0, 0, 0), 0.0f, false);
    EXPECT_FALSE(ScriptCamera::get_main()) << "an untagged camera is no main camera";
    ::Camera& disabled = NewCamera("tagged but off", Vector3f(0, 0, 0), 0.0f, true);
    disabled.SetEnabled(false);
    EXPECT_FALSE(ScriptCamera::get_main());
    ::Camera& main = NewCamera("main", Vector3f(0, 0, 0), 0.0f, true);
    EXPECT_EQ(Script(main).Get(), ScriptCamera::get_main().Get());
    EXPECT_EQ(Script(main).Get(), ScriptCamera::get_mainCamera().Get());
}

TEST_F(CameraAPITest, AllCamerasFillTheGivenArray)
{
    const int before = ScriptCamera::get_allCamerasCount();
    ASSERT_EQ(0, before) << "cameras of another test are still listed";
    ::Camera& first = NewCamera("first", Vector3f(0, 0, 0), 0.0f, false);
    ::Camera& second = NewCamera("second", Vector3f(0, 0, 0), 0.0f, false);
    EXPECT_EQ(2, ScriptCamera::get_allCamerasCount());

    auto cameras = SR::ArrayRef<SR::Ref<ScriptCamera>>::New(3);
    cameras[2] = Script(first);
    EXPECT_EQ(2, ScriptCamera::GetAllCameras(cameras));
    std::vector<SR::Object*> found = {cameras[0].Get(), cameras[1].Get()};
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), Script(first).Get()));
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), Script(second).Get()));
    EXPECT_FALSE(cameras[2]) << "elements past the cameras must be cleared";

    EXPECT_EQ("System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
              "cameras. Use Camera.allCamerasCount to get the needed size.",
              CameraAPITestsScriptExceptionOf(
                  [] { ScriptCamera::GetAllCameras(SR::ArrayRef<SR::Ref<ScriptCamera>>::New(1)); }));
    EXPECT_EQ("System.NullReferenceException: (null)",
              CameraAPITestsScriptExceptionOf([] { ScriptCamera::GetAllCameras(nullptr); }));
}

TEST_F(CameraAPITest, ADestroyedCameraRaisesNullReferenceWithoutMessage)
{
    SR::Ref<ScriptCamera> camera = Script(NewCamera("gone", Vector3f(0, 0, 0), 0.0f, false));
    OrvexEngine::Object::DestroyImmediate(camera);
    const std::string nullReference = "System.NullReferenceException: ";
    EXPECT_EQ(nullReference, CameraAPITestsScriptExceptionOf([&] { camera->get_nearClipPlane(); }));
    EXPECT_EQ(nullReference, CameraAPITestsScriptExceptionOf([&] { camera->set_orthographicSize(1); }));
    EXPECT_EQ(nullReference, CameraAPITestsScriptExceptionOf([&] { camera->WorldToScreenPoint(Vector3(0, 0, 1)); }));
    EXPECT_EQ(nullReference, CameraAPITestsScriptExceptionOf([&] { camera->get_pixelRect(); }));
    EXPECT_EQ(0, ScriptCamera::get_allCamerasCount()) << "a destroyed camera is still listed";
}
} // namespace CameraAPITestsCpp
