#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent; runs as root on a fresh Debian 12 machine.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3 clang-format lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsparsehash-dev zlib1g-dev lzma-dev nettle-dev libpng-dev nlohmann-json3-dev
  bison flex
  libjpeg62-turbo-dev libsquish-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev
  libsdl2-dev libx11-dev xvfb xauth
  libpugixml-dev locales
  libsndfile1-dev libvorbis-dev libmpg123-dev libopenmpt-dev
  libbullet-dev libbox2d-dev libglu1-mesa-dev
  librecast-dev libenet-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
