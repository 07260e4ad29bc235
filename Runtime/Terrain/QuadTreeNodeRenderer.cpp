/*
 * Allocates, queues, links and draws the renderers of single terrain patches. Start-up callbacks
 * make the block pool; Create takes a renderer from it and puts it on an intermediate renderer
 * list, still unbound. Bind threads it into its owner's doubly linked list, and Unbind, which the
 * destructor also calls, takes it out again. Render draws only while an owner and a patch are set.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include <new>

#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

namespace QuadTreeNodeRendererCpp
{
FixedSizeBlockAllocator* gPool = nullptr;

// The constructor of the static object registers the pool callbacks during static initialisation.
struct RegisterPool
{
    RegisterPool()
    {
        RegisterInitAndCleanupCallbacks(CreateQuadTreeNodeRendererPool, DestroyQuadTreeNodeRendererPool, 0);
    }
} gRegisterPool;
} // namespace QuadTreeNodeRendererCpp

void CreateQuadTreeNodeRendererPool()
{
    using namespace QuadTreeNodeRendererCpp;
    if (gPool == nullptr)
        gPool = ORVEX_NEW(FixedSizeBlockAllocator, kMemPoolAlloc, uint32_t(sizeof(QuadTreeNodeRenderer)),
                          kQuadTreeNodeRendererChunkBytes, kMemPoolAlloc);
}

void DestroyQuadTreeNodeRendererPool()
{
    using namespace QuadTreeNodeRendererCpp;
    ORVEX_DELETE(gPool, kMemPoolAlloc);
    // Cleared so that Create returns null and operator delete does nothing from here on, and so
    // that the pool can be made again.
    gPool = nullptr;
}

FixedSizeBlockAllocator* GetQuadTreeNodeRendererPool()
{
    return QuadTreeNodeRendererCpp::gPool;
}

void* QuadTreeNodeRenderer::operator new(size_t size)
{
    // A missing pool and a failed allocation both end in bad_alloc; there is no fall-back to the
    // general heap.
    void* block = QuadTreeNodeRendererCpp::gPool != nullptr ? QuadTreeNodeRendererCpp::gPool->Allocate(size) : nullptr;
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void QuadTreeNodeRenderer::operator delete(void* block)
{
    if (block != nullptr && QuadTreeNodeRendererCpp::gPool != nullptr)
        QuadTreeNodeRendererCpp::gPool->Deallocate(block);
}

QuadTreeNodeRenderer::~QuadTreeNodeRenderer()
{
    Unbind();
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                   int materialInstanceID, int layer, bool castShadows,
                                                   bool receiveShadows, Camera* camera)
{
    IntermediateRenderers* list = GetIntermediateRendererList(camera);
    // Tested before new, which would throw without a pool.
    if (list == nullptr || QuadTreeNodeRendererCpp::gPool == nullptr)
        return nullptr;
    QuadTreeNodeRenderer* renderer = new QuadTreeNodeRenderer();
    renderer->MeshIntermediateRenderer::Initialize(matrix, nullptr, localBounds, materialInstanceID, layer, castShadows,
                                                   receiveShadows, 0);
    list->Add(renderer, renderer->GetLayer());
    return renderer;
}

void QuadTreeNodeRenderer::Bind(TerrainPatchRenderer* owner, TerrainPatch* patch)
{
    // Leaves the old owner's list first and clears both links, so the renderer can go in as the
    // new head without a predecessor.
    Unbind();
    m_Owner = owner;
    m_Patch = patch;
    if (owner == nullptr)
        return;
    m_NextBound = owner->m_BoundRenderers;
    if (m_NextBound != nullptr)
        m_NextBound->m_PreviousBound = this;
    owner->m_BoundRenderers = this;
}

void QuadTreeNodeRenderer::Unbind()
{
    if (m_Owner != nullptr)
    {
        // No predecessor means this is the head of the list, so the owner's own pointer has to
        // move on.
        if (m_PreviousBound != nullptr)
            m_PreviousBound->m_NextBound = m_NextBound;
        else
            m_Owner->m_BoundRenderers = m_NextBound;
        if (m_NextBound != nullptr)
            m_NextBound->m_PreviousBound = m_PreviousBound;
    }
    // With the owner cleared, a second Unbind leaves the list alone.
    m_Owner = nullptr;
    m_Patch = nullptr;
    m_PreviousBound = m_NextBound = nullptr;
}

void QuadTreeNodeRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_Owner == nullptr || m_Patch == nullptr)
        return;
    SetCustomPropertiesOnDevice(GetCustomProperties());
    m_Owner->DrawPatch(*m_Patch, channels);
}
