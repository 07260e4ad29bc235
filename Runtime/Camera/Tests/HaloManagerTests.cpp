/*
 * Exercises halo storage, fading, vertex building and render registration without drawing a pixel.
 * The storage cases go through a HaloManager made by the fixture, while the fading and geometry
 * cases call the free functions directly with hand-made Halo values. Handles and list order are
 * checked together, because a handle is derived from the halo that stands last. The geometry cases
 * write into buffers owned by the caller, sized in multiples of kHaloVertexCount.
 */
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include <string>
#include <vector>

namespace
{
using CameraTests::CameraTest;

class HaloManagerTest : public CameraTest
{
protected:
    HaloManager& NewManager()
    {
        Object* object = Object::CreateObjectOfClass(ClassID(HaloManager), 0, kMemBaseObject, kCreateObjectDefault);
        Track(*object);
        return *static_cast<HaloManager*>(object);
    }

    // Returns the handles in list order, so a comparison checks the order of the halos as well as
    // which ones remain.
    static std::vector<int> Handles(const HaloManager& manager)
    {
        std::vector<int> handles;
        for (const Halo& halo : manager.GetHalos())
            handles.push_back(halo.handle);
        return handles;
    }
};

TEST_F(HaloManagerTest, HandlesFollowTheLastHaloSoDeletingTheLastOneReusesItsHandle)
{
    // A new handle is one more than that of the last halo left. After handles 1, 2, 3, deleting 3
    // leaves 2 last, so 3 is given again; deleting 2 leaves 3 last, so the next is 4 and the gap
    // stays. An emptied list starts again at 1, and deleting the unknown handle 7 changes nothing.
    const struct
    {
        std::vector<int> deletions;
        int expectedHandle;
        std::vector<int> expectedOrder;
    } cases[] = {
        {{}, 4, {1, 2, 3, 4}}, {{3}, 3, {1, 2, 3}}, {{2}, 4, {1, 3, 4}}, {{1, 2, 3}, 1, {1}}, {{7}, 4, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        HaloManager& manager = NewManager();
        for (int i = 0; i < 3; ++i)
            manager.AddHalo();
        for (int handle : c.deletions)
            manager.DeleteHalo(handle);
        EXPECT_EQ(c.expectedHandle, manager.AddHalo());
        EXPECT_EQ(c.expectedOrder, Handles(manager));
    }
}

TEST_F(HaloManagerTest, NewHalosAreBlackUnitSizedOnLayerZeroAndUpdatesFindTheirHandle)
{
    HaloManager& manager = NewManager();
    const int first = manager.AddHalo();
    const int second = manager.AddHalo();
    // This reference points into the manager's list, so it is taken after both adds; another add
    // could move the elements.
    const Halo& fresh = manager.GetHalos()[0];
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), fresh.color);
    EXPECT_EQ(1.0f, fresh.size);
    EXPECT_EQ(1u, fresh.layers);
    EXPECT_EQ(Vector3f(0, 0, 0), fresh.position);

    manager.UpdateHalo(second, Vector3f(1, 2, 3), ColorRGBA32(10, 20, 30, 40), 8u, 2.5f);
    // Handle 99 was never given out. This call comes after the real update, so the checks below
    // also show that it did not overwrite the second halo.
    manager.UpdateHalo(99, Vector3f(9, 9, 9), ColorRGBA32(1, 1, 1, 1), 1u, 9.0f);
    const Halo& updated = manager.GetHalos()[1];
    EXPECT_EQ(Vector3f(1, 2, 3), updated.position);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), updated.color);
    EXPECT_EQ(8u, updated.layers);
    EXPECT_EQ(2.5f, updated.size);
    EXPECT_EQ(Vector3f(0, 0, 0), manager.GetHalos()[0].position) << "handle " << first << " untouched";
}

TEST_F(HaloManagerTest, HalosFadeLinearlyBetweenTwiceTheirRadiusAndTheirRadius)
{
    // The channels differ so that a mix-up between red, green and blue would show.
    const ColorRGBA32 colour(200, 100, 255, 255);
    const struct
    {
        float depthInRadii;
        // Weight out of 255 at that depth, rounded: at 1.5 radii it is 0.5 * 255 = 127.5, giving
        // 128, and at 1.25 radii 63.75 gives 64.
        int k;
    } cases[] = {
        {-3.0f, 255}, {-2.0f, 255}, {-1.5f, 128}, {-1.25f, 64}, {-1.0f, 0},
    };
    // Two radii show that the fade depends on depth divided by radius, not on depth alone.
    for (float r : {0.5f, 4.0f})
        for (const auto& c : cases)
        {
            const ColorRGBA32 faded = FadeHaloColor(colour, c.depthInRadii * r, r);
            // Integer scaling by (k + 1) / 256, truncated. With k = 128 a channel of 200 becomes
            // 200 * 129 >> 8 = 100; with k = 0 even 255 becomes 0.
            const auto scaled = [&c](int v) { return c.depthInRadii <= -2.0f ? v : (v * (c.k + 1)) >> 8; };
            EXPECT_EQ(scaled(200), faded.r) << "at " << c.depthInRadii << " radii, r " << r;
            EXPECT_EQ(scaled(100), faded.g) << "at " << c.depthInRadii << " radii, r " << r;
            EXPECT_EQ(scaled(255), faded.b) << "at " << c.depthInRadii << " radii, r " << r;
            EXPECT_EQ(scaled(255), faded.a) << "at " << c.depthInRadii << " radii, r " << r;
        }
}

TEST_F(HaloManagerTest, OneHaloIsAStripSegmentAroundItsCentreWithDoubledEnds)
{
    HaloVertex v[kHaloVertexCount];
    const ColorRGBA32 colour(1, 2, 3, 4);
    WriteHaloVertices(Vector3f(10, 20, -30), 3.0f, colour, v);
    // Even slots (and the last) are the centre, pulled towards the camera.
    for (int i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        // The centre moves towards the camera by 0.333 of the radius: z = -30 + 0.999 = -29.001.
        // The rim stays at -30.
        EXPECT_EQ(Vector3f(10, 20, -30 + 0.333f * 3.0f), v[i].position) << i;
        EXPECT_EQ(0.5f, v[i].u) << i;
        EXPECT_EQ(0.5f, v[i].v) << i;
    }
    // The rim takes the even slots 2 to 18 and the centre the slots between them, plus 0 and 20.
    // The walk goes round a square of half-width 3, x and y running from 7 to 13 and 17 to 23, and
    // slot 18 repeats slot 2 to close it. The doubled centre at both ends lets segments follow
    // each other in one strip with zero-area triangles between them.
    const struct
    {
        int index;
        float x, y, u, vv;
    } rim[] = {
        {2, 7, 20, 0, 0.5f}, {4, 7, 17, 0, 0},      {6, 10, 17, 0.5f, 0}, {8, 13, 17, 1, 0},    {10, 13, 20, 1, 0.5f},
        {12, 13, 23, 1, 1},  {14, 10, 23, 0.5f, 1}, {16, 7, 23, 0, 1},    {18, 7, 20, 0, 0.5f},
    };
    for (const auto& p : rim)
    {
        EXPECT_EQ(Vector3f(p.x, p.y, -30), v[p.index].position) << p.index;
        EXPECT_EQ(p.u, v[p.index].u) << p.index;
        EXPECT_EQ(p.vv, v[p.index].v) << p.index;
    }
    for (const HaloVertex& vertex : v)
        EXPECT_EQ(colour, vertex.color);
}

TEST_F(HaloManagerTest, HalosTooNearBehindOrOnHiddenLayersAreSkipped)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    const struct
    {
        float z;
        uint32_t layers;
        bool drawn;
        const char* what;
    } cases[] = {
        {-5.0f, 1u, true, "in front"},
        {-2.0f, 1u, true, "exactly one radius away"},
        {-1.998f, 1u, false, "just inside its radius"},
        {3.0f, 1u, false, "behind the camera"},
        {-5.0f, 4u, false, "on a layer the camera does not show"},
        {-5.0f, 6u, true, "on two layers, one shown"},
    };
    // Shows layers 0 and 1. A halo needs one shared bit: 4 & 3 is 0 and hides it, 6 & 3 is 2 and
    // keeps it.
    const uint32_t cullingMask = 3u;
    for (const auto& c : cases)
    {
        // The radius is 2, so z = -2 is the nearest depth still written, even though FadeHaloColor
        // gives zero there.
        std::vector<Halo> halos{Halo{Vector3f(0, 0, c.z), white, 2.0f, 1, c.layers}};
        HaloVertex out[kHaloVertexCount];
        EXPECT_EQ(c.drawn ? 1 : 0, BuildHaloVertices(halos, Matrix4x4f(), cullingMask, out)) << c.what;
    }
}

TEST_F(HaloManagerTest, OnlyTheFirst3120HalosAreConsidered)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    // Size 1 at depth 10 is far beyond two radii, so the colours come through unfaded and can be
    // compared with plain white below.
    std::vector<Halo> halos(kMaxHalosPerChunk + 1, Halo{Vector3f(0, 0, -10), white, 1.0f, 0, 1u});
    // The first is behind the camera; the one past the limit is visible, so
    // it would fill the gap if the limit were not kept.
    halos.front().position = Vector3f(0, 0, 10);
    halos.back().color = ColorRGBA32(9, 9, 9, 9);
    std::vector<HaloVertex> out(size_t(kMaxHalosPerChunk) * kHaloVertexCount);
    const int drawn = BuildHaloVertices(halos, Matrix4x4f(), ~0u, out.data());
    // The skipped first halo still uses up a place within the limit, hence one less than the
    // maximum.
    EXPECT_EQ(kMaxHalosPerChunk - 1, drawn);
    for (int i = 0; i < drawn * kHaloVertexCount; ++i)
        ASSERT_EQ(white, out[size_t(i)].color) << i;
}

TEST_F(HaloManagerTest, LoadingRegistersTheManagerAtQueue3000UntilItIsDestroyed)
{
    HaloManager& manager = NewManager();
    EXPECT_TRUE(GetRenderManager().GetRenderables().empty());
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The second awake must not register the manager again, so one entry is expected.
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const auto& renderables = GetRenderManager().GetRenderables();
    ASSERT_EQ(1u, renderables.size());
    EXPECT_EQ(3000, renderables.begin()->first);
    EXPECT_EQ(static_cast<Renderable*>(&manager), renderables.begin()->second);
    manager.PrepareForDestroy();
    DeleteObjectNow(&manager);
    EXPECT_TRUE(GetRenderManager().GetRenderables().empty());
}
} // namespace
