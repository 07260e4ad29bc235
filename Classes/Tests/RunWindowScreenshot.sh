#!/usr/bin/env bash
# Runs the demo in an OpenGL ES 2.0 window whose context cannot blit, at half
# the screen's rendering size: the window must still show every frame, the
# whole picture, scaled up, as the engine's own copy draws it. Skips (status
# 77) without Xvfb.
#
#   RunWindowScreenshot.sh <player> <data builder> <cmake> <description> <work folder> [<python3>]
set -euo pipefail
player=$1 builder=$2 cmake=$3 description=$4 work=$5 python=${6:-python3}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/ProbeData.sh"
build_probe_data '"renderScale": 0.5'
source "$here/StartXvfb.sh"

set +e
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true MESA_GLES_VERSION_OVERRIDE=2.0 \
  MESA_EXTENSION_OVERRIDE=-GL_NV_framebuffer_blit \
  timeout 120 "$player" "$work/Data" 100 --window --screenshot 95 "$work/frame.png" --sandbox "$work/Sandbox" \
  >"$work/out.log" 2>&1
status=$?
set -e
fail() { echo "$1"; cat "$work/out.log"; exit 1; }
[ "$status" -eq 0 ] || fail "expected exit status 0, got $status"
grep -q "^Graphics device: OpenGL ES 2.0" "$work/out.log" || fail "the run did not use OpenGL ES 2.0"
grep -q "^Rendering at 512x384 on a 1024x768 screen$" "$work/out.log" || fail "the half size was not rendered"
grep -q "^Window frames shown: 100$" "$work/out.log" || fail "the frames did not reach the window"
if grep -q "OpenGLES error" "$work/out.log"; then fail "the copy to the window made GL errors"; fi
# The second level's picture over the whole window: background in the
# corners, the red, green and half transparent quads where a full-size frame
# has them.
"$python" -S "$here/../../scripts/png-pixels.py" "$work/frame.png" 5,5=64,51,89 1018,5=64,51,89 5,762=64,51,89 1018,762=64,51,89 \
  300,300=230,51,51 700,300=51,204,76 512,540=160,153,70 430,420=243,153,51 \
  || fail "the window does not show the whole frame"
echo "window screenshot passed"
