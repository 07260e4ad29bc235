#!/usr/bin/env bash
# The core benchmarks as their figures are reported: pinned to two cores,
# nine interleaved repetitions, medians, then each engine figure against its
# baseline. Usage: scripts/run-core-bench.sh [bench binary] [json out] [extra flags...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$root/build-rel/Bench/orvex_bench}"
out="${2:-/tmp/orvex-core-bench.json}"
shift $(( $# > 2 ? 2 : $# ))
filter='^(BM_PersistentManager|BM_RawRead|BM_DirectVirtual|BM_ScriptingInvocation(Update|Add)|BM_ScriptDirectVirtual|BM_ScriptReflective|BM_Behaviour|PlayerLoopScriptMovers|PlainTransformLoop|PlayerLoopEmptyScene|CreateDestroyGameObjects|SystemAllocSameSize|FindObjectByInstanceID|UnorderedMapLookup|BM_LabelAllocFree|BM_MallocFree|BM_CommandStream|InstantiatePrefab|ClonePrefab|BM_LegacyAnimationCrossFade|BM_PlainCurveLoop)'
taskset -c 0,1 "$bench" --benchmark_filter="$filter" --benchmark_repetitions=9 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 --benchmark_out="$out" --benchmark_out_format=json "$@"
python3 "$root/scripts/core-bench-ratios.py" "$out"
