#pragma once

// A sprite drawn for one frame at a matrix with a material and a tint, queued
// by code that draws procedurally. It joins culling, sorting and lighting like
// the mesh one-frame renderers and draws the sprite's own triangles.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Filters/IntermediateRenderer.h"

class Camera;
class Sprite;

class SpriteIntermediateRenderer : public IntermediateRenderer, private MeshNoticeReceiver
{
public:
    SpriteIntermediateRenderer() = default;
    ~SpriteIntermediateRenderer() override;

    static void* operator new(size_t size)
    {
        return AllocateIntermediateRenderer(kSpriteIntermediateRendererPool, size);
    }
    static void operator delete(void* block) { FreeIntermediateRenderer(kSpriteIntermediateRendererPool, block); }

    // Local bounds are the sprite's (empty without a sprite).
    void Initialize(const Matrix4x4f& matrix, Sprite* sprite, const ColorRGBAf& color, int materialInstanceID,
                    int layer, bool castShadows, bool receiveShadows);

    using BaseRenderer::Render;
    // Draws nothing once the sprite is gone.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    Sprite* GetSprite() const { return m_Sprite; }
    const ColorRGBAf& GetColor() const { return m_Color; }

private:
    void OnMeshNotice(int notice) override;

    Sprite* m_Sprite = nullptr;
    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
};

// Appended to the camera's own list, or to the scene's list (every camera)
// without a camera. Null when there is neither.
SpriteIntermediateRenderer* CreateSpriteIntermediateRenderer(const Matrix4x4f& matrix, Sprite* sprite,
                                                             const ColorRGBAf& color, int materialInstanceID, int layer,
                                                             bool castShadows, bool receiveShadows, Camera* camera);
