#pragma once

// Draws the interactive cloth of its game object: after each simulation step
// it takes the kit's output from the cloth, writes it into a dynamic vertex
// buffer (only the channels the shader asks for), keeps its bounds around the
// cloth and draws the triangles. It can let the cloth sleep while unseen.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Filters/Renderer.h"

class VBO;

namespace Orvex
{
class InteractiveCloth;
}

class ClothRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ClothRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    ClothRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    using Renderer::Render;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    bool IsPaused() const { return m_Paused; }
    uint32_t GetBufferChannels() const { return m_BufferChannels; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_Bounds; }
    VBO* GetVBO() const { return m_VBO; }

private:
    Orvex::InteractiveCloth* FindCloth() const;
    void TakeMesh(Orvex::InteractiveCloth& cloth);
    void Upload(Orvex::InteractiveCloth& cloth, uint32_t requested);

    VBO* m_VBO = nullptr;
    uint32_t m_BufferChannels = 0;
    uint32_t m_MissingChannels = 0;
    AABB m_Bounds;
    bool m_PauseWhenNotVisible = true;
    bool m_Paused = false;
    bool m_BoundsDirty = true;
};

template <class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}
