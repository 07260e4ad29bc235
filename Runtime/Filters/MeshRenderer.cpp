#include "Runtime/Filters/MeshRenderer.h"

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Serialize/BuildSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageArgument& argument)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(argument.GetInt());
}
void HandleMeshBounds(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}
void HandleMeshDelete(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}
void HandleMeshChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}
} // namespace

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(MeshRenderer), kOnTransformChanged, HandleTransformChanged, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMeshBounds, HandleMeshBounds, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMeshDelete, HandleMeshDelete, 0);
    RegisterMessageHandler(ClassID(MeshRenderer), kOnDidModifyMesh, HandleMeshChanged, 0);
    BatchRenderer::SetBatchDrawer(kRendererMesh, &MeshRenderer::RenderMultiple);
}

void MeshRenderer::CleanupClass()
{
    BatchRenderer::SetBatchDrawer(kRendererMesh, nullptr);
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh),
      m_MeshLink(this)
{
}

MeshRenderer::~MeshRenderer()
{
    ClearScaledMesh();
    m_MeshLink.Unlink();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    ClearScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int index, uint32_t value)
{
    Super::SetSubsetIndex(index, value);
    ClearScaledMesh();
}

void MeshRenderer::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    SetTransformInfoDirty();
    m_MeshLink.Unlink();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshLink);
}

void MeshRenderer::ClearScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    m_ScaledMesh->PrepareForDestroy();
    DeleteObjectNow(m_ScaledMesh);
    m_ScaledMesh = nullptr;
    m_ScaledMeshDirty = false;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    if (!m_ScaledMeshDirty || IsStaticBatched())
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Transform* transform = GetRenderTransform();
    Matrix4x4f withoutScale;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const TransformType type = transform != nullptr
                                   ? transform->CalculateMatrixSplitScale(withoutScale, scale, uniformScale)
                                   : kNoScaleTransform;
    if (!IsNonUniformScaleTransform(type) || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr)
    {
        ClearScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    if (m_ScaledMesh != nullptr && !m_MeshChanged && CompareApproximately(m_ScaleMatrix, scale, 1e-5f))
        return m_ScaledMesh;
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_ScaledMesh->Reset();
        m_ScaledMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_ScaledMesh->SetHideFlags(kHideAndDontSave);
    }
    m_MeshChanged = false;
    m_ScaleMatrix = scale;
    Mesh::CopyTransformed(*m_ScaledMesh, *m_CachedMesh, scale);
    return m_ScaledMesh;
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalAABB = AABB();
        return;
    }
    if (!IsStaticBatched())
    {
        m_LocalAABB = m_CachedMesh->GetLocalAABB();
        return;
    }
    MinMaxAABB box(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    const uint32_t subMeshes = m_CachedMesh->GetSubMeshCount();
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const uint32_t subset = GetSubsetIndex(i);
        if (subset >= subMeshes)
            continue;
        const AABB& sub = m_CachedMesh->GetSubMesh(subset).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    if (box.m_Min.x > box.m_Max.x)
        m_LocalAABB = AABB();
    else
        m_LocalAABB.SetMinMax(box.m_Min, box.m_Max);
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (mesh == nullptr)
        return;
    DrawMeshSubset(channels, *mesh, uint32_t(subsetIndex));
}

int MeshRenderer::GetStaticBatchIndex() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::OnTransformChanged(int changeMask)
{
    if ((changeMask & kScaleChanged) != 0)
        m_ScaledMeshDirty = true;
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_MeshLink.Unlink();
}

void MeshRenderer::OnMeshChanged()
{
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    SetTransformInfoDirty();
}

// ---- Batched drawing ----------------------------------------------------------

namespace
{
enum
{
    kDynamicBatchMaxVertices = 65536,
    kDynamicBatchMaxIndices = 32000,
    kDynamicBatchMaxMeshVertices = 300,
    kDynamicBatchMaxVertexChannels = 900,
};

MeshRenderer& RendererOf(const BatchInstance& entry)
{
    return *static_cast<MeshRenderer*>(static_cast<Renderer*>(entry.renderer));
}

const SubMesh& ClampedSubMesh(const Mesh& mesh, int subsetIndex)
{
    const uint32_t last = mesh.GetSubMeshCount() - 1;
    return mesh.GetSubMesh(uint32_t(subsetIndex) > last ? last : uint32_t(subsetIndex));
}

// Indices a sub-mesh adds to a batch; strips are joined by degenerate triangles.
uint32_t BatchedIndexCount(const SubMesh& sub, bool first)
{
    if (sub.topology != kPrimitiveTriangleStripDeprecated)
        return sub.indexCount;
    return sub.indexCount + (first ? 1 : 3);
}

// A run's entry as the batch sees it: a mesh with sub-meshes and its shared VBO.
struct RunEntry
{
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* sub = nullptr;
};

RunEntry Resolve(const BatchInstance& entry, uint32_t channels)
{
    RunEntry out;
    Mesh* mesh = RendererOf(entry).GetMeshForRendering();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return out;
    out.mesh = mesh;
    out.vbo = mesh->GetSharedVBO(channels);
    out.sub = &ClampedSubMesh(*mesh, entry.subsetIndex);
    return out;
}

// instance: the orvex_Scale of the run (its LOD fade and inverse scale), put
// back before each draw.
void DrawOneByOne(const BatchInstance* entries, const RunEntry* runs, size_t count,
                  const VertexChannelBindings& assignment, const Vector4f& instance)
{
    GfxDevice& device = GetGfxDevice();
    for (size_t i = 0; i < count; ++i)
    {
        const RunEntry& run = runs[i];
        if (run.vbo == nullptr)
            continue;
        device.SetInstanceScale(instance.w);
        device.GetBuiltinParamValues().SetInstanceVectorParam(kShaderInstanceVecScale, instance);
        device.SetWorldMatrixAndType(entries[i].transform, entries[i].transformType);
        DrawSubMeshVBO(*run.vbo, *run.mesh, assignment, uint32_t(entries[i].subsetIndex));
    }
}
} // namespace

bool MeshRenderer::CanDynamicBatch(const Mesh& mesh, uint32_t channels, uint32_t vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() || vertexCount > kDynamicBatchMaxMeshVertices)
        return false;
    return vertexCount * uint32_t(__builtin_popcount(channels)) <= kDynamicBatchMaxVertexChannels;
}

void MeshRenderer::RenderMultiple(const BatchInstance* entries, size_t count, const BatchPass& pass)
{
    static const VertexChannelBindings kPositionOnly;
    const VertexChannelBindings& assignment = pass.channels != nullptr ? *pass.channels : kPositionOnly;
    const uint32_t channels = ChannelMaskOf(assignment);
    GfxDevice& device = GetGfxDevice();
    const Vector4f instanceScale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    const bool dynamicBatching = build == nullptr || build->enableDynamicBatching;

    // Each renderer's mesh, device copy and sub-mesh, found once for the
    // whole run (the scratch keeps its capacity between runs).
    static thread_local std::vector<RunEntry> runs;
    runs.resize(count);
    // Renderers and their meshes lie anywhere in memory: each is fetched a
    // few entries ahead of its turn.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < count; ++i)
    {
        if (i + 2 * kAhead < count)
            __builtin_prefetch(entries[i + 2 * kAhead].renderer);
        if (i + kAhead < count)
            RendererOf(entries[i + kAhead]).PrefetchMeshForRendering();
        runs[i] = Resolve(entries[i], channels);
    }

    size_t first = 0;
    while (first < count)
    {
        const BatchInstance& head = entries[first];
        const RunEntry& headRun = runs[first];
        size_t end = first + 1;
        if (headRun.vbo == nullptr)
        {
            DrawOneByOne(entries + first, runs.data() + first, 1, assignment, instanceScale);
            first = end;
            continue;
        }
        const uint32_t available = channels & headRun.mesh->GetUploadedChannels();
        const int topology = headRun.sub->topology;
        const int staticIndex = RendererOf(head).GetStaticBatchIndex();

        if (staticIndex != 0)
        {
            uint32_t indexTotal = BatchedIndexCount(*headRun.sub, true);
            for (; end < count; ++end)
            {
                const BatchInstance& entry = entries[end];
                if (entry.transformType != head.transformType || RendererOf(entry).GetStaticBatchIndex() != staticIndex)
                    break;
                const RunEntry& run = runs[end];
                if (run.mesh == nullptr || run.sub->topology != topology || run.vbo != headRun.vbo ||
                    (channels & run.mesh->GetUploadedChannels()) != available)
                    break;
                const uint32_t added = BatchedIndexCount(*run.sub, false);
                if (indexTotal + added > uint32_t(GetMaxStaticBatchIndices()))
                    break;
                indexTotal += added;
            }
            if (end - first >= 2 && !headRun.mesh->GetIndexBuffer().empty())
            {
                device.BeginStaticBatching(assignment, GfxPrimitiveType(topology));
                for (size_t i = first; i < end; ++i)
                {
                    const RunEntry& run = runs[i];
                    IndexBufferData indices;
                    run.mesh->GetIndexBufferData(indices);
                    device.StaticBatchMesh(run.sub->firstVertex, run.sub->vertexCount,
                                           IndexBufferView{indices.indices, indices.count}, run.sub->firstByte,
                                           run.sub->indexCount);
                }
                device.EndStaticBatching(*headRun.vbo, head.transform, head.transformType);
                headRun.mesh->SetRenderFence(device.InsertCPUFence());
                first = end;
                continue;
            }
        }
        else if (dynamicBatching && CanDynamicBatch(*headRun.mesh, channels, headRun.sub->vertexCount) &&
                 BatchedIndexCount(*headRun.sub, true) < kDynamicBatchMaxIndices && topology != kPrimitiveLineStrip)
        {
            uint32_t vertexTotal = headRun.sub->vertexCount;
            uint32_t indexTotal = BatchedIndexCount(*headRun.sub, true);
            for (; end < count; ++end)
            {
                const BatchInstance& entry = entries[end];
                if (entry.transformType != head.transformType || RendererOf(entry).GetStaticBatchIndex() != 0)
                    break;
                const RunEntry& run = runs[end];
                if (run.mesh == nullptr || run.sub->topology != topology ||
                    !CanDynamicBatch(*run.mesh, channels, run.sub->vertexCount))
                    break;
                const uint32_t added = BatchedIndexCount(*run.sub, false);
                if (vertexTotal + run.sub->vertexCount >= kDynamicBatchMaxVertices ||
                    indexTotal + added > kDynamicBatchMaxIndices)
                    break;
                if (run.vbo == nullptr || (channels & run.mesh->GetUploadedChannels()) != available)
                    break;
                vertexTotal += run.sub->vertexCount;
                indexTotal += added;
            }
            if (vertexTotal == 0 || indexTotal == 0)
            {
                first = end;
                continue;
            }
            if (end - first >= 2 &&
                (!GetGraphicsCaps().noDynamicBatchingWithTangents || (channels & kChannelMaskTangent) == 0))
            {
                const uint32_t fence = device.GetNextCPUFence();
                device.BeginDynamicBatching(assignment, available, vertexTotal, indexTotal, GfxPrimitiveType(topology));
                // Without normals and tangents a baked scale can as well go
                // through the batch's transform: the renderer's shared mesh
                // is read then, not its private scaled copy.
                const bool scaleWithMatrix = (available & (kChannelMaskNormal | kChannelMaskTangent)) == 0;
                for (size_t i = first; i < end; ++i)
                {
                    const RunEntry& run = runs[i];
                    const MeshRenderer& renderer = RendererOf(entries[i]);
                    const Matrix4x4f* bakedScale = scaleWithMatrix ? renderer.GetBakedScale(run.mesh) : nullptr;
                    Mesh& source = bakedScale != nullptr ? *renderer.GetCachedMesh() : *run.mesh;
                    Matrix4x4f matrix = entries[i].transform;
                    if (bakedScale != nullptr)
                        matrix = entries[i].transform * *bakedScale;
                    else if (i + kAhead < end)
                        runs[i + kAhead].mesh->PrefetchForBatching();
                    VertexBufferData vertices;
                    source.GetVertexBufferData(vertices, available);
                    IndexBufferData indices;
                    source.GetIndexBufferData(indices);
                    device.DynamicBatchMesh(matrix, vertices.ToView(), run.sub->firstVertex, run.sub->vertexCount,
                                            IndexBufferView{indices.indices, indices.count}, run.sub->firstByte,
                                            run.sub->indexCount);
                    source.SetRenderFence(fence);
                }
                TransformType type = entries[end - 1].transformType;
                if ((type & kUniformScaleTransform) != 0)
                    type = (type & ~(kUniformScaleTransform | kNonUniformScaleTransform)) | kNonUniformScaleTransform;
                device.SetInstanceScale(1.0f);
                device.EndDynamicBatching(type);
                device.InsertCPUFence();
                first = end;
                continue;
            }
        }
        DrawOneByOne(entries + first, runs.data() + first, end - first, assignment, instanceScale);
        first = end;
    }
}
