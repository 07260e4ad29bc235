#!/usr/bin/env bash
# How many times faster than real time a level's replay plays on the null
# device: the whole process (start-up, loading, the frames, the quit) and the
# frames alone (the whole less a run of the same start-up and quit with no
# frame). Medians of interleaved runs of a release build, pinned to one pair
# of cores.
#
#   scripts/replay-speed.sh [build folder] [replay] [frames] [runs]
#
# Defaults: build-release, Content/Game/Replays/Level101.replay, 642 frames,
# 9 runs of each. The data folder is built from Content/Game/world.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-release}"
replay="${2:-$root/Content/Game/Replays/Level101.replay}"
frames="${3:-642}"
runs="${4:-9}"
cores="${ORVEX_BENCH_CORES:-2,3}"
player="$build/Classes/orvex"
builder="$build/Tools/orvex-databuild"
for tool in "$player" "$builder"; do
  [ -x "$tool" ] || { echo "replay-speed: $tool is not built" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$builder" "$root/Content/Game/world.json" "$work/data" > /dev/null
frametime="$(awk '$1 == "frametime" { print $2 }' "$replay")"
[ -n "$frametime" ] || { echo "replay-speed: $replay gives no frametime" >&2; exit 1; }

# Wall nanoseconds of one run.
run() {
  local start end options=()
  # The end state needs a game that ran.
  [ "$1" -gt 0 ] && options=(--end-state "$work/end-$1")
  start="$(date +%s%N)"
  taskset -c "$cores" "$player" "$work/data" "$1" --replay "$replay" "${options[@]}" \
      > "$work/log-$1" 2>&1 || { echo "replay-speed: the run of $1 frames failed:" >&2; tail -20 "$work/log-$1" >&2; exit 1; }
  end="$(date +%s%N)"
  echo $((end - start))
}
whole=()
bare=()
run "$frames" > /dev/null # warms the page cache
for ((i = 0; i < runs; i++)); do
  whole+=("$(run "$frames")")
  bare+=("$(run 0)")
done
python3 - "$frames" "$frametime" "${whole[*]}" "${bare[*]}" <<'PY'
import statistics, sys
frames, frametime = int(sys.argv[1]), float(sys.argv[2])
whole = statistics.median(int(x) for x in sys.argv[3].split()) * 1e-9
bare = statistics.median(int(x) for x in sys.argv[4].split()) * 1e-9
play = frames * frametime
print(f"replay: {frames} frames, {play:.2f} s of play")
print(f"whole process: {whole * 1000:.0f} ms (median), {play / whole:.1f}x real time")
print(f"start-up and quit alone: {bare * 1000:.0f} ms (median)")
frames_only = whole - bare
print(f"frames only: {frames_only * 1000:.0f} ms, {play / frames_only:.1f}x real time")
PY
