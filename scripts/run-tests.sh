#!/usr/bin/env bash
# Sets up, builds and runs every test, once, in the test configuration:
# AddressSanitizer + UndefinedBehaviorSanitizer at a light optimisation level.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# ORVEX_JOBS sets the parallel jobs of the build and the run (default: every core).
JOBS=${ORVEX_JOBS:-$(nproc)}

# Every warning fails the build: the test configuration's, then the release
# configuration's, as the run command builds it (the player and the data-folder
# builder only). Release code warns where the test build does not: its inlining
# shows the string and flow analysis more (-Wrestrict, -Wmaybe-uninitialized).
# The release build runs beside the test build and the tests, at the lowest
# priority: it takes the cores they leave idle (a link that runs alone, a
# test waiting on its loader, the test build's configure, which runs on one
# core) and hardly slows them. No test needs it, unless ORVEX_REPLAY_PLAYER
# names its player (docs/testing.md).
{
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_TESTS=OFF -DORVEX_WERROR=ON > /dev/null
  nice -n 19 cmake --build build-release -j"$JOBS" --target orvex orvex-databuild > build-release/build.log 2>&1
} &
release=$!
status=0
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Check -DORVEX_SANITIZE=ON -DORVEX_WERROR=ON || status=$?
if [ "$status" -eq 0 ]; then
  cmake --build build -j"$JOBS" || status=$?
fi
# With a test on every core, Mesa's software rasteriser draws in each test's
# own thread (the same pixels): its threads per core on top cost a replay a
# tenth or more of its processor time in handing tiles over. Runs that leave
# cores free keep the threads, which shorten each test's wall time.
if [ "$JOBS" -ge "$(nproc)" ]; then
  export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
fi
# Replays told to play on the release player (ORVEX_REPLAY_PLAYER) wait for it.
release_status=unknown
if [ -n "${ORVEX_REPLAY_PLAYER:-}" ]; then
  release_status=0
  wait "$release" || release_status=$?
  [ "$release_status" -eq 0 ] || status=1
fi
if [ "$status" -eq 0 ]; then
  ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600 || status=$?
fi
if [ "$release_status" = unknown ]; then
  release_status=0
  wait "$release" || release_status=$?
fi
if [ "$release_status" -eq 0 ]; then
  echo "Release build of orvex and orvex-databuild: done (build-release/build.log)"
else
  cat build-release/build.log 2>/dev/null || true
  echo "Release build of orvex and orvex-databuild failed" >&2
  status=1
fi
exit "$status"
