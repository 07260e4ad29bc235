/*
 * Builds and maintains the textured quad behind a sprite. Awake makes the mesh, OnEnable and
 * OnDisable join and leave the pump, and OnDestroy frees the mesh. Size, mirroring and picture are
 * kept as fields; RefreshQuad compares them with what was last written to the mesh and rewrites
 * only what differs. A missing or destroyed mesh is made again on the same path. StepAnim here
 * only refreshes, and a subclass overrides it to advance an animation first.
 */
#include "Game/SpriteKit/SpriteBase.h"

#include <utility>

#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;
using namespace SpriteKitRegistration;

ORVEX_SCRIPT_CLASS(AnimCompleteDelegate, kModule, "", "SpriteBase/AnimCompleteDelegate")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    // Registered so that the collector sees the target; m_Call is a plain function pointer and
    // needs no such entry.
    c.Field("m_Target", &AnimCompleteDelegate::m_Target, ScriptRuntime::FieldAttr::Private);
    c.Method<&AnimCompleteDelegate::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(SpriteBase, kModule, "", "SpriteBase")
{
    c.Constructor(&SpriteBase::ScriptConstructor);
    c.Field("width", &SpriteBase::width, kStored);
    c.Field("height", &SpriteBase::height, kStored);
    c.Field("inverted", &SpriteBase::inverted, kStored);
    c.Field("animCompleteDelegate", &SpriteBase::animCompleteDelegate, kRuntime);
    c.Field("quadMesh", &SpriteBase::quadMesh, kRuntime);
    c.Field("shownFrame", &SpriteBase::shownFrame, kRuntime);
    c.Method<&SpriteBase::Awake>("Awake");
    c.Method<&SpriteBase::OnEnable>("OnEnable");
    c.Method<&SpriteBase::OnDisable>("OnDisable");
    c.Method<&SpriteBase::OnDestroy>("OnDestroy");
    c.Method<&SpriteBase::SetAnimCompleteDelegate>("SetAnimCompleteDelegate");
    c.Method<&SpriteBase::PauseAnim>("PauseAnim", kVirtual);
    c.Method<&SpriteBase::UnpauseAnim>("UnpauseAnim", kVirtual);
    c.Method<&SpriteBase::StopAnim>("StopAnim", kVirtual);
    c.Method<&SpriteBase::SetSize>("SetSize");
}

void AnimCompleteDelegate::Invoke(Ref<SpriteBase> sprite)
{
    if (m_Target && m_Call.call != nullptr)
        m_Call.call(m_Target.Get(), sprite);
}

SpriteBase::~SpriteBase()
{
    // The pump holds bare pointers, so a sprite freed without OnDisable or OnDestroy must still
    // leave here. Removing one that is not listed does nothing.
    SpriteAnimationPump::Remove(this);
}

void SpriteBase::ScriptConstructor()
{
    width = 1.0f;
    height = 1.0f;
}

void SpriteBase::Awake()
{
    MakeQuad();
}

void SpriteBase::OnEnable()
{
    SpriteAnimationPump::Add(this);
}

void SpriteBase::OnDisable()
{
    SpriteAnimationPump::Remove(this);
}

void SpriteBase::OnDestroy()
{
    SpriteAnimationPump::Remove(this);
    // The script reference can outlast the engine's mesh, so both are tested before destroying.
    if (quadMesh && quadMesh->GetNativeObject() != nullptr)
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(quadMesh));
    quadMesh = nullptr;
}

// Existing components and a live mesh are reused, so a second call only hands the mesh to the
// filter again.
void SpriteBase::MakeQuad()
{
    Ref<OrvexEngine::GameObject> go = get_gameObject();
    Ref<OrvexEngine::MeshFilter> filter = go->GetComponent<OrvexEngine::MeshFilter>();
    if (!filter)
        filter = go->AddComponent<OrvexEngine::MeshFilter>();
    if (!go->GetComponent<OrvexEngine::Renderer>())
        go->AddComponent(ScriptRuntime::String::FromUtf8("MeshRenderer"));
    if (!quadMesh || quadMesh->GetNativeObject() == nullptr)
    {
        quadMesh = OrvexEngine::Mesh::New();
        quadMesh->set_name(ScriptRuntime::String::FromUtf8("Sprite quad"));
        WriteVertices();
        WriteUVs();
        ScriptRuntime::ArrayRef<int32_t> triangles = ScriptRuntime::ArrayRef<int32_t>::New(6);
        // Clockwise as the camera looks down +z.
        const int32_t order[6] = {0, 2, 1, 0, 3, 2};
        for (size_t i = 0; i < 6; ++i)
            triangles[i] = order[i];
        quadMesh->set_triangles(triangles);
        quadMesh->RecalculateBounds();
    }
    if (filter)
        filter->set_sharedMesh(quadMesh);
}

// Corners run 0 bottom left, 1 bottom right, 2 top right, 3 top left, an order WriteUVs and the
// triangle indices rely on. A width of 2 and a height of 4 give x of -1 and 1, y of -2 and 2.
void SpriteBase::WriteVertices()
{
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    ScriptRuntime::ArrayRef<OrvexEngine::Vector3> vertices = ScriptRuntime::ArrayRef<OrvexEngine::Vector3>::New(4);
    vertices[0] = OrvexEngine::Vector3(-w, -h, 0.0f);
    vertices[1] = OrvexEngine::Vector3(w, -h, 0.0f);
    vertices[2] = OrvexEngine::Vector3(w, h, 0.0f);
    vertices[3] = OrvexEngine::Vector3(-w, h, 0.0f);
    quadMesh->set_vertices(vertices);
    m_BuiltWidth = width;
    m_BuiltHeight = height;
}

void SpriteBase::WriteUVs()
{
    // (left, bottom, right, top) of the picture in the texture.
    OrvexEngine::Vector4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    if (shownFrame && shownFrame->GetNativeObject() != nullptr)
        uv = OrvexEngine::Sprites::DataUtility::GetOuterUV(shownFrame);
    float left = uv.x, right = uv.z;
    // For a picture from 0.25 to 0.5 in U, mirroring puts 0.5 on the left corners and 0.25 on the
    // right; the vertices stay put.
    if (inverted)
        std::swap(left, right);
    ScriptRuntime::ArrayRef<OrvexEngine::Vector2> uvs = ScriptRuntime::ArrayRef<OrvexEngine::Vector2>::New(4);
    uvs[0] = OrvexEngine::Vector2(left, uv.y);
    uvs[1] = OrvexEngine::Vector2(right, uv.y);
    uvs[2] = OrvexEngine::Vector2(right, uv.w);
    uvs[3] = OrvexEngine::Vector2(left, uv.w);
    quadMesh->set_uv(uvs);
    m_BuiltInverted = inverted;
    m_UVsDirty = false;
}

void SpriteBase::ShowFrame(const Ref<OrvexEngine::Sprite>& frame)
{
    if (shownFrame.Get() != frame.Get())
    {
        shownFrame = frame;
        m_UVsDirty = true;
    }
    RefreshQuad();
}

void SpriteBase::RefreshQuad()
{
    if (!quadMesh || quadMesh->GetNativeObject() == nullptr)
    {
        // Made before Awake could run (or its mesh destroyed from outside).
        MakeQuad();
        // MakeQuad has just written size, picture and mirroring from the current fields.
        return;
    }
    // An exact comparison is enough, as the built values are plain copies of these fields.
    if (width != m_BuiltWidth || height != m_BuiltHeight)
    {
        WriteVertices();
        quadMesh->RecalculateBounds();
    }
    if (m_UVsDirty || inverted != m_BuiltInverted)
        WriteUVs();
}

void SpriteBase::StepAnim(float)
{
    RefreshQuad();
}

void SpriteBase::CallAnimCompleteDelegate()
{
    // The local reference keeps the delegate alive if its handler replaces animCompleteDelegate.
    if (Ref<AnimCompleteDelegate> del = animCompleteDelegate)
        del->Invoke(Ref<SpriteBase>(this));
}
