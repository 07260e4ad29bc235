#!/usr/bin/env bash
# Sets up, builds and runs every test, once, in the test configuration:
# AddressSanitizer + UndefinedBehaviorSanitizer at a light optimisation level.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# ORVEX_JOBS sets the parallel jobs of the build and the run (default: every core).
JOBS=${ORVEX_JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Check -DORVEX_SANITIZE=ON
cmake --build build -j"$JOBS"
# With a test on every core, Mesa's software rasteriser draws in each test's
# own thread (the same pixels): its threads per core on top cost a replay a
# tenth or more of its processor time in handing tiles over. Runs that leave
# cores free keep the threads, which shorten each test's wall time.
if [ "$JOBS" -ge "$(nproc)" ]; then
  export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
fi
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600
