"""Pictures of the in-play feedback, drawn for generate-world.py: the paint
drop that hangs below and right of the paint cursor, one short animation per
mouse state (at rest it swells and shrinks, walking it sways, attacking it
splashes, crashing it flattens into a puddle, transforming it turns into a
star).

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

DROP_SIZE = 16
DROP_ORANGE = (246, 146, 30)
DROP_RIM = (92, 44, 12)


def _inside_drop(dx, dy, radius, lean):
    # a disc with a point on top: the tip leans by `lean` units sideways
    if math.hypot(dx, dy - 1.5) <= radius:
        return True
    top = -radius - 3.0
    if top <= dy < 1.5:
        f = (dy - top) / (1.5 - top)
        return abs(dx - lean * (1.0 - f)) <= radius * f
    return False


def _inside_shape(shape, t, dx, dy):
    if shape == "drop":
        return _inside_drop(dx, dy, 3.5 + 1.5 * t, 0.0)
    if shape == "sway":
        return _inside_drop(dx, dy, 4.0, 3.0 * t)
    if shape == "splash":
        if _inside_drop(dx, dy, 3.0, 0.0):
            return True
        for k in range(4):
            a = math.pi * (0.25 + 0.5 * k)
            px, py = math.cos(a) * (4.0 + 3.0 * t), math.sin(a) * (4.0 + 3.0 * t)
            if math.hypot(dx - px, dy - py) <= 1.3:
                return True
        return False
    if shape == "puddle":
        h = 4.0 - 2.5 * t
        return (dx / (4.0 + 3.0 * t)) ** 2 + ((dy - 3.0) / h) ** 2 <= 1.0
    # star: five points growing out of the drop
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    edge = 3.0 + (2.0 + 3.0 * t) * max(0.0, math.cos(2.5 * a))
    return r <= edge


def drop_frame(gen, shape, t):
    c = DROP_SIZE / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        if _inside_shape(shape, t, dx, dy):
            near_edge = not all(
                _inside_shape(shape, t, dx + ox, dy + oy) for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1))
            )
            return (DROP_RIM if near_edge else DROP_ORANGE) + (255,)
        return (0, 0, 0, 0)

    return gen.png_bytes(DROP_SIZE, DROP_SIZE, pixel)


# frame name -> (shape, t); the animations in world.json string them together
DROP_FRAMES = {
    "MouseDrop0": ("drop", 0.0),
    "MouseDrop1": ("drop", 1.0),
    "MouseSway0": ("sway", -1.0),
    "MouseSway1": ("sway", 1.0),
    "MouseSplash0": ("splash", 0.0),
    "MouseSplash1": ("splash", 1.0),
    "MousePuddle0": ("puddle", 0.0),
    "MousePuddle1": ("puddle", 1.0),
    "MouseStar0": ("star", 0.0),
    "MouseStar1": ("star", 1.0),
}


def files(gen):
    return {"Sprites/Cursor/%s.png" % name: drop_frame(gen, shape, t) for name, (shape, t) in DROP_FRAMES.items()}
