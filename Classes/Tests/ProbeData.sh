# Sourced by the player test scripts: a fresh $work folder holding Data, the
# demo description ($description) built with the probe behaviour on its
# player, the probe's fields given as JSON members ("logPointer": 1).
# Needs $cmake, $builder, $description and $work.
build_probe_data() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  rm -rf "$work"
  mkdir -p "$work"
  "$cmake" -DDESCRIPTION="$description" -DOUT="$work/probe.json" "-DFIELDS=$1" -P "$here/ProbeDescription.cmake"
  "$builder" "$work/probe.json" "$work/Data" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
}
