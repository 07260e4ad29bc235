#!/usr/bin/env bash
# Two processes over the loopback interface: a server and clients of
# orvex-netdemo, checked by the lines each prints.
set -u
demo="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
wait_for() { # file pattern seconds
  for _ in $(seq 1 $(( $3 * 20 ))); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

"$demo" server 0 --password pw --seconds 6 --tiny-move > "$work/server.out" &
server=$!
wait_for "$work/server.out" "^listening " 10 || fail "the server did not start"
port=$(awk '/^listening /{print $2}' "$work/server.out")

"$demo" client "$port" --password pw --seconds 9 > "$work/first.out" &
wait_for "$work/first.out" "^connected " 10 || fail "the first client did not connect"
"$demo" client "$port" --password pw --seconds 3 --call > "$work/second.out" &
wait_for "$work/second.out" "^connected " 10 || fail "the second client did not connect"
grep -q "^connected player 1 batches 0,1$" "$work/first.out" || fail "the first client is not player 1 with two batches"
grep -q "^connected player 2 batches 2,3$" "$work/second.out" || fail "the second client is not player 2"

# The call goes to the others at once and to a later player from the buffer.
wait_for "$work/first.out" "^rpc Wave 42$" 10 || fail "the call did not reach the other client"
"$demo" client "$port" --password pw --seconds 2 > "$work/late.out" &
wait_for "$work/late.out" "^rpc Wave 42$" 10 || fail "the buffered call did not reach the late client"

"$demo" client "$port" --password wrong --seconds 5 > "$work/refused.out" &
wait_for "$work/refused.out" "^failed 23$" 10 || fail "a wrong password was not refused with 23"

# A crate a fourth client instantiates appears on the server and on the
# first client, at its place and with the first id of the fourth player's
# batches (6 and 7, of 50 ids each).
"$demo" client "$port" --password pw --seconds 3 --instantiate > "$work/maker.out" &
wait_for "$work/maker.out" "^connected player 4 " 10 || fail "the instantiating client did not connect as player 4"
wait_for "$work/server.out" "^crate at 4.0 5.0 6.0 view AllocatedID: 300$" 10 || fail "the crate did not appear on the server"
wait_for "$work/first.out" "^crate at 4.0 5.0 6.0 view AllocatedID: 300$" 10 || fail "the crate did not reach the other client"

# The server's transform arrives; its 5e-6 move sends nothing.
wait_for "$work/first.out" "^position 1.000000 2.000000 3.000000$" 10 || fail "the transform did not replicate"
wait_for "$work/server.out" "^updates-after-tiny-move " 20 || fail "the server did not finish"
grep -q "^updates-after-tiny-move 0$" "$work/server.out" || fail "a 5e-6 move was sent"
grep -q "^position 1.0000" "$work/first.out" && [ "$(grep -c '^position' "$work/first.out")" -eq 1 ] ||
  fail "the client saw more than one position"

# The server's orderly end reaches the client as 19.
wait_for "$work/first.out" "^disconnected 19$" 10 || fail "the orderly end was not 19"
wait "$server" || fail "the server failed"

# A killed client is lost to the server; a killed server reaches its client as 20.
"$demo" server 0 --seconds 30 --timeout-ms 1000 > "$work/killed.out" &
killed=$!
wait_for "$work/killed.out" "^listening " 10 || fail "the second server did not start"
port=$(awk '/^listening /{print $2}' "$work/killed.out")
"$demo" client "$port" --seconds 20 --timeout-ms 1000 > "$work/doomed.out" &
doomed=$!
wait_for "$work/doomed.out" "^connected " 10 || fail "the doomed client did not connect"
"$demo" client "$port" --seconds 20 --timeout-ms 1000 > "$work/orphan.out" &
wait_for "$work/orphan.out" "^connected " 10 || fail "the client of the second server did not connect"
kill -9 "$doomed"
wait_for "$work/killed.out" "^player-disconnected 1$" 15 || fail "the server did not lose the killed client"
kill -9 "$killed"
wait_for "$work/orphan.out" "^disconnected 20$" 15 || fail "a killed server was not 20"
echo "network loopback: all checks passed"
