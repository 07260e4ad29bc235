"""The menus' marks, drawn for generate-world.py: the level buttons' three
looks (open, pressed, locked) stacked in one picture a level, the players'
screen's delete switch (a bin, at rest and latched) and the glow behind the
current player's plate.

A level button is 40 x 40 a look, stacked from the top: open, pressed, locked;
world.json's level meshes pick a band by their texture rectangle. The locked
look is grey with a padlock, so it reads as shut without the ring round it;
the pressed one is lit from the middle with its number pushed down a pixel.

files(gen) takes the generator's own writers (gen.stacked_png, gen.DIGITS,
gen.PAINT_COLOURS) so every file comes out byte for byte the same on each run.
"""

import math

BUTTON = 40
LEVELS = range(1, 7)
RIM_OPEN, RIM_PRESSED, RIM_LOCKED = (240, 240, 240), (250, 210, 60), (150, 152, 160)
DISC_LOCKED = (78, 80, 92)
DIGIT_OPEN, DIGIT_LOCKED = (250, 250, 250), (150, 152, 160)
LOCK_BODY, LOCK_EDGE = (250, 214, 80), (40, 34, 20)


def padlock(x, y, left, top):
    # A 12 x 14 padlock with its shackle, outlined so it reads on any disc.
    u, v = x + 0.5 - (left + 6.0), y + 0.5 - top
    if -6.0 <= u <= 6.0 and 6.0 <= v <= 14.0:
        edge = u < -5.0 or u > 5.0 or v < 7.0 or v > 13.0
        if -1.0 <= u <= 1.0 and 8.5 <= v <= 11.5:
            return LOCK_EDGE
        return LOCK_EDGE if edge else LOCK_BODY
    r = math.hypot(u, v - 6.0)
    if v < 6.0 and 2.5 <= r <= 5.5:
        return LOCK_EDGE if r < 3.3 or r > 4.7 else LOCK_BODY
    return None


def level_look(gen, number, kind):
    r, g, b = gen.PAINT_COLOURS["Blue"]
    glyph = gen.DIGITS[number]
    drop = 1 if kind == "pressed" else 0

    def pixel(x, y):
        if kind == "locked":
            mark = padlock(x, y, 24, 22)
            if mark:
                return mark + (255,)
        gx, gy = (x - 14) // 4, (y - 10 - drop) // 4
        if 0 <= gx < 3 and 0 <= gy < 5 and x >= 14 and y >= 10 + drop and glyph[gy][gx] == "1":
            return (DIGIT_LOCKED if kind == "locked" else DIGIT_OPEN) + (255,)
        d = math.hypot(x + 0.5 - 20.0, y + 0.5 - 20.0)
        if d > 19.5:
            return (0, 0, 0, 0)
        if d > 17.0:
            return {"open": RIM_OPEN, "pressed": RIM_PRESSED, "locked": RIM_LOCKED}[kind] + (255,)
        if kind == "locked":
            shade = 1.0 - 0.2 * d / 17.0
            return tuple(int(c * shade) for c in DISC_LOCKED) + (255,)
        if kind == "pressed":
            # Lit from the middle, as a disc pushed in under the finger.
            shade = 1.25 - 0.35 * d / 17.0
            return tuple(min(255, int(c * shade)) for c in (r, g, b)) + (255,)
        shade = 1.0 - 0.3 * d / 17.0
        return (int(r * shade), int(g * shade), int(b * shade), 255)

    return pixel


# The delete switch: 48 x 48 a look, at rest (a white bin on red) and latched
# (the bin red on white, with a golden rim: delete mode is on).
SWITCH = 48
BIN_RED = (200, 50, 50)


def bin_look(latched):
    c = SWITCH / 2.0
    ink, ground = ((BIN_RED, (250, 250, 250)) if latched else ((250, 250, 250), BIN_RED))

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - c, py - c)
        if d > 23.5:
            return (0, 0, 0, 0)
        if d > 21.0:
            return ((250, 210, 60) if latched else (240, 240, 240)) + (255,)
        # lid with its handle, then the can narrowing down with three slots
        if 19.0 <= px <= 29.0 and 11.0 <= py <= 14.0 and not (21.0 <= px <= 27.0 and py > 12.5):
            return ink + (255,)
        if 13.0 <= px <= 35.0 and 14.0 <= py <= 17.0:
            return ink + (255,)
        if 18.0 <= py <= 37.0:
            half = 10.0 - (py - 18.0) * 0.12
            if abs(px - c) <= half:
                slot = any(abs(px - sx) <= 1.0 for sx in (c - 4.5, c, c + 4.5)) and 21.0 <= py <= 34.0
                return (ground if slot else ink) + (255,)
        return ground + (255,)

    return pixel


# The current player's glow: a golden rounded rim a little larger than the
# plate, drawn behind it, so the plate itself keeps its look.
GLOW_W, GLOW_H = 168, 40
GLOW = (250, 210, 60)


def glow_pixel(x, y):
    # Distance outside a rounded rectangle inset by the glow's width.
    r = GLOW_H / 2.0 - 2.0
    cx = min(max(x + 0.5, 2.0 + r), GLOW_W - 2.0 - r)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - GLOW_H / 2.0)
    if d > r + 2.0:
        return (0, 0, 0, 0)
    if d > r - 2.0:
        return GLOW + (255,)
    return (0, 0, 0, 0)


def files(gen):
    out = {}
    for number in LEVELS:
        looks = [level_look(gen, number, kind) for kind in ("open", "pressed", "locked")]
        out["Menu/Level%d.png" % number] = gen.stacked_png(BUTTON, BUTTON, looks)
    out["Menu/ProfileDelete.png"] = gen.stacked_png(SWITCH, SWITCH, [bin_look(False), bin_look(True)])
    out["Menu/ProfileCurrent.png"] = gen.hud_png_bytes(GLOW_W, GLOW_H, glow_pixel)
    return out
