/*
 * Draws groups of fake sprite renderers through SpriteBatch, and once through BatchRenderer, then
 * looks at what reached the recording device: the chunk requests, the draw counts and the raw
 * vertex bytes. The fixture builds the sprites, renderers, matrices and batch entries together, so
 * an entry's position in the list also tells its place in the world. Colours are checked both as a
 * plain conversion and as bytes in the vertex buffer.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/SpriteBatch.h"
#include "Runtime/Text/Tests/FakeSpriteRenderer.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Installed as the active colour space hook; the returned 1 selects the linear path, as the baked
// colours in the test that uses it show.
int LinearColorSpace()
{
    return 1;
}

class SpriteBatchTest : public TextAssetTest
{
protected:
    void TearDown() override
    {
        // The hook is global and would outlive the test, so later tests would bake their colours
        // through the linear curve.
        SetActiveColorSpaceFunc(nullptr);
        TextAssetTest::TearDown();
    }

    // A sprite of 4 vertices (a unit quad) and indexCount indices over them.
    Sprite* NewSprite(uint32_t indexCount)
    {
        Sprite* sprite = NewObject<Sprite>();
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.vertices = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{0, 1, 0}, {0, 1}}};
        static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
        // Repeats the two triangles of the quad, so a sprite can have 1500 indices and still only
        // 4 vertices. That lets the index limit be tested apart from the vertex count.
        for (uint32_t i = 0; i < indexCount; ++i)
            rd.indices.push_back(kQuad[i % 6]);
        return sprite;
    }

    // One renderer per count; 0 makes a renderer whose sprite does not resolve.
    void AddRenderers(const std::vector<uint32_t>& counts, ColorRGBAf color = ColorRGBAf(1, 1, 1, 1))
    {
        for (uint32_t count : counts)
        {
            // The renderer is stored first, so the size used for the translation already counts
            // it: the first one stands at x 10, the second at x 20, and so on. A renderer without
            // a sprite takes up a place as well.
            m_Renderers.push_back(std::make_unique<FakeSpriteRenderer>(count != 0 ? NewSprite(count) : nullptr, color));
            Matrix4x4f& matrix = m_Matrices.emplace_back();
            matrix.SetTranslate(Vector3f(float(m_Renderers.size()) * 10.0f, 0, 0));
            // The entry holds plain pointers; the matrix and the renderer stay owned by the
            // fixture.
            m_Entries.push_back(BatchInstance{&matrix, m_Renderers.back().get(), 0, kNoScaleTransform});
        }
    }

    RecordingGfxDevice& Device() { return *m_Device; }
    // An unchecked cast: it relies on the recording device using a NullDynamicVBO for its dynamic
    // geometry.
    NullDynamicVBO& Dynamic() { return static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO()); }

    VertexChannelBindings m_Channels;
    std::vector<std::unique_ptr<FakeSpriteRenderer>> m_Renderers;
    // A deque: the entries point at the matrices, which must not move.
    std::deque<Matrix4x4f> m_Matrices;
    std::vector<BatchInstance> m_Entries;
};
} // namespace

TEST_F(SpriteBatchTest, RunsAreCutIntoBatchesOfAtMost2048Indices)
{
    // Each chunk: channel mask 13 (position, colour, uv), vertices, indices, triangles.
    struct Case
    {
        // 1500 + 600 = 2100 goes over 2048 and starts a new chunk, while 1000 + 1048 fits exactly.
        // A single sprite of 3000 is not split: it gets a chunk to itself, and its neighbours are
        // not joined across it. A missing sprite adds nothing and does not end the run, so 1500
        // and 500 still share one chunk.
        std::vector<uint32_t> indexCounts;
        std::vector<std::string> chunks;
    } cases[] = {
        {{1500, 600}, {"GetChunk(13, 4, 1500, 0)", "GetChunk(13, 4, 600, 0)"}},
        {{1000, 1048}, {"GetChunk(13, 8, 2048, 0)"}},
        {{3000}, {"GetChunk(13, 4, 3000, 0)"}},
        {{600, 3000, 600}, {"GetChunk(13, 4, 600, 0)", "GetChunk(13, 4, 3000, 0)", "GetChunk(13, 4, 600, 0)"}},
        {{1500, 0, 500}, {"GetChunk(13, 8, 2000, 0)"}},
        {{0, 0}, {}},
        {{6, 6, 6}, {"GetChunk(13, 12, 18, 0)"}},
    };
    for (const Case& c : cases)
    {
        // Only the entries are reset. Renderers and matrices from earlier cases stay alive, and
        // positions keep counting up, which does not matter here because only chunk sizes are
        // compared.
        m_Entries.clear();
        AddRenderers(c.indexCounts);
        Device().ClearCalls();
        SpriteBatch::DrawAll(m_Entries.data(), m_Entries.size(), m_Channels);
        EXPECT_EQ(Device().GetCallsNamed("GetChunk"), c.chunks) << "first count " << c.indexCounts[0];
        EXPECT_EQ(Device().CountCalls("DrawChunk"), int(c.chunks.size()));
    }
}

TEST_F(SpriteBatchTest, AMissingSpriteIsSkippedInsideItsGroup)
{
    AddRenderers({6, 0, 6});
    SpriteBatch::DrawAll(m_Entries.data(), m_Entries.size(), m_Channels);
    EXPECT_EQ(1, Device().GetRunningStats().batches);
    // Counts the sprites that were merged, not the entries passed in: two of three.
    EXPECT_EQ(2, Device().GetRunningStats().batchedDrawCalls);
    // Second sprite drawn is the third entry: its vertices start at x = 30.
    const uint32_t stride = VertexStrideForChannelMask(13);
    // Each sprite has 4 vertices, so the fifth vertex is the first of the second sprite drawn.
    const float* fifth = reinterpret_cast<const float*>(Dynamic().GetChunkVertexBytes().data() + 4 * stride);
    EXPECT_EQ(30.0f, fifth[0]);
    EXPECT_EQ(0, m_Renderers[1]->rendered) << "never drawn on its own";
}

TEST_F(SpriteBatchTest, ColoursAreBakedInEightBitsAfterTheColourSpaceCurve)
{
    struct Case
    {
        ColorRGBAf color;
        bool linear;
        // 0.5 * 255 = 127.5 rounds to 128. On the linear path 0.5 first becomes about 0.214, and
        // 0.214 * 255 rounds to 55; alpha skips the curve and stays 128. Values outside 0 to 1 are
        // clamped, so 1.5 gives 255 and -0.5 gives 0.
        ColorRGBA32 expected;
    } cases[] = {
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), false, ColorRGBA32(128, 128, 128, 128)},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), true, ColorRGBA32(55, 55, 55, 128)},
        {ColorRGBAf(0.04f, 1.0f, 0.0f, 1.0f), true, ColorRGBA32(1, 255, 0, 255)},
        {ColorRGBAf(1.5f, -0.5f, 2.0f, 3.0f), false, ColorRGBA32(255, 0, 255, 255)},
        {ColorRGBAf(1.2f, 0.2f, 0.9f, 0.2f), true, ColorRGBA32(255, 8, 201, 51)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = SpriteBatch::GetVertexColor(c.color, c.linear);
        EXPECT_EQ(got, c.expected) << c.color.r << " " << c.color.g << " " << c.color.b << " linear " << c.linear
                                   << " got " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                                   << int(got.a);
    }
}

TEST_F(SpriteBatchTest, TheActiveColourSpaceDecidesTheVertexColour)
{
    SetActiveColorSpaceFunc(&LinearColorSpace);
    AddRenderers({6}, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    // Two calls give two sprites with different colours in one batch, which works only because the
    // colour is stored per vertex.
    AddRenderers({6}, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    SpriteBatch::DrawAll(m_Entries.data(), m_Entries.size(), m_Channels);
    // Position 12 bytes, then the colour.
    const uint8_t* first = Dynamic().GetChunkVertexBytes().data() + 12;
    EXPECT_EQ(ColorRGBA32(first[0], first[1], first[2], first[3]), ColorRGBA32(55, 13, 255, 128));
    const uint8_t* fifth = first + 4 * VertexStrideForChannelMask(13);
    EXPECT_EQ(ColorRGBA32(fifth[0], fifth[1], fifth[2], fifth[3]), ColorRGBA32(0, 0, 0, 255));
}

TEST_F(SpriteBatchTest, TheBatchRendererHandsRunsOfSpriteRenderersToTheBatcher)
{
    AddRenderers({6, 6, 6});
    BatchPass pass{&m_Channels, &m_Channels, true};
    BatchRenderer batch;
    // The entries go in one at a time, and the draw is counted only after Flush.
    for (const BatchInstance& entry : m_Entries)
        batch.Add(entry.renderer, 0, pass, *entry.transform, entry.transformType);
    batch.Flush();
    EXPECT_EQ(1, Device().CountCalls("DrawChunk"));
    EXPECT_EQ(3, Device().GetRunningStats().batchedDrawCalls);
    for (const auto& renderer : m_Renderers)
        EXPECT_EQ(0, renderer->rendered);
    // The batch is drawn in world space.
    const float* third =
        reinterpret_cast<const float*>(Dynamic().GetChunkVertexBytes().data() + 9 * VertexStrideForChannelMask(13));
    EXPECT_EQ(31.0f, third[0]) << "third sprite at x 30, its second vertex at x 1";
}
