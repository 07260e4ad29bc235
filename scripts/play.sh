#!/usr/bin/env bash
# Plays the game world (Content/Game):
#  1. builds its data folder from Content/Game/world.json with the data-folder
#     builder;
#  2. plays it in a window when a display exists, from the main menu (until
#     the window closes, Ctrl-C or SIGTERM: each saves the profile), headless
#     otherwise: the first level's input replay (through the menu into the
#     level), its end state and last frame written to build/.
# Release executables live in build-release, as with scripts/run-demo.sh.
#   scripts/play.sh [--headless]   (ORVEX_JOBS sets the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-release
mode=window
if [ "${1:-}" = "--headless" ] || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
  mode=headless
fi

if [ -t 1 ]; then bold=$'\e[1m'; plain=$'\e[0m'; else bold=""; plain=""; fi
step() { printf '\n%s== %s ==%s\n' "$bold" "$*" "$plain"; }
say() { printf '   %s\n' "$@"; }

step "Setting up: Debian packages and the release build (CMake, Ninja) in $out"
bash scripts/install-deps.sh
mkdir -p "$out"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_TESTS=OFF > "$out/configure.log"
cmake --build "$out" -j"${ORVEX_JOBS:-$(nproc)}" --target orvex orvex-databuild

step "1/2 Building the world's data folder"
say "Levels, terrain pictures, sprite atlases, sounds and texts from Content/Game -> $out/WorldData"
"./$out/Tools/orvex-databuild" Content/Game/world.json "$out/WorldData"

mkdir -p build
if [ "$mode" = window ]; then
  step "2/2 Playing in a window"
  say "The main menu comes first: click Play, type a name and press Enter, then pick"
  say "a way to steer. Arrow keys (or A and D) walk, Space jumps, Escape pauses."
  say "Close the window or press Ctrl-C to quit; the profile is saved."
  status=0
  "./$out/Classes/orvex" "$out/WorldData" --window 2> "$out/play.log" || status=$?
  [ "$status" -eq 0 ] || { say "The player stopped with exit status $status (its messages: $out/play.log)."; exit "$status"; }
  exit 0
fi

step "2/2 No display: replaying the first level headless"
say "Content/Game/Replays/Level101.replay clicks through the main menu into the first"
say "level and walks the player to its exit;"
say "the end state goes to build/world-end-state.txt, the last frame to build/world-end-state.png."
status=0
"./$out/Classes/orvex" "$out/WorldData" 492 --gles --replay Content/Game/Replays/Level101.replay \
  --end-state build/world-end-state.txt 2> "$out/play.log" || status=$?
if [ "$status" -ne 0 ]; then
  say "The player stopped with exit status $status (its messages: $out/play.log)."
  exit "$status"
fi
