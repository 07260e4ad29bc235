// Script behaviours on the render side: "OnRenderObject" after each camera's
// scene, and "OnRenderImage" as an image filter of the camera on the same
// game object.

#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "ScriptAPI/Texture.h"

#include <functional>

namespace ScriptRenderHookTests
{
using CameraTests::Log;

// Goes from the script object to its native component and on to the game object. The cast relies
// on the native side of a script being a MonoBehaviour, and the component must still be alive.
std::string NameOf(const OrvexEngine::MonoBehaviour& script)
{
    return static_cast<MonoBehaviour*>(script.GetNativeObject())->GetGameObject().GetName();
}

// Something a test wants done from inside a script's render call.
std::function<void(MonoBehaviour&)>& OnRenderObjectAction()
{
    // A function-local static reached by reference, so a test can assign the action and the
    // scripts see it at their next call. It outlives the test, which is why the fixture resets it
    // in both SetUp and TearDown.
    static std::function<void(MonoBehaviour&)> action;
    return action;
}

// Writes each call to the shared log as "name:method", so a test can compare the order of script
// calls with that of the camera messages in one list.
class RenderObjectScript : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RenderObjectScript, OrvexEngine::MonoBehaviour)
public:
    void Start() { Log().push_back(NameOf(*this) + ":Start"); }
    void OnRenderObject()
    {
        // The entry is logged before the action runs, because the action may destroy this script.
        // The action is the last thing done here, so nothing touches the object afterwards.
        Log().push_back(NameOf(*this) + ":OnRenderObject");
        if (OnRenderObjectAction())
            OnRenderObjectAction()(*static_cast<::MonoBehaviour*>(GetNativeObject()));
    }
};

// Draws the source into the destination through the material its test set.
Orvex::Material*& FilterMaterial(int which)
{
    // One slot per filter: 0 for the tint, 1 for the added red. The slots hold plain pointers,
    // filled by WhiteQuadScene and set to null again in TearDown.
    static Orvex::Material* materials[2] = {};
    return materials[which];
}

// Records one OnRenderImage call. The pointers are kept to compare identity, not to be followed,
// since a temporary texture may be reused after the filter has run. A null destination means the
// screen.
struct FilterCall
{
    std::string name;
    ::Object* source;
    ::Object* destination;
};

// Shared by both filter scripts, so the order of entries is the order in which the filters ran.
// RenderFrame doesn't empty it; a test that wants the calls of one frame clears it first.
std::vector<FilterCall>& FilterCalls()
{
    static std::vector<FilterCall> calls;
    return calls;
}

// Something a test wants done from inside a filter's OnRenderImage.
std::function<void()>& OnRenderImageAction()
{
    static std::function<void()> action;
    return action;
}

// Common body of both filters. The call is recorded first, then the test's action runs, then the
// blit. A filter therefore still draws its own output when the action destroys a different one. A
// null reference is passed on as a null texture instead of being unwrapped.
void RunFilter(int which, const ScriptRuntime::Ref<OrvexEngine::RenderTexture>& source,
               const ScriptRuntime::Ref<OrvexEngine::RenderTexture>& destination)
{
    ::Object* src = source ? OrvexEngine::GetNativeObject(source.Get()) : nullptr;
    ::Object* dst = destination ? OrvexEngine::GetNativeObject(destination.Get()) : nullptr;
    FilterCalls().push_back({"filter " + std::to_string(which), src, dst});
    if (OnRenderImageAction())
        OnRenderImageAction()();
    ImageFilters::Blit(static_cast<::RenderTexture*>(src), static_cast<::RenderTexture*>(dst), FilterMaterial(which),
                       -1, true);
}

// Filter 0. The number in its Start message matches its material slot and the "filter 0" entry in
// the recorded calls.
class TintScript : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(TintScript, OrvexEngine::MonoBehaviour)
public:
    void Start() { Log().push_back(NameOf(*this) + ":Start 0"); }
    void OnRenderImage(ScriptRuntime::Ref<OrvexEngine::RenderTexture> source,
                       ScriptRuntime::Ref<OrvexEngine::RenderTexture> destination)
    {
        RunFilter(0, source, destination);
    }
};

// Filter 1, a class of its own so that the order of two different filters on one game object can
// be told apart.
class AddRedScript : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AddRedScript, OrvexEngine::MonoBehaviour)
public:
    void Start() { Log().push_back(NameOf(*this) + ":Start 1"); }
    void OnRenderImage(ScriptRuntime::Ref<OrvexEngine::RenderTexture> source,
                       ScriptRuntime::Ref<OrvexEngine::RenderTexture> destination)
    {
        RunFilter(1, source, destination);
    }
};
} // namespace ScriptRenderHookTests

using namespace ScriptRenderHookTests;

// Methods are bound by name, so the strings must match the names the engine looks up. The assembly
// named here must also be among those StartScriptsOnce gives to the MonoManager.
ORVEX_SCRIPT_CLASS(RenderObjectScript, "Assembly-CSharp.dll", "", "RenderObjectScript")
{
    c.Method<&RenderObjectScript::Start>("Start");
    c.Method<&RenderObjectScript::OnRenderObject>("OnRenderObject");
}
// The filter classes bind OnRenderImage but not OnRenderObject, so they take part only in the
// image filters of a camera.
ORVEX_SCRIPT_CLASS(TintScript, "Assembly-CSharp.dll", "", "TintScript")
{
    c.Method<&TintScript::Start>("Start");
    c.Method<&TintScript::OnRenderImage>("OnRenderImage");
}
ORVEX_SCRIPT_CLASS(AddRedScript, "Assembly-CSharp.dll", "", "AddRedScript")
{
    c.Method<&AddRedScript::Start>("Start");
    c.Method<&AddRedScript::OnRenderImage>("OnRenderImage");
}

namespace ScriptRenderHooksGLContextTests
{
using namespace CameraTests;

// Multiplies the source by cyan; adds red to the source; copies it.
const char* kCyanTint = "Shader \"Test/CyanTint\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }"
                        " SubShader { Pass { ZTest Always Cull Off ZWrite Off"
                        " SetTexture [_MainTex] { constantColor (0,1,1,1) combine texture * constant } } } }";
// The sum is limited to 1 per channel, so white stays white and only the missing red is filled in.
// Tinting and adding red thus give different colours depending on their order, which the filter
// test relies on.
const char* kAddRed = "Shader \"Test/AddRed\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }"
                      " SubShader { Pass { ZTest Always Cull Off ZWrite Off"
                      " SetTexture [_MainTex] { constantColor (1,0,0,1) combine texture + constant } } } }";
// Used to draw a render texture onto the screen unchanged, where ReadPixel can check its contents.
const char* kCopy = "Shader \"Test/Copy\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }"
                    " SubShader { Pass { ZTest Always Cull Off ZWrite Off"
                    " SetTexture [_MainTex] { combine texture } } } }";

// The scripting runtime and the two managers are started by the first test that needs them and are
// shared by later ones; the fixture's TearDown doesn't stop them. The function returns void
// because ASSERT_TRUE needs that.
void StartScriptsOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ASSERT_TRUE(InitScriptingRuntime("", {}));
    Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault);
    MonoManager& manager = *GetMonoManagerIfPresent();
    // The assembly list is set before the manager awakes, so it is already in place at that point.
    manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetDelayedCallManager(static_cast<DelayedCallManager*>(
        Object::CreateObjectOfClass(ClassID(DelayedCallManager), 0, kMemManager, kCreateObjectDefault)));
}

class GLES2ScriptRenderHooks : public GLES2CameraTest
{
protected:
    // The base fixture comes first, then the script runtime and the pool of temporary textures.
    // The recorded calls and both actions are statics, so they are reset here to keep an earlier
    // test from leaking into this one.
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        StartScriptsOnce();
        InitTemporaryRenderTextures();
        FilterCalls().clear();
        OnRenderObjectAction() = nullptr;
        OnRenderImageAction() = nullptr;
    }
    void TearDown() override
    {
        // The actions go first: they capture locals of the test body by reference, and those no
        // longer exist here. Otherwise a script call during the rest of the teardown could reach
        // them.
        OnRenderObjectAction() = nullptr;
        OnRenderImageAction() = nullptr;
        GLES2CameraTest::TearDown();
        CleanupTemporaryRenderTextures();
        // The slots would otherwise carry this test's material pointers into the next one.
        FilterMaterial(0) = FilterMaterial(1) = nullptr;
    }

    // The class and the enabled state are set before the component joins the game object, so a
    // script added as disabled is not enabled for a moment. The order of calls to this method
    // gives the component order that the image filters follow.
    MonoBehaviour& AddScript(GameObject& go, const ScriptRuntime::Class& klass, bool enabled = true)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&klass);
        behaviour->SetEnabled(enabled);
        go.AddComponentInternal(behaviour);
        return *behaviour;
    }

    // The recorder component logs the camera's own messages under the given name. Cameras with a
    // lower depth render first.
    Camera& RecordedCamera(const char* name, float depth)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f, name);
        camera.SetDepth(depth);
        std::string error;
        EXPECT_NE(nullptr, AddComponent(camera.GetGameObject(), MessageRecorder::kClassID, &error)) << error;
        return camera;
    }

    // The log is emptied, so it holds the messages of one frame. Both kinds of camera are
    // rendered, which lets a test use a camera with a target texture as well as one that draws to
    // the screen.
    void RenderFrame()
    {
        Log().clear();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras();
    }

    // A white quad over the middle of a yellow background.
    Camera& WhiteQuadScene()
    {
        // Tests read pixel (64, 64) for the quad and (8, 8) for the background. Yellow lacks blue
        // and white lacks nothing, so the two react differently to the filters.
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f, "camera");
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(1, 1, 0, 1));
        Shader& opaque = NewShader(kOpaqueShader);
        NewFlatQuad(Vector3f(0, 0, 0), 64, NewMaterial(opaque, ColorRGBAf(1, 1, 1, 1)), "white");
        Renderer::UpdateQueuedRenderers();
        // Both materials are set even if a test adds a single filter script, so either filter can
        // run on this scene.
        FilterMaterial(0) = &NewMaterial(NewShader(kCyanTint), ColorRGBAf(1, 1, 1, 1));
        FilterMaterial(1) = &NewMaterial(NewShader(kAddRed), ColorRGBAf(1, 1, 1, 1));
        return camera;
    }

    RenderTexture& NewRenderTexture(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(
            Object::CreateObjectOfClass(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        // Size and depth format are set before the texture awakes, so it does so with its final
        // description.
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDepthFormat(2);
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Track(*texture);
        return *texture;
    }
};

using Names = std::vector<std::string>;

TEST_F(GLES2ScriptRenderHooks, OnRenderObjectRunsAfterEachCameraSceneLastEnabledFirst)
{
    // "near" is created first but has the higher depth, so the expected log, which begins with
    // "far", shows that depth decides and not creation order.
    RecordedCamera("near", 1);
    RecordedCamera("far", 0);
    GameObject& a = NewGameObject("a");
    GameObject& b = NewGameObject("b");
    AddScript(a, RenderObjectScript::StaticClass());
    AddScript(b, RenderObjectScript::StaticClass());

    RenderFrame();
    // Start runs inline before the first call; then once per camera, after
    // the camera's OnPostRender.
    EXPECT_EQ(Log(), (Names{"far:OnPreCull", "far:OnPreRender", "far:OnPostRender", "b:Start", "b:OnRenderObject",
                            "a:Start", "a:OnRenderObject", "near:OnPreCull", "near:OnPreRender", "near:OnPostRender",
                            "b:OnRenderObject", "a:OnRenderObject"}));
}

TEST_F(GLES2ScriptRenderHooks, OnRenderObjectListFollowsEnableActiveAndDestroy)
{
    RecordedCamera("cam", 0);
    GameObject& a = NewGameObject("a");
    GameObject& b = NewGameObject("b");
    GameObject& c = NewGameObject("c");
    MonoBehaviour& scriptA = AddScript(a, RenderObjectScript::StaticClass());
    AddScript(b, RenderObjectScript::StaticClass());
    MonoBehaviour& scriptC = AddScript(c, RenderObjectScript::StaticClass(), false);
    // This frame gets the Start messages of a and b out of the way. That is why the steps below
    // don't list them, while c, which is still disabled, shows its Start later.
    RenderFrame();

    // The steps build on one another and can't be reordered. The list goes from (b, a) to (b), (a,
    // b), (a), then (c, a) once c is enabled, and ends empty.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Names scripts; // what the scripts log after the camera's messages
    };
    const Step steps[] = {
        {"a disabled", [&] { scriptA.SetEnabled(false); }, {"b:OnRenderObject"}},
        {"a enabled again goes to the front",
         [&] { scriptA.SetEnabled(true); },
         {"a:OnRenderObject", "b:OnRenderObject"}},
        {"b's game object inactive", [&] { b.SetActive(false); }, {"a:OnRenderObject"}},
        // Enabled from inside the walk: it joins the list but runs from the next render on.
        {"a enables c",
         [&]
         {
             // When a enables c, c enters at the front of the list, which the walk has already
             // passed. It is therefore absent from this frame's log and comes first in the next.
             OnRenderObjectAction() = [&](MonoBehaviour& self)
             {
                 if (&self == &scriptA)
                     scriptC.SetEnabled(true);
             };
         },
         {"a:OnRenderObject"}},
        {"c runs the next render",
         [&] { OnRenderObjectAction() = nullptr; },
         {"c:Start", "c:OnRenderObject", "a:OnRenderObject"}},
        // c destroys a (after it in the list) and itself: neither runs again, nor crashes the walk.
        {"c destroys a and itself",
         [&]
         {
             // c runs first and has logged its call before the action starts, so its own entry is
             // present. a would have come next and must be missing.
             OnRenderObjectAction() = [&](MonoBehaviour& self)
             {
                 if (&self == &scriptC)
                 {
                     DestroyObjectWithChecks(&scriptA);
                     DestroyObjectWithChecks(&self);
                 }
             };
         },
         {"c:OnRenderObject"}},
        {"nothing left", [&] { OnRenderObjectAction() = nullptr; }, {}},
    };
    for (const Step& step : steps)
    {
        step.change();
        RenderFrame();
        // The camera's three messages come before the scripts in each frame, so a step lists only
        // what follows them.
        Names expected = {"cam:OnPreCull", "cam:OnPreRender", "cam:OnPostRender"};
        expected.insert(expected.end(), step.scripts.begin(), step.scripts.end());
        EXPECT_EQ(Log(), expected) << step.what;
    }
}

TEST_F(GLES2ScriptRenderHooks, ScriptImageFiltersRunInComponentOrderAndLeaveWhenDisabled)
{
    Camera& camera = WhiteQuadScene();
    // Added disabled and enabled in reverse: the order on the game object decides.
    MonoBehaviour& tint = AddScript(camera.GetGameObject(), TintScript::StaticClass(), false);
    MonoBehaviour& addRed = AddScript(camera.GetGameObject(), AddRedScript::StaticClass(), false);
    // Enabling in reverse would put the tint last if the time of enabling counted, as it does for
    // OnRenderObject.
    addRed.SetEnabled(true);
    tint.SetEnabled(true);

    RenderFrame();
    // Tint then add red: white (0,1,1)+(1,0,0) = white, yellow (0,1,0)+(1,0,0) = yellow.
    // The other order would give cyan and green.
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), ReadPixel(64, 64), "white quad through both filters");
    EXPECT_RGB_NEAR((RGB{255, 255, 0}), ReadPixel(8, 8), "background through both filters");
    ASSERT_EQ(FilterCalls().size(), 2u);
    EXPECT_EQ(FilterCalls()[0].name, "filter 0");
    EXPECT_EQ(FilterCalls()[1].name, "filter 1");
    EXPECT_EQ(FilterCalls()[0].destination, FilterCalls()[1].source) << "the first filter's output feeds the second";
    EXPECT_EQ(FilterCalls()[1].destination, nullptr) << "the last filter writes the screen";
    EXPECT_EQ(Log(), (Names{"camera:Start 0", "camera:Start 1"})) << "Start runs before the first OnRenderImage";

    // With the tint alone the white quad becomes (1,1,1) * (0,1,1), which is cyan.
    addRed.SetEnabled(false);
    // Cleared by hand so that the next count covers one frame only.
    FilterCalls().clear();
    RenderFrame();
    EXPECT_RGB_NEAR((RGB{0, 255, 255}), ReadPixel(64, 64), "white quad through the tint alone");
    ASSERT_EQ(FilterCalls().size(), 1u);

    tint.SetEnabled(false);
    RenderFrame();
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), ReadPixel(64, 64), "no filter left");
    // The list was not cleared before this frame. The single entry is the tint's from the frame
    // before, so a count of 1 means no filter ran this time.
    EXPECT_EQ(FilterCalls().size(), 1u);
    // The textures passed between the filters were borrowed from the pool, and each must have been
    // returned.
    EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u);
}

TEST_F(GLES2ScriptRenderHooks, AScriptImageFilterWritesTheCameraTargetTexture)
{
    Camera& camera = WhiteQuadScene();
    RenderTexture& target = NewRenderTexture(kSize, kSize);
    camera.SetTargetTexture(&target);
    AddScript(camera.GetGameObject(), TintScript::StaticClass());
    // A script on another game object has no camera to filter.
    GameObject& other = NewGameObject("other");
    AddScript(other, AddRedScript::StaticClass());

    // The screen gets a colour that the filtered scene doesn't produce, so drawing there by
    // mistake would show up in the red check below.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    RenderFrame();
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(FilterCalls()[0].destination, &target);
    // The filter needs a source apart from the target, since it can't read and write the same
    // texture in one draw.
    EXPECT_NE(FilterCalls()[0].source, &target);

    // Makes the screen the active target again, so ReadPixel reads it and not the camera's
    // texture.
    RenderTexture::SetActive(nullptr);
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(64, 64), "the screen is untouched");
    Orvex::Material& copy = NewMaterial(NewShader(kCopy), ColorRGBAf(1, 1, 1, 1));
    // Copies the target to the screen to read it there. The tint turns white into (0,1,1) and the
    // yellow background (1,1,0) * (0,1,1) into (0,1,0).
    ASSERT_TRUE(ImageFilters::Blit(&target, nullptr, &copy, -1, true));
    EXPECT_RGB_NEAR((RGB{0, 255, 255}), ReadPixel(64, 64), "the tinted quad in the target");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(8, 8), "the tinted background in the target");
}
// Covers a filter that vanishes in the middle of a run: the second filter exists when the frame
// starts but is gone before its turn.
TEST_F(GLES2ScriptRenderHooks, AFilterDestroyedByAnEarlierFilterOfTheSameRunIsSkipped)
{
    Camera& camera = WhiteQuadScene();
    AddScript(camera.GetGameObject(), TintScript::StaticClass());
    MonoBehaviour& addRed = AddScript(camera.GetGameObject(), AddRedScript::StaticClass());
    OnRenderImageAction() = [&]
    {
        OnRenderImageAction() = nullptr;
        DestroyObjectWithChecks(&addRed);
    };

    RenderFrame();
    ASSERT_EQ(FilterCalls().size(), 1u) << "the destroyed filter is not called";
    EXPECT_EQ(FilterCalls()[0].name, "filter 0");
    // Skipping a filter must not skip the return of the temporary textures that were borrowed for
    // the run.
    EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u);

    // The second frame starts without the destroyed filter, so the tint is now the last one and
    // gets the null destination that stands for the screen.
    FilterCalls().clear();
    RenderFrame();
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(FilterCalls()[0].destination, nullptr) << "the tint alone writes the screen";
    EXPECT_RGB_NEAR((RGB{0, 255, 255}), ReadPixel(64, 64), "white quad through the tint alone");
}
} // namespace ScriptRenderHooksGLContextTests
