#!/usr/bin/env python3
"""Builds a sample's data folder, plays it headless and checks its end state.

Usage: check-sample.py --builder B --player P --description D --work W --frames N
                       [--input REPLAY] [--draws] [--pixels PNG_PIXELS_SCRIPT] EXPECT...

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
"""
import argparse
import importlib.util
import os
import re
import subprocess
import sys

END_STATE = "Sample end state:"
FAULTS = ("Exception", "Could not produce class", "Can't add component", "doesn't exist!")


def load_png_reader(path):
    spec = importlib.util.spec_from_file_location("png_pixels", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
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
    parser.add_argument("--pixels", default=os.path.join(os.path.dirname(__file__), "..", "scripts", "png-pixels.py"))
    parser.add_argument("expect", nargs="*")
    args = parser.parse_args(argv)
    expectations = [parse_expectation(e) for e in args.expect]

    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    built = subprocess.run([args.builder, args.description, data], capture_output=True, text=True)
    if built.returncode != 0:
        print("building the sample's data folder failed:\n" + built.stdout + built.stderr)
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
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
