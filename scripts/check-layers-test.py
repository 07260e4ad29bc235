#!/usr/bin/env python3
"""The layer check run over small planted trees: each case's tree must pass,
or fail with the problem it names."""
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-layers.py")
found = importlib.util.spec_from_file_location("check_layers", CHECK)
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

# Read from the check, so the cases follow its order of the game's folders.
LOW, HIGH = check.GAME_LAYERS[1], check.GAME_LAYERS[-1]


def header(includes=()):
    return "#pragma once\n" + "".join(f'#include "{i}"\n' for i in includes)


# name, files of the tree (path -> includes), the problem expected (None: passes).
CASES = [
    ("downward includes pass",
     {f"Game/{HIGH}/High.h": [f"Game/{LOW}/Low.h"], f"Game/{LOW}/Low.h": []}, None),
    ("an upward include in the game fails",
     {f"Game/{LOW}/Low.cpp": [f"Game/{HIGH}/High.h"], f"Game/{HIGH}/High.h": []}, "upward include in the game"),
    ("a circle between game folders fails",
     {f"Game/{LOW}/Low.cpp": [f"Game/{HIGH}/High.h"], f"Game/{HIGH}/High.h": [f"Game/{LOW}/Low.h"],
      f"Game/{LOW}/Low.h": []}, "include cycle between areas"),
    ("a circle between two engine modules fails",
     {"Runtime/Audio/A.h": ["Runtime/Camera/C.h"], "Runtime/Camera/C.h": ["Runtime/Audio/A.h"]},
     "include cycle between areas"),
    ("an include from the engine up into the game fails",
     {"Runtime/Audio/A.h": [f"Game/{LOW}/Low.h"], f"Game/{LOW}/Low.h": []}, "upward include"),
    ("a game folder with no place fails",
     {"Game/Elsewhere/E.h": [f"Game/{LOW}/Low.h"], f"Game/{LOW}/Low.h": []}, "has no place in the game's layers"),
    ("game code past the script API fails",
     {f"Game/{LOW}/Low.h": ["Runtime/Audio/A.h"], "Runtime/Audio/A.h": []}, "game code reaches past the script API"),
    ("test folders may reach any layer",
     {f"Game/{LOW}/Tests/LowTests.cpp": [f"Game/{HIGH}/High.h"], f"Game/{HIGH}/High.h": []}, None),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, body in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(header(body))
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    for name, files, expected in CASES:
        code, out = run(files)
        if expected is None and code != 0:
            print(f"FAIL {name}: the check refused a sound tree:\n{out}")
            failures += 1
        elif expected is not None and (code == 0 or expected not in out):
            print(f"FAIL {name}: the check did not report \"{expected}\" (status {code}):\n{out}")
            failures += 1
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
