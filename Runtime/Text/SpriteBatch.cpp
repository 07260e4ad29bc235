/*
 * Packs runs of sprite renderers into dynamic batches and submits them to the device. The batch
 * renderer enters through the registered drawer, which leads to DrawAll; that splits the entries
 * by index count and passes each run to DrawGroup. Counting and drawing resolve entries through
 * the same helper, so both skip the same ones and the totals match what is added. A single sprite
 * takes the same open, add and close steps. Every batch reads the device's next fence before it
 * opens and inserts a fence after it ends, which lets a dying sprite wait for its draws.
 */
#include "Runtime/Text/SpriteBatch.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Text/Sprite.h"

#include <algorithm>
#include <cmath>

namespace SpriteBatch
{
namespace
{
// A sprite without indices is treated like one that does not resolve. The renderer is written even
// when the result is null, so callers must test the sprite and not the renderer.
Sprite* ResolveSprite(const BatchInstance& entry, const SpriteBatchRenderer*& renderer)
{
    renderer = GetSpriteRenderer(entry);
    if (renderer == nullptr)
        return nullptr;
    Sprite* sprite = renderer->GetBatchSprite();
    if (sprite == nullptr || sprite->GetRenderData().indices.empty())
        return nullptr;
    return sprite;
}

uint8_t ToByte(float value)
{
    // Clamping first keeps the conversion within a byte; halves round up, so 0.5 gives 127.5 and
    // then 128.
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void OpenBatch(GfxDevice& device, const VertexChannelBindings& channels, uint32_t vertexTotal, uint32_t indexTotal)
{
    device.BeginDynamicBatching(channels, GetSpriteBatchChannels(channels.sourceMap), vertexTotal, indexTotal,
                                kPrimitiveTriangles);
}

void AddSprite(GfxDevice& device, const Matrix4x4f& matrix, Sprite& sprite, const ColorRGBAf& color, uint32_t fence,
               bool linear)
{
    // The device receives raw pointers into the sprite's vectors, so the fence is recorded before
    // the draw is queued. The arrays must stay unchanged until that fence has passed.
    sprite.SetRenderFence(fence);
    const SpriteRenderData& data = sprite.GetRenderData();
    device.DynamicBatchSprite(&matrix, data.vertices.data(), uint32_t(data.vertices.size()), data.indices.data(),
                              uint32_t(data.indices.size()), GetVertexColor(color, linear));
}

// The vertices are in world space by now: only a mirroring matrix still
// matters, for the face orientation.
void CloseBatch(GfxDevice& device, TransformType transformType)
{
    device.SetInstanceScale(1.0f);
    device.EndDynamicBatching(transformType);
    // Comes after the batch has ended, so passing the fence means the batch's reads are over.
    device.InsertCPUFence();
}

void DrawForPass(const BatchInstance* instances, size_t count, const BatchPass& pass)
{
    // Stands in for a pass without channel bindings; static, so the reference outlives the call.
    static const VertexChannelBindings kNoChannels;
    DrawAll(instances, count, pass.channels != nullptr ? *pass.channels : kNoChannels);
}
} // namespace

const SpriteBatchRenderer* GetSpriteRenderer(const BatchInstance& entry)
{
    if (entry.renderer == nullptr || entry.renderer->GetRendererType() != BatchableRenderer::kSpriteRenderer)
        return nullptr;
    // SpriteBatchRenderer has no base in common with the batch renderer's type, so a static_cast
    // could not make this step. A renderer that reports the type without implementing the
    // interface yields null.
    return dynamic_cast<const SpriteBatchRenderer*>(entry.renderer);
}

Counts GetCounts(const BatchInstance& entry)
{
    const SpriteBatchRenderer* renderer = nullptr;
    const Sprite* sprite = ResolveSprite(entry, renderer);
    if (sprite == nullptr)
        return Counts();
    const SpriteRenderData& data = sprite->GetRenderData();
    return Counts{uint32_t(data.indices.size()), uint32_t(data.vertices.size())};
}

Data GetData(const BatchInstance& entry)
{
    const SpriteBatchRenderer* renderer = nullptr;
    const Sprite* sprite = ResolveSprite(entry, renderer);
    if (sprite == nullptr)
        return Data();
    const SpriteRenderData& data = sprite->GetRenderData();
    // These point into the sprite's own vectors and become invalid when it is destroyed or its
    // arrays are resized.
    return Data{data.vertices.data(), data.indices.data()};
}

ColorRGBA32 GetVertexColor(const ColorRGBAf& color, bool linearColorSpace)
{
    // Converted while still floating point, since rounding to 8 bits first would lose dark shades.
    ColorRGBAf c = color;
    if (linearColorSpace)
    {
        c.r = GammaToLinearSpace(c.r);
        c.g = GammaToLinearSpace(c.g);
        c.b = GammaToLinearSpace(c.b);
    }
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

void DrawGroup(const BatchInstance* entries, size_t count, uint32_t indexTotal, uint32_t vertexTotal,
               const VertexChannelBindings& channels)
{
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Properties are set once, from the first entry, and apply to the whole batch, so the caller
    // must pass entries that share them.
    if (const SpriteBatchRenderer* first = GetSpriteRenderer(entries[0]))
        if (const GfxPropertyBlockView* properties = first->GetCustomProperties())
            device.SetShaderProperties(*properties);

    // Read before the batch opens, so every sprite in it can be given the same value. No other
    // fence may be inserted between here and CloseBatch, or the sprites would wait on the wrong
    // one.
    const uint32_t fence = device.GetNextCPUFence();
    OpenBatch(device, channels, vertexTotal, indexTotal);
    const bool linear = IsActiveColorSpaceLinear();
    for (size_t i = 0; i < count; ++i)
    {
        const SpriteBatchRenderer* renderer = nullptr;
        Sprite* sprite = ResolveSprite(entries[i], renderer);
        if (sprite != nullptr)
            AddSprite(device, *entries[i].transform, *sprite, renderer->GetBatchColor(), fence, linear);
    }
    CloseBatch(device, kNoScaleTransform);
}

void DrawSprite(const Matrix4x4f& matrix, TransformType transformType, Sprite& sprite, const ColorRGBAf& color,
                const VertexChannelBindings& channels)
{
    const SpriteRenderData& data = sprite.GetRenderData();
    if (data.indices.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextCPUFence();
    OpenBatch(device, channels, uint32_t(data.vertices.size()), uint32_t(data.indices.size()));
    AddSprite(device, matrix, sprite, color, fence, IsActiveColorSpaceLinear());
    CloseBatch(device, transformType & kOddNegativeScaleTransform);
}

void DrawAll(const BatchInstance* entries, size_t count, const VertexChannelBindings& channels)
{
    // The open group runs from start to i, and the totals cover its resolvable entries. Index
    // counts of 1000, 1000 and 100 draw the first two together as 2000, because 2100 exceeds 2048,
    // and the third opens a new group.
    size_t start = 0;
    uint32_t indexTotal = 0;
    uint32_t vertexTotal = 0;
    size_t i = 0;
    while (i < count)
    {
        const Counts counts = GetCounts(entries[i]);
        if (counts.indices == 0)
        {
            // A sprite that does not resolve neither joins nor ends the group.
            ++i;
            continue;
        }
        // Exactly kMaxIndices still fits. Vertices are summed for the device but do not limit the
        // group.
        if (indexTotal + counts.indices <= kMaxIndices)
        {
            indexTotal += counts.indices;
            vertexTotal += counts.vertices;
            ++i;
            continue;
        }
        // i does not advance here, so the entry is examined again with totals of zero; it then
        // either fits or takes the branch below, and the loop cannot stall.
        if (indexTotal != 0)
        {
            // Drawn without this entry, which opens the next group.
            DrawGroup(entries + start, i - start, indexTotal, vertexTotal, channels);
            start = i;
        }
        else
        {
            // Larger than a batch on its own: drawn alone.
            DrawGroup(entries + i, 1, counts.indices, counts.vertices, channels);
            start = i + 1;
            ++i;
        }
        indexTotal = 0;
        vertexTotal = 0;
    }
    // The last group has no successor to trigger its draw. Unresolved entries at its end are
    // passed along and skipped inside DrawGroup.
    if (indexTotal != 0)
        DrawGroup(entries + start, count - start, indexTotal, vertexTotal, channels);
}

void Register()
{
    BatchRenderer::SetBatchDrawer(BatchableRenderer::kSpriteRenderer, &DrawForPass);
}

void Unregister()
{
    // A null drawer takes the place of the function installed by Register.
    BatchRenderer::SetBatchDrawer(BatchableRenderer::kSpriteRenderer, nullptr);
}
} // namespace SpriteBatch
