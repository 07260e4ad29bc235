#!/usr/bin/env python3
"""Writes the physics gate world from the spine test world: gate.json (the
spine's managers, prefabs and boot, with the game's physics tunables, and one
level: a 128 x 128 terrain of walls, roof, ground, a low step, a steep ramp
and a ledge, six boxes, one riding another, a trigger and the gate's
recorder), Terrain/Gate.png and gate.replay (ten thousand frames of a
repeating walk-and-jump script on the keys). The test worlds carry no
brushes, so this level has no paint (the gate in the physics tests has).
Run from this folder after a change of spine.json or of this file; the
output depends on nothing else."""
import copy
import importlib.util
import json
import os

SIZE = 128
FRAMES = 10000
FIRST_INPUT_FRAME = 40  # the boot and the level's load are over by then
KEY_RIGHT, KEY_LEFT, KEY_SPACE = 275, 276, 32


def solid(x, y):
    wall = x < 3 or x >= 125 or y >= 124
    ground = y < 10 or (20 <= x < 40 and y < 13)
    ramp = 60 <= x < 100 and y < min(10 + 3 * (x - 60), 40)
    return wall or ground or ramp


def write_picture(path):
    # The ground script's PNG writer (picture rows top first).
    found = importlib.util.spec_from_file_location("make_ground", os.path.join("Terrain", "make-ground.py"))
    ground = importlib.util.module_from_spec(found)
    found.loader.exec_module(ground)
    with open(path, "wb") as out:
        out.write(ground.png_bytes(SIZE, SIZE, lambda x, y: ground.BLACK if solid(x, SIZE - 1 - y) else ground.WHITE))


# A body on an object of its own with a level logic beside it (the level
# initialises logic objects, and with them their bodies).
def body(name, script, position, width, height, extra=None, logic=("QZ_Logic", {})):
    fields = {"physicsWidth": width, "physicsHeight": height}
    fields.update(extra or {})
    return {"gameObject": "Level101/" + name, "name": name, "position": list(position),
            "components": [{"script": script, "fields": fields}, {"script": logic[0], "fields": logic[1]}]}


def gate_level(spine_level):
    keep = {"Level101/LevelLoader", "Level101/Start", "Level101/Screen0"}
    scene = []
    for item in spine_level["scene"]:
        name = item.get("gameObject") or item.get("name", "")
        if item.get("gameObject") and item["gameObject"] not in keep and not item["gameObject"].startswith(
                "Level101/Ground"):
            continue
        item = copy.deepcopy(item)
        if name == "Level101/Start":
            item["position"] = [10.0, 20.0, 0.0]
        if name == "Level101/GroundPicture":
            item["pictureSource"] = "Terrain/Gate.png"
            item["pictureSize"] = [SIZE, SIZE]
        if name == "Level101/Ground":
            item["position"] = [SIZE / 2, SIZE / 2, 0.0]
            item["scale"] = [float(SIZE), float(SIZE), 1.0]
        scene.append(item)
    speed = {"maxVelocityDefault": [400.0, 2000.0, 0.0]}
    boxes = [body("Box%d" % i, "QZ_PhysicsMovable", (x, 50.0, 0.0), 8.0, 8.0, speed)
             for i, x in enumerate([16.0, 30.0, 44.0, 54.0, 80.0, 112.0])]
    rider = body("Rider", "QZ_PhysicsMovable", (30.0, 62.0, 0.0), 6.0, 6.0, speed)
    trigger = body("Trigger", "QZ_PhysicsTrigger", (48.0, 16.0, 0.0), 16.0, 12.0,
                   logic=("QZ_LogicTrigger", {"initialState": 19}))
    scene += boxes + [rider, trigger]
    listed = [b["gameObject"] + "." + b["components"][0]["script"] for b in boxes + [rider, trigger]]
    scene.append({"gameObject": "Level101/GateRecorder", "name": "GateRecorder",
                  "components": [{"script": "PhysicsGateRecorder",
                                  "fields": {"bodies": listed, "recordEvery": 1000}}]})
    return {"scene": scene}


def gate_world(spine):
    world = copy.deepcopy(spine)
    for manager in world["globalManagers"]:
        if manager["class"] == "PlayerSettings":
            manager["fields"]["productName"] = "Physics gate"
        if manager["class"] == "BuildSettings":
            manager["fields"]["levels"] = ["Boot", "Level101"]
    for asset in world["levels"][0]["sharedAssets"]:
        if asset.get("gameObject") == "Prefabs/PhysicsManager":
            asset["components"][0]["fields"].update({
                "gravity": 1000.0, "initYVelocity": 0.0,
                "whiteFrictionFactor": 0.0, "blackFrictionFactor": 500.0, "blueFrictionFactor": 100.0,
                "brownFrictionFactor": 4000.0, "afterGreenCollisionFrictionFactor": 0.0,
                "whiteAccelerationFactor": 0.5, "blackAccelerationFactor": 1.0, "blueAccelerationFactor": 0.3,
                "brownAccelerationFactor": 0.5, "blackMaxVelocityFactor": 1.0, "blueMaxVelocityFactor": 1.5,
                "brownMaxVelocityFactor": 0.5, "minVelocityToBounceY": 100.0, "minGreenSidesBounceVelocity": 200.0,
                "redKillTime": 5.0})
        if asset.get("gameObject") == "Prefabs/Born":
            for child in asset["children"]:
                if child["name"] == "BornBody":
                    child["components"][0]["fields"].update({
                        "physicsWidth": 10.0, "physicsHeight": 10.0,
                        "maxVelocityDefault": [400.0, 2000.0, 0.0], "jumpSpeed": 300.0})
    # The spine's boot helper fails a boot step on purpose: not here.
    boot = world["levels"][0]["scene"][0]
    boot["components"] = [c for c in boot["components"] if c.get("script") != "SpineTestBootHelper"]
    world["levels"] = [world["levels"][0], gate_level(world["levels"][1])]
    return world


def replay_lines():
    lines = ["# The physics gate: ten thousand frames of walking right, standing, walking",
             "# left and hopping on the gate level (written by make-gate.py).",
             "seed 46", "frametime 0.0333333333", "tick 0.000001", "language English"]
    held = None
    for frame in range(FIRST_INPUT_FRAME, FRAMES):
        step = frame - FIRST_INPUT_FRAME
        walk = step % 331
        want = KEY_RIGHT if walk < 150 else KEY_LEFT if 180 <= walk < 300 else None
        if want != held:
            if held is not None:
                lines.append("%d key %d up" % (frame, held))
            if want is not None:
                lines.append("%d key %d down" % (frame, want))
            held = want
        if step % 97 == 0 or (walk >= 300 and step % 13 == 0):
            lines.append("%d key %d down" % (frame, KEY_SPACE))
            lines.append("%d key %d up" % (frame + 1, KEY_SPACE))
    return lines


def main():
    with open("spine.json") as f:
        spine = json.load(f)
    write_picture(os.path.join("Terrain", "Gate.png"))
    with open("gate.json", "w") as f:
        json.dump(gate_world(spine), f, indent=1)
        f.write("\n")
    with open("gate.replay", "w") as f:
        f.write("\n".join(replay_lines()) + "\n")


if __name__ == "__main__":
    main()
