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
ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 600
