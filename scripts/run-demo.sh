#!/usr/bin/env bash
# Sets up, builds and runs the system on its built-in content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target orvex
exec ./build/Classes/orvex "$@"
