#pragma once

// Collects the draws of a render loop and hands runs of compatible renderers
// (the same pass, the same renderer type) to the batch drawer of their type;
// draws that cannot be batched are drawn at once.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/TransformType.h"

#include <vector>

struct VertexChannelBindings;

// The material pass a draw is made with.
struct BatchPass
{
    // Two draws share a pass when this is the same.
    const void* identity = nullptr;
    const VertexChannelBindings* channels = nullptr;
    // The pass allows batching.
    bool allowsBatching = false;
};

// What batching needs of a renderer; the scene's renderer base implements it.
class BatchableRenderer
{
public:
    enum RendererType
    {
        kMeshRenderer = 1,
        kSkinnedMeshRenderer = 2,
        kSpriteRenderer = 4,
        kParticleSystemRenderer = 8,
    };
    enum
    {
        // Particle systems drawing meshes are not batched.
        kParticleRenderModeMesh = 4,
    };

    virtual ~BatchableRenderer() {}
    virtual int GetRendererType() const = 0;
    virtual int GetParticleRenderMode() const { return 0; }
    // Draws one sub-mesh with the pass; the world matrix is already set.
    virtual void Render(int subsetIndex, const BatchPass& pass) = 0;
};

// The world matrix is the caller's: it must stay as it is until the instance
// is flushed (the render loop's nodes, a renderer's own matrix), and no copy
// is made of it.
struct BatchInstance
{
    const Matrix4x4f* transform;
    BatchableRenderer* renderer;
    int subsetIndex;
    TransformType transformType;
};

// Draws a run of two or more batchable instances of one renderer type.
typedef void (*BatchDrawFunc)(const BatchInstance* instances, size_t count, const BatchPass& pass);

class BatchRenderer
{
public:
    enum
    {
        kInitialCapacity = 128,
    };

    BatchRenderer();
    // Collects into storage (its old contents are dropped): a caller that
    // batches every frame hands the same array in each time, and takes it
    // back with TakeStorage, so that its capacity is kept.
    explicit BatchRenderer(std::vector<BatchInstance>&& storage);

    void Add(BatchableRenderer* renderer, int subsetIndex, const BatchPass& pass, const Matrix4x4f& transform,
             TransformType transformType);
    // The same with the renderer's type as the caller already knows it.
    void Add(BatchableRenderer* renderer, int rendererType, int subsetIndex, const BatchPass& pass,
             const Matrix4x4f& transform, TransformType transformType)
    {
        // Most draws join the open run of their pass, whose texture generation
        // is known to be off: inline, without a call.
        if (JoinsOpenRun(pass, rendererType) && m_Instances.size() < m_Instances.capacity())
        {
            Queue(renderer, subsetIndex, transform, transformType);
            return;
        }
        AddToNewRunOrDraw(renderer, rendererType, subsetIndex, pass, transform, transformType);
    }
    // Whether an Add of the pass and renderer type would only join the open
    // run (which then holds an instance at least). It stays so while only
    // JoinOpenRun is called: a caller adding a run of instances that share
    // the pass and type asks once, not per instance.
    bool JoinsOpenRun(const BatchPass& pass, int rendererType) const
    {
        return pass.identity == m_Pass.identity && rendererType == m_RendererType && m_TexGenFree > 0 &&
               pass.allowsBatching &&
               (rendererType == BatchableRenderer::kMeshRenderer || rendererType == BatchableRenderer::kSpriteRenderer);
    }
    // The Add of an instance for which JoinsOpenRun holds.
    void JoinOpenRun(BatchableRenderer* renderer, int subsetIndex, const Matrix4x4f& transform,
                     TransformType transformType)
    {
        Queue(renderer, subsetIndex, transform, transformType);
    }
    // How many more instances the array holds without growing.
    size_t GetSpareCapacity() const { return m_Instances.capacity() - m_Instances.size(); }
    // JoinOpenRun for a caller that knows the array has room: a loop of
    // these makes no call (the growing is never reached).
    void JoinOpenRunWithinCapacity(BatchableRenderer* renderer, int subsetIndex, const Matrix4x4f& transform,
                                   TransformType transformType)
    {
        if (m_Instances.size() == m_Instances.capacity())
            __builtin_unreachable();
        Queue(renderer, subsetIndex, transform, transformType);
    }
    // Room for count more instances without growing.
    void ReserveSpare(size_t count)
    {
        if (GetSpareCapacity() < count)
            m_Instances.reserve(m_Instances.size() + count);
    }
    // JoinOpenRunWithinCapacity of an instance made before (its matrix stays the caller's).
    __attribute__((always_inline)) void JoinOpenRunWithinCapacity(const BatchInstance& instance)
    {
        if (m_Instances.size() == m_Instances.capacity())
            __builtin_unreachable();
        Queue(instance.renderer, instance.subsetIndex, *instance.transform, instance.transformType);
    }
    // The instances collected since the last Flush.
    const BatchInstance* GetPending() const { return m_Instances.data(); }
    // The matrix is kept by its address: a temporary would be gone by the Flush.
    void Add(BatchableRenderer*, int, const BatchPass&, const Matrix4x4f&&, TransformType) = delete;
    void Add(BatchableRenderer*, int, int, const BatchPass&, const Matrix4x4f&&, TransformType) = delete;
    void JoinOpenRun(BatchableRenderer*, int, const Matrix4x4f&&, TransformType) = delete;
    void JoinOpenRunWithinCapacity(BatchableRenderer*, int, const Matrix4x4f&&, TransformType) = delete;
    // Draws what is collected: one instance on its own, more through the
    // drawer of their type (one by one when the type has none).
    void Flush();

    size_t GetPendingCount() const { return m_Instances.size(); }
    // The instance array, emptied (anything not flushed is dropped); the
    // renderer collects into a new one after this.
    std::vector<BatchInstance> TakeStorage();

    // The drawers register per renderer type (null removes one).
    static void SetBatchDrawer(int rendererType, BatchDrawFunc drawer);

private:
    static void DrawOne(const BatchInstance& instance, const BatchPass& pass);
    // Joins the open run; made in place.
    void Queue(BatchableRenderer* renderer, int subsetIndex, const Matrix4x4f& transform, TransformType transformType)
    {
        m_Instances.emplace_back(&transform, renderer, subsetIndex, transformType);
    }
    // Every case of Add: a new run, texture generation to ask about, a draw
    // that is not batched, an array to grow.
    void AddToNewRunOrDraw(BatchableRenderer* renderer, int rendererType, int subsetIndex, const BatchPass& pass,
                           const Matrix4x4f& transform, TransformType transformType);

    std::vector<BatchInstance> m_Instances;
    BatchPass m_Pass;
    int m_RendererType = 0;
    // Whether the device generates no texture coordinates from positions or
    // normals, asked at the first draw queued after a draw: unknown (-1), no, yes.
    int m_TexGenFree = -1;
};
