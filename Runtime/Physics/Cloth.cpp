/*
 * Turns a mesh into a kit cloth and brings the simulated result back to the arrays that are drawn.
 * SetupMeshData builds the simulation and drawn arrays, SetupClothDesc then points a descriptor at
 * them and cooks the cloth mesh, and ProcessMeshForRenderer later follows what the kit wrote.
 * Setters store a checked value, pass it to a live kit cloth and may raise a wake request, which
 * FixedUpdate serves. Being disabled and being invisible feed one suspend count, and the cloth is
 * put to sleep while that count is above zero.
 */
#include "Runtime/Physics/Cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace ClothCpp
{
constexpr float kWakeCounter = 0.39999998f;

// The shared generator of every cloth's random acceleration (xorshift128).
struct ClothRandom
{
    uint32_t x = 1, y = 0x6C078966u, z = 0x714ACB3Fu, w = 0xDBFFE6DCu;
};
ClothRandom gRandom;

// Going back to the fixed starting state after each level load makes the random accelerations
// follow the same number sequence in every level.
void ReseedAfterLevelLoad()
{
    Orvex::Cloth::SeedRandom();
}

// Bit patterns of a position, the key welding compares.
struct PositionBits
{
    uint32_t x, y, z;
    bool operator==(const PositionBits&) const = default;
};
struct PositionBitsHash
{
    size_t operator()(const PositionBits& p) const
    {
        return size_t(p.x) * 73856093u ^ size_t(p.y) * 19349663u ^ size_t(p.z) * 83492791u;
    }
};
// Copying the bits rather than comparing floats makes welding exact: 0.0 and -0.0 count as
// different positions, while two NaNs with the same bits count as equal.
PositionBits BitsOf(const Vector3f& v)
{
    PositionBits bits;
    std::memcpy(&bits.x, &v.x, 4);
    std::memcpy(&bits.y, &v.y, 4);
    std::memcpy(&bits.z, &v.z, 4);
    return bits;
}

// A channel the mesh lacks leaves the output empty, which later code tests to skip it. Otherwise
// the output has the requested size, and the slots past the copied vertices hold default values as
// room for vertices added by tearing.
template <class T>
void CopyChannel(const Mesh& mesh, int channel, std::vector<T>& out, size_t size, uint32_t count)
{
    if ((mesh.GetAvailableChannels() & (1u << channel)) == 0)
    {
        out.clear();
        return;
    }
    out.assign(size, T());
    const StrideIterator<T> source = mesh.GetVertexData().MakeStrideIterator<T>(channel);
    for (uint32_t i = 0; i < count && i < mesh.GetVertexCount(); ++i)
        out[i] = source[i];
}

// A missing channel counts as equal, so it never forces two welded vertices to be drawn
// separately.
template <class T>
bool SameAt(const Mesh& mesh, int channel, uint32_t a, uint32_t b)
{
    if ((mesh.GetAvailableChannels() & (1u << channel)) == 0)
        return true;
    const StrideIterator<T> values = mesh.GetVertexData().MakeStrideIterator<T>(channel);
    return std::memcmp(&values[a], &values[b], sizeof(T)) == 0;
}

} // namespace ClothCpp

using namespace ClothCpp;

namespace Orvex
{
IMPLEMENT_ABSTRACT_CLASS(Cloth)
IMPLEMENT_OBJECT_SERIALIZE(Cloth)

Cloth::Cloth(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_ExternalAcceleration(0.0f, 0.0f, 0.0f),
      m_RandomAcceleration(0.0f, 0.0f, 0.0f)
{
}

Cloth::~Cloth()
{
    // By the time this destructor runs, the overrides of derived classes are gone, so the call
    // names this class's version outright.
    Cloth::Cleanup();
}

void Cloth::InitializeClass()
{
    SeedRandom();
    GetGlobalCallbacks()[kAfterLevelWasLoaded].Register(&ReseedAfterLevelLoad);
}

void Cloth::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelWasLoaded].Unregister(&ReseedAfterLevelLoad);
}

void Cloth::SeedRandom()
{
    gRandom = ClothRandom();
}

// One xorshift step, advancing the state shared by the cloths. The low 23 bits are divided by
// 2^23, so the result is at least 0 and always below 1: the largest is 8388607 / 8388608.
float Cloth::NextRandom()
{
    ClothRandom& r = gRandom;
    const uint32_t t = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
    return float(r.w & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// Only the fields are written. A live kit cloth receives them when AwakeAfterLoad runs the
// setters.
void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

void Cloth::ResetCounts()
{
    m_VertexCount = m_WrittenVertexCount = m_RenderVertexCount = 0;
    m_IndexCount = m_WrittenIndexCount = m_RenderIndexCount = 0;
}

// ---- Simulation mesh ---------------------------------------------------------------

bool Cloth::SetupMeshData(bool worldSpace, bool keepWeldMap, int capacityFactor)
{
    // Both early returns come before the counts are set, so a failed call leaves those as they
    // were.
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
        return false;
    std::vector<uint16_t> indices;
    if (!ExtractCollisionData(*mesh, m_Vertices, indices))
        return false;
    m_Indices = std::move(indices);
    m_VertexCount = uint32_t(m_Vertices.size());
    m_IndexCount = uint32_t(m_Indices.size());

    // Every source vertex's simulation vertex: the first with its exact position.
    const uint32_t sourceCount = mesh->GetVertexCount();
    std::vector<Vector3f> source(sourceCount);
    mesh->ExtractVertexArray(source.data());
    std::unordered_map<PositionBits, uint16_t, PositionBitsHash> firstOf;
    // emplace ignores a key that is already present, so the lowest index wins among vertices with
    // equal positions.
    for (uint32_t i = 0; i < m_VertexCount; ++i)
        firstOf.emplace(BitsOf(m_Vertices[i]), uint16_t(i));
    m_WeldMap.resize(sourceCount);
    for (uint32_t i = 0; i < sourceCount; ++i)
        m_WeldMap[i] = firstOf[BitsOf(source[i])];

    if (!keepWeldMap)
    {
        // The weld map is needed for drawing only if vertices sharing a position differ in uv,
        // second uv or colour. If none do, the simulation vertices can be drawn directly and the
        // map is dropped.
        bool separate = false;
        for (uint32_t i = m_VertexCount; i < sourceCount && !separate; ++i)
        {
            const uint32_t j = m_WeldMap[i];
            separate = !SameAt<Vector2f>(*mesh, kShaderChannelTexCoord0, i, j) ||
                       !SameAt<Vector2f>(*mesh, kShaderChannelTexCoord1, i, j) ||
                       !SameAt<ColorRGBA32>(*mesh, kShaderChannelColor, i, j);
        }
        if (!separate)
            m_WeldMap.clear();
    }

    // Tearing needs spare room, so the arrays grow by the factor while the counts keep the real
    // sizes. With a factor of 2, 100 vertices and 300 indices get 200 and 600 slots, yet the
    // counts stay 100 and 300. Factors below 1 act as 1, and parent indices exist only from 2 up.
    const uint32_t f = uint32_t(std::max(capacityFactor, 1));
    m_Vertices.resize(std::max(m_VertexCount, f * m_VertexCount));
    m_Normals.assign(m_Vertices.size(), Vector3f(0.0f, 0.0f, 0.0f));
    m_Indices.resize(std::max(m_IndexCount, f * m_IndexCount), 0);
    if (f >= 2)
        m_ParentIndices.assign(f * m_VertexCount, 0);
    else
        m_ParentIndices.clear();

    if (m_WeldMap.empty() || keepWeldMap)
    {
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndices.clear();
        m_DrawnVertices = &m_Vertices;
        m_DrawnNormals = &m_Normals;
        m_DrawnIndices = &m_Indices;
        m_RenderVertexCount = m_VertexCount;
        m_RenderIndexCount = m_IndexCount;
    }
    else
    {
        // Drawn arrays start from the full source mesh and add room only for what the simulation
        // can gain. With 120 source vertices, 100 simulation vertices and a factor of 2, that is
        // 120 + 100 = 220 slots.
        std::vector<int32_t> triangles;
        mesh->GetTriangles(triangles);
        m_RenderIndices.assign(triangles.begin(), triangles.end());
        m_RenderIndexCount = uint32_t(m_RenderIndices.size());
        m_RenderIndices.resize(m_RenderIndexCount + (f - 1) * m_IndexCount, 0);
        m_RenderVertexCount = sourceCount;
        m_RenderVertices.assign(sourceCount + (f - 1) * m_VertexCount, Vector3f(0.0f, 0.0f, 0.0f));
        m_RenderNormals.assign(m_RenderVertices.size(), Vector3f(0.0f, 0.0f, 0.0f));
        m_DrawnVertices = &m_RenderVertices;
        m_DrawnNormals = &m_RenderNormals;
        m_DrawnIndices = &m_RenderIndices;
    }

    // A mesh without normals still gives a cloth: the warning is logged and the normals stay at
    // the zeros assigned above.
    const bool hasNormals = (mesh->GetAvailableChannels() & (1u << kShaderChannelNormal)) != 0;
    if (hasNormals)
    {
        const StrideIterator<Vector3f> normals =
            mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        if (keepWeldMap)
            for (uint32_t i = 0; i < sourceCount; ++i)
                m_Normals[m_WeldMap[i]] = normals[i];
        else
            for (uint32_t i = 0; i < m_VertexCount && i < sourceCount; ++i)
                m_Normals[i] = normals[i];
    }
    else
        WarningString("Cloth simulation requires normals!");

    // This has to follow the choice of drawn arrays, because each channel is sized to match them
    // slot for slot.
    if (!keepWeldMap)
    {
        const size_t size = m_DrawnVertices->size();
        CopyChannel(*mesh, kShaderChannelTexCoord0, m_Uvs, size, m_RenderVertexCount);
        CopyChannel(*mesh, kShaderChannelTexCoord1, m_Uvs2, size, m_RenderVertexCount);
        CopyChannel(*mesh, kShaderChannelColor, m_Colors, size, m_RenderVertexCount);
        CopyChannel(*mesh, kShaderChannelTangent, m_Tangents, size, m_RenderVertexCount);
    }

    if (worldSpace)
    {
        // Positions take the full matrix, but normals and tangents take the one without scale, so
        // a scaled object does not stretch them. Tangents are also normalized, with a near-zero
        // one set to zero instead of being divided by its length, and their w is left as it was.
        Transform& transform = GetTransform();
        const Matrix4x4f toWorld = transform.GetLocalToWorldMatrix();
        const Matrix4x4f rotation = transform.GetLocalToWorldMatrixNoScale();
        for (uint32_t i = 0; i < m_VertexCount; ++i)
            m_Vertices[i] = toWorld.MultiplyPoint3(m_Vertices[i]);
        if (hasNormals)
            for (uint32_t i = 0; i < m_VertexCount; ++i)
                m_Normals[i] = rotation.MultiplyVector3(m_Normals[i]);
        for (uint32_t i = 0; i < m_VertexCount && i < m_Tangents.size(); ++i)
        {
            Vector4f& t = m_Tangents[i];
            Vector3f v = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            const float length = Magnitude(v);
            v = length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
            t.x = v.x;
            t.y = v.y;
            t.z = v.z;
        }
        m_WrittenVertexCount = m_VertexCount;
    }
    return true;
}

void Cloth::SetClothDescDefaults(PhysicsKit::ClothDesc& desc)
{
    // The kit descriptor's own defaults are the ones every cloth starts from.
    desc = PhysicsKit::ClothDesc();
}

void Cloth::SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable)
{
    // The descriptor holds raw pointers into these vectors and to the count members, so resizing a
    // vector afterwards could leave it pointing at freed memory. The limits are the full sizes
    // with the spare room, while the real counts come back through the count pointers. Strides are
    // in bytes: 12 for three floats, 2 for a 16-bit index.
    PhysicsKit::MeshData& data = desc.meshData;
    data.verticesPosBegin = m_Vertices.data();
    data.verticesPosByteStride = 12;
    data.maxVertices = uint32_t(m_Vertices.size());
    data.numVerticesPtr = &m_WrittenVertexCount;
    if (!m_Normals.empty())
    {
        data.verticesNormalBegin = m_Normals.data();
        data.verticesNormalByteStride = 12;
    }
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = 2;
    data.maxIndices = uint32_t(m_Indices.size());
    data.numIndicesPtr = &m_WrittenIndexCount;
    data.flags = PhysicsKit::kMeshData16BitIndices;
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = 2;
        data.maxParentIndices = uint32_t(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_ParentCount;
    }
    desc.collisionGroup = uint16_t(GetGameObject().GetLayer());

    // The cloth mesh, cooked from the simulation vertices and indices.
    PhysicsKit::ClothMeshDesc meshDesc;
    // Cooking uses the real counts, not the vector sizes, so the empty spare slots do not become
    // geometry. A triangle is three 16-bit indices, hence 6 bytes.
    meshDesc.numVertices = m_VertexCount;
    meshDesc.numTriangles = m_IndexCount / 3;
    meshDesc.pointStrideBytes = 12;
    meshDesc.triangleStrideBytes = 6;
    meshDesc.points = m_Vertices.data();
    meshDesc.triangles = m_Indices.data();
    meshDesc.flags = PhysicsKit::kClothMesh16BitIndices | (tearable ? PhysicsKit::kClothMeshTearable : 0u);
    MemoryStream stream(nullptr, 0);
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    desc.clothMesh = nullptr;
    if (sdk != nullptr && PhysicsKit::CookClothMesh(meshDesc, stream))
        desc.clothMesh = sdk->createClothMesh(stream);
    // A failure is only logged and the rest of the descriptor is still filled in, so a null
    // clothMesh is the caller's sign that cooking did not work.
    if (desc.clothMesh == nullptr)
        ErrorString("Failed cooking cloth");

    desc.bendingStiffness = m_BendingStiffness;
    desc.dampingCoefficient = m_Damping;
    // Where the kit needs more than 0, a refused (zero) value keeps the kit's default.
    if (m_StretchingStiffness > 0.0f)
        desc.stretchingStiffness = m_StretchingStiffness;
    if (m_Thickness > 0.0f)
        desc.thickness = desc.selfCollisionThickness = m_Thickness;
    // The pointer is converted to Object first, so whoever reads userData must cast it back to
    // Object and not straight to Cloth.
    desc.userData = static_cast<Object*>(this);
    const auto set = [&desc](uint32_t flag, bool on) { desc.flags = on ? desc.flags | flag : desc.flags & ~flag; };
    set(PhysicsKit::kClothBending, m_BendingStiffness > 0.0f);
    set(PhysicsKit::kClothDamping, m_Damping > 0.0f);
    set(PhysicsKit::kClothGravity, m_UseGravity);
    set(PhysicsKit::kClothSelfCollision, m_SelfCollision);
}

void Cloth::Cleanup()
{
    if (m_KitCloth != nullptr)
    {
        // The mesh pointer has to be fetched before the cloth is released, and the mesh is
        // released only after the cloth that uses it. Clearing m_KitCloth makes a second call
        // harmless: it just resets the counts.
        PhysicsKit::ClothMesh* mesh = m_KitCloth->getClothMesh();
        if (m_Scene != nullptr)
            m_Scene->releaseCloth(*m_KitCloth);
        if (PhysicsKit::SDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
            sdk->releaseClothMesh(*mesh);
        m_KitCloth = nullptr;
        m_Scene = nullptr;
    }
    ResetCounts();
}

// ---- Loading, parameters, stepping -------------------------------------------------

void Cloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, so running each one through its own setter applies the
    // range checks and brings the live kit cloth up to date.
    if (m_KitCloth != nullptr)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        Cleanup();
    else if (m_KitCloth != nullptr)
        m_WakeRequest = true;
    else
        Create();
    // Coming after the branch that calls Create, this also puts to sleep a cloth made there for a
    // disabled or suspended component.
    if (!GetEnabled() || m_SuspendCount != 0)
        PauseSimulation();
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

// ---- Range checks of the setters: log, then give the replacement ---------------------

float Cloth::CheckAtLeastZero(float value)
{
    if (value < 0.0f || std::isnan(value))
    {
        ErrorString("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}

float Cloth::CheckAboveZero(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(value > 0.0f))
    {
        ErrorString("value must be greater than 0");
        return 0.0f;
    }
    return value;
}

float Cloth::CheckAtMostOne(float value)
{
    if (value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    if (m_KitCloth == nullptr)
        return;
    const uint32_t flags = m_KitCloth->getFlags();
    m_KitCloth->setFlags(on ? flags | flag : flags & ~flag);
}

void Cloth::SetThickness(float value)
{
    // A refused value is stored as 0 while the kit keeps its earlier thickness, so the field and
    // the kit can differ. SetStretchingStiffness behaves the same way.
    value = CheckAboveZero(value);
    m_WakeRequest |= value != m_Thickness;
    m_Thickness = value;
    // The kit needs a positive thickness: a refused value leaves it the last good one.
    if (m_KitCloth != nullptr && value > 0.0f)
    {
        m_KitCloth->setThickness(value);
        m_KitCloth->setSelfCollisionThickness(value);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    // The order matters for NaN: the lower check turns it into 0, whereas the upper check alone
    // would let it through. An input of 1.5 ends as 1 and -2 as 0.
    value = CheckAtMostOne(CheckAtLeastZero(value));
    m_WakeRequest |= value != m_BendingStiffness;
    m_BendingStiffness = value;
    if (m_KitCloth == nullptr)
        return;
    if (value > 0.0f)
        m_KitCloth->setBendingStiffness(value);
    // Zero is expressed by switching bending off, since the kit is only handed positive stiffness.
    // SetDamping follows the same pattern.
    SetKitFlag(PhysicsKit::kClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = CheckAtMostOne(CheckAboveZero(value));
    m_WakeRequest |= value != m_StretchingStiffness;
    m_StretchingStiffness = value;
    if (m_KitCloth != nullptr && value > 0.0f)
        m_KitCloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = CheckAtMostOne(CheckAtLeastZero(value));
    m_WakeRequest |= value != m_Damping;
    m_Damping = value;
    if (m_KitCloth == nullptr)
        return;
    if (value > 0.0f)
        m_KitCloth->setDampingCoefficient(value);
    SetKitFlag(PhysicsKit::kClothDamping, value > 0.0f);
}

void Cloth::SetUseGravity(bool value)
{
    m_WakeRequest |= value != m_UseGravity;
    m_UseGravity = value;
    SetKitFlag(PhysicsKit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    m_WakeRequest |= value != m_SelfCollision;
    m_SelfCollision = value;
    SetKitFlag(PhysicsKit::kClothSelfCollision, value);
}

Vector3f Cloth::DrawAcceleration() const
{
    // Drawing into locals fixes the order as x, y, z, which C++ does not promise for constructor
    // arguments. Each factor 1 - 2u lies above -1 and up to 1: with r.x = 2 and u1 = 0.25, x gains
    // 2 * 0.5 = 1.
    const float u1 = NextRandom();
    const float u2 = NextRandom();
    const float u3 = NextRandom();
    const Vector3f& r = m_RandomAcceleration;
    return m_ExternalAcceleration +
           Vector3f(r.x * (1.0f - 2.0f * u1), r.y * (1.0f - 2.0f * u2), r.z * (1.0f - 2.0f * u3));
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth != nullptr)
    {
        m_KitCloth->setExternalAcceleration(ToKit(DrawAcceleration()));
        // A suspended cloth must not be woken by a parameter change. The request is dropped all
        // the same, because ResumeSimulation wakes the cloth itself.
        if (m_WakeRequest && !m_Suspended)
            m_KitCloth->wakeUp(kWakeCounter);
    }
    m_WakeRequest = false;
}

// ---- Sleeping ------------------------------------------------------------------------

void Cloth::ChangeSuspendCount(int delta)
{
    // Never below 0: a cloth loaded disabled and then enabled must wake.
    m_SuspendCount = std::max(0, m_SuspendCount + delta);
    if (m_KitCloth == nullptr)
        return;
    if (m_SuspendCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::SetEnabled(bool enabled)
{
    // Without this test, repeating the same state would change the suspend count twice. A cloth
    // both disabled and invisible has a count of 2 and resumes only once both reasons are gone.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ChangeSuspendCount(enabled ? -1 : 1);
}

void Cloth::AdjustSuspendCount(bool invisible)
{
    ChangeSuspendCount(invisible ? 1 : -1);
}

void Cloth::PauseSimulation()
{
    // m_Suspended records that the sleep was forced here. A cloth that had already come to rest is
    // not marked, so ResumeSimulation leaves it resting.
    if (m_KitCloth != nullptr && !m_KitCloth->isSleeping())
    {
        m_Suspended = true;
        m_KitCloth->putToSleep();
    }
}

void Cloth::ResumeSimulation()
{
    if (!m_Suspended)
        return;
    m_Suspended = false;
    if (m_KitCloth != nullptr)
        m_KitCloth->wakeUp(kWakeCounter);
}

// ---- Following the kit's output ----------------------------------------------------

void Cloth::ProcessMeshForRenderer()
{
    // A written count above the known one means tearing has added vertices. With 100 simulation
    // and 120 drawn vertices, a written count of 103 makes simulation vertex 100 drawn vertex 120,
    // and the counts become 103 and 123. Appending to the weld map keeps its entries in step with
    // the drawn vertices, and uvs, colours and tangents come from the parent because the kit is
    // given no such channels.
    if (m_WrittenVertexCount > m_VertexCount)
    {
        const uint32_t added = m_WrittenVertexCount - m_VertexCount;
        const uint32_t firstDrawn = m_RenderVertexCount;
        for (uint32_t n = 0; n < added; ++n)
        {
            const uint32_t simulation = m_VertexCount + n;
            const uint32_t drawn = firstDrawn + n;
            const uint32_t parent = simulation < m_ParentIndices.size() ? m_ParentIndices[simulation] : 0;
            if (!m_WeldMap.empty())
                m_WeldMap.push_back(uint16_t(simulation));
            const auto copyFromParent = [&](auto& array)
            {
                if (!array.empty() && drawn < array.size() && parent < array.size())
                    array[drawn] = array[parent];
            };
            copyFromParent(m_Uvs);
            copyFromParent(m_Uvs2);
            copyFromParent(m_Colors);
            copyFromParent(m_Tangents);
        }
        m_VertexCount = m_WrittenVertexCount;
        m_RenderVertexCount += added;
    }
    // Without a weld map the drawn arrays are the simulation arrays themselves, so there is
    // nothing to copy and only the index counts have to follow.
    if (m_WeldMap.empty())
    {
        if (m_WrittenIndexCount > m_IndexCount)
            m_IndexCount = m_RenderIndexCount = m_WrittenIndexCount;
        return;
    }
    // Drawn vertices that were split for their uvs or colours read the same simulation vertex, so
    // the seam between them stays closed as the cloth moves.
    for (size_t i = 0; i < m_WeldMap.size() && i < m_DrawnVertices->size(); ++i)
    {
        (*m_DrawnVertices)[i] = m_Vertices[m_WeldMap[i]];
        (*m_DrawnNormals)[i] = m_Normals[m_WeldMap[i]];
    }
    if (m_WrittenIndexCount > m_IndexCount)
    {
        const uint32_t added = m_WrittenIndexCount - m_IndexCount;
        for (uint32_t n = 0; n < added; ++n)
        {
            const uint16_t index = m_Indices[m_IndexCount + n];
            const uint16_t drawn = index < m_VertexCount || index >= m_WeldMap.size() ? index : m_WeldMap[index];
            if (m_RenderIndexCount + n < m_RenderIndices.size())
                m_RenderIndices[m_RenderIndexCount + n] = drawn;
        }
        m_RenderIndexCount += added;
        m_IndexCount = m_WrittenIndexCount;
    }
}
} // namespace Orvex
