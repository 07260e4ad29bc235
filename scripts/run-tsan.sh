#!/usr/bin/env bash
# Builds every test executable with ThreadSanitizer (in build-tsan) and runs
# the whole test suite once under it. A data race, a lock-order inversion or a
# use of a destroyed mutex fails the test that met it. Not part of the test
# command: the build is a third copy of the tree and the run takes longer.
#   scripts/run-tsan.sh [ctest arguments]   (ORVEX_JOBS sets the parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${ORVEX_JOBS:-$(nproc)}

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Check -DORVEX_SANITIZE=OFF -DORVEX_TSAN=ON \
  -DORVEX_BUILD_BENCH=OFF > build-tsan.configure.log
cmake --build build-tsan -j"$jobs"
# Reports go to standard error with both stacks of a race; the process exits
# non-zero at the end when there was any.
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1 history_size=4} suppressions=$PWD/scripts/tsan-suppressions.txt"
# The sanitizer's shadow memory needs the fixed layout that address-space
# randomisation with many bits can break; setarch -R turns it off for the run.
runner=()
if setarch "$(uname -m)" -R true 2>/dev/null; then runner=(setarch "$(uname -m)" -R); fi
"${runner[@]}" ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 1800 "$@"
