// Path queries per second: our navigation core against Debian's Detour on the
// same carved polygons (an 8 x 8-tile mesh of 8 x 8 cells per tile, a turned
// box cut out of every third tile). Both answer the same fixed set of start
// and end points; a run checks they found the same paths.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

namespace
{
struct NavBenchQueries
{
    // The references come from our query but are handed to Detour as well, so both meshes must
    // number their polygons alike.
    struct Pair
    {
        std::array<float, 3> start, end;
        Nav::dtPolyRef startRef, endRef;
    };

    NavBenchQueries()
        : meshes(true, 8, 8)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(0.2f, 63.8f);
        const float extents[3] = {1, 1, 1};
        Nav::dtQueryFilter filter;
        // A pair is kept only if both ends hit a polygon, so the loop may draw more than 256
        // times. If the mesh failed to build, the loop does not run and pairs stays empty, which
        // the users of this data test for.
        while (pairs.size() < 256 && meshes.ok)
        {
            Pair pair{
                {coordinate(random), 0.2f, coordinate(random)}, {coordinate(random), 0.2f, coordinate(random)}, 0, 0};
            // No nearest point is asked for, so the pair keeps the raw probe position, which may
            // lie beside the polygon. Both cores get the same raw position.
            meshes.ourQuery.findNearestPoly(pair.start.data(), extents, &filter, &pair.startRef, nullptr);
            meshes.ourQuery.findNearestPoly(pair.end.data(), extents, &filter, &pair.endRef, nullptr);
            if (pair.startRef != 0 && pair.endRef != 0)
                pairs.push_back(pair);
        }
    }

    NavMeshOracleMesh meshes;
    std::vector<Pair> pairs;
};

NavBenchQueries& NavBench()
{
    // Built once, by the agreement check in main, so neither benchmark pays for it.
    static NavBenchQueries queries;
    return queries;
}

void BM_NavPathQueryOurs(benchmark::State& state)
{
    NavBenchQueries& q = NavBench();
    if (!q.meshes.ok || q.pairs.empty())
    {
        state.SkipWithError("mesh not built");
        return;
    }
    Nav::dtQueryFilter filter;
    // Both cores get room for 256 polygons, so a longer path would be cut at the same length in
    // each.
    Nav::dtPolyRef path[256];
    size_t i = 0;
    int64_t polys = 0;
    for (auto _ : state)
    {
        // The index wraps, so with 256 pairs iteration 256 starts again at pair 0.
        const auto& p = q.pairs[i++ % q.pairs.size()];
        int count = 0;
        q.meshes.ourQuery.findPath(p.startRef, p.endRef, p.start.data(), p.end.data(), &filter, path, &count, 256);
        polys += count;
        // Keeps the compiler from dropping the path as an unused result.
        benchmark::DoNotOptimize(path[0]);
    }
    state.SetItemsProcessed(state.iterations());
    // The mean path length, which shows how much work one query stands for: 51 200 polygons over 2
    // 560 queries give 20. The inner test avoids a division by zero when no iteration ran.
    state.counters["polys/path"] =
        benchmark::Counter(double(polys) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_NavPathQueryOurs);

void BM_NavPathQueryOracle(benchmark::State& state)
{
    NavBenchQueries& q = NavBench();
    if (!q.meshes.ok || q.pairs.empty())
    {
        state.SkipWithError("mesh not built");
        return;
    }
    ::dtQueryFilter filter;
    ::dtPolyRef path[256];
    size_t i = 0;
    int64_t polys = 0;
    for (auto _ : state)
    {
        const auto& p = q.pairs[i++ % q.pairs.size()];
        int count = 0;
        q.meshes.oracleQuery->findPath(p.startRef, p.endRef, p.start.data(), p.end.data(), &filter, path, &count, 256);
        polys += count;
        benchmark::DoNotOptimize(path[0]);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["polys/path"] =
        benchmark::Counter(double(polys) / double(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_NavPathQueryOracle);

// Both cores must agree on every benchmarked path, or the figures compare different work.
bool NavBenchAgrees()
{
    NavBenchQueries& q = NavBench();
    if (!q.meshes.ok || q.pairs.empty())
        return false;
    Nav::dtQueryFilter ours;
    ::dtQueryFilter oracle;
    for (const auto& p : q.pairs)
    {
        Nav::dtPolyRef a[256];
        ::dtPolyRef b[256];
        int na = 0, nb = 0;
        q.meshes.ourQuery.findPath(p.startRef, p.endRef, p.start.data(), p.end.data(), &ours, a, &na, 256);
        q.meshes.oracleQuery->findPath(p.startRef, p.endRef, p.start.data(), p.end.data(), &oracle, b, &nb, 256);
        // The counts are compared first because the loop below reads both arrays up to na, and
        // entries past a path's count are not initialised.
        if (na != nb)
            return false;
        for (int i = 0; i < na; ++i)
            if (a[i] != b[i])
                return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Takes the benchmark library's own flags out of argv before anything runs.
    benchmark::Initialize(&argc, argv);
    // Checked before any timing, so no figures are printed for differing paths. A mesh that failed
    // to build ends here too, since the check then returns false.
    if (!NavBenchAgrees())
    {
        std::fprintf(stderr, "the navigation cores disagree on the benchmarked paths\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
