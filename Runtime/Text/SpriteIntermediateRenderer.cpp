/*
 * Draws a sprite for one frame through the sprite batcher, without a scene renderer. Creation
 * finds the camera's list, initializes the renderer and hands it over. Renderer and sprite are
 * linked both ways: the renderer registers with the sprite, and whichever goes first breaks the
 * link, so neither calls into a dead object.
 */
#include "Runtime/Text/SpriteIntermediateRenderer.h"

#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/SpriteBatch.h"

#include <memory>

static_assert(sizeof(SpriteIntermediateRenderer) <= kIntermediateRendererBlockSizes[kSpriteIntermediateRendererPool],
              "a sprite one-frame renderer must fit its pool's blocks");
// Blocks laid end to end stay aligned only if their size is a multiple of the alignment: with
// blocks of 100 bytes and an alignment of 8, the second would start misaligned.
static_assert(kIntermediateRendererBlockSizes[kSpriteIntermediateRendererPool] % alignof(SpriteIntermediateRenderer) ==
                  0,
              "every block of the pool must be aligned for its renderers");

SpriteIntermediateRenderer::~SpriteIntermediateRenderer()
{
    // Null once the sprite has announced its own end, so a destroyed sprite is not touched here.
    if (m_Sprite != nullptr)
        m_Sprite->RemoveNoticeReceiver(this);
}

void SpriteIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Sprite* sprite, const ColorRGBAf& color,
                                            int materialInstanceID, int layer, bool castShadows, bool receiveShadows)
{
    // Leaves the previous sprite first, so a repeated call does not stay registered with it.
    if (m_Sprite != nullptr)
        m_Sprite->RemoveNoticeReceiver(this);
    m_Sprite = sprite;
    if (sprite != nullptr)
        sprite->AddNoticeReceiver(this);
    m_Color = color;
    // Taken once from the sprite in local units; a null sprite gets an empty box at the origin.
    const AABB bounds = sprite != nullptr ? sprite->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    IntermediateRenderer::Initialize(matrix, bounds, materialInstanceID, layer, castShadows, receiveShadows);
}

void SpriteIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    if (m_Sprite == nullptr)
        return;
    SpriteBatch::DrawSprite(GetWorldMatrix(), GetTransformType(), *m_Sprite, m_Color, channels);
}

void SpriteIntermediateRenderer::OnMeshNotice(int notice)
{
    // The sprite forgets its receivers itself as it goes away.
    if (notice == kMeshNoticeDeleted)
        m_Sprite = nullptr;
}

SpriteIntermediateRenderer* CreateSpriteIntermediateRenderer(const Matrix4x4f& matrix, Sprite* sprite,
                                                             const ColorRGBAf& color, int materialInstanceID, int layer,
                                                             bool castShadows, bool receiveShadows, Camera* camera)
{
    IntermediateRenderers* list = GetIntermediateRendererList(camera);
    if (list == nullptr)
        return nullptr;
    // The unique_ptr frees the renderer if Initialize throws; after release the list holds it, and
    // the returned pointer does not convey ownership.
    auto renderer = std::make_unique<SpriteIntermediateRenderer>();
    renderer->Initialize(matrix, sprite, color, materialInstanceID, layer, castShadows, receiveShadows);
    SpriteIntermediateRenderer* added = renderer.release();
    list->Add(added, added->GetLayer());
    return added;
}
