#!/usr/bin/env bash
# Sets up, builds and runs the system on its built-in content:
#  1. builds the demo data folder from Content/Demo/demo.json with the
#     data-folder builder;
#  2. runs the player on it headless for 120 frames (or the count given);
#  3. runs the behaviour demo: script behaviours through seven frames of the
#     player loop, printing their call trace as it happens.
# Release executables live in build-release; the test command's sanitizer
# build stays in build. What the programs report on standard error goes to
# log files in build-release, summed up after each step.
#   scripts/run-demo.sh [frames]   (ORVEX_JOBS sets the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-120}
out=build-release

if [ -t 1 ]; then bold=$'\e[1m'; plain=$'\e[0m'; else bold=""; plain=""; fi
step() { printf '\n%s== %s ==%s\n' "$bold" "$*" "$plain"; }
say() { printf '   %s\n' "$@"; }

# One line for the start-up notices of script classes whose subsystems are not
# built yet; every other message in full.
summarize() {
  local log=$1 who=$2 notices others
  notices=$(grep -c '^Unable to find \(type\|method\)' "$log" || true)
  others=$(grep -v -e '^Unable to find \(type\|method\)' -e '^(Filename:' -e '^ *$' "$log" || true)
  if [ "$notices" -gt 0 ]; then
    say "($who logged $notices \"Unable to find type/method\" notices at start-up: script classes of"
    say " subsystems not built yet. All its messages are in $log.)"
  fi
  if [ -n "$others" ]; then
    say "$who reported:"
    printf '%s\n' "$others" | sed 's/^/     /'
  fi
}

step "Setting up: Debian packages and the release build (CMake, Ninja) in $out"
bash scripts/install-deps.sh
mkdir -p "$out"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_BUILD_TESTS=OFF > "$out/configure.log"
cmake --build "$out" -j"${ORVEX_JOBS:-$(nproc)}" --target orvex orvex-databuild orvex_behaviour_demo

step "1/3 Building the demo data folder"
say "The builder turns a readable description (objects, fields, references) into"
say "the player's serialized files: Content/Demo/demo.json -> $out/DemoData"
"./$out/Tools/orvex-databuild" Content/Demo/demo.json "$out/DemoData"

step "2/3 Running the player on it, headless, for $frames frames"
say "A script behaviour walks the player to the right, loads the second level"
say "and is kept across the load; the second level's behaviour reports it."
say "The second level's camera draws its quads (OpenGL ES on llvmpipe); a late frame"
say "is written to build/demo-frame.png."
shot=$(( frames > 10 ? frames - 10 : frames ))
mkdir -p build
status=0
"./$out/Classes/orvex" "$out/DemoData" "$frames" --headless --screenshot "$shot" build/demo-frame.png \
  2> "$out/player.log" || status=$?
summarize "$out/player.log" "The player"
if [ "$status" -ne 0 ]; then
  say "The player stopped with exit status $status."
  exit "$status"
fi

step "3/3 Running the behaviour demo: seven frames of the player loop"
say "Each line is a script call, led by the loop step it ran in: awake, enable,"
say "start, updates with zero, one and several fixed steps, coroutines, a level"
say "load as an asynchronous operation, destruction, and an exception in one"
say "behaviour (logged where it happens) while the others go on."
status=0
"./$out/Demo/orvex_behaviour_demo" 2> "$out/behaviour-demo.log" || status=$?
summarize "$out/behaviour-demo.log" "The behaviour demo"
exit "$status"
