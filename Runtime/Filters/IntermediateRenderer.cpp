/*
 * Keeps the block pools that one-frame renderers are allocated from, the renderers themselves and
 * the list that owns them. A renderer is allocated from its class's pool, given its data by
 * Initialize and then handed to IntermediateRenderers::Add, which copies its world bounds, so
 * Initialize has to come first. Clearing the list deletes the renderers and returns their blocks.
 * The pools must therefore exist before the first allocation and outlast the lists.
 */
#include "Runtime/Filters/IntermediateRenderer.h"

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include <new>

static_assert(sizeof(MeshIntermediateRenderer) <= kIntermediateRendererBlockSizes[kMeshIntermediateRendererPool],
              "a mesh one-frame renderer must fit its pool's blocks");
static_assert(sizeof(MeshIntermediateRendererWithDistanceSortingOrder) <=
                  kIntermediateRendererBlockSizes[kDistanceSortedIntermediateRendererPool],
              "a distance-sorted one-frame renderer must fit its pool's blocks");
// With 288-byte blocks an alignment of 16 passes, as 288 is 18 * 16, while 64 would fail with 32
// bytes left over.
static_assert(kIntermediateRendererBlockSizes[kMeshIntermediateRendererPool] % alignof(MeshIntermediateRenderer) == 0 &&
                  kIntermediateRendererBlockSizes[kDistanceSortedIntermediateRendererPool] %
                          alignof(MeshIntermediateRendererWithDistanceSortingOrder) ==
                      0,
              "every block of a pool must be aligned for its renderers");

namespace
{
// Indexed by IntermediateRendererPool; an entry is null while its pool does not exist.
FixedSizeBlockAllocator* gPools[kIntermediateRendererPoolCount] = {};

struct RegisterIntermediateRendererPools
{
    // Runs during static initialization and only registers the two callbacks; no pool is made
    // here.
    RegisterIntermediateRendererPools()
    {
        RegisterInitAndCleanupCallbacks(CreateIntermediateRendererPools, DestroyIntermediateRendererPools, 0);
    }
} gRegisterIntermediateRendererPools;
} // namespace

void CreateIntermediateRendererPools()
{
    for (int i = 0; i < kIntermediateRendererPoolCount; ++i)
        if (gPools[i] == nullptr)
            gPools[i] = ORVEX_NEW(FixedSizeBlockAllocator, kMemPoolAlloc, kIntermediateRendererBlockSizes[i],
                                  kIntermediateRendererChunkBytes, kMemPoolAlloc);
}

void DestroyIntermediateRendererPools()
{
    for (FixedSizeBlockAllocator*& pool : gPools)
    {
        // The null lets a later create call build the pool again and makes
        // FreeIntermediateRenderer ignore blocks that come back late.
        ORVEX_DELETE(pool, kMemPoolAlloc);
        pool = nullptr;
    }
}

FixedSizeBlockAllocator* GetIntermediateRendererPool(IntermediateRendererPool pool)
{
    return gPools[pool];
}

void* AllocateIntermediateRenderer(IntermediateRendererPool pool, size_t size)
{
    void* block = gPools[pool] != nullptr ? gPools[pool]->Allocate(size) : nullptr;
    if (block == nullptr)
    {
        if (gPools[pool] == nullptr)
            AssertString("One-frame renderers are made between engine start-up and shutdown");
        // A null return is not an option: a throwing operator new must not return null, as the
        // constructor would then run on it.
        throw std::bad_alloc();
    }
    return block;
}

void FreeIntermediateRenderer(IntermediateRendererPool pool, void* block)
{
    if (block != nullptr && gPools[pool] != nullptr)
        gPools[pool]->Deallocate(block);
}

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate)
{
}

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID,
                                      int layer, bool castShadows, bool receiveShadows)
{
    m_Material = materialInstanceID;
    // Negative layers become 0 as well. GetLayerMask shifts a 32-bit one by this value, which is
    // defined only for 0 to 31.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_WorldMatrix = matrix;
    float scale = 1.0f;
    m_TransformType = ComputeMatrixTransformType(matrix, scale, 1e-5f);
    m_InverseScale = 1.0f / scale;
    m_LocalAABB = localBounds;
    TransformAABB(localBounds, matrix, m_WorldAABB);
    // Counts as seen from the start; its data is never recomputed.
    RendererBecameVisible();
    // Both count as up to date, since UpdateTransformInfo is empty for these renderers and would
    // not fill anything in later.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::SetPropertyBlock(const ShaderPropertyBlock& block)
{
    m_Properties = block;
    // Points at this object's own copy, so the caller's block need not outlive the call.
    m_CustomProperties = &m_Properties;
    ComputeCustomPropertiesHash();
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Without this the mesh would later notify a destroyed receiver. The pointer is already null
    // if the mesh went first.
    if (m_Mesh != nullptr)
        m_Mesh->RemoveNoticeReceiver(this);
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          int materialInstanceID, int layer, bool castShadows, bool receiveShadows,
                                          int subMesh)
{
    // Leaving the old mesh first keeps a second Initialize, even with the same mesh, from
    // registering this receiver twice.
    if (m_Mesh != nullptr)
        m_Mesh->RemoveNoticeReceiver(this);
    m_Mesh = mesh;
    if (mesh != nullptr)
    {
        mesh->AddNoticeReceiver(this);
        if (subMesh < 0 || uint32_t(subMesh) >= mesh->GetSubMeshCount())
            subMesh = 0;
    }
    m_SubMesh = subMesh;
    IntermediateRenderer::Initialize(matrix, localBounds, materialInstanceID, layer, castShadows, receiveShadows);
}

// The subset argument is ignored, because the one sub-mesh to draw was fixed by Initialize.
void MeshIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_Mesh == nullptr)
        return;
    DrawMeshSubset(channels, *m_Mesh, uint32_t(m_SubMesh));
}

void MeshIntermediateRenderer::OnMeshNotice(int notice)
{
    // The mesh forgets its receivers itself as it goes away.
    if (notice == kMeshNoticeDeleted)
        m_Mesh = nullptr;
}

IntermediateRenderers::IntermediateRenderers()
    : m_Nodes(kMemRenderer),
      m_Bounds(kMemRenderer)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    Clear();
}

// Takes ownership, so the renderer must be non-null and made with new. Its node and bounds share
// one index in the two arrays, and the bounds are a copy taken now.
void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode& node = m_Nodes.emplace_back();
    node.renderer = renderer;
    node.layer = layer;
    node.occlusionIndex = -1;
    m_Bounds.push_back(renderer->GetWorldAABB());
}

void IntermediateRenderers::Clear(size_t first)
{
    // Also keeps the resizes below from growing the arrays when first is past the end.
    if (first >= m_Nodes.size())
        return;
    // The virtual destructor selects the operator delete of the actual class, so each block
    // returns to the pool it came from. With five nodes, Clear(2) deletes 2, 3 and 4 and keeps 0
    // and 1.
    for (size_t i = first; i < m_Nodes.size(); ++i)
        delete static_cast<IntermediateRenderer*>(m_Nodes[i].renderer);
    m_Nodes.resize(first);
    m_Bounds.resize(first);
}
