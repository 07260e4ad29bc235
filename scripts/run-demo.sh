#!/usr/bin/env bash
# Sets up, builds and runs the system on its built-in content:
#  1. builds the demo data folder from Content/Demo/demo.json with the
#     data-folder builder and runs the player on it headless for 120 frames;
#  2. runs the behaviour demo: script behaviours through seven frames of the
#     player loop, printing their call trace.
# Release executables live in build-release; the test command's sanitizer
# build stays in build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_TESTS=OFF
cmake --build build-release -j"$(nproc)" --target orvex orvex-databuild orvex_behaviour_demo
./build-release/Tools/orvex-databuild Content/Demo/demo.json build-release/DemoData
./build-release/Classes/orvex build-release/DemoData "${1:-120}"
exec ./build-release/Demo/orvex_behaviour_demo
