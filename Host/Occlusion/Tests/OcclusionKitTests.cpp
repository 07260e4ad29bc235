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
    Visibility visibility(m_Objects, 4, m_Buffer.data(), m_Buffer.size(), nullptr, 0);
    EXPECT_FALSE(visibility.IsBoxVisible(Box{{0, 0, 0}, {0.1f, 0.1f, 0.1f}})) << "no query has filled the buffer";
    ASSERT_EQ(kQueryOK, m_Query->QueryPortalVisibility(1, visibility, UnitFrustum()));
    EXPECT_EQ(0, visibility.GetVisibleObjectCount());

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
    EXPECT_EQ(7, frustum.GetPlaneCount());
    EXPECT_TRUE(frustum.Intersects(Box{{0.1f, 0, 0}, {0.2f, 0.1f, 0.1f}}));
    EXPECT_FALSE(frustum.Intersects(Box{{-0.5f, 0, 0}, {-0.1f, 0.1f, 0.1f}}));
}

TEST_F(OcclusionKitQuery, FailsWithoutAFullOcclusionBuffer)
{
    Visibility visibility(m_Objects, 4, m_Buffer.data(), kOcclusionBufferSize - 1, nullptr, 0);
    EXPECT_EQ(kQueryError, m_Query->QueryPortalVisibility(1, visibility, UnitFrustum()));
    EXPECT_FALSE(visibility.IsBoxVisible(Box{{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
}

TEST_F(OcclusionKitQuery, EveryDynamicCasterMayCastAShadowAfterTheCameraQuery)
{
    Visibility camera(m_Objects, 4, m_Buffer.data(), m_Buffer.size(), nullptr, 0);
    const float down[3] = {0, -1, 0};
    const Box boxes[3] = {{{0, 0, 0}, {1, 1, 1}}, {{50, 50, 50}, {51, 51, 51}}, {{-9, -9, -9}, {-8, -8, -8}}};
    uint8_t flags[3] = {9, 9, 9};
    int32_t casters[4] = {};
    int casterCount = -1;
    EXPECT_EQ(kQueryError, m_Query->QueryShadowCasters(down, camera, boxes, 3, casters, casterCount, flags))
        << "the camera's query has not run";
    ASSERT_EQ(kQueryOK, m_Query->QueryPortalVisibility(1, camera, UnitFrustum()));
    ASSERT_EQ(kQueryOK, m_Query->QueryShadowCasters(down, camera, boxes, 3, casters, casterCount, flags));
    EXPECT_EQ(0, casterCount);
    EXPECT_EQ(1, flags[0]);
    EXPECT_EQ(1, flags[1]);
    EXPECT_EQ(1, flags[2]);
}
} // namespace
