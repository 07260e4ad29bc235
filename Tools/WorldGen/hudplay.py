"""The in-play HUD's own pictures, drawn for generate-world.py: the palette's
out-of-paint button, a red disc with a white arrow running round it (start
the level again), shown only once the paint is used up; and the paint
cursor's frames: a ring round the mouse at rest, the ring closing to a dot
as a stroke starts, a square for the eraser and a red barred ring once the
paint is used up.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

import math

RESET_SIZE = 48
RESET_RED = (214, 40, 48)
RESET_RIM = (120, 16, 24)
RESET_ARROW = (255, 255, 255)


def reset_picture(gen):
    centre = RESET_SIZE / 2.0
    radius = centre - 1.0

    def pixel(x, y):
        dx, dy = x + 0.5 - centre, y + 0.5 - centre
        r = math.hypot(dx, dy)
        if r > radius:
            return (0, 0, 0, 0)
        if r > radius - 3.0:
            return RESET_RIM + (255,)
        # The arrow: a ring three quarters round, its open end at the top
        # right, with a head at the end that points on round the circle.
        angle = math.degrees(math.atan2(-dy, dx)) % 360.0
        if 13.0 <= r <= 17.0 and not (20.0 <= angle <= 90.0):
            return RESET_ARROW + (255,)
        # head: a triangle on the ring at 90 degrees, pointing right
        hx, hy = dx, -dy
        if 7.0 <= hy <= 23.0 and 0.0 <= hx <= 9.0 - abs(hy - 15.0) * 1.1:
            return RESET_ARROW + (255,)
        return RESET_RED + (255,)

    return gen.png_bytes(RESET_SIZE, RESET_SIZE, pixel)


CURSOR_SIZE = 16
CURSOR_LIGHT = (255, 250, 236)
CURSOR_DARK = (40, 36, 52)
CURSOR_NO_PAINT = (224, 36, 44)


def cursor_frame(gen, shape, t):
    """shape: "ring" (t = 0 open ring .. 1 a dot), "square" (t = 0 ring ..
    1 a square), "nopaint" (t = 0 ring .. 1 a red barred ring)."""
    c = CURSOR_SIZE / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        if shape == "square":
            # a blend of the round and the square distance
            d = (1.0 - t) * math.hypot(dx, dy) + t * max(abs(dx), abs(dy))
        else:
            d = math.hypot(dx, dy)
        outer = 7.0 - (3.5 * t if shape == "ring" else 0.0)
        inner = max(outer - 2.5 - (4.0 * t if shape == "ring" else 0.0), 0.0)
        light = CURSOR_NO_PAINT if shape == "nopaint" and t > 0.0 else CURSOR_LIGHT
        if shape == "nopaint" and t > 0.0 and abs(dx + dy) <= 1.2 * t and d <= outer:
            return light + (255,)
        if inner <= d <= outer:
            return light + (255,)
        if inner - 1.0 <= d < inner or outer < d <= outer + 1.0:
            return CURSOR_DARK + (200,)
        return (0, 0, 0, 0)

    return gen.png_bytes(CURSOR_SIZE, CURSOR_SIZE, pixel)


# frame name -> (shape, t); the animations in world.json string them together
CURSOR_FRAMES = {
    "CursorRing0": ("ring", 0.0),
    "CursorRing1": ("ring", 0.1),
    "CursorRing2": ("ring", 0.5),
    "CursorRing3": ("ring", 1.0),
    "CursorSquare1": ("square", 0.5),
    "CursorSquare2": ("square", 1.0),
    "CursorNoPaint1": ("nopaint", 0.5),
    "CursorNoPaint2": ("nopaint", 1.0),
}


def files(gen):
    out = {
        "Hud/PaletteReset.png": reset_picture(gen),
    }
    for name, (shape, t) in CURSOR_FRAMES.items():
        out["Sprites/Cursor/%s.png" % name] = cursor_frame(gen, shape, t)
    return out
