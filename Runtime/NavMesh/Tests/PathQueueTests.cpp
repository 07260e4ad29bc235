/*
 * Checks a path queue that spreads searches over several updates, each with a budget of search
 * steps. The fixture snaps two opposite corners of a four-tile mesh to polygons, and requests are
 * then stepped by update() until getPathResult takes the result and frees the slot. Results are
 * compared with a search done in one go, and with the mesh's change stamp, which tells whether a
 * path was planned on the current mesh.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/Detour/PathQueue.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace PathQueueTestsCpp
{
// The 2 x 2 grid tiles (16 x 16 units) and a queue on them.
class PathQueueTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(NavMeshTestTiles::TwoByTwoGridSet());
        asset.Create();
        m_Mesh = asset.GetInternalNavMesh();
        ASSERT_NE(m_Mesh, nullptr);
        ASSERT_TRUE(m_Queue.init(64, 512, m_Mesh));
        Nav::dtNavMeshQuery& query = *m_Queue.getNavQuery();
        const float ext[3] = {0.5f, 1, 0.5f};
        // Opposite corners of the mesh, so the search has to cross tile borders and is long enough
        // to be split between updates.
        const float a[3] = {1, 0, 1}, b[3] = {15, 0, 15};
        query.findNearestPoly(a, ext, &m_Filter, &m_StartRef, m_Start);
        query.findNearestPoly(b, ext, &m_Filter, &m_EndRef, m_End);
        ASSERT_NE(m_StartRef, 0u);
        ASSERT_NE(m_EndRef, 0u);
    }
    Nav::dtPathQueueRef Request() { return m_Queue.request(m_StartRef, m_EndRef, m_Start, m_End, &m_Filter); }
    // Updates with the budget until the request is done; the number of updates it took.
    int RunToEnd(Nav::dtPathQueueRef ref, int budget)
    {
        int updates = 0;
        // Only success ends the loop early. A request that fails runs through all 1000 updates, so
        // tests of failing searches get the cap back and must check the status themselves.
        while (!Nav::dtStatusSucceed(m_Queue.getRequestStatus(ref)) && updates < 1000)
        {
            m_Queue.update(budget);
            updates++;
        }
        return updates;
    }

    Nav::dtNavMesh* m_Mesh = nullptr;
    Nav::dtPathQueue m_Queue;
    Nav::dtQueryFilter m_Filter;
    Nav::dtPolyRef m_StartRef = 0, m_EndRef = 0;
    float m_Start[3], m_End[3];
};
} // namespace PathQueueTestsCpp

using PathQueueTestsCpp::PathQueueTest;

TEST_F(PathQueueTest, BudgetSpreadsASearchWithoutChangingItsPath)
{
    Nav::dtPolyRef whole[64];
    int wholeCount = 0;
    // The reference path comes from the queue's own query, run directly before any request is
    // queued.
    ASSERT_TRUE(Nav::dtStatusSucceed(
        m_Queue.getNavQuery()->findPath(m_StartRef, m_EndRef, m_Start, m_End, &m_Filter, whole, &wholeCount, 64)));
    ASSERT_GT(wholeCount, 4);

    int oneByOne = 0;
    // Budget 1 must come first, because its update count is what the expectations for 3 and 7 are
    // computed from.
    for (int budget : {1, 3, 7, 1 << 20})
    {
        SCOPED_TRACE(budget);
        const Nav::dtPathQueueRef ref = Request();
        ASSERT_NE(ref, Nav::DT_PATHQ_INVALID);
        EXPECT_TRUE(m_Queue.getRequestStatus(ref) & Nav::DT_IN_PROGRESS);
        const int updates = RunToEnd(ref, budget);
        // The other counts are oneByOne divided by the budget, rounded up. If budget 1 took 20
        // updates, budget 3 would need (20 + 2) / 3 = 7 and budget 7 would need (20 + 6) / 7 = 3.
        if (budget == 1)
            oneByOne = updates;
        else if (budget == 1 << 20)
            EXPECT_EQ(updates, 1);
        else
            EXPECT_EQ(updates, (oneByOne + budget - 1) / budget) << "the budget is spent exactly";
        Nav::dtPolyRef path[64];
        int count = 0;
        ASSERT_TRUE(Nav::dtStatusSucceed(m_Queue.getPathResult(ref, path, &count, 64)));
        ASSERT_EQ(count, wholeCount);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(path[i], whole[i]);
        // Taken: the reference is gone.
        EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getRequestStatus(ref)));
        EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getPathResult(ref, path, &count, 64)));
    }
    EXPECT_GT(oneByOne, wholeCount);
}

TEST_F(PathQueueTest, ResultsCarryTheStampOfTheirStartOrZeroWhenStale)
{
    const Nav::dtPathQueueRef kept = Request();
    const Nav::dtPathQueueRef stale = Request();
    // Read before the first update, so it is the stamp of the mesh on which the kept search
    // starts.
    const uint32_t before = m_Mesh->getChangeStamp();
    m_Queue.update(1); // the first starts
    ASSERT_TRUE(m_Queue.getRequestStatus(kept) & Nav::DT_IN_PROGRESS);
    // A change while they run: the results still say what they were planned on.
    const float a[3] = {7.5f, 0, 2}, b[3] = {8.5f, 0, 2};
    // Adding a connection raises the mesh's stamp while the first search is half done.
    ASSERT_NE(m_Mesh->addDynamicOffMeshConnection(a, b, 1, true, 0), 0u);
    m_Queue.markStale(stale);
    RunToEnd(kept, 4);
    RunToEnd(stale, 4);
    Nav::dtPolyRef path[64];
    int count = 0;
    // An arbitrary start value, so a stamp that was never written would not pass for a right one.
    uint32_t stamp = 12345;
    ASSERT_TRUE(Nav::dtStatusSucceed(m_Queue.getPathResult(kept, path, &count, 64, &stamp)));
    EXPECT_EQ(stamp, before);
    EXPECT_NE(stamp, m_Mesh->getChangeStamp());
    ASSERT_TRUE(Nav::dtStatusSucceed(m_Queue.getPathResult(stale, path, &count, 64, &stamp)));
    // A stale request still delivers its path; the zero stamp is what tells the receiver to plan
    // again.
    EXPECT_EQ(stamp, 0u);

    // Too small a buffer gets the path's start and says so.
    const Nav::dtPathQueueRef small = Request();
    RunToEnd(small, 1000);
    const Nav::dtStatus status = m_Queue.getPathResult(small, path, &count, 2);
    EXPECT_TRUE(Nav::dtStatusSucceed(status));
    // Success and truncation are reported together, so a caller that tests for success alone would
    // take two polygons for the whole path.
    EXPECT_TRUE(status & Nav::DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(path[0], m_StartRef);
}

// 0 in a path's stamp means "plan again": no mesh state may carry it.
TEST(NavMeshChangeStamp, StartsAtOneAndSkipsZeroWhenItWraps)
{
    EXPECT_EQ(Nav::dtNavMesh().getChangeStamp(), 1u);
    // The stamp is unsigned and passes 0x7fffffff like any other value. After 0xffffffff a plain
    // increment would give 0, so it goes on to 1.
    const uint32_t cases[][2] = {{1u, 2u}, {0x7fffffffu, 0x80000000u}, {0xfffffffeu, 0xffffffffu}, {0xffffffffu, 1u}};
    for (const auto& c : cases)
        EXPECT_EQ(Nav::dtNextChangeStamp(c[0]), c[1]) << "after " << c[0];
}

TEST_F(PathQueueTest, SlotsFillUpAndUnclaimedResultsExpire)
{
    std::vector<Nav::dtPathQueueRef> refs;
    for (int i = 0; i < Nav::dtPathQueue::kMaxQueue; ++i)
        refs.push_back(Request());
    for (Nav::dtPathQueueRef ref : refs)
        EXPECT_NE(ref, Nav::DT_PATHQ_INVALID);
    EXPECT_EQ(Request(), Nav::DT_PATHQ_INVALID) << "all slots taken";

    // The budget is shared by the waiting requests, so one large update finishes them all and
    // their waiting time starts together.
    m_Queue.update(1 << 20);
    for (Nav::dtPathQueueRef ref : refs)
        ASSERT_TRUE(Nav::dtStatusSucceed(m_Queue.getRequestStatus(ref)));
    for (int i = 0; i < Nav::dtPathQueue::kMaxKeepAlive; ++i)
        m_Queue.update(1);
    // Pins the exact limit: a result survives kMaxKeepAlive further updates and is dropped by the
    // one after.
    EXPECT_TRUE(Nav::dtStatusSucceed(m_Queue.getRequestStatus(refs[0]))) << "kept a while";
    m_Queue.update(1);
    for (Nav::dtPathQueueRef ref : refs)
        EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getRequestStatus(ref))) << "then dropped";
    EXPECT_NE(Request(), Nav::DT_PATHQ_INVALID) << "and the slots are free again";
}

TEST_F(PathQueueTest, SearchFailsWhenItsPolygonsVanishMidway)
{
    const Nav::dtPathQueueRef ref = Request();
    m_Queue.update(3);
    // Three steps are too few to finish, so the tile is removed from under a search that is really
    // running.
    ASSERT_TRUE(m_Queue.getRequestStatus(ref) & Nav::DT_IN_PROGRESS);
    // The tile at (0, 0) holds the start polygon, so the request's own start reference dies with
    // it.
    const Nav::dtMeshTile* first = m_Mesh->getTileAt(0, 0, 0);
    ASSERT_TRUE(Nav::dtStatusSucceed(m_Mesh->removeTile(m_Mesh->getTileRef(first), nullptr, nullptr)));
    RunToEnd(ref, 100);
    EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getRequestStatus(ref)));
    Nav::dtPolyRef path[64];
    // A nonzero start value shows that a failed fetch sets the count to 0, which keeps callers
    // from reading path entries that were never written.
    int count = 7;
    EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getPathResult(ref, path, &count, 64)));
    EXPECT_EQ(count, 0);
    // Bad input is refused by the search, not crashed on.
    const Nav::dtPathQueueRef bad = m_Queue.request(0, m_EndRef, m_Start, m_End, &m_Filter);
    m_Queue.update(10);
    EXPECT_TRUE(Nav::dtStatusFailed(m_Queue.getRequestStatus(bad)));
}
