#pragma once

// The one-frame renderer of one drawn terrain patch and one material pass.
// Culling and sorting see it as a mesh renderer without a mesh; drawing fills
// the patch's pooled vertex buffer on demand (vertices and index strip only
// when their dirty bits say so) and draws it. Made for every drawn patch and
// pass every frame, so the objects come from a pool of their own. Main thread.

#include "Runtime/Filters/IntermediateRenderer.h"

class Camera;
class TerrainPatchRenderer;
struct TerrainPatch;

constexpr int kQuadTreeNodeRendererChunkBytes = 65536;

// The pool's init and cleanup callbacks (registered at start-up).
void CreateQuadTreeNodeRendererPool();
// Every renderer still held becomes invalid: call once no list holds one.
void DestroyQuadTreeNodeRendererPool();
FixedSizeBlockAllocator* GetQuadTreeNodeRendererPool();

class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    ~QuadTreeNodeRenderer() override;

    static void* operator new(size_t size);
    static void operator delete(void* block);

    // Queued on the camera's list (the scene's without a camera); null when
    // there is no list or no pool.
    static QuadTreeNodeRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID,
                                        int layer, bool castShadows, bool receiveShadows, Camera* camera);

    // The owner keeps a list of its live node renderers and unbinds them
    // when its patches go away, so a renderer never draws a freed patch.
    void Bind(TerrainPatchRenderer* owner, TerrainPatch* patch);
    void Unbind();
    TerrainPatchRenderer* GetOwner() const { return m_Owner; }
    TerrainPatch* GetPatch() const { return m_Patch; }

    using BaseRenderer::Render;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

private:
    friend class TerrainPatchRenderer;
    QuadTreeNodeRenderer() = default;

    TerrainPatchRenderer* m_Owner = nullptr;
    TerrainPatch* m_Patch = nullptr;
    // The owner's list of bound renderers.
    QuadTreeNodeRenderer* m_PreviousBound = nullptr;
    QuadTreeNodeRenderer* m_NextBound = nullptr;
};
