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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Check -DORVEX_SANITIZE=ON -DORVEX_WERROR=ON
cmake --build build -j"$JOBS"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_TESTS=OFF -DORVEX_WERROR=ON > /dev/null
cmake --build build-release -j"$JOBS" --target orvex orvex-databuild
# With a test on every core, Mesa's software rasteriser draws in each test's
# own thread (the same pixels): its threads per core on top cost a replay a
# tenth or more of its processor time in handing tiles over. Runs that leave
# cores free keep the threads, which shorten each test's wall time.
if [ "$JOBS" -ge "$(nproc)" ]; then
  export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
fi
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600
