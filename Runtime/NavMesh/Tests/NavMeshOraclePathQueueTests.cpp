// Our path queue against Detour on the same polygons: requests arriving while
// others run, more than the queue holds, under a small iteration budget, end
// with the paths Detour's whole-path search finds. (Detour's own sliced search
// expands nodes in a different order from its whole-path search and can end
// with another path, so it is not the reference here.)

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <gtest/gtest.h>

#include "Runtime/NavMesh/Detour/PathQueue.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

TEST_F(NavigationTest, PathQueueResultsMatchTheOracleUnderABudget)
{
    NavMeshOracleMesh meshes(/*carve*/ true, 3, 4, /*links*/ true);
    ASSERT_TRUE(meshes.ok);
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    ours.setAreaCost(3, 4.0f);
    oracle.setAreaCost(3, 4.0f);
    ours.setIncludeFlags(0xffff & ~(1u << 15));
    oracle.setIncludeFlags(uint16_t(0xffff & ~(1u << 15)));

    Nav::dtPathQueue ourQueue;
    ASSERT_TRUE(ourQueue.init(256, 4096, &meshes.ourMesh));

    struct Job
    {
        float start[3], end[3];
        Nav::dtPolyRef startRef = 0, endRef = 0;
    };
    std::vector<Job> jobs;
    const float extents[3] = {2, 2, 2};
    for (int k = 0; k < 24; ++k)
    {
        Job job;
        const float s[3] = {0.5f + float(k % 6) * 1.7f, 0.25f, 0.6f + float(k / 6) * 2.9f};
        const float e[3] = {23.5f - float(k % 5) * 2.3f, 0.25f, 23.0f - float(k % 7) * 3.1f};
        meshes.ourQuery.findNearestPoly(s, extents, &ours, &job.startRef, job.start);
        meshes.ourQuery.findNearestPoly(e, extents, &ours, &job.endRef, job.end);
        if (job.startRef != 0 && job.endRef != 0)
            jobs.push_back(job);
    }
    ASSERT_GT(jobs.size(), 12u);

    // Requests arrive a few per update while earlier ones are still running,
    // with more at once than the queue holds.
    std::vector<std::pair<Nav::dtPathQueueRef, size_t>> live;
    size_t next = 0;
    int finished = 0, refused = 0, frames = 0;
    for (; frames < 400 && (next < jobs.size() || !live.empty()); ++frames)
    {
        for (int n = 0; n < 3 && next < jobs.size(); ++n)
        {
            const Job& job = jobs[next];
            const Nav::dtPathQueueRef ref = ourQueue.request(job.startRef, job.endRef, job.start, job.end, &ours);
            if (ref == Nav::DT_PATHQ_INVALID)
            {
                refused++;
                break;
            }
            live.emplace_back(ref, next++);
        }
        ourQueue.update(9);
        for (size_t i = 0; i < live.size();)
        {
            const Nav::dtStatus status = ourQueue.getRequestStatus(live[i].first);
            ASSERT_FALSE(Nav::dtStatusFailed(status));
            if (!Nav::dtStatusSucceed(status))
            {
                ++i;
                continue;
            }
            const Job& job = jobs[live[i].second];
            SCOPED_TRACE(live[i].second);
            Nav::dtPolyRef pathA[256];
            ::dtPolyRef pathB[256];
            int na = 0, nb = 0;
            ASSERT_TRUE(Nav::dtStatusSucceed(ourQueue.getPathResult(live[i].first, pathA, &na, 256)));
            meshes.oracleQuery->findPath(job.startRef, job.endRef, job.start, job.end, &oracle, pathB, &nb, 256);
            ASSERT_EQ(na, nb);
            for (int k = 0; k < na; ++k)
                EXPECT_EQ(pathA[k], pathB[k]) << "step " << k;
            finished++;
            live.erase(live.begin() + ptrdiff_t(i));
        }
    }
    EXPECT_EQ(size_t(finished), jobs.size());
    EXPECT_GT(refused, 0) << "the queue filled up at least once";
    EXPECT_GT(frames, int(jobs.size())) << "the budget spread the searches over many updates";
}

#endif
