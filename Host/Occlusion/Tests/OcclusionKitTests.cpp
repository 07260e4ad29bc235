/*
 * GoogleTest cases for loading tomes, frustum culling, visibility through gates and shadow
 * casters. The OcclusionKitQuery fixture loads a one-byte block the kit cannot parse, so its tome
 * has no clusters and the frustum alone decides; OcclusionKitRooms bakes ThreeRooms, so gates and
 * reached rooms matter too. In both, the query is placed in m_Block and refers to m_Tome, and
 * TearDown destroys it before either member goes away. Box and caster answers come from the
 * Visibility that the last camera query filled, so a test that changes the view runs that query
 * again.
 */
#include <gtest/gtest.h>

#include "Host/Occlusion/OcclusionKit.h"

#include <memory>
#include <vector>

namespace
{
using namespace OcclusionKit;

struct TomeDeleter
{
    void operator()(Tome* tome) const { ReleaseTome(tome); }
};
using TomePtr = std::unique_ptr<Tome, TomeDeleter>;

TEST(OcclusionKitTome, KeepsItsOwnCopyOfTheBytes)
{
    std::vector<uint8_t> bytes = {0, 1, 2, 0xff, 7, 0};
    TomePtr tome(LoadTome(bytes.data(), bytes.size()));
    ASSERT_NE(nullptr, tome);
    // Overwrites the source in place; a tome that merely pointed at it would now show 0xaa.
    bytes.assign(bytes.size(), 0xaa);
    const std::vector<uint8_t> kept(tome->GetData(), tome->GetData() + tome->GetSize());
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 0xff, 7, 0}), kept);
    EXPECT_FALSE(tome->IsDeprecated());
    EXPECT_EQ(0, tome->GetObjectCount());
    EXPECT_EQ(0, tome->GetGateCount());
    EXPECT_EQ(-1, tome->GetObjectUserIndex(0));
    EXPECT_EQ(-1, tome->GetGateUserIndex(0));
}

TEST(OcclusionKitTome, AnEmptyBlockIsNoData)
{
    const uint8_t byte = 1;
    EXPECT_EQ(nullptr, LoadTome(&byte, 0));
    EXPECT_EQ(nullptr, LoadTome(nullptr, 4));
    ReleaseTome(nullptr);
}

class OcclusionKitQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const uint8_t bytes[] = {42};
        m_Tome.reset(LoadTome(bytes, sizeof(bytes)));
        m_Query = Query::Create(*m_Tome, m_Block.data(), m_Block.size());
        ASSERT_NE(nullptr, m_Query);
    }
    void TearDown() override { Query::Destroy(m_Query); }

    // An orthographic view of the box -1..1 on every axis.
    static Frustum UnitFrustum()
    {
        // With the identity, clip space equals world space and w is 1, so Set yields the six
        // planes x, y, z >= -1 and <= 1.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float origin[3] = {0, 0, 0};
        Frustum frustum;
        frustum.Set(identity, origin);
        return frustum;
    }

    TomePtr m_Tome;
    std::vector<uint8_t> m_Block = std::vector<uint8_t>(kQueryBlockSize);
    Query* m_Query = nullptr;
    std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(kOcclusionBufferSize);
    int32_t m_Objects[4] = {};
};

TEST_F(OcclusionKitQuery, NeedsItsFullBlock)
{
    std::vector<uint8_t> small(kQueryBlockSize - 1);
    EXPECT_EQ(nullptr, Query::Create(*m_Tome, small.data(), small.size()));
    EXPECT_EQ(0u, m_Query->GetGateStateSize()) << "no gates, no gate bits";
}

TEST_F(OcclusionKitQuery, NothingIsOccludedButBoxesOutsideTheFrustumAreNotVisible)
{
    // A null cluster list is accepted here because the tome has no clusters to queue.
    Visibility visibility(m_Objects, 4, m_Buffer.data(), m_Buffer.size(), nullptr, 0);
    EXPECT_FALSE(visibility.IsBoxVisible(Box{{0, 0, 0}, {0.1f, 0.1f, 0.1f}})) << "no query has filled the buffer";
    ASSERT_EQ(kQueryOK, m_Query->QueryPortalVisibility(1, visibility, UnitFrustum()));
    EXPECT_EQ(0, visibility.GetVisibleObjectCount());

    // Touching counts as inside: the box starting at x = 1 gives -1 + 1 = 0 on the right-hand
    // plane, while 1.01 gives -0.01 and is hidden. The last box has no corner in the view but
    // surrounds it, and passes because each plane looks at the corner farthest along its normal.
    struct
    {
        Box box;
        bool visible;
    } const cases[] = {
        {{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true},
        {{{0.9f, 0.9f, 0.9f}, {3, 3, 3}}, true},
        {{{1, -0.5f, 0}, {2, 0.5f, 0.5f}}, true},
        {{{1.01f, 0, 0}, {2, 1, 1}}, false},
        {{{-3, 0, 0}, {-1.01f, 1, 1}}, false},
        {{{0, 1.5f, 0}, {1, 2, 1}}, false},
        {{{0, -2, 0}, {1, -1.5f, 1}}, false},
        {{{0, 0, 1.5f}, {1, 1, 2}}, false},
        {{{0, 0, -2}, {1, 1, -1.5f}}, false},
        {{{-5, -5, -5}, {5, 5, 5}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, visibility.IsBoxVisible(c.box))
            << "box " << c.box.min[0] << "," << c.box.min[1] << "," << c.box.min[2] << " .. " << c.box.max[0] << ","
            << c.box.max[1] << "," << c.box.max[2];
}

TEST_F(OcclusionKitQuery, ExtraPlanesNarrowTheFrustum)
{
    Frustum frustum;
    const float keepPositiveX[4] = {1, 0, 0, 0};
    frustum.AddPlane(keepPositiveX);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float origin[3] = {0, 0, 0};
    frustum.Set(identity, origin);
    // One added plane plus the six that Set appends.
    EXPECT_EQ(7, frustum.GetPlaneCount());
    EXPECT_TRUE(frustum.Intersects(Box{{0.1f, 0, 0}, {0.2f, 0.1f, 0.1f}}));
    // Inside the unit view, but its farthest corner along +x is at -0.1, behind the added plane.
    EXPECT_FALSE(frustum.Intersects(Box{{-0.5f, 0, 0}, {-0.1f, 0.1f, 0.1f}}));
}

TEST_F(OcclusionKitQuery, FailsWithoutAFullOcclusionBuffer)
{
    Visibility visibility(m_Objects, 4, m_Buffer.data(), kOcclusionBufferSize - 1, nullptr, 0);
    EXPECT_EQ(kQueryError, m_Query->QueryPortalVisibility(1, visibility, UnitFrustum()));
    EXPECT_FALSE(visibility.IsBoxVisible(Box{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
}

// A caster counts when its shadow, thrown along the light without end, can
// reach the view; the camera's query must have run first.
TEST_F(OcclusionKitQuery, DynamicCastersAreThoseWhoseShadowCanReachTheView)
{
    Visibility camera(m_Objects, 4, m_Buffer.data(), m_Buffer.size(), nullptr, 0);
    const Box boxes[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, // 0: in the view
        {{50, 50, 50}, {51, 51, 51}},    // 1: far off to the side on every axis
        {{0, 5, 0}, {0.5f, 6, 0.5f}},    // 2: above the view
        {{0, -6, 0}, {0.5f, -5, 0.5f}},  // 3: below the view
        {{1, 1, 1}, {2, 2, 2}},          // 4: touches the view's corner
        {{-9, 5, -0.5f}, {-8, 6, 0.5f}}, // 5: above and to the left
    };
    const int count = int(sizeof(boxes) / sizeof(boxes[0]));
    int32_t statics[4] = {};
    int staticCount = -1;
    int32_t dynamics[count] = {};
    // Starts at -1, so the 0 expected after the failed call shows that the query resets its counts
    // even on an error.
    int dynamicCount = -1;
    const float down[3] = {0, -1, 0};
    EXPECT_EQ(kQueryError,
              m_Query->QueryShadowCasters(down, camera, boxes, count, statics, staticCount, dynamics, dynamicCount))
        << "the camera's query has not run";
    EXPECT_EQ(0, dynamicCount);
    ASSERT_EQ(kQueryOK, m_Query->QueryPortalVisibility(1, camera, UnitFrustum()));

    // Box 5 is outside both x >= -1 and y <= 1. Falling straight down never gains on the x plane,
    // so it is dropped; (1, -1, 0) gains on both and keeps it. Box 4 touches the view's corner, so
    // no plane has it outside and every direction lists it. Box 1 is in each case outside some
    // plane that the direction does not approach.
    struct
    {
        float direction[3];
        std::vector<int32_t> casters;
    } const cases[] = {
        {{0, -1, 0}, {0, 2, 4}},    // falling down: what is above throws into the view
        {{0, 1, 0}, {0, 3, 4}},     // rising: what is below
        {{1, -1, 0}, {0, 2, 4, 5}}, // down and to the right: the upper left one too
        {{0, 0, 1}, {0, 4}},        // along z: nothing outside in x or y comes in
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(kQueryOK, m_Query->QueryShadowCasters(c.direction, camera, boxes, count, statics, staticCount,
                                                        dynamics, dynamicCount));
        EXPECT_EQ(0, staticCount) << "the data has no static objects";
        EXPECT_EQ(c.casters, std::vector<int32_t>(dynamics, dynamics + dynamicCount))
            << "light direction " << c.direction[0] << "," << c.direction[1] << "," << c.direction[2];
    }
}

// Three rooms in a row along x, each a cluster holding one object; gate 0
// joins rooms 0 and 1 at x = 0, gate 1 rooms 1 and 2 at x = 10.
TomeDescription ThreeRooms()
{
    TomeDescription rooms;
    for (int room = 0; room < 3; ++room)
    {
        // x0 is -10, 0 and 10, so the rooms span -10..0, 0..10 and 10..20, with their objects at
        // -6..-4, 4..6 and 14..16.
        const float x0 = -10.0f + 10.0f * float(room);
        rooms.clusters.push_back(Box{{x0, -10, -10}, {x0 + 10, 10, 10}});
        rooms.objects.push_back(TomeObject{room, room, Box{{x0 + 4, -1, -1}, {x0 + 6, 1, 1}}});
    }
    // The gate boxes are flat in x, lying on the face the two rooms share. User indices go on from
    // the objects' 0..2, so the gates get 3 and 4.
    rooms.gates.push_back(TomeGate{3, {0, 1}, Box{{0, -2, -2}, {0, 2, 2}}});
    rooms.gates.push_back(TomeGate{4, {1, 2}, Box{{10, -2, -2}, {10, 2, 2}}});
    return rooms;
}

TomePtr LoadBytes(const std::vector<uint8_t>& bytes)
{
    return TomePtr(LoadTome(bytes.data(), bytes.size()));
}

TEST(OcclusionKitTome, ABakedLayoutRoundTripsThroughItsBytes)
{
    const std::vector<uint8_t> bytes = WriteTome(ThreeRooms());
    TomePtr tome = LoadBytes(bytes);
    ASSERT_NE(nullptr, tome);
    EXPECT_EQ(bytes, std::vector<uint8_t>(tome->GetData(), tome->GetData() + tome->GetSize()));
    EXPECT_FALSE(tome->IsDeprecated());
    EXPECT_EQ(3, tome->GetObjectCount());
    EXPECT_EQ(2, tome->GetGateCount());
    EXPECT_EQ(3, tome->GetClusterCount());
    EXPECT_EQ(2, tome->GetObjectUserIndex(2));
    EXPECT_EQ(4, tome->GetGateUserIndex(1));
    EXPECT_EQ(-1, tome->GetGateUserIndex(2));
    EXPECT_EQ(10.0f, tome->GetLayout().gates[1].box.min[0]);
    // Writing the parsed layout again shows that no field was lost, reordered or rounded.
    EXPECT_EQ(WriteTome(tome->GetLayout()), bytes) << "the layout read back writes the same block";
}

TEST(OcclusionKitTome, DamagedOrOldBlocksKeepTheirBytesButNoLayout)
{
    const std::vector<uint8_t> good = WriteTome(ThreeRooms());
    std::vector<uint8_t> badCluster = good;
    // The offset skips the 20-byte header, three 24-byte cluster boxes and object 0's 4-byte user
    // index, which gives byte 96.
    badCluster[20 + 3 * 24 + 4] = 7; // object 0's cluster: no such cluster
    std::vector<uint8_t> hugeCount = good;
    // Bytes 12 to 15 hold the object count, after the magic, version and cluster count. 0x7fffffff
    // objects need far more bytes than the block has, so the load must stop before it reserves
    // room for them.
    hugeCount[12] = 0xff, hugeCount[13] = 0xff, hugeCount[14] = 0xff, hugeCount[15] = 0x7f;
    std::vector<uint8_t> notFinite = good;
    // Byte 20 starts the first cluster's min x; these four bytes are 0x7fc00000 in little-endian
    // order.
    notFinite[20] = 0, notFinite[21] = 0, notFinite[22] = 0xc0, notFinite[23] = 0x7f; // a NaN corner
    struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool deprecated;
    } const cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
        {"trailing byte",
         [&]
         {
             auto b = good;
             b.push_back(0);
             return b;
         }(),
         false},
        {"cluster out of range", badCluster, false},
        {"object count beyond the block", hugeCount, false},
        {"NaN box", notFinite, false},
        {"older version", WriteTome(ThreeRooms(), kTomeVersion - 1), true},
    };
    // Each case still loads and keeps its bytes; only the layout is missing. The older version
    // alone is marked deprecated, as its records parse in full.
    for (const auto& c : cases)
    {
        TomePtr tome = LoadBytes(c.bytes);
        ASSERT_NE(nullptr, tome) << c.what;
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(tome->GetData(), tome->GetData() + tome->GetSize())) << c.what;
        EXPECT_EQ(c.deprecated, tome->IsDeprecated()) << c.what;
        EXPECT_EQ(0, tome->GetObjectCount()) << c.what;
        EXPECT_EQ(0, tome->GetGateCount()) << c.what;
        EXPECT_EQ(0, tome->GetClusterCount()) << c.what;
    }
}

class OcclusionKitRooms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Tome = LoadBytes(WriteTome(ThreeRooms()));
        m_Query = Query::Create(*m_Tome, m_Block.data(), m_Block.size());
        ASSERT_NE(nullptr, m_Query);
        // Two gates fit in one byte, so the tests can use a single uint8_t as the gate buffer.
        ASSERT_EQ(1u, m_Query->GetGateStateSize());
    }
    void TearDown() override { Query::Destroy(m_Query); }

    // A box view of -30..30 on every axis from the camera position.
    static Frustum View(float cameraX, float halfWidth = 30.0f)
    {
        const float s = 1.0f / halfWidth;
        // Column-major, with the offset in element 12: clip x is (x - cameraX) / halfWidth. Camera
        // -5 with half width 30 shows x from -35 to 25; y and z stay at -30..30 whatever the half
        // width.
        const float scale[16] = {s, 0, 0, 0, 0, 1.0f / 30, 0, 0, 0, 0, 1.0f / 30, 0, -cameraX * s, 0, 0, 1};
        const float position[3] = {cameraX, 0, 0};
        Frustum frustum;
        frustum.Set(scale, position);
        return frustum;
    }

    std::vector<int32_t> Visible(Visibility& visibility, const Frustum& frustum)
    {
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so
        // cannot be used in a function that returns a vector.
        EXPECT_EQ(kQueryOK, m_Query->QueryPortalVisibility(1, visibility, frustum));
        return std::vector<int32_t>(visibility.GetObjectIndices(),
                                    visibility.GetObjectIndices() + visibility.GetVisibleObjectCount());
    }

    TomePtr m_Tome;
    std::vector<uint8_t> m_Block = std::vector<uint8_t>(kQueryBlockSize);
    Query* m_Query = nullptr;
    std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(kOcclusionBufferSize);
    int32_t m_Objects[3] = {};
    int32_t m_Clusters[3] = {};
};

TEST_F(OcclusionKitRooms, ClosedGatesHideTheRoomsBehindThem)
{
    Visibility visibility(m_Objects, 3, m_Buffer.data(), m_Buffer.size(), m_Clusters, 3);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), Visible(visibility, View(-5))) << "no gate states: all open";

    uint8_t gates = 0;
    // The query keeps the address of gates, so assigning to it below changes the next query's
    // result without another call.
    m_Query->SetGateStates(&gates, 1);
    // Bit 0 is gate 0, bit 1 gate 1. With bits 2 and the camera in room 0, gate 1 is open but
    // never reached, because gate 0 is shut. From x = -50 every room counts as reached and only
    // the view limits: half width 80 shows -130..30, half width 50 shows -100..0 and so only
    // object 0.
    struct
    {
        uint8_t gateBits;
        float cameraX;
        std::vector<int32_t> visible;
        float halfWidth = 30.0f;
    } const cases[] = {
        {3, -5, {0, 1, 2}},   {1, -5, {0, 1}},    {2, -5, {0}},
        {0, -5, {0}},         {0, 5, {1}},        {2, 5, {1, 2}},
        {1, 15, {2}},         {3, 15, {0, 1, 2}}, {0, -50, {0, 1, 2}, 80.0f}, // outside every room: nothing to go by
        {0, -50, {0}, 50.0f},
    };
    for (const auto& c : cases)
    {
        gates = c.gateBits;
        EXPECT_EQ(c.visible, Visible(visibility, View(c.cameraX, c.halfWidth)))
            << "gates " << int(c.gateBits) << ", camera at x = " << c.cameraX;
    }
}

TEST_F(OcclusionKitRooms, AGateOutOfViewLeadsNowhere)
{
    Visibility visibility(m_Objects, 3, m_Buffer.data(), m_Buffer.size(), m_Clusters, 3);
    // Standing in room 1 looking at -4..6 only: gate 1 (x = 10) is out of view,
    // so room 2 is not reached even though its box reaches into the view.
    Frustum narrow;
    const float s = 1.0f / 5;
    const float m[16] = {s, 0, 0, 0, 0, 1.0f / 30, 0, 0, 0, 0, 1.0f / 30, 0, -1 * s, 0, 0, 1};
    // The walk starts from this position, not from the centre of the matrix's view, which is x =
    // 1. Object 0 ends at x = -4, exactly the view's left edge, and so still counts.
    const float position[3] = {5, 0, 0};
    narrow.Set(m, position);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Visible(visibility, narrow));
    EXPECT_EQ(2, visibility.GetVisibleClusterCount());
}

TEST_F(OcclusionKitRooms, DynamicBoxesInUnreachedRoomsAreHidden)
{
    Visibility visibility(m_Objects, 3, m_Buffer.data(), m_Buffer.size(), m_Clusters, 3);
    uint8_t gates = 1; // room 2 closed off
    m_Query->SetGateStates(&gates, 1);
    // Run only to fill the visibility; with the camera in room 0 and gate 0 open, rooms 0 and 1
    // are reached.
    Visible(visibility, View(-5));
    // The first box is enclosed by unreached room 2, so it is hidden. The second overlaps reached
    // room 1. The third rises to y = 11, above the rooms' top at 10, so no room encloses it and it
    // is kept.
    struct
    {
        Box box;
        bool visible;
    } const cases[] = {
        {{{12, 0, 0}, {13, 1, 1}}, false}, // inside room 2
        {{{9, 0, 0}, {11, 1, 1}}, true},   // straddles rooms 1 and 2
        {{{15, 9, 0}, {16, 11, 1}}, true}, // room 2 and outside every room
        {{{-5, 0, 0}, {-4, 1, 1}}, true},  // room 0
        {{{50, 0, 0}, {51, 1, 1}}, false}, // outside the view
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, visibility.IsBoxVisible(c.box)) << "box from x = " << c.box.min[0];
}

TEST_F(OcclusionKitRooms, QueriesWithTooLittleRoomFail)
{
    // Room for two of three clusters fails before the walk starts, however few would be reached.
    Visibility fewClusters(m_Objects, 3, m_Buffer.data(), m_Buffer.size(), m_Clusters, 2);
    EXPECT_EQ(kQueryError, m_Query->QueryPortalVisibility(1, fewClusters, View(-5)));
    EXPECT_FALSE(fewClusters.IsBoxVisible(Box{{-5, 0, 0}, {-4, 1, 1}}));
    // Without a gate buffer all three objects are visible, and the third does not fit.
    Visibility fewObjects(m_Objects, 2, m_Buffer.data(), m_Buffer.size(), m_Clusters, 3);
    EXPECT_EQ(kQueryError, m_Query->QueryPortalVisibility(1, fewObjects, View(-5)));
}

TEST_F(OcclusionKitRooms, EveryStaticObjectMayCastAShadow)
{
    Visibility camera(m_Objects, 3, m_Buffer.data(), m_Buffer.size(), m_Clusters, 3);
    // All gates are shut, so the camera sees only object 0, yet all three must be listed as
    // casters.
    uint8_t gates = 0;
    m_Query->SetGateStates(&gates, 1);
    Visible(camera, View(-5));
    const float down[3] = {0, -1, 0};
    int32_t casters[3] = {-1, -1, -1};
    int count = 0;
    int dynamicCount = -1;
    // Null box and index pointers are fine with a box count of 0, as neither is touched.
    ASSERT_EQ(kQueryOK, m_Query->QueryShadowCasters(down, camera, nullptr, 0, casters, count, nullptr, dynamicCount));
    EXPECT_EQ(3, count);
    EXPECT_EQ(2, casters[2]);
    EXPECT_EQ(0, dynamicCount);

    // A light shining towards +x: only what lies left of the view's right
    // edge can throw into it, so a view that ends before room 2 loses room
    // 2's object; shining towards -x everything right of the view counts.
    const float right[3] = {1, 0, 0};
    Visible(camera, View(-5, 12)); // x from -17 to 7
    ASSERT_EQ(kQueryOK, m_Query->QueryShadowCasters(right, camera, nullptr, 0, casters, count, nullptr, dynamicCount));
    // Object 2 starts at x = 14, beyond the right edge at 7. Moving towards +x never brings it
    // closer, so it is dropped; towards -x it is kept.
    EXPECT_EQ((std::vector<int32_t>{0, 1}), std::vector<int32_t>(casters, casters + count));
    const float left[3] = {-1, 0, 0};
    ASSERT_EQ(kQueryOK, m_Query->QueryShadowCasters(left, camera, nullptr, 0, casters, count, nullptr, dynamicCount));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), std::vector<int32_t>(casters, casters + count));
}
} // namespace
