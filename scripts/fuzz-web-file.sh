#!/bin/sh
# Builds the web-file fuzz target with clang (libFuzzer + ASan/UBSan) and runs
# it for a bounded time.
#   scripts/fuzz-web-file.sh [seconds]   (default 600)
# Needs the Debian packages clang and libclang-rt-14-dev.
set -eu
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz-web"

for p in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    apt-get update && apt-get install -y --no-install-recommends clang libclang-rt-14-dev
    break
  fi
done
bash "$root/scripts/install-deps.sh"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEX_DEV_EXCLUDE= \
  -DORVEX_FUZZ=ON -DORVEX_SANITIZE=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" orvex_web_file_fuzz
mkdir -p "$corpus" "$artifacts"
ORVEX_FUZZ_SEED_DIR="$corpus" "$build/Runtime/Serialize/orvex_web_file_fuzz" \
  -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$corpus"
