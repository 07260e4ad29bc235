/*
 * Checks how stored particles become draw data: how systems are packed into chunks, which corners,
 * texture coordinates and normals a quad gets, how its size is limited and how particles are
 * sorted. The tests call the static functions of ParticleBillboards on small stores filled by
 * hand. Colours and sizes are copied from the store into render arrays, so they are set before
 * ArraysFor, while rotation and velocity are changed in the store between calls of Build.
 */
#include "Runtime/Particles/ParticleBillboards.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ParticleBillboardTestsLocal
{
// Takes colour and size as they are at the time of the call; later changes to the store do not
// reach the arrays. Without withFrames, frames stays empty.
ParticleRenderArrays ArraysFor(const ParticleStorage& store, bool withFrames)
{
    ParticleRenderArrays arrays;
    arrays.colors.resize(store.Count());
    arrays.sizes.resize(store.Count());
    for (size_t i = 0; i < store.Count(); ++i)
    {
        arrays.colors[i] = store.color[i];
        arrays.sizes[i] = store.size[i];
    }
    if (withFrames)
        arrays.frames.resize(store.Count(), 0.0f);
    return arrays;
}
} // namespace ParticleBillboardTestsLocal

using namespace ParticleBillboardTestsLocal;

// Neighbouring systems share a group while their sum stays within 5333. 1000 + 2000 + 2333 fills
// it exactly, so the next single particle opens another, and 3000 + 3000 does not fit. An empty
// system may join a neighbour, but empty systems alone make no group.
TEST(ParticleBillboardTest, SystemsShareChunksOfAtMost5333Particles)
{
    struct Case
    {
        std::vector<uint32_t> counts;
        std::vector<std::vector<uint32_t>> groups;
    };
    const Case cases[] = {
        {{3000, 3000}, {{3000}, {3000}}},
        {{1000, 2000, 2333, 1}, {{1000, 2000, 2333}, {1}}},
        // Too many for one chunk: drawn alone, between the groups around it.
        {{100, 6000, 0, 200}, {{100}, {6000}, {0, 200}}},
        {{0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counts.size());
        const DynamicArray<ParticleDrawGroup> groups =
            ParticleBillboards::GroupSystems(c.counts.data(), c.counts.size());
        std::vector<std::vector<uint32_t>> seen;
        for (const ParticleDrawGroup& group : groups)
        {
            // A group is a range of neighbouring systems, so its counts can be cut straight out of
            // the input.
            seen.emplace_back(c.counts.begin() + long(group.first), c.counts.begin() + long(group.first + group.count));
            uint32_t total = 0;
            for (uint32_t n : seen.back())
                total += n;
            EXPECT_EQ(group.particles, total);
        }
        EXPECT_EQ(seen, c.groups);
    }
    // One system too big for a chunk is split into full chunks and a rest: 5333 + 667 = 6000.
    const DynamicArray<uint32_t> chunks = ParticleBillboards::SplitIntoChunks(6000);
    EXPECT_EQ(std::vector<uint32_t>(chunks.begin(), chunks.end()), (std::vector<uint32_t>{5333, 667}));
}

TEST(ParticleBillboardTest, QuadsAreBuiltInCameraSpaceWithTheirCornersColourAndNormals)
{
    ParticleStorage store;
    AddMovingParticle(store, Vector3f(1, 2, -5), Vector3f::zero, 1.0f, 1.0f);
    store.size[0] = 2.0f;
    store.color[0] = ColorRGBA32(10, 20, 30, 40);
    ParticleRenderArrays arrays = ArraysFor(store, false);
    ParticleBillboardParameters parameters;
    // Wide enough that the size limit leaves the side of 2 alone.
    parameters.viewportWidth = 100.0f;
    parameters.normalDirection = 0.0f;
    ParticleBillboardVertex quad[4];

    // Rotation 0: top-left, top-right, bottom-right, bottom-left of a square of side 2.
    ParticleBillboards::Build(parameters, store, arrays, quad, 0, 1);
    const Vector3f corners[4] = {Vector3f(0, 3, -5), Vector3f(2, 3, -5), Vector3f(2, 1, -5), Vector3f(0, 1, -5)};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_TRUE(NearVector(quad[k].position, corners[k]));
        EXPECT_EQ(quad[k].uv[0], uvs[k][0]);
        EXPECT_EQ(quad[k].uv[1], uvs[k][1]);
        EXPECT_EQ(quad[k].color, store.color[0]);
        // Normals along the corners, unit length.
        EXPECT_NEAR(Magnitude(quad[k].normal), 1.0f, 1e-5f);
        // At normal direction 0 the normals spread from the centre to the corners; the first is
        // (-1, 1, 0) / √2.
        EXPECT_NEAR(Dot(quad[k].normal, Normalize(corners[k] - Vector3f(1, 2, -5))), 1.0f, 1e-5f);
    }
    // The face normal at normal direction 1; a quarter turn keeps the square.
    parameters.normalDirection = 1.0f;
    store.rotation[0] = 1.5707964f;
    ParticleBillboards::Build(parameters, store, arrays, quad, 0, 1);
    EXPECT_TRUE(NearVector(quad[0].normal, Vector3f::zAxis));
    // A positive rotation turns clockwise on screen: the first corner lands where the second was.
    EXPECT_TRUE(NearVector(quad[0].position, corners[1]));

    // Stretched: from the head back along the velocity by size × length scale.
    store.rotation[0] = 0.0f;
    store.velocity[0] = Vector3f(4, 0, 0);
    parameters.renderMode = kParticleStretched;
    parameters.lengthScale = 2.0f;
    parameters.velocityScale = 0.25f;
    ParticleBillboards::Build(parameters, store, arrays, quad, 0, 1);
    // Tail: P - v × (0.25 + 2 × 2 / 4) = P - (5, 0, 0); width along ±y.
    EXPECT_TRUE(NearVector(quad[0].position, Vector3f(1, 3, -5)) || NearVector(quad[0].position, Vector3f(1, 1, -5)));
    // The second corner is at the tail, 1 - 5 = -4. The check above accepts either side for the
    // first corner, so the winding across the width is left open.
    EXPECT_NEAR(quad[1].position.x, -4.0f, 1e-5f);
    EXPECT_NEAR(std::abs(quad[0].position.y - quad[3].position.y), 2.0f, 1e-5f);
}

TEST(ParticleBillboardTest, SheetFramesAndTheSizeLimit)
{
    ParticleStorage store;
    AddMovingParticle(store, Vector3f(0, 0, -1), Vector3f::zero, 1.0f, 1.0f);
    store.size[0] = 10.0f;
    ParticleRenderArrays arrays = ArraysFor(store, true);
    ParticleBillboardParameters parameters;
    parameters.tilesX = 4;
    parameters.tilesY = 2;
    struct Case
    {
        float frame;
        float rect[4];
        float next[4];
        float blend;
    };
    // u0, v0, u1, v1 of this frame and the next.
    const Case cases[] = {
        {0.5f, {0.0f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}, 0.0f},
        {0.0f, {0.0f, 0.5f, 0.25f, 1.0f}, {0.25f, 0.5f, 0.5f, 1.0f}, 0.0f},
        {0.40625f, {0.75f, 0.5f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.25f, 0.5f}, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        arrays.frames[0] = c.frame;
        ParticleBillboardVertex quad[4];
        ParticleBillboards::Build(parameters, store, arrays, quad, 0, 1);
        // The top-left corner is (u0, v1), the bottom-right (u1, v0).
        EXPECT_FLOAT_EQ(quad[0].uv[0], c.rect[0]);
        EXPECT_FLOAT_EQ(quad[0].uv[1], c.rect[3]);
        EXPECT_FLOAT_EQ(quad[2].uv[0], c.rect[2]);
        EXPECT_FLOAT_EQ(quad[2].uv[1], c.rect[1]);
        // nextFrame holds the corner's u and v in the next tile, then the blend weight, then 0.
        EXPECT_FLOAT_EQ(quad[0].nextFrame[0], c.next[0]);
        EXPECT_FLOAT_EQ(quad[2].nextFrame[1], c.next[1]);
        EXPECT_FLOAT_EQ(quad[3].nextFrame[2], c.blend);
        EXPECT_EQ(quad[3].nextFrame[3], 0.0f);
    }

    struct Limit
    {
        bool orthographic;
        float z;
        float half;
    };
    // Viewport 8 wide at a near plane at 2, at most half of it: perspective
    // limits grow with depth.
    for (const Limit& l :
         {Limit{true, -1.0f, 2.0f}, Limit{false, -1.0f, 1.0f}, Limit{false, -4.0f, 4.0f}, Limit{false, -100.0f, 5.0f}})
    {
        // The widest allowed particle is 0.5 × 8 = 4, so half is 2 in the orthographic case.
        // Perspective scales that by depth / near distance: 2 × 1/2 = 1 at depth 1 and 2 × 4/2 = 4
        // at depth 4. At depth 100 the limit is 100, so the particle keeps its own half size of 5.
        ParticleBillboardParameters p;
        p.orthographic = l.orthographic;
        p.viewportWidth = 8.0f;
        p.nearDistance = 2.0f;
        p.maxParticleSize = 0.5f;
        EXPECT_FLOAT_EQ(ParticleBillboards::HalfSize(p, 10.0f, l.z), l.half) << l.z;
    }
}

TEST(ParticleBillboardTest, SortingOrdersByDepthOrAgeAndCarriesTheRenderArrays)
{
    struct Case
    {
        int32_t mode;
        std::vector<uint32_t> seeds;
    };
    // Particle k (seed k + 1) is at z = -k·z step and aged by its place in {0.3, 0.1, 0.2}.
    const Case cases[] = {
        {kParticleSortByDepth, {3, 2, 1}},
        {kParticleSortYoungestFirst, {2, 3, 1}},
        {kParticleSortOldestFirst, {1, 3, 2}},
        {kParticleSortNone, {1, 2, 3}},
    };
    // Seeds 1, 2 and 3 get these ages, so youngest first is 2, 3, 1 and oldest first 1, 3, 2.
    // Sorting by depth puts the farthest first: z = -2, -1, 0 gives 3, 2, 1.
    const float ages[] = {0.3f, 0.1f, 0.2f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ParticleStorage store;
        for (int k = 0; k < 3; ++k)
            AddMovingParticle(store, Vector3f(0, 0, -float(k)), Vector3f::zero, 1.0f - ages[k], 1.0f);
        ParticleRenderArrays arrays = ArraysFor(store, true);
        for (int k = 0; k < 3; ++k)
            arrays.sizes[size_t(k)] = float(k + 1);
        // Sorts the store in place and the arrays with it. Each size was set to its particle's
        // seed, so a size left behind would no longer match the seed beside it.
        ParticleBillboards::Sort(Matrix4x4f(), store, c.mode, &arrays);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(store.randomSeed[i], c.seeds[i]) << i;
            EXPECT_EQ(arrays.sizes[i], float(c.seeds[i]));
        }
    }
}
