#!/usr/bin/env bash
# Sets up, builds and runs the system on its built-in content: script
# behaviours driven through five frames, printing their call trace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target orvex_behaviour_demo orvex orvex-databuild
exec ./build/Runtime/Mono/Demo/orvex_behaviour_demo "$@"
