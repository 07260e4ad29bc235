#!/usr/bin/env bash
# Sets up, builds and runs the system on its built-in content:
#  1. builds the demo data folder from Content/Demo/demo.json with the
#     data-folder builder and runs the player on it headless for 120 frames;
#  2. runs the behaviour demo: script behaviours through seven frames of the
#     player loop, printing their call trace.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target orvex orvex-databuild orvex_behaviour_demo
./build/Tools/orvex-databuild Content/Demo/demo.json build/DemoData
./build/Classes/orvex build/DemoData "${1:-120}"
exec ./build/Runtime/Mono/Demo/orvex_behaviour_demo
