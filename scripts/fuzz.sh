#!/bin/sh
# Builds a fuzz target with clang (libFuzzer + ASan/UBSan) and runs it for a
# bounded time.
#   scripts/fuzz.sh serialized-file|web-file|shader-parser|image-decode|mesh-read|texture-read|clip-read|description|sound-file|procedural-package|physics-data [seconds]   (default 600)
# ORVEX_JOBS sets the build's parallel jobs (default: every core).
# Needs the Debian packages clang and libclang-rt-14-dev (installed here).
set -eu
target=${1:?usage: scripts/fuzz.sh serialized-file\|web-file\|shader-parser\|image-decode\|mesh-read\|texture-read\|clip-read\|description\|sound-file\|procedural-package\|physics-data [seconds]}
seconds=${2:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
case "$target" in
  serialized-file) build="$root/build-fuzz"; area=Runtime/Serialize; limits="-max_len=4096" ;;
  web-file) build="$root/build-fuzz-web"; area=Runtime/Serialize; limits="-max_len=8192 -malloc_limit_mb=512" ;;
  shader-parser) build="$root/build-fuzz-shader"; area=Runtime/Shaders; limits="-max_len=16384" ;;
  # Seeded with the demo description and the builder's test descriptions.
  description) build="$root/build-fuzz-description"; area=Tools
               limits="-max_len=16384 -dict=$root/Tools/DataBuilder/Fuzz/description.dict" ;;
  image-decode) build="$root/build-fuzz-image"; area=Runtime/Graphics; limits="-max_len=16384 -timeout=20" ;;
  mesh-read) build="$root/build-fuzz-mesh"; area=Runtime/Graphics; limits="-max_len=16384 -timeout=20" ;;
  texture-read) build="$root/build-fuzz-texture"; area=Runtime/Graphics; limits="-max_len=8192 -timeout=20" ;;
  clip-read) build="$root/build-fuzz-clip"; area=Runtime/Animation; limits="-max_len=16384 -timeout=20" ;;
  sound-file) build="$root/build-fuzz-sound"; area=Host/SoundEngine; limits="-max_len=65536 -timeout=20" ;;
  procedural-package) build="$root/build-fuzz-procedural"; area=Host/ProceduralKit; limits="-max_len=4096 -timeout=20" ;;
  # Seeded with scenes of every 3D and 2D physics class the target writes.
  physics-data) build="$root/build-fuzz-physics"; area=Runtime/Player; limits="-max_len=16384 -timeout=20" ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
exe="orvex_$(echo "$target" | tr - _)_fuzz"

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
ninja -C "$build" -j"${ORVEX_JOBS:-$(nproc)}" "$exe"
mkdir -p "$corpus" "$artifacts"
if [ "$target" = description ] && [ -z "$(ls -A "$corpus")" ]; then
  cp "$root/Content/Demo/demo.json" "$root"/Tools/DataBuild/Tests/*.json "$corpus/"
fi
# shellcheck disable=SC2086
ORVEX_FUZZ_SEED_DIR="$corpus" "$build/$area/$exe" \
  -max_total_time="$seconds" $limits -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$corpus"
