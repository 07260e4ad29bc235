/*
 * Gathers consecutive draws with the same pass identity and renderer type into a run, and issues
 * the run when either changes or Flush is called. The inline Add in the header appends straight to
 * an open run; other draws reach AddToNewRunOrDraw, which closes the old run, asks the device
 * about texture generation and then queues or draws. Since instances hold the address of their
 * matrix, Flush has to come before the caller changes or frees it. The table of drawers is shared
 * by all BatchRenderer objects.
 */
#include "Runtime/GfxDevice/BatchRenderer.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <map>

namespace
{
std::map<int, BatchDrawFunc>& GetDrawers()
{
    // Constructed on the first call, so a static initializer elsewhere can register a drawer
    // whatever the initialization order.
    static std::map<int, BatchDrawFunc> s_Drawers;
    return s_Drawers;
}

bool IsTexGenFree()
{
    GfxDevice& device = GetGfxDevice();
    return !device.IsAnyPositionRequiredForTexGen() && !device.IsAnyNormalRequiredForTexGen();
}

// JoinsOpenRun repeats the mesh and sprite cases inline, so the two lists must agree. Particles
// are absent there because their answer depends on the renderer's mode, not on the type alone.
bool IsBatchableType(const BatchableRenderer& renderer, int rendererType)
{
    switch (rendererType)
    {
    case BatchableRenderer::kMeshRenderer:
    case BatchableRenderer::kSpriteRenderer:
        return true;
    case BatchableRenderer::kParticleSystemRenderer:
        return renderer.GetParticleRenderMode() != BatchableRenderer::kParticleRenderModeMesh;
    default:
        return false;
    }
}
} // namespace

BatchRenderer::BatchRenderer()
{
    m_Instances.reserve(kInitialCapacity);
}

BatchRenderer::BatchRenderer(std::vector<BatchInstance>&& storage)
    : m_Instances(std::move(storage))
{
    // Clearing keeps the capacity, so an array that has been through TakeStorage is refilled
    // without a new allocation.
    m_Instances.clear();
    if (m_Instances.capacity() < kInitialCapacity)
        m_Instances.reserve(kInitialCapacity);
}

std::vector<BatchInstance> BatchRenderer::TakeStorage()
{
    m_Instances.clear();
    // No run stays open over the dropped instances.
    m_Pass = BatchPass();
    m_RendererType = 0;
    m_TexGenFree = -1;
    std::vector<BatchInstance> storage = std::move(m_Instances);
    // A moved-from vector is only valid; this one is empty again for sure.
    m_Instances = std::vector<BatchInstance>();
    return storage;
}

void BatchRenderer::SetBatchDrawer(int rendererType, BatchDrawFunc drawer)
{
    // Null is erased, not stored, so an entry found by Flush can be called without a further test.
    if (drawer == nullptr)
        GetDrawers().erase(rendererType);
    else
        GetDrawers()[rendererType] = drawer;
}

void BatchRenderer::DrawOne(const BatchInstance& instance, const BatchPass& pass)
{
    GetGfxDevice().SetWorldMatrixAndType(*instance.transform, instance.transformType);
    instance.renderer->Render(instance.subsetIndex, pass);
}

void BatchRenderer::Add(BatchableRenderer* renderer, int subsetIndex, const BatchPass& pass,
                        const Matrix4x4f& transform, TransformType transformType)
{
    Add(renderer, renderer->GetRendererType(), subsetIndex, pass, transform, transformType);
}

void BatchRenderer::AddToNewRunOrDraw(BatchableRenderer* renderer, int type, int subsetIndex, const BatchPass& pass,
                                      const Matrix4x4f& transform, TransformType transformType)
{
    // Flush draws with m_Pass and m_RendererType and then resets them, so it must run before the
    // new values are stored.
    if (pass.identity != m_Pass.identity || type != m_RendererType)
    {
        Flush();
        m_Pass = pass;
        m_RendererType = type;
    }
    // Texture generation changes only with a pass set-up or a draw: the
    // device's answer holds for every draw queued since the last one.
    bool batchable = pass.allowsBatching && IsBatchableType(*renderer, type);
    if (batchable)
    {
        if (m_TexGenFree < 0)
            m_TexGenFree = IsTexGenFree() ? 1 : 0;
        batchable = m_TexGenFree != 0;
    }
    if (!batchable)
    {
        // The draw below may change the device state, so the cached answer is dropped;
        // JoinsOpenRun then fails until a later Add has asked again.
        m_TexGenFree = -1;
        DrawOne(BatchInstance{&transform, renderer, subsetIndex, transformType}, pass);
        return;
    }
    Queue(renderer, subsetIndex, transform, transformType);
}

void BatchRenderer::Flush()
{
    if (m_Instances.size() == 1)
    {
        DrawOne(m_Instances[0], m_Pass);
    }
    else if (m_Instances.size() > 1)
    {
        // With a drawer, five queued meshes become one call with a count of 5; without one, five
        // DrawOne calls in queue order.
        auto it = GetDrawers().find(m_RendererType);
        if (it != GetDrawers().end())
        {
            it->second(m_Instances.data(), m_Instances.size(), m_Pass);
        }
        else
        {
            for (const BatchInstance& instance : m_Instances)
                DrawOne(instance, m_Pass);
        }
    }
    m_Instances.clear();
    m_Pass = BatchPass();
    m_RendererType = 0;
    m_TexGenFree = -1;
}
