#!/usr/bin/env python3
"""Builds a sample's data folder, plays it headless and checks its end state.

Usage: check-sample.py --builder B --player P --description D --work W --frames N
                       [--input REPLAY] [--draws] [--peer DESCRIPTION] [--pixels PNG_PIXELS_SCRIPT] EXPECT...

The sample prints one line "Sample end state: key=value key=value ..." (its
behaviours do, through Debug.Log). Each EXPECT is one of
  key=value       the value, exactly;
  key=value~tol   a number within tol of value;
  key>value, key<value
                  a number above / below value.
With --draws the sample is played on both GLES devices (ES 3.0, then ES 2.0
by MESA_GLES_VERSION_OVERRIDE), the last frame is written as a screenshot and
must not be blank; without it, once without a device. Each run must exit with
status 0 and report no script exception and no unknown class. Exit status 0
when everything holds, 1 otherwise (each failure printed).

With --peer a second player plays that description at the same time (a
server for the sample's client): it is started first, and once its log says
"Sample server listening on port N" the sample's own description is built
with N for "@PEER_PORT@". When the sample's run is over the peer is asked to
quit (SIGTERM) and must exit with status 0 and no fault.
"""
import argparse
import importlib.util
import os
import re
import signal
import subprocess
import sys
import time

END_STATE = "Sample end state:"
FAULTS = ("Exception", "Could not produce class", "Can't add component", "doesn't exist!")


def load_png_reader(path):
    found = importlib.util.spec_from_file_location("png_pixels", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.read_png


def parse_expectation(text):
    match = re.fullmatch(r"([A-Za-z0-9_.]+)(=|>|<)([^~]*)(?:~(.+))?", text)
    if match is None:
        raise SystemExit("check-sample: cannot read the expectation '%s'" % text)
    return match.group(1), match.group(2), match.group(3), match.group(4)


def check_value(key, op, want, tolerance, values):
    if key not in values:
        return "%s is missing from the end state" % key
    got = values[key]
    if op == "=" and tolerance is None:
        return None if got == want else "%s is %s, expected %s" % (key, got, want)
    try:
        number = float(got)
    except ValueError:
        return "%s is %s, not a number" % (key, got)
    if op == "=":
        ok = abs(number - float(want)) <= float(tolerance)
        return None if ok else "%s is %s, expected %s within %s" % (key, got, want, tolerance)
    if op == ">":
        return None if number > float(want) else "%s is %s, expected above %s" % (key, got, want)
    return None if number < float(want) else "%s is %s, expected below %s" % (key, got, want)


def blank_reason(read_png, picture):
    """Why the picture counts as blank, or None. Blank: one colour covers all
    but a thousandth of the frame."""
    if not os.path.exists(picture):
        return "no frame was written"
    width, height, bpp, rows = read_png(picture)
    counts = {}
    for row in rows:
        for x in range(0, width * bpp, bpp * 4):
            colour = bytes(row[x:x + 3])
            counts[colour] = counts.get(colour, 0) + 1
    total = sum(counts.values())
    common = max(counts.values())
    if total - common <= total // 1000:
        return "the frame is blank (one colour, %s)" % ",".join(str(c) for c in max(counts, key=counts.get))
    return None


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--builder", required=True)
    parser.add_argument("--player", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--frames", required=True, type=int)
    parser.add_argument("--input")
    parser.add_argument("--draws", action="store_true")
    parser.add_argument("--peer")
    parser.add_argument("--pixels", default=os.path.join(os.path.dirname(__file__), "..", "scripts", "png-pixels.py"))
    parser.add_argument("expect", nargs="*")
    args = parser.parse_args(argv)
    expectations = [parse_expectation(e) for e in args.expect]

    os.makedirs(args.work, exist_ok=True)
    description = args.description
    peer = None
    if args.peer:
        peer, port, problem = start_peer(args)
        if problem:
            print(problem)
            return 1
        with open(args.description) as f:
            text = f.read().replace('"@PEER_PORT@"', str(port))
        description = os.path.join(args.work, "description.json")
        with open(description, "w") as f:
            f.write(text)
    data = os.path.join(args.work, "Data")
    built = subprocess.run([args.builder, description, data], capture_output=True, text=True)
    if built.returncode != 0:
        print("building the sample's data folder failed:\n" + built.stdout + built.stderr)
        stop_peer(peer)
        return 1

    runs = [("es3", {}), ("es2", {"MESA_GLES_VERSION_OVERRIDE": "2.0"})] if args.draws else [("nogl", {})]
    failures = []
    for name, extra in runs:
        command = [args.player, data, str(args.frames), "--headless"]
        picture = os.path.join(args.work, name + ".png")
        if args.draws:
            if os.path.exists(picture):
                os.remove(picture)
            command += ["--gles", "--screenshot", str(args.frames), picture]
        if args.input:
            command += ["--input", args.input]
        ran = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, **extra))
        log = ran.stdout + ran.stderr
        with open(os.path.join(args.work, name + ".log"), "w") as f:
            f.write(log)
        if ran.returncode != 0:
            failures.append("%s: the player exited with %d:\n%s" % (name, ran.returncode, log))
            continue
        for fault in FAULTS:
            lines = [line for line in log.splitlines() if fault in line]
            if lines:
                failures.append("%s: the run reported a fault: %s" % (name, lines[0]))
        states = [line.split(END_STATE, 1)[1].strip() for line in log.splitlines() if END_STATE in line]
        if len(states) != 1:
            failures.append("%s: %d end state lines, expected one (log in %s)" %
                            (name, len(states), os.path.join(args.work, name + ".log")))
            continue
        print("%s: %s %s" % (name, END_STATE, states[0]))
        values = dict(item.split("=", 1) for item in states[0].split() if "=" in item)
        for key, op, want, tolerance in expectations:
            problem = check_value(key, op, want, tolerance, values)
            if problem:
                failures.append("%s: %s" % (name, problem))
        if args.draws:
            problem = blank_reason(load_png_reader(args.pixels), picture)
            if problem:
                failures.append("%s: %s (%s)" % (name, problem, picture))
    if peer is not None:
        failures += stop_peer(peer)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def start_peer(args):
    """(process and log path, its port, None) or (None, None, the problem)."""
    data = os.path.join(args.work, "PeerData")
    built = subprocess.run([args.builder, args.peer, data], capture_output=True, text=True)
    if built.returncode != 0:
        return None, None, "building the peer's data folder failed:\n" + built.stdout + built.stderr
    log_path = os.path.join(args.work, "peer.log")
    log = open(log_path, "w")
    process = subprocess.Popen([args.player, data, str(args.frames), "--headless"], stdout=log,
                               stderr=subprocess.STDOUT)
    peer = (process, log, log_path)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        with open(log_path) as f:
            found = re.search(r"Sample server listening on port (\d+)", f.read())
        if found:
            return peer, int(found.group(1)), None
        if process.poll() is not None:
            break
        time.sleep(0.05)
    stop_peer(peer)
    with open(log_path) as f:
        return None, None, "the peer never said which port it listens on:\n" + f.read()


def stop_peer(peer):
    """The peer's failures, once it has quit."""
    if peer is None:
        return []
    process, log, log_path = peer
    failures = []
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        failures.append("the peer did not quit when asked")
    log.close()
    with open(log_path) as f:
        text = f.read()
    if process.returncode != 0:
        failures.append("the peer exited with %d (log in %s)" % (process.returncode, log_path))
    for fault in FAULTS:
        lines = [line for line in text.splitlines() if fault in line]
        if lines:
            failures.append("peer: the run reported a fault: %s" % lines[0])
    return failures


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
