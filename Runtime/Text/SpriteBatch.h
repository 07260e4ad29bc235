#pragma once

// Draws runs of sprite renderers that share a material pass as few dynamic
// batches: each batch holds at most kMaxIndices indices (the device's 16-bit
// scratch buffer), every sprite moved by its own matrix and tinted by its
// renderer's colour baked into the vertices.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/GfxDevice/BatchRenderer.h"

#include <cstddef>
#include <cstdint>

class Sprite;
struct GfxPropertyBlockView;
struct SpriteVertex;
struct VertexChannelBindings;

// What the batcher reads of a sprite renderer (batch renderer type 4).
class SpriteBatchRenderer
{
public:
    virtual ~SpriteBatchRenderer() {}
    // The sprite shown; null when the reference does not resolve.
    virtual Sprite* GetBatchSprite() const = 0;
    virtual ColorRGBAf GetBatchColor() const = 0;
    // The renderer's own shader properties, or null.
    virtual const GfxPropertyBlockView* GetCustomProperties() const { return nullptr; }
};

namespace SpriteBatch
{
enum
{
    kMaxIndices = 2048,
};

struct Counts
{
    uint32_t indices = 0;
    uint32_t vertices = 0;
};

struct Data
{
    const SpriteVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
};

// The sprite renderer behind a batch entry, or null.
const SpriteBatchRenderer* GetSpriteRenderer(const BatchInstance& entry);
// (0, 0) when the sprite does not resolve or has no indices.
Counts GetCounts(const BatchInstance& entry);
// Both null when the sprite does not resolve or has no indices.
Data GetData(const BatchInstance& entry);
// The colour as baked into the vertices: sRGB to linear in linear colour
// space (alpha unchanged), then clamped to 0..1 and rounded to 8 bits.
ColorRGBA32 GetVertexColor(const ColorRGBAf& color, bool linearColorSpace);

void DrawGroup(const BatchInstance* entries, size_t count, uint32_t indexTotal, uint32_t vertexTotal,
               const VertexChannelBindings& channels);
void DrawAll(const BatchInstance* entries, size_t count, const VertexChannelBindings& channels);
// One sprite on its own, moved by the matrix (of the given transform type)
// and tinted like a batched one; nothing for a sprite without indices.
void DrawSprite(const Matrix4x4f& matrix, TransformType transformType, Sprite& sprite, const ColorRGBAf& color,
                const VertexChannelBindings& channels);

// Installs (or removes) the batcher as the batch renderer's drawer of sprite renderers.
void Register();
void Unregister();
} // namespace SpriteBatch
