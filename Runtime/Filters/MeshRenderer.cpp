#include "Runtime/Filters/MeshRenderer.h"

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Serialize/BuildSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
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
    NoteMeshBatchInputChange();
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
    NoteMeshBatchInputChange();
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
    NoteMeshBatchInputChange();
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

namespace MeshRendererScaledMeshes
{
// A copy is found by its source (the pointer, and the instance id for an
// address reused after a delete) and the exact bits of its scale.
struct Key
{
    const Mesh* source = nullptr;
    int sourceID = 0;
    float scale[16] = {};

    Key(const Mesh* mesh, int id, const Matrix4x4f& matrix)
        : source(mesh),
          sourceID(id)
    {
        std::memcpy(scale, matrix.m_Data, sizeof(scale));
    }
    bool operator==(const Key& o) const
    {
        return source == o.source && sourceID == o.sourceID && std::memcmp(scale, o.scale, sizeof(scale)) == 0;
    }
};

struct KeyHash
{
    size_t operator()(const Key& key) const
    {
        // FNV-1a over the fields' bytes.
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](const void* data, size_t size)
        {
            const unsigned char* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        mix(&key.source, sizeof(key.source));
        mix(&key.sourceID, sizeof(key.sourceID));
        mix(key.scale, sizeof(key.scale));
        return size_t(hash);
    }
};

using Registry = std::unordered_map<Key, std::unique_ptr<SharedScaledMesh>, KeyHash>;

// Never destroyed: renderers may outlive static destruction.
Registry& GetRegistry()
{
    static Registry* registry = new Registry();
    return *registry;
}

SharedScaledMesh* Acquire(Mesh& source, const Matrix4x4f& scale)
{
    std::unique_ptr<SharedScaledMesh>& slot = GetRegistry()[Key(&source, source.GetInstanceID(), scale)];
    if (slot == nullptr)
    {
        slot = std::make_unique<SharedScaledMesh>();
        slot->copy =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        slot->copy->Reset();
        slot->copy->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        slot->copy->SetHideFlags(kHideAndDontSave);
        slot->scale = scale;
        slot->source = &source;
        slot->sourceID = source.GetInstanceID();
        slot->stale = true;
    }
    ++slot->users;
    if (slot->stale)
    {
        Mesh::CopyTransformed(*slot->copy, source, scale);
        slot->stale = false;
    }
    return slot.get();
}

void Release(SharedScaledMesh& shared)
{
    if (--shared.users > 0)
        return;
    Mesh* copy = shared.copy;
    GetRegistry().erase(Key(shared.source, shared.sourceID, shared.scale));
    copy->PrepareForDestroy();
    DeleteObjectNow(copy);
}
} // namespace MeshRendererScaledMeshes

size_t MeshRenderer::GetSharedScaledMeshCount()
{
    return MeshRendererScaledMeshes::GetRegistry().size();
}

void MeshRenderer::ClearScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    NoteMeshBatchInputChange();
    MeshRendererScaledMeshes::Release(*m_ScaledMesh);
    m_ScaledMesh = nullptr;
    m_ScaledMeshDirty = false;
}

Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    if (!m_ScaledMeshDirty || IsStaticBatched())
        return m_ScaledMesh != nullptr ? m_ScaledMesh->copy : m_CachedMesh;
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
    // A copy made at nearly this scale is kept while its source is unchanged.
    if (m_ScaledMesh != nullptr && !m_MeshChanged && !m_ScaledMesh->stale &&
        CompareApproximately(m_ScaledMesh->scale, scale, 1e-5f))
        return m_ScaledMesh->copy;
    // Taken before the old one is let go, so that a copy this renderer
    // alone draws is not deleted and made again.
    NoteMeshBatchInputChange();
    SharedScaledMesh* next = MeshRendererScaledMeshes::Acquire(*m_CachedMesh, scale);
    if (m_ScaledMesh != nullptr)
        MeshRendererScaledMeshes::Release(*m_ScaledMesh);
    m_ScaledMesh = next;
    m_MeshChanged = false;
    return next->copy;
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
    {
        m_ScaledMeshDirty = true;
        NoteMeshBatchInputChange();
    }
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    SetTransformInfoDirty();
}

void MeshRenderer::OnMeshDeleted()
{
    NoteMeshBatchInputChange();
    m_CachedMesh = nullptr;
    m_MeshLink.Unlink();
}

void MeshRenderer::OnMeshChanged()
{
    // Every user of the copy hears this; the first to draw makes it again.
    if (m_ScaledMesh != nullptr)
        m_ScaledMesh->stale = true;
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    NoteMeshBatchInputChange();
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

// Through references: an entry always names a renderer, so the casts need no
// null test.
MeshRenderer& RendererOf(const BatchInstance& entry)
{
    return static_cast<MeshRenderer&>(static_cast<Renderer&>(*entry.renderer));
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

// A run's entry as the batch sees it: a mesh with sub-meshes and its shared
// VBO, and what the batching reads of the renderer (taken once, so that the
// renderers are not visited again).
struct RunEntry
{
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* sub = nullptr;
    // The renderer's shared mesh and the scale baked into its scaled copy,
    // when mesh is that copy (the copy lives while the run is drawn).
    Mesh* cachedMesh = nullptr;
    const Matrix4x4f* bakedScale = nullptr;
    int staticBatchIndex = 0;
};

__attribute__((always_inline)) inline RunEntry Resolve(const BatchInstance& entry, uint32_t channels)
{
    RunEntry out;
    MeshRenderer& renderer = RendererOf(entry);
    out.staticBatchIndex = renderer.GetStaticBatchIndex();
    Mesh* mesh = renderer.GetMeshForRendering();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return out;
    out.mesh = mesh;
    out.vbo = mesh->GetSharedVBO(channels);
    out.sub = &ClampedSubMesh(*mesh, entry.subsetIndex);
    out.cachedMesh = renderer.GetCachedMesh();
    out.bakedScale = renderer.GetBakedScale(mesh);
    return out;
}

// The batches read a mesh's indices only: its topology mask is not made.
IndexBufferView IndexViewOf(const Mesh& mesh)
{
    return IndexBufferView{mesh.GetIndexData(), mesh.GetIndexCount()};
}

constexpr size_t kPreparedSourceSlots = 256;
constexpr size_t kPreparedSourceProbes = 8;

// Meshes are allocated at strides of a power of two: a multiplicative hash
// spreads them over the slots where their low bits would pile them into few.
// Two meshes whose hashes meet would evict each other at every turn, so the
// next few slots are tried too; when all are taken the home slot is made
// again. owners: the mesh each slot's views were made from (null: none yet).
size_t PreparedSourceSlot(const Mesh* const* owners, const Mesh* mesh)
{
    static_assert(kPreparedSourceSlots == 256, "the slot is the hash's top eight bits");
    const size_t home = size_t((uint64_t(reinterpret_cast<uintptr_t>(mesh)) * 0x9E3779B97F4A7C15ull) >> 56);
    for (size_t probe = 0; probe < kPreparedSourceProbes; ++probe)
    {
        const size_t slot = (home + probe) & (kPreparedSourceSlots - 1);
        if (owners[slot] == mesh || owners[slot] == nullptr)
            return slot;
    }
    return home;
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
        device.SetWorldMatrixAndType(*entries[i].transform, entries[i].transformType);
        DrawSubMeshVBO(*run.vbo, *run.mesh, assignment, uint32_t(entries[i].subsetIndex));
    }
}
} // namespace

namespace
{
// The most vertices a batched mesh may have with this many channels: n
// vertices of c channels fit when n * c <= the channel budget, that is when
// n <= budget / c (rounded down), and never above the mesh cap.
uint32_t DynamicBatchVertexLimit(uint32_t channels)
{
    const uint32_t count = uint32_t(std::popcount(channels));
    const uint32_t byChannels =
        count == 0 ? uint32_t(kDynamicBatchMaxMeshVertices) : uint32_t(kDynamicBatchMaxVertexChannels) / count;
    return std::min(byChannels, uint32_t(kDynamicBatchMaxMeshVertices));
}

bool CanDynamicBatchWithin(const Mesh& mesh, uint32_t vertexLimit, uint32_t vertexCount)
{
    return mesh.GetStreamCompression() == 0 && !mesh.GetIndexBuffer().empty() && vertexCount <= vertexLimit;
}
} // namespace

bool MeshRenderer::CanDynamicBatch(const Mesh& mesh, uint32_t channels, uint32_t vertexCount)
{
    return CanDynamicBatchWithin(mesh, DynamicBatchVertexLimit(channels), vertexCount);
}

namespace
{
// One step of a run's drawing: renderers [first, end) drawn one by one, as
// one static batch, or as one dynamic batch (its draws and sources are the
// plan's from firstDraw and firstSource on). Nothing: the step draws nothing.
struct RunStep
{
    enum Kind : uint8_t
    {
        kOneByOne,
        kStatic,
        kDynamic,
        kNothing,
    };
    Kind kind = kNothing;
    int topology = 0;
    uint32_t first = 0;
    uint32_t end = 0;
    uint32_t available = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    uint32_t firstDraw = 0;
    uint32_t firstSource = 0;
    uint32_t sourceCount = 0;
    // The device's findings on the step's draws, made again with the plan.
    DynamicBatchRunProof proof;
};

// What a run's drawing is worked out from besides the renderers and meshes
// (whose changes move gMeshBatchInputChanges).
struct RunPlanKey
{
    const GfxDevice* device = nullptr;
    uint64_t changes = 0;
    uint32_t channels = 0;
    int maxStaticIndices = 0;
    bool dynamicBatching = false;
    bool oneByOneWithTangents = false;

    bool operator==(const RunPlanKey&) const = default;
};

// A run's resolved entries and steps, kept to be drawn again while its
// entries (their bytes), its key and the change count are what they were.
// The entries' matrices are read through their pointers at each draw.
struct RunPlan
{
    const BatchInstance* at = nullptr;
    uint64_t lastUse = 0;
    bool kept = false;
    RunPlanKey key;
    std::vector<BatchInstance> entries;
    std::vector<RunEntry> runs;
    std::vector<RunStep> steps;
    // Sized to the run before the steps are made: the draws point at the sources.
    std::vector<DynamicBatchMeshDraw> draws;
    std::vector<DynamicBatchSource> sources;
    std::vector<Mesh*> sourceMeshes;
};

// A frame draws several runs (passes, layers): a few plans are kept, the
// one used longest ago is made over.
constexpr size_t kKeptRunPlans = 8;

struct RunPlans
{
    RunPlan plans[kKeptRunPlans];
    uint64_t uses = 0;
};

RunPlans& GetRunPlans()
{
    static thread_local RunPlans plans;
    return plans;
}

RunPlan& PlanFor(const BatchInstance* entries, size_t count)
{
    RunPlans& all = GetRunPlans();
    RunPlan* oldest = &all.plans[0];
    for (RunPlan& plan : all.plans)
    {
        if (plan.at == entries && plan.entries.size() == count)
        {
            oldest = &plan;
            break;
        }
        if (plan.lastUse < oldest->lastUse)
            oldest = &plan;
    }
    oldest->lastUse = ++all.uses;
    return *oldest;
}

bool CanReuse(const RunPlan& plan, const BatchInstance* entries, size_t count, const RunPlanKey& key)
{
    return plan.kept && plan.at == entries && plan.entries.size() == count && plan.key == key &&
           std::memcmp(plan.entries.data(), entries, count * sizeof(BatchInstance)) == 0;
}

// makeViews: the step is drawn as its plan is made; a kept plan's sources
// keep the views they were made with (a new layout or allocation of a
// mesh's vertices or indices moves the change count). Their
// device plan slots are left as they are, made views too: the device keeps a
// slot's plan only for the view and channel set it was made from.
void DrawStep(RunStep& step, const BatchInstance* entries, RunPlan& plan, const VertexChannelBindings& assignment,
              const Vector4f& instanceScale, bool makeViews)
{
    GfxDevice& device = GetGfxDevice();
    const RunEntry* const runs = plan.runs.data();
    switch (step.kind)
    {
    case RunStep::kNothing:
        return;
    case RunStep::kOneByOne:
        DrawOneByOne(entries + step.first, runs + step.first, step.end - step.first, assignment, instanceScale);
        return;
    case RunStep::kStatic:
    {
        const BatchInstance& head = entries[step.first];
        const RunEntry& headRun = runs[step.first];
        device.BeginStaticBatching(assignment, GfxPrimitiveType(step.topology));
        for (size_t i = step.first; i < step.end; ++i)
        {
            const RunEntry& run = runs[i];
            device.StaticBatchMesh(run.sub->firstVertex, run.sub->vertexCount, IndexViewOf(*run.mesh),
                                   run.sub->firstByte, run.sub->indexCount);
        }
        device.EndStaticBatching(*headRun.vbo, *head.transform, head.transformType);
        headRun.mesh->SetRenderFence(device.InsertCPUFence());
        return;
    }
    case RunStep::kDynamic:
    {
        const uint32_t fence = device.GetNextCPUFence();
        device.BeginDynamicBatching(assignment, step.available, step.vertexTotal, step.indexTotal,
                                    GfxPrimitiveType(step.topology));
        DynamicBatchSource* const sources = plan.sources.data() + step.firstSource;
        Mesh* const* const sourceMeshes = plan.sourceMeshes.data() + step.firstSource;
        if (makeViews)
        {
            for (size_t s = 0; s < step.sourceCount; ++s)
            {
                Mesh& source = *sourceMeshes[s];
                DynamicBatchSource& slot = sources[s];
                VertexBufferData vertices;
                source.GetVertexBufferData(vertices, step.available);
                slot.vertices = vertices.ToView();
                slot.indices = IndexViewOf(source);
            }
        }
        // After the reads: the mesh's other renderers set the same.
        for (size_t s = 0; s < step.sourceCount; ++s)
            sourceMeshes[s]->SetRenderFence(fence);
        // The meshes go to the device together, in one call.
        // A kept plan's draws and views are as they were at its last draw.
        device.DynamicBatchMeshes(plan.draws.data() + step.firstDraw, step.end - step.first,
                                  makeViews ? nullptr : &step.proof);
        TransformType type = entries[step.end - 1].transformType;
        if ((type & kUniformScaleTransform) != 0)
            type = (type & ~(kUniformScaleTransform | kNonUniformScaleTransform)) | kNonUniformScaleTransform;
        device.SetInstanceScale(1.0f);
        device.EndDynamicBatching(type);
        device.InsertCPUFence();
        return;
    }
    }
}
} // namespace

void MeshRenderer::ForgetBatchPlans()
{
    for (RunPlan& plan : GetRunPlans().plans)
        plan.kept = false;
}

void MeshRenderer::RenderMultiple(const BatchInstance* entries, size_t count, const BatchPass& pass)
{
    static const VertexChannelBindings kPositionOnly;
    const VertexChannelBindings& assignment = pass.channels != nullptr ? *pass.channels : kPositionOnly;
    const uint32_t channels = ChannelMaskOf(assignment);
    GfxDevice& device = GetGfxDevice();
    const Vector4f instanceScale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    RunPlanKey key;
    key.device = &device;
    key.changes = gMeshBatchInputChanges;
    key.channels = channels;
    key.maxStaticIndices = GetMaxStaticBatchIndices();
    key.dynamicBatching = build == nullptr || build->enableDynamicBatching;
    key.oneByOneWithTangents = GetGraphicsCaps().noDynamicBatchingWithTangents && (channels & kChannelMaskTangent) != 0;

    // Nothing the run was worked out from has changed: only its draws are made.
    RunPlan& plan = PlanFor(entries, count);
    if (CanReuse(plan, entries, count, key))
    {
        for (RunStep& step : plan.steps)
            DrawStep(step, entries, plan, assignment, instanceScale, false);
        return;
    }
    plan.kept = false;
    plan.at = entries;
    plan.key = key;
    plan.entries.assign(entries, entries + count);
    plan.steps.clear();
    // The channel set is the run's: its vertex budget is worked out once, not per mesh.
    const uint32_t vertexLimit = DynamicBatchVertexLimit(channels);

    // Each renderer's mesh, device copy and sub-mesh, found once for the
    // whole run (the plan keeps its capacity between runs).
    plan.runs.resize(count);
    // Taken once: nothing below resizes it, and the calls in the loops would
    // make the compiler fetch the vector again each time.
    RunEntry* const runs = plan.runs.data();
    // A dynamic mesh's device copy may be lost at any draw: it is asked for
    // at each, so a run with one is not kept.
    bool keep = true;
    // Renderers and their meshes lie anywhere in memory: each is fetched a
    // few entries ahead of its turn.
    constexpr size_t kAhead = 4;
    // While every stage has an entry ahead the loop needs no bounds tests;
    // the last entries finish the stages that still have one.
    const size_t steady = count > 4 * kAhead ? count - 4 * kAhead : 0;
    size_t i = 0;
    for (; i < steady; ++i)
    {
        RendererOf(entries[i + 4 * kAhead]).PrefetchForBatching();
        RendererOf(entries[i + 2 * kAhead]).PrefetchMeshForRendering();
        RendererOf(entries[i + kAhead]).PrefetchSubMeshes();
        runs[i] = Resolve(entries[i], channels);
        keep &= runs[i].mesh == nullptr || !runs[i].mesh->IsDynamic();
    }
    for (; i < count; ++i)
    {
        if (i + 2 * kAhead < count)
            RendererOf(entries[i + 2 * kAhead]).PrefetchMeshForRendering();
        if (i + kAhead < count)
            RendererOf(entries[i + kAhead]).PrefetchSubMeshes();
        runs[i] = Resolve(entries[i], channels);
        keep &= runs[i].mesh == nullptr || !runs[i].mesh->IsDynamic();
    }

    // The run has at most count renderers, each with at most one draw and
    // one new source.
    if (plan.draws.size() < count)
    {
        plan.draws.resize(count);
        plan.sources.resize(count);
        plan.sourceMeshes.resize(count);
    }
    DynamicBatchMeshDraw* const allDraws = plan.draws.data();
    DynamicBatchSource* const allSources = plan.sources.data();
    Mesh** const allSourceMeshes = plan.sourceMeshes.data();
    size_t drawsUsed = 0;
    size_t sourcesUsed = 0;

    // Each step is drawn as soon as it is made, as the run is worked out.
    auto take = [&](RunStep::Kind kind, size_t first, size_t end) -> RunStep&
    {
        RunStep& step = plan.steps.emplace_back();
        step.kind = kind;
        step.first = uint32_t(first);
        step.end = uint32_t(end);
        return step;
    };
    auto draw = [&](RunStep& step) { DrawStep(step, entries, plan, assignment, instanceScale, true); };

    size_t first = 0;
    while (first < count)
    {
        const BatchInstance& head = entries[first];
        const RunEntry& headRun = runs[first];
        size_t end = first + 1;
        if (headRun.vbo == nullptr)
        {
            draw(take(RunStep::kOneByOne, first, end));
            first = end;
            continue;
        }
        const uint32_t available = channels & headRun.mesh->GetUploadedChannels();
        const int topology = headRun.sub->topology;
        const int staticIndex = headRun.staticBatchIndex;

        if (staticIndex != 0)
        {
            uint32_t indexTotal = BatchedIndexCount(*headRun.sub, true);
            for (; end < count; ++end)
            {
                const RunEntry& run = runs[end];
                if (entries[end].transformType != head.transformType || run.staticBatchIndex != staticIndex)
                    break;
                if (run.mesh == nullptr || run.sub->topology != topology || run.vbo != headRun.vbo ||
                    (channels & run.mesh->GetUploadedChannels()) != available)
                    break;
                const uint32_t added = BatchedIndexCount(*run.sub, false);
                if (indexTotal + added > uint32_t(key.maxStaticIndices))
                    break;
                indexTotal += added;
            }
            if (end - first >= 2 && !headRun.mesh->GetIndexBuffer().empty())
            {
                RunStep& step = take(RunStep::kStatic, first, end);
                step.topology = topology;
                draw(step);
                first = end;
                continue;
            }
        }
        else if (key.dynamicBatching && CanDynamicBatchWithin(*headRun.mesh, vertexLimit, headRun.sub->vertexCount) &&
                 BatchedIndexCount(*headRun.sub, true) < kDynamicBatchMaxIndices && topology != kPrimitiveLineStrip)
        {
            uint32_t vertexTotal = headRun.sub->vertexCount;
            uint32_t indexTotal = BatchedIndexCount(*headRun.sub, true);
            // Whether the run's next renderer joins it (and its counts then added).
            auto joins = [&](size_t i)
            {
                const RunEntry& run = runs[i];
                if (entries[i].transformType != head.transformType || run.staticBatchIndex != 0)
                    return false;
                if (run.mesh == nullptr || run.sub->topology != topology ||
                    !CanDynamicBatchWithin(*run.mesh, vertexLimit, run.sub->vertexCount))
                    return false;
                const uint32_t added = BatchedIndexCount(*run.sub, false);
                if (vertexTotal + run.sub->vertexCount >= kDynamicBatchMaxVertices ||
                    indexTotal + added > kDynamicBatchMaxIndices)
                    return false;
                if (run.vbo == nullptr || (channels & run.mesh->GetUploadedChannels()) != available)
                    return false;
                vertexTotal += run.sub->vertexCount;
                indexTotal += added;
                return true;
            };
            if (key.oneByOneWithTangents)
            {
                while (end < count && joins(end))
                    ++end;
                draw(take(vertexTotal != 0 && indexTotal != 0 ? RunStep::kOneByOne : RunStep::kNothing, first, end));
                first = end;
                continue;
            }
            // The run is found and its draws gathered in one pass; what is
            // read of the meshes (and may add a colour channel to them) waits
            // until the batch is known to be drawn.
            // Without normals and tangents a baked scale can as well go
            // through the batch's transform: the renderer's shared mesh
            // is read then, not its private scaled copy.
            const bool scaleWithMatrix = (available & (kChannelMaskNormal | kChannelMaskTangent)) == 0;
            // Many renderers share a few meshes: each mesh's views are made
            // once per batch, in the order the meshes are first met. Only the
            // owners are cleared per batch; a slot's source is read only while
            // its owner says it is the mesh's. A mesh whose slot was taken
            // over gets a new source: the draws before keep theirs.
            const Mesh* preparedFor[kPreparedSourceSlots] = {};
            DynamicBatchSource* preparedAt[kPreparedSourceSlots];
            DynamicBatchMeshDraw* const draws = allDraws + drawsUsed;
            DynamicBatchSource* const sources = allSources + sourcesUsed;
            Mesh** const sourceMeshes = allSourceMeshes + sourcesUsed;
            size_t sourceCount = 0;
            for (size_t i = first;; ++i)
            {
                if (i != first && (i == count || !joins(i)))
                {
                    end = i;
                    break;
                }
                const RunEntry& run = runs[i];
                const Matrix4x4f* bakedScale = scaleWithMatrix ? run.bakedScale : nullptr;
                Mesh& source = bakedScale != nullptr ? *run.cachedMesh : *run.mesh;
                const size_t slotIndex = PreparedSourceSlot(preparedFor, &source);
                if (preparedFor[slotIndex] != &source)
                {
                    preparedFor[slotIndex] = &source;
                    preparedAt[slotIndex] = &sources[sourceCount];
                    sourceMeshes[sourceCount++] = &source;
                }
                DynamicBatchSource& slot = *preparedAt[slotIndex];
                // The device multiplies in the baked scale as it writes the mesh.
                draws[i - first] = DynamicBatchMeshDraw{entries[i].transform, bakedScale,           &slot,
                                                        run.sub->firstVertex, run.sub->vertexCount, run.sub->firstByte,
                                                        run.sub->indexCount};
            }
            if (vertexTotal == 0 || indexTotal == 0)
            {
                take(RunStep::kNothing, first, end);
                first = end;
                continue;
            }
            if (end - first >= 2)
            {
                RunStep& step = take(RunStep::kDynamic, first, end);
                step.topology = topology;
                step.available = available;
                step.vertexTotal = vertexTotal;
                step.indexTotal = indexTotal;
                step.firstDraw = uint32_t(drawsUsed);
                step.firstSource = uint32_t(sourcesUsed);
                step.sourceCount = uint32_t(sourceCount);
                drawsUsed += end - first;
                sourcesUsed += sourceCount;
                draw(step);
                first = end;
                continue;
            }
        }
        draw(take(RunStep::kOneByOne, first, end));
        first = end;
    }
    // Kept only when nothing it was worked out from changed while it was
    // (the resolve may make scaled copies and device copies).
    plan.kept = keep && gMeshBatchInputChanges == key.changes;
}
