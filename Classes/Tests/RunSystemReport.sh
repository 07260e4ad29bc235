#!/usr/bin/env bash
# Runs the demo with a probe that reports from a script what the engine says
# about the device and the system, and compares each fact with what this
# machine says itself, under two locales.
#
#   RunSystemReport.sh <player> <data builder> <cmake> <description> <work folder>
set -euo pipefail
player=$1 builder=$2 cmake=$3 description=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/ProbeData.sh"
build_probe_data '"reportSystem": 1'

# The machine's own answers.
machine_id=$(head -n 1 /etc/machine-id 2>/dev/null | tr -d ' \t\r\n' || true)
if [ -n "$machine_id" ]; then
  identifier=$(printf '%s' "Orvex.DeviceIdentifier.v1:$machine_id" | sha1sum | cut -d' ' -f1)
else
  identifier=""
fi
# Reachable over a local network when an interface other than loopback is up
# and running (running: its carrier is there).
reachability=0
for interface in /sys/class/net/*; do
  flags=$(( $(cat "$interface/flags") ))
  carrier=$(cat "$interface/carrier" 2>/dev/null || echo 0)
  if (( (flags & 0x8) == 0 && (flags & 0x1) == 0x1 )) && [ "$carrier" = 1 ]; then reachability=2; fi
done

fail() { echo "$1"; cat "$2"; exit 1; }
run() { # <locale> <expected language>
  local log="$work/run-$1.log"
  LC_ALL=$1 "$player" "$work/Data" 3 --headless --sandbox "$work/Sandbox" >"$log" 2>&1 \
    || fail "the run under $1 failed" "$log"
  local expected=(
    "System systemLanguage: $2"
    "System generation: 0"
    "System internetReachability: $reachability"
    "System persistentDataPath: $work/Sandbox/Documents"
    "System screen: 1024x768"
    "System touchSupported: true"
    "System platform: 8"
  )
  if [ -n "$identifier" ]; then expected+=("System deviceUniqueIdentifier: $identifier"); fi
  for line in "${expected[@]}"; do
    grep -qxF "$line" "$log" || fail "under $1 the script did not see \"$line\"" "$log"
  done
}
run pt_BR.UTF-8 28
run C 40
echo "system report passed"
