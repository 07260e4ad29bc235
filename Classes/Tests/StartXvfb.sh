# Sourced by the window tests: starts a virtual X server on a free display,
# sets $display to its number and stops it when the script exits. Skips the
# test (status 77) without Xvfb. Needs $work (its log goes there).

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: the window test is skipped"
  exit 77
fi

# The server picks a free display and writes its number to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
# A loaded machine (the whole suite runs in parallel) can take seconds to
# start the server: wait up to 30 s, and stop early if it exits. The server
# writes the number and the line's end separately; a read that times out in
# between keeps the part it got, which the next read completes.
display="" line=""
for _ in $(seq 300); do
  if read -r -t 0.1 part <&3; then display=$line$part; break; fi
  line+=$part
  kill -0 $xvfb 2>/dev/null || break
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi
