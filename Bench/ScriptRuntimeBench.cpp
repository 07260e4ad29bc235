// Script runtime: reflective invocation against a direct virtual call (a real
// one: the target's virtuals have a second override elsewhere), and full
// collections over one million objects.

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include "Bench/VirtualCallTargets.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace BenchTargets
{
ORVEX_SCRIPT_CLASS(BenchBehaviour, "Assembly-CSharp.dll", "", "BenchBehaviour")
{
    namespace MethodAttr = ScriptRuntime::MethodAttr;
    c.Field("counter", &BenchBehaviour::counter);
    c.Field("next", &BenchBehaviour::next);
    c.Method<&BenchBehaviour::Update>("Update", MethodAttr::Public | MethodAttr::Virtual);
    c.Method<&BenchBehaviour::Add>("Add", MethodAttr::Public | MethodAttr::Virtual);
}
} // namespace BenchTargets

// Named, so that the benchmarks batched with this file keep names of their own.
namespace ScriptRuntimeBenchDetail
{
using namespace ScriptRuntime;
using BenchTargets::BenchBehaviour;

void BM_ScriptDirectVirtualUpdate(benchmark::State& state)
{
    Initialize();
    Ref<BenchBehaviour> object = New<BenchBehaviour>();
    BenchBehaviour* target = object.Get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target);
        target->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptDirectVirtualUpdate);

void BM_ScriptReflectiveUpdate(benchmark::State& state)
{
    Initialize();
    Ref<BenchBehaviour> object = New<BenchBehaviour>();
    const Method& update = *BenchBehaviour::StaticClass().FindMethod("Update");
    Ref<Exception> exception;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Invoke(update, object.Get(), nullptr, &exception));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScriptReflectiveUpdate);

void BM_ScriptDirectVirtualAdd(benchmark::State& state)
{
    Initialize();
    Ref<BenchBehaviour> object = New<BenchBehaviour>();
    BenchBehaviour* target = object.Get();
    int32_t a = 1, b = 2;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(target->Add(a, b));
    }
}
BENCHMARK(BM_ScriptDirectVirtualAdd);

// Two value arguments and a boxed result.
void BM_ScriptReflectiveAdd(benchmark::State& state)
{
    Initialize();
    Ref<BenchBehaviour> object = New<BenchBehaviour>();
    const Method& add = *BenchBehaviour::StaticClass().FindMethod("Add");
    int32_t a = 1, b = 2;
    void* args[] = {&a, &b};
    Ref<Exception> exception;
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoke(add, object.Get(), args, &exception));
}
BENCHMARK(BM_ScriptReflectiveAdd);

constexpr int kObjects = 1000000;

// One million listed objects in chains of 16 held by locals: the collection scans and
// marks everything and frees nothing.
void BM_ScriptCollectLive(benchmark::State& state)
{
    Initialize();
    std::vector<Ref<BenchBehaviour>> heads;
    for (int i = 0; i < kObjects; i += 16)
    {
        Ref<BenchBehaviour> head = New<BenchBehaviour>();
        BenchBehaviour* tail = head.Get();
        for (int j = 1; j < 16; ++j)
        {
            tail->next = New<BenchBehaviour>();
            tail = tail->next.Get();
        }
        heads.push_back(head);
    }
    Collect();
    for (auto _ : state)
        benchmark::DoNotOptimize(Collect());
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptCollectLive)->Unit(benchmark::kMillisecond);

// One million objects in unreachable two-object cycles: found, cleared and freed.
void BM_ScriptCollectGarbageCycles(benchmark::State& state)
{
    Initialize();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kObjects; i += 2)
        {
            Ref<BenchBehaviour> a = New<BenchBehaviour>();
            a->next = New<BenchBehaviour>();
            a->next->next = a;
        }
        state.ResumeTiming();
        CollectStats stats = Collect();
        if (stats.reclaimed != static_cast<size_t>(kObjects))
            state.SkipWithError("not every cycle was reclaimed");
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptCollectGarbageCycles)->Unit(benchmark::kMillisecond);

} // namespace ScriptRuntimeBenchDetail
