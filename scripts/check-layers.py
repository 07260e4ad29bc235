#!/usr/bin/env python3
"""Fails when the include graph between areas, or the library graph, has a
cycle or an edge that runs from a lower layer up to a higher one.

Usage: check-layers.py SOURCE_ROOT [LIBRARY_GRAPH_FILE]
       check-layers.py --draw-game SOURCE_ROOT          (draws the game's layers and their includes)

An area is the code of one library. Layers, lowest first: the host stand-ins,
the foundation and the object-independent script facade, the object model with serialization, script integration, the
engine modules, the player (and the GUI module, which answers its GUI interface), the platform layer (which answers
the player's platform hooks), the script API, game code
and tools, executables, and last the test support (Runtime/TestSupport), which only test code may include.
Test folders are left out: test executables may reach any layer.

Game code is script code: besides its own folders it includes only the script
API and the script runtime's public headers (never Runtime/, the rest of
Host/, or the script runtime's Internal/ headers).

Inside Game/ each folder is an area with a place in GAME_LAYERS, lowest first;
a folder with no place fails. An include from a folder to a later one runs up
and fails, as does a circle between the folders.
"""
import os
import re
import sys

FOUNDATION = {"Allocator", "Animation", "CommandStream", "Containers", "Files", "Jobs", "Logging",
              "Math", "Memory", "Process", "Threads", "Utilities"}
LAYERS = {"host": 0, "facade": 1, "foundation": 1, "objects": 2, "mono": 3, "module": 4, "player": 5,
          "platform": 6, "scriptapi": 7, "game": 8, "tools": 8, "app": 9, "testsupport": 10}
# The game's folders, lowest first: the sprite kit (a script module of its
# own), the base every behaviour needs, the mechanics (with the HUD's element
# classes, Widgets, below the minigames that build on them), the orchestrators.
GAME_LAYERS = ["SpriteKit", "Base", "Terrain", "Physics", "Presentation", "LevelObjects", "Creatures", "Widgets", "Minigames", "World", "Hud", "Scenes"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def area_of(path):
    """(area, layer) of a repository-relative path, or None for files outside any area."""
    parts = path.split("/")
    top = parts[0]
    if top == "Host" and len(parts) > 2:
        return "Host/" + parts[1], "host"
    if top == "Runtime" and len(parts) > 2:
        sub = parts[1]
        if sub == "Core":
            if len(parts) > 3 and parts[2] in FOUNDATION:
                return "foundation", "foundation"
            return "objects", "objects"
        if sub == "Serialize":
            return "objects", "objects"
        if sub == "Mono":
            if parts[2] == "Facade":
                return "facade", "facade"
            return "mono", "mono"
        if sub == "Player":
            return "player", "player"
        if sub == "IMGUI":
            # The GUI module answers the player's module interface from above it.
            return "Runtime/IMGUI", "player"
        if sub == "Platform":
            return "Runtime/Platform", "platform"
        if sub == "GfxDevice" and len(parts) > 3 and parts[2] in ("GLES2", "GLES3", "Metal"):
            # The ES back ends sit above the texture layer they upload through;
            # the ES 3.0 one builds on the ES 2.0 one. The Metal one likewise.
            return "Runtime/GfxDevice/" + parts[2], "module"
        if sub == "GfxDevice" and len(parts) > 3 and parts[2] == "Threaded":
            # The threaded client prepares combiner stages as the ES back ends do.
            return "Runtime/GfxDevice/Threaded", "module"
        if sub == "TestSupport":
            return "testsupport", "testsupport"
        return "Runtime/" + sub, "module"
    if top == "ScriptAPI":
        return "scriptapi", "scriptapi"
    if top == "Game" and len(parts) > 2:
        return "Game/" + parts[1], "game"
    if top in ("Game", "Content", "Samples"):
        return top, "game"
    if top == "Tools":
        return "tools", "tools"
    if top in ("Classes", "Bench", "Demo"):
        return top, "app"
    return None


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames
                       if d not in ("Tests", "Fuzz", ".git") and not d.startswith("build")]
        if rel.startswith("build") or rel.startswith("."):
            if rel != ".":
                continue
        for name in filenames:
            if name.endswith((".h", ".hpp", ".cpp", ".c", ".inl")):
                yield os.path.normpath(os.path.join(rel, name))


def find_cycles(nodes, edges):
    """Strongly connected components of more than one node (Tarjan, iterative)."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for succ in it:
                if succ not in index:
                    index[succ] = low[succ] = counter[0]
                    counter[0] += 1
                    stack.append(succ)
                    on_stack.add(succ)
                    work.append((succ, iter(sorted(edges.get(succ, ())))))
                    advanced = True
                    break
                if succ in on_stack:
                    low[node] = min(low[node], index[succ])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    component.append(top)
                    if top == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return result


def game_include_allowed(include):
    """Whether game code may include the path."""
    if include.startswith(("Game/", "ScriptAPI/")):
        return True
    return include.startswith("Host/ScriptRuntime/") and "/Internal/" not in include


def game_rank(area):
    """Place of a Game/ folder in GAME_LAYERS, or None for one with no place."""
    folder = area.split("/", 1)[1]
    return GAME_LAYERS.index(folder) if folder in GAME_LAYERS else None


def draw_game(root):
    """The game's folders top down, each with the folders it includes and how often."""
    counts, files = {}, {}
    for path in sources(root):
        src = area_of(path)
        if src is None or not src[0].startswith("Game/"):
            continue
        files[src[0]] = files.get(src[0], 0) + 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                dst = area_of(m.group(1))
                if dst is not None and dst[0].startswith("Game/") and dst[0] != src[0]:
                    counts[(src[0], dst[0])] = counts.get((src[0], dst[0]), 0) + 1
    lines = []
    for folder in reversed(GAME_LAYERS):
        area = "Game/" + folder
        below = sorted(((b, n) for (a, b), n in counts.items() if a == area), key=lambda bn: -game_rank(bn[0]))
        words = [f"{b.split('/', 1)[1]} {n}" for b, n in below] or ["nothing of the game"]
        # Wrapped at 100 columns under the first folder named.
        prefix = f"  {folder:<13}{files.get(area, 0):>4} files -> "
        line = prefix
        for i, word in enumerate(words):
            piece = word + ("," if i < len(words) - 1 else "")
            if len(line) + len(piece) > 100 and line.strip():
                lines.append(line.rstrip())
                line = " " * len(prefix)
            line += piece + " "
        lines.append(line.rstrip())
    rule = "  " + "-" * 98
    print(rule)
    print("\n".join(lines))
    print(rule)
    return 0


def check_includes(root):
    problems = []
    edges, layer_of, examples = {}, {}, {}
    game_areas = set()
    for path in sources(root):
        src = area_of(path)
        if src is None:
            continue
        layer_of[src[0]] = src[1]
        if src[0].startswith("Game/"):
            game_areas.add(src[0])
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                if src[0].split("/")[0] == "Game" and not game_include_allowed(m.group(1)):
                    problems.append(f"game code reaches past the script API: {path} includes {m.group(1)}")
                dst = area_of(m.group(1))
                if dst is None or dst[0] == src[0]:
                    continue
                layer_of[dst[0]] = dst[1]
                if src[0].startswith("Game/") and dst[0].startswith("Game/"):
                    a, b = game_rank(src[0]), game_rank(dst[0])
                    if b is not None and a is not None and b > a:
                        problems.append(f"upward include in the game: {path} ({src[0]}) includes {m.group(1)} "
                                        f"({dst[0]}, a later layer); reach it through a message or an "
                                        f"interface declared below")
                edges.setdefault(src[0], set()).add(dst[0])
                examples.setdefault((src[0], dst[0]), f"{path} includes {m.group(1)}")
                if LAYERS[dst[1]] > LAYERS[src[1]]:
                    problems.append(f"upward include: {path} ({src[1]}) includes {m.group(1)} ({dst[1]})")
    for area in sorted(a for a in game_areas if game_rank(a) is None):
        problems.append(f"game folder {area} has no place in the game's layers (GAME_LAYERS)")
    for cycle in find_cycles(layer_of.keys(), edges):
        detail = "; ".join(examples[(a, b)] for a in cycle for b in cycle if (a, b) in examples)
        problems.append(f"include cycle between areas {', '.join(cycle)}: {detail}")
    return problems


def check_libraries(graph_file):
    problems = []
    edges, nodes = {}, set()
    with open(graph_file, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            nodes.add(parts[0])
            for dep in parts[1:]:
                nodes.add(dep)
                edges.setdefault(parts[0], set()).add(dep)
    for cycle in find_cycles(nodes, edges):
        problems.append(f"library cycle: {', '.join(cycle)}")
    return problems


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if sys.argv[1] == "--draw-game":
        return draw_game(sys.argv[2])
    problems = check_includes(sys.argv[1])
    if len(sys.argv) > 2:
        problems += check_libraries(sys.argv[2])
    for p in problems:
        print(p)
    if problems:
        return 1
    print("layers: no cycle and no upward edge")
    return 0


if __name__ == "__main__":
    sys.exit(main())
