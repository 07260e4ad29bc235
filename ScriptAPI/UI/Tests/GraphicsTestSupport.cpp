/*
 * Prepares the engine state that the UI graphics suites run on and turns vertices into plain lists
 * that can be compared. SetUp registers classes and connects the canvas event to the update
 * registry. The builders create native objects, record their instance IDs with Track and hand back
 * script wrappers, and TearDown destroys those IDs in reverse before draining queued work. Fill
 * asks a graphic for vertices directly, while Drawn reads what the native renderer holds, normally
 * after Frame. SameCorners compares either list, index by index, with one built by Quad and Join.
 */
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

#include <cmath>
#include <sstream>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RegisterUIClasses.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/UI/CanvasUpdateRegistry.h"

namespace UIGraphicsTesting
{
namespace
{
// The pass uses just _Color. The stencil and mask properties are declared so that code can find
// and set them on a material; they do not change how this shader draws.
const char kStencilShader[] = R"(Shader "Test/UIStencil" {
Properties {
    _MainTex ("Base", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _StencilComp ("Stencil Comparison", Float) = 8
    _Stencil ("Stencil ID", Float) = 0
    _StencilOp ("Stencil Operation", Float) = 0
    _ColorMask ("Color Mask", Float) = 15
}
SubShader { Pass { Color [_Color] } }
})";

// Declares neither the stencil and mask properties nor _Color, so a material made from it has
// _MainTex alone.
const char kPlainShader[] = R"(Shader "Test/UIPlain" {
Properties {
    _MainTex ("Base", 2D) = "white" {}
}
SubShader { Pass { Color (1, 1, 1, 1) } }
})";
} // namespace

void UIGraphicsFixture::SetUp()
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    // The static initialiser runs once per process, however many tests use the fixture. The steps
    // after it run again for each test.
    static const bool registered = []
    {
        RegisterUIClassCallbacks();
        Object::InitializeAllClasses();
        UI::RectTransform::InitializeClass();
        UI::Canvas::InitializeClass();
        BuildClassMessageTables();
        return true;
    }();
    (void)registered;
    GetMonoManager().RebuildClassIDToScriptingClass();
    // Copies of materials are destroyed at the end of the frame, through the delayed calls.
    ScriptAPITesting::ManagerInSlot<DelayedCallManager>(kDelayedCallManager)
        .SetClock(&GetTimeManager().GetDelayedCallClock());
    UIS::CanvasUpdateRegistry::instance();
    // Adds the handler when the event has none, so repeated SetUp calls do not stack handlers and
    // run PerformUpdate several times per frame.
    if (!OrvexEngine::Canvas::willRenderCanvases)
        OrvexEngine::Canvas::add_willRenderCanvases(
            OrvexEngine::WillRenderCanvases::Create([] { UIS::CanvasUpdateRegistry::instance().PerformUpdate(); }));
}

void UIGraphicsFixture::TearDown()
{
    // Reverse order destroys dependants before what they use: a child before its parent, a sprite
    // before its texture, a material before its shader. Looking objects up by ID instead of
    // keeping pointers lets an object that is already gone be skipped.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (::Object* object = FindObjectByInstanceID(*it))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
                DestroyObjectWithChecks(object);
        }
    // Flushes the registry after the objects are gone, then runs the delayed destruction, so work
    // queued by one test is not left for the next.
    UIS::CanvasUpdateRegistry::instance().PerformUpdate();
    EndFrame();
}

void UIGraphicsFixture::EndFrame()
{
    GetDelayedCallManager().Update(RunAfterUpdate);
}

Ref<ScriptRect> UIGraphicsFixture::NewCanvas(const char* name, float w, float h, int renderMode, float x, float y)
{
    // The null pointer ends the variable list of component names. Asking for a RectTransform here
    // is what makes the static cast of GetTransform() below valid.
    GameObject& go = CreateGameObject(name, "RectTransform", nullptr);
    Track(go.GetInstanceID());
    std::string error;
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(go, ClassID(Canvas), &error));
    EXPECT_NE(nullptr, canvas) << error;
    canvas->SetRenderMode(renderMode);
    auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
    rect.SetSizeDelta(Vector2f(w, h));
    rect.SetPosition(Vector3f(x, y, 0));
    return ScriptRuntime::As<ScriptRect>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&rect)));
}

Ref<ScriptRect> UIGraphicsFixture::NewElement(const char* name, float w, float h, const Ref<ScriptRect>& parent)
{
    GameObject& go = CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
    Track(go.GetInstanceID());
    auto& rect = static_cast<UI::RectTransform&>(go.GetTransform());
    // A null parent leaves the element as a root. Passing false keeps the local placement instead
    // of preserving the world position.
    if (parent)
        rect.SetParent(static_cast<::Transform*>(OrvexEngine::GetNativeObject(parent.Get())), false);
    // With both anchors at the same point the size delta is the actual size, so the element is w x
    // h whatever the size of its parent.
    rect.SetAnchorMin(Vector2f(0.5f, 0.5f));
    rect.SetAnchorMax(Vector2f(0.5f, 0.5f));
    rect.SetSizeDelta(Vector2f(w, h));
    return ScriptRuntime::As<ScriptRect>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&rect)));
}

Ref<OrvexEngine::Sprite> UIGraphicsFixture::NewSprite(int texW, int texH, Rectf rect, Vector4f border,
                                                      Rectf textureRect, Vector2f textureRectOffset)
{
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(texW, texH);
    // Tracked before the sprite, so that the reverse teardown destroys the sprite while its
    // texture still exists.
    Track(texture->GetInstanceID());
    ::Sprite& sprite =
        *static_cast<::Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
    // Track and the lookup in TearDown need a real ID, so one is assigned if creation left it at
    // 0.
    if (sprite.GetInstanceID() == 0)
        ::Object::AssignNewInstanceID(&sprite);
    Track(sprite.GetInstanceID());
    // Reset comes before the assignments, so that the values set below are the ones that remain.
    sprite.Reset();
    // rect is the full sprite area. textureRect and its offset describe the part kept after
    // trimming, which may be smaller.
    sprite.m_Rect = rect;
    sprite.m_Border = border;
    sprite.GetRenderData().texture = static_cast<::Texture2D*>(&texture->GetNativeObjectChecked());
    sprite.GetRenderData().textureRect = textureRect;
    sprite.GetRenderData().textureRectOffset = textureRectOffset;
    return ScriptRuntime::As<OrvexEngine::Sprite>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&sprite)));
}

Ref<OrvexEngine::Material> UIGraphicsFixture::NewMaterial(bool stencil)
{
    ::Shader* shader = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    if (shader->GetInstanceID() == 0)
        ::Object::AssignNewInstanceID(shader);
    Track(shader->GetInstanceID());
    // The source is set before the material is created, so the material starts from a shader that
    // already has its properties.
    shader->SetScriptText(stencil ? kStencilShader : kPlainShader);
    Ref<OrvexEngine::Material> material = OrvexEngine::Material::New(
        ScriptRuntime::As<OrvexEngine::Shader>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(shader))));
    Track(material->GetInstanceID());
    return material;
}

::UI::CanvasRenderer& UIGraphicsFixture::NativeRenderer(const Ref<ScriptRect>& rect)
{
    // The object must carry a CanvasRenderer, because the query result is dereferenced directly.
    // NewElement adds one; NewCanvas does not ask for it.
    GameObject* go = static_cast<::Transform*>(OrvexEngine::GetNativeObject(rect.Get()))->GetGameObjectPtr();
    return *static_cast<::UI::CanvasRenderer*>(go->QueryComponentExactClass(ClassID(CanvasRenderer)));
}

void UIGraphicsFixture::Frame()
{
    // Raises the event whose handler runs the registry's PerformUpdate, so dirty graphics are
    // rebuilt without rendering anything.
    OrvexEngine::Canvas::SendWillRenderCanvases();
}

std::vector<Corner> UIGraphicsFixture::Corners(UIS::VertexList& list)
{
    std::vector<Corner> corners;
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const OrvexEngine::UIVertex& v = list[i];
        // Depth, colour and the other vertex fields are dropped, so a difference in them does not
        // show in a comparison.
        corners.push_back({v.position.x, v.position.y, v.uv0.x, v.uv0.y});
    }
    return corners;
}

std::vector<Corner> UIGraphicsFixture::Fill(UIS::Graphic& graphic)
{
    // A new list per call keeps results independent of earlier fills and of whether Frame has run.
    Ref<UIS::VertexList> list = ScriptRuntime::New<UIS::VertexList>();
    graphic.OnFillVBO(list);
    return Corners(*list);
}

std::vector<Corner> UIGraphicsFixture::Drawn(const Ref<ScriptRect>& rect)
{
    const ::UI::CanvasRenderer& renderer = NativeRenderer(rect);
    std::vector<Corner> corners;
    for (int i = 0; i < renderer.GetVertexCount(); ++i)
    {
        const auto& v = renderer.GetVertices()[i];
        corners.push_back({v.position.x, v.position.y, v.uv0.x, v.uv0.y});
    }
    return corners;
}

::testing::AssertionResult SameCorners(const std::vector<Corner>& expected, const std::vector<Corner>& actual)
{
    // A NaN fails this comparison, so it never counts as equal, even to another NaN.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-4f; };
    bool same = expected.size() == actual.size();
    // The loop stops once same is false, so lists of different length are not indexed at all.
    for (size_t i = 0; same && i < expected.size(); ++i)
        same = near(expected[i].x, actual[i].x) && near(expected[i].y, actual[i].y) &&
               near(expected[i].u, actual[i].u) && near(expected[i].v, actual[i].v);
    if (same)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    auto print = [&out](const char* label, const std::vector<Corner>& corners)
    {
        out << label << " (" << corners.size() << "):";
        // Starts a new row after four corners, which puts one quad on each row of the message.
        for (size_t i = 0; i < corners.size(); ++i)
            out << (i % 4 == 0 ? "\n  " : " ") << "(" << corners[i].x << "," << corners[i].y << " | " << corners[i].u
                << "," << corners[i].v << ")";
        out << "\n";
    };
    print("expected", expected);
    print("actual", actual);
    return ::testing::AssertionFailure() << out.str();
}

std::vector<Corner> Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    // The order is bottom-left, top-left, top-right, bottom-right. Corners 0 and 2 are therefore
    // opposite, and tests subtract their x values to get a width.
    return {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
}

std::vector<Corner> Join(std::initializer_list<std::vector<Corner>> quads)
{
    std::vector<Corner> all;
    // The order of the quads is kept and matters, since SameCorners compares by index.
    for (const std::vector<Corner>& q : quads)
        all.insert(all.end(), q.begin(), q.end());
    return all;
}
} // namespace UIGraphicsTesting
