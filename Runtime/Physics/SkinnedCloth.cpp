/*
 * Simulates a kit cloth on the vertices a SkinnedMeshRenderer has skinned on the CPU. Create
 * builds the cloth and links it to the renderer; SetUpSkinnedBuffers then feeds skinned vertices
 * in as constraints and remembers the buffers, which WriteBack fills with the simulated result
 * once the step is done. Both directions go through m_WeldMap, which gives the simulation vertex
 * of each render vertex. LateUpdate turns root motion into acceleration and advances the blend
 * that fades the cloth in or out. The skinning host at the end delivers the vertices and forwards
 * the settings queries to the host seated before it.
 */
#include "Runtime/Physics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshServices.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace SkinnedClothCpp
{
// Ahead of the script behaviours' late pass.
constexpr int kClothLateOrder = -1;

// Copies bytes instead of casting the pointer, since an interleaved vertex buffer need not be
// aligned for Vector3f. The offset is computed in size_t.
Vector3f ReadVector(const uint8_t* base, int stride, uint32_t index)
{
    Vector3f v;
    std::memcpy(&v, base + size_t(stride) * index, sizeof(v));
    return v;
}

void WriteVector(uint8_t* base, int stride, uint32_t index, const Vector3f& v)
{
    std::memcpy(base + size_t(stride) * index, &v, sizeof(v));
}
} // namespace SkinnedClothCpp

using namespace SkinnedClothCpp;

namespace Orvex
{
IMPLEMENT_CLASS(SkinnedCloth)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

SkinnedCloth::SkinnedCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode),
      m_PreviousRootPosition(0.0f, 0.0f, 0.0f),
      m_PreviousRootVelocity(0.0f, 0.0f, 0.0f),
      m_LateNode(this)
{
    m_Rotation.SetIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    // Both links to this object must go before it does: the late list's node here, the renderer's
    // cloth pointer in Cleanup.
    m_LateNode.RemoveFromList();
    SkinnedCloth::Cleanup();
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

void SkinnedCloth::AddToUpdateManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateNode, kClothLateOrder);
}

void SkinnedCloth::RemoveFromUpdateManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_LateNode);
}

SkinnedMeshRenderer* SkinnedCloth::FindRenderer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr
               ? static_cast<SkinnedMeshRenderer*>(go->QueryComponentDerivedFrom(ClassID(SkinnedMeshRenderer)))
               : nullptr;
}

Vector3f SkinnedCloth::RootPosition(SkinnedMeshRenderer& renderer) const
{
    Transform* root = renderer.GetActualRootBoneOrSelf();
    return root != nullptr ? root->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void SkinnedCloth::Cleanup()
{
    // The renderer may already serve another cloth, so its link is cleared only when it still
    // points here.
    if (SkinnedMeshRenderer* renderer = FindRenderer(); renderer != nullptr && renderer->GetCloth() == this)
        renderer->SetCloth(nullptr);
    Cloth::Cleanup();
}

void SkinnedCloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer == nullptr || renderer->GetMesh() == nullptr)
        return;
    m_PreviousRootPosition = RootPosition(*renderer);
    m_PreviousRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    renderer->SetCloth(this);
    // Remembered so that SetUpSkinnedBuffers can tell when the renderer has switched meshes and
    // the cloth must be rebuilt.
    m_Mesh = PPtr<Mesh>(renderer->GetMesh());
    // An unusable mesh shows as a cooking failure below.
    SetupMeshData(false, true, 1);
    PhysicsKit::ClothDesc desc;
    SetClothDescDefaults(desc);
    SetupClothDesc(desc, false);
    desc.flags |= PhysicsKit::kClothDisableCollision;
    PhysicsKit::Scene* scene = PickClothScene();
    m_KitCloth = scene != nullptr && desc.clothMesh != nullptr ? scene->createCloth(desc) : nullptr;
    if (m_KitCloth == nullptr)
    {
        // No cloth was made to use the cooked mesh, so it is released here.
        if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && desc.clothMesh != nullptr)
            sdk->releaseClothMesh(*desc.clothMesh);
    }
    else
        m_Scene = scene;
    UpdateCoefficients();
    // With no output buffer WriteBack returns at once, until SetUpSkinnedBuffers supplies buffers
    // for the new cloth.
    m_OutputPositions = m_OutputNormals = m_OutputTangents = nullptr;
    m_OutputStride = 0;
}

// Fits the coefficients to the simulation vertices, new entries getting the struct's defaults, and
// hands them to the kit. Below full blend a scaled copy is sent, so the serialized values stay as
// authored: a maxDistance of 0.05 at blend 0.5 goes out as 0.025, and at blend 0 the vertex is
// held to its skinned position.
void SkinnedCloth::UpdateCoefficients()
{
    m_Coefficients.resize(m_VertexCount);
    if (m_KitCloth == nullptr || m_Coefficients.empty())
        return;
    if (m_Blend == 1.0f)
    {
        m_KitCloth->setConstrainCoefficients(m_Coefficients.data(), sizeof(ClothConstrainCoefficients));
        return;
    }
    std::vector<ClothConstrainCoefficients> blended = m_Coefficients;
    for (ClothConstrainCoefficients& c : blended)
        c.maxDistance *= m_Blend;
    m_KitCloth->setConstrainCoefficients(blended.data(), sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    // A repeated call must not restart the fade or teleport the cloth.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (enabled)
    {
        // Starts fully held to the skin and loosens over the fade time, so enabling causes no
        // visible jump.
        m_Blend = 0.0f;
        m_TargetBlend = 1.0f;
        m_FadeTime = 0.1f;
        m_Teleport = true;
        if (renderer != nullptr)
        {
            renderer->SetCloth(this);
            // Restarts the root history, so that movement made while disabled does not count as
            // speed in the next LateUpdate.
            m_PreviousRootPosition = RootPosition(*renderer);
        }
        m_PreviousRootVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
    else if (renderer != nullptr)
        renderer->SetCloth(nullptr);
}

void SkinnedCloth::LateUpdate()
{
    const PhysicsClock& clock = GetPhysicsClock();
    const float dt = clock.GetFrameDeltaTime();
    // A frame without elapsed time gives 0 here, which avoids the division and drops both root
    // motion terms.
    const float inverseDt = dt > 0.0f ? 1.0f / dt : 0.0f;
    if (m_KitCloth != nullptr)
    {
        Vector3f a = DrawAcceleration();
        SkinnedMeshRenderer* renderer = FindRenderer();
        const Vector3f p = renderer != nullptr ? RootPosition(*renderer) : m_PreviousRootPosition;
        // Previous minus current, so v points against the root's motion and the cloth lags behind.
        // With dt 0.02, a root going from x 1.0 to 1.1 after standing still gives v = -5; at the
        // default scales drag adds -5 * 5 * 0.5 = -12.5 and inertia -(0 + 5) * 50 = -250.
        const Vector3f v = (m_PreviousRootPosition - p) * inverseDt;
        a += v * Magnitude(v) * m_WorldVelocityScale;
        a -= (m_PreviousRootVelocity - v) * inverseDt * m_WorldAccelerationScale;
        m_PreviousRootPosition = p;
        m_PreviousRootVelocity = v;
        m_KitCloth->setExternalAcceleration(ToKit(a));
    }
    if (m_Blend != m_TargetBlend)
    {
        // A zero fade time jumps to the target, since the step below divides by it. Otherwise dt
        // 0.02 with a fade time of 0.1 moves the blend by 0.2 a frame, clamped at the target.
        if (m_FadeTime == 0.0f)
            m_Blend = m_TargetBlend;
        else
        {
            const float step = dt / m_FadeTime;
            m_Blend = m_Blend < m_TargetBlend ? std::min(m_Blend + step, m_TargetBlend)
                                              : std::max(m_Blend - step, m_TargetBlend);
        }
        UpdateCoefficients();
        // A target of 0 asks for a fade-out; the component disables itself only once the cloth is
        // back on the skin.
        if (m_Blend == 0.0f && m_TargetBlend == 0.0f)
            SetEnabled(false);
    }
}

void SkinnedCloth::SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // m_WeldMap has one entry per render vertex, so a differing count means it no longer fits the
    // mesh and the loops below would index wrongly.
    if (mesh == nullptr || mesh != m_Mesh.Resolve() || mesh->GetVertexCount() != m_WeldMap.size())
        Create();
    if (m_KitCloth == nullptr || positions == nullptr)
        return;
    // The conjugate of a unit rotation is its inverse; WriteBack uses it to turn world-oriented
    // results into the root's orientation.
    if (Transform* root = renderer->GetActualRootBoneOrSelf())
        m_Rotation = QuaternionToMatrix3x3(Conjugate(root->GetRotation()));
    const auto* out = static_cast<const uint8_t*>(positions);
    const auto* outNormals = static_cast<const uint8_t*>(normals);
    for (uint32_t i = 0; i < m_WeldMap.size(); ++i)
    {
        // Welded render vertices share a simulation vertex and the last one wins: with a map of 0,
        // 1, 0, vertex 2 overwrites what vertex 0 stored.
        const uint16_t simulation = m_WeldMap[i];
        m_Vertices[simulation] = ReadVector(out, stride, i);
        if (outNormals != nullptr)
            m_Normals[simulation] = ReadVector(outNormals, stride, i);
    }
    // Constraints alone would drag the cloth over from wherever it was, so after a teleport the
    // simulated vertices are placed on the skin first.
    if (m_Teleport)
    {
        m_Teleport = false;
        m_KitCloth->setPositions(m_Vertices.data(), 12);
    }
    m_KitCloth->setConstrainPositions(m_Vertices.data(), 12);
    if (outNormals != nullptr)
        m_KitCloth->setConstrainNormals(m_Normals.data(), 12);
    // Only the pointers are kept, so the caller's buffers must stay valid until WriteBack has run.
    m_OutputPositions = static_cast<uint8_t*>(positions);
    m_OutputNormals = static_cast<uint8_t*>(normals);
    m_OutputTangents = static_cast<uint8_t*>(tangents);
    m_OutputStride = stride;
}

void SkinnedCloth::WriteBack()
{
    if (m_OutputPositions == nullptr)
        return;
    // Rotates in place, so each call needs freshly simulated vertices; a second one would turn the
    // same data again.
    for (uint32_t i = 0; i < m_VertexCount && i < m_Vertices.size(); ++i)
    {
        m_Vertices[i] = m_Rotation.MultiplyVector3(m_Vertices[i]);
        m_Normals[i] = m_Rotation.MultiplyVector3(m_Normals[i]);
    }
    for (uint32_t i = 0; i < m_WeldMap.size(); ++i)
    {
        const uint16_t simulation = m_WeldMap[i];
        WriteVector(m_OutputPositions, m_OutputStride, i, m_Vertices[simulation]);
        if (m_OutputNormals != nullptr)
            WriteVector(m_OutputNormals, m_OutputStride, i, m_Normals[simulation]);
        // Tangents are not simulated: the skinned ones are read from the buffer, rotated and put
        // back. Only the three vector components are rewritten.
        if (m_OutputTangents != nullptr)
            WriteVector(m_OutputTangents, m_OutputStride, i,
                        m_Rotation.MultiplyVector3(ReadVector(m_OutputTangents, m_OutputStride, i)));
    }
}
} // namespace Orvex

// ---- The skinning's way to the skinned cloths -----------------------------------------

namespace SkinnedClothCpp
{
// Answers the skinning's settings as the host seated before it (or the
// defaults) and hands skinned vertices to the skinned cloth they are for.
class ClothSkinningHost final : public ISkinningHost
{
public:
    ISkinningHost* previous = nullptr;

    ISkinningHost& Settings() const
    {
        return previous != nullptr ? *previous : GetModuleSlot<ISkinningHost>().GetNull();
    }
    int GetBlendWeights() override { return Settings().GetBlendWeights(); }
    bool GetGPUSkinning() override { return Settings().GetGPUSkinning(); }
    bool IsWorldPlaying() override { return Settings().IsWorldPlaying(); }
    void SetSkinnedClothVertices(Object& cloth, const void* vertices, const void* normals, const void* tangents,
                                 int stride) override
    {
        // The cast below is valid only for this exact class; other objects are ignored.
        if (cloth.GetClassID() != ClassID(SkinnedCloth))
            return;
        // The buffers are the renderer's own CPU copy, written back after the
        // cloth's step and then copied to the device.
        static_cast<Orvex::SkinnedCloth&>(cloth).SetUpSkinnedBuffers(
            const_cast<void*>(vertices), const_cast<void*>(normals), const_cast<void*>(tangents), stride);
    }
};

ClothSkinningHost gClothSkinningHost;
} // namespace SkinnedClothCpp

void RegisterSkinnedClothFeed()
{
    ModuleSlot<ISkinningHost>& slot = GetModuleSlot<ISkinningHost>();
    // Registering twice would make this host its own predecessor, and Settings would then call
    // itself without end.
    if (slot.GetRegistered() == &gClothSkinningHost)
        return;
    gClothSkinningHost.previous = slot.GetRegistered();
    slot.Set(&gClothSkinningHost);
}

void UnregisterSkinnedClothFeed()
{
    ModuleSlot<ISkinningHost>& slot = GetModuleSlot<ISkinningHost>();
    // If another host has been seated since, the slot is left to it.
    if (slot.GetRegistered() == &gClothSkinningHost)
        slot.Set(gClothSkinningHost.previous);
    gClothSkinningHost.previous = nullptr;
}
