#!/usr/bin/env python3
"""Draws the game world's generated art and sound into Content/Game.

    python3 Tools/WorldGen/generate-world.py [output folder]    (default: Content/Game)
    python3 Tools/WorldGen/generate-world.py --check [folder]    compares instead of writing

Every file is made from fixed numbers by this script alone (its own random
generator, its own PNG and WAV writers), so each run writes the same bytes.
--check exits with status 1 naming each file that is missing or differs.
"""

import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keeps the source tree free of compiled files
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checkpoint  # noqa: E402
import energy  # noqa: E402
import colorlesson  # noqa: E402
import level103  # noqa: E402
import level104  # noqa: E402
import level105  # noqa: E402
import level106  # noqa: E402
import lights  # noqa: E402
import smoke  # noqa: E402
import loading  # noqa: E402
import ambient  # noqa: E402
import mechanisms  # noqa: E402
import menus  # noqa: E402
import tutorial  # noqa: E402
import shadefx  # noqa: E402
import endgame  # noqa: E402
import texts  # noqa: E402
import trig  # noqa: E402
import cutlevel  # noqa: E402
import camfx  # noqa: E402
import gallery  # noqa: E402
import storycol  # noqa: E402
import devmini  # noqa: E402
import hudplay  # noqa: E402
import extras  # noqa: E402
import challenge  # noqa: E402
import settings  # noqa: E402
import mainmenu  # noqa: E402
import vizmini  # noqa: E402
import levelpage  # noqa: E402
import hudtutor  # noqa: E402
import menutitle  # noqa: E402
import challengeend  # noqa: E402
import devlevel  # noqa: E402
import rate  # noqa: E402
import magenta  # noqa: E402
import loadlevel  # noqa: E402
import voidrunner  # noqa: E402
import rudo  # noqa: E402
import duvo  # noqa: E402
import vadi  # noqa: E402
import logo  # noqa: E402
import levelring  # noqa: E402
import songsets  # noqa: E402
import keys  # noqa: E402
import debugpanel  # noqa: E402
import flowercomic  # noqa: E402
import voidmagenta  # noqa: E402
import creditscomet  # noqa: E402
import critter  # noqa: E402

# ---- File writers --------------------------------------------------------------------------


def png_bytes(width, height, pixels):
    """pixels(x, y) -> (r, g, b, a), y = 0 the top row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter: the bytes depend on nothing but the pixels
        for x in range(width):
            raw.extend(pixels(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def wav_bytes(samples, rate):
    """16-bit mono PCM from floats in [-1, 1]."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


class Random:
    """A small linear congruential generator: the same numbers on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0


# ---- Terrain -------------------------------------------------------------------------------
# Terrain pictures hold four colours: black ground (paintable), magenta ground
# (never paintable), white air and cyan air that has no effect.
BLACK, WHITE, MAGENTA, CYAN = (0, 0, 0, 255), (255, 255, 255, 255), (255, 0, 255, 255), (0, 255, 255, 255)


def terrain(width, height, ground_top, shapes):
    """ground_top(x) -> first ground row from the top; shapes: (x0, y0, x1, y1, colour) drawn over it."""

    def pixel(x, y):
        for x0, y0, x1, y1, colour in shapes:
            if x0 <= x < x1 and y0 <= y < y1:
                return colour
        return BLACK if y >= ground_top(x) else WHITE

    return png_bytes(width, height, pixel)


def level101_terrain():
    # 640 x 128 pixels over 1280 x 256 units: flat ground with a low step and
    # a magenta slab the paint does not take.
    def top(x):
        if 300 <= x < 360:
            return 72
        return 80

    return terrain(640, 128, top, [(150, 76, 200, 80, MAGENTA), (0, 0, 640, 4, CYAN)])


def level102_terrain():
    # A gentle slope up and down again, then a long flat run to the exit.
    def top(x):
        if 160 <= x < 260:
            return 80 - (x - 160) // 10
        if 260 <= x < 360:
            return 70 + (x - 260) // 10
        return 80

    return terrain(640, 128, top, [(420, 78, 470, 80, MAGENTA)])


# ---- Sprites, paint, HUD -------------------------------------------------------------------


def disc(size, colour, rim=None, rng=None):
    return png_bytes(size, size, disc_pixel(size, colour, rim, rng))


def disc_pixel(size, colour, rim=None, rng=None):
    r, g, b = colour
    c = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
        if d > 1.0:
            return (0, 0, 0, 0)
        shade = 1.0 - 0.35 * d
        if rng is not None:
            shade *= 0.9 + 0.1 * rng.next()
        if rim is not None and d > 0.8:
            return rim + (255,)
        return (int(r * shade), int(g * shade), int(b * shade), 255)

    return pixel


def born_frame(phase):
    # The player: a round body with two eyes; the walk cycle squashes it.
    size = 32
    squash = 1.0 + 0.08 * math.sin(phase * math.pi / 2.0)

    def pixel(x, y):
        dx = (x + 0.5 - 16.0) / (13.0 * squash)
        dy = (y + 0.5 - 18.0) / (13.0 / squash)
        if dx * dx + dy * dy > 1.0:
            return (0, 0, 0, 0)
        for ex in (11, 20):
            if abs(x - ex) <= 1 and 12 <= y <= 15:
                return (20, 20, 30, 255)
        return (240, 236, 220, 255)

    return png_bytes(size, size, pixel)


# ---- The baby form --------------------------------------------------------------------------
# The player before it grows: a small pink body at the foot of the player's
# 32 x 32 frame. Its transformation swells it, step by step, into the
# player's own round body and colour, inside a ring of light.
BABY_PINK, BORN_CREAM = (246, 170, 200), (240, 236, 220)
# The paint the baby trails: deeper than its body, with a lighter heart.
BABY_TRAIL, BABY_TRAIL_HEART = (214, 64, 132), (236, 120, 170)
BABY_LOOK_SHIFT = (0, -2, 0, 2)  # the eyes' glance, one step per look frame


def baby_frame(radius, colour, squash=1.0, glance=0, ring=False):
    cx, cy = 16.0, 31.5 - radius / squash

    def pixel(x, y):
        dx = (x + 0.5 - cx) / (radius * squash)
        dy = (y + 0.5 - cy) / (radius / squash)
        d = dx * dx + dy * dy
        if d > 1.0:
            if ring and 1.0 < math.hypot(x + 0.5 - cx, y + 0.5 - cy) / (radius + 2.5) <= 1.0 + 2.0 / radius:
                return (255, 240, 120, 255)
            return (0, 0, 0, 0)
        eye_y = int(cy - radius * 0.25)
        for ex in (int(cx - radius * 0.4) + glance, int(cx + radius * 0.4) + glance):
            if abs(x - ex) <= 1 and eye_y - 1 <= y <= eye_y + 1:
                return (20, 20, 30, 255)
        return colour + (255,)

    return png_bytes(32, 32, pixel)


def baby_files():
    files = {"Sprites/Baby/BabyIdle0.png": baby_frame(8.0, BABY_PINK)}
    for phase in range(4):
        squash = 1.0 + 0.1 * math.sin(phase * math.pi / 2.0)
        files["Sprites/Baby/BabyWalk%d.png" % phase] = baby_frame(8.0, BABY_PINK, squash)
        files["Sprites/Baby/BabyLook%d.png" % phase] = baby_frame(8.0, BABY_PINK, glance=BABY_LOOK_SHIFT[phase])
    files["Sprites/Baby/BabyJump0.png"] = baby_frame(8.0, BABY_PINK, 0.85)
    for step in range(8):
        t = (step + 1) / 8.0
        colour = tuple(int(round(a + (b - a) * t)) for a, b in zip(BABY_PINK, BORN_CREAM))
        files["Sprites/Baby/BabyTransform%d.png" % step] = baby_frame(8.0 + 4.5 * t, colour, ring=step % 2 == 0)
    for step in range(3):
        files["Sprites/Baby/BabyTrail%d.png" % step] = baby_trail_frame(step)
    files["Hud/Darkness.png"] = darkness_picture()
    files["Hud/DarknessSide.png"] = png_bytes(4, 4, lambda x, y: (6, 4, 14, 255))
    # The loading screen's three plain pictures, tinted and faded by its material.
    for name, colour in (("Black", (0, 0, 0)), ("White", (255, 255, 255)), ("Red", (200, 20, 24))):
        files["Hud/Loading%s.png" % name] = png_bytes(4, 4, lambda x, y, c=colour: c + (255,))
    return files


def baby_trail_frame(step):
    # A drop of the paint the baby leaves behind it, 8 x 8 like the other
    # particle frames: a deep rose (darker than the baby's pink, so it shows
    # on white air and beside the baby) with a paler heart, growing with the
    # step; the trail plays the steps from large to small.
    radius = 1.5 + step

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 4.0, y + 0.5 - 4.0)
        if d > radius + 0.5:
            return (0, 0, 0, 0)
        alpha = int(round(255 * min(1.0, radius + 0.5 - d)))
        return (BABY_TRAIL_HEART if d <= radius * 0.4 else BABY_TRAIL) + (alpha,)

    return png_bytes(8, 8, pixel)


def darkness_picture():
    # The transformation's darkness: opaque night with a soft round hole at
    # its centre, where the player stands. The overlay scales this picture
    # from far larger than the screen down to a hole around the player.
    size, hole, edge = 256, 9.0, 4.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0)
        alpha = max(0.0, min(1.0, (d - hole) / edge))
        return (6, 4, 14, int(round(alpha * 255)))

    return png_bytes(size, size, pixel)


# ---- The animated door ------------------------------------------------------------------------


def door_picture():
    # A tall plank door of dark teal boards banded with iron, a ring handle
    # at its middle: it slides up out of the way when its trigger opens it.
    width, height = 16, 56

    def pixel(x, y):
        if x == 0 or x == width - 1 or y < 2 or y >= height - 2 or y % 18 in (8, 9):
            return (44, 48, 56, 255)
        if 6 <= x <= 9 and 26 <= y <= 29:
            return (210, 180, 90, 255)
        return (40, 120, 120, 255) if (x // 5) % 2 == 0 else (34, 104, 106, 255)

    return png_bytes(width, height, pixel)


# ---- The green colour flower ---------------------------------------------------------------


def green_flower_picture():
    # The flower that gives green: a cup of three green petals on a stem,
    # in bloom (open, a yellow heart) and, to its right, picked (closed and
    # grey).
    def pixel(x, y):
        picked = x >= 32
        cx, cy = (x % 32) - 15.5, y - 12.5
        if abs(cx) < 1.5 and y >= 18:
            return (30, 90, 40, 255)
        if not picked and math.hypot(cx, cy + 1.0) <= 3.0:
            return (250, 210, 60, 255)
        spread = 4.0 if picked else 10.0
        for centre in (-spread * 0.6, 0.0, spread * 0.6):
            if ((cx - centre) / 4.5) ** 2 + (cy / 8.0) ** 2 <= 1.0:
                return (70, 80, 72, 255) if picked else (50, 200, 80, 255)
        return (0, 0, 0, 0)

    return png_bytes(64, 32, pixel)


def green_glow_picture():
    def pixel(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        return (190, 255, 200, max(0, int(150 - 9 * d))) if d < 16 else (0, 0, 0, 0)

    return png_bytes(32, 32, pixel)


def particle_frame(step):
    size = 8
    radius = 1.5 + step

    def pixel(x, y):
        d = math.hypot(x + 0.5 - 4.0, y + 0.5 - 4.0)
        return (255, 255, 255, 255 if d <= radius else 0)

    return png_bytes(size, size, pixel)


def paint_texture(colour, seed):
    rng = Random(seed)
    r, g, b = colour
    noise = [0.85 + 0.15 * rng.next() for _ in range(32 * 32)]
    return png_bytes(32, 32, lambda x, y: (int(r * noise[y * 32 + x]), int(g * noise[y * 32 + x]),
                                           int(b * noise[y * 32 + x]), 255))


def hud_button(colour, key=None):
    # A round HUD button; a colour of the palette shows the key that picks it.
    plain = disc_pixel(32, colour, rim=(250, 250, 250))
    if key is None:
        return png_bytes(32, 32, plain)

    def pixel(x, y):
        ink = keys.label(key, x, y, 16.0, 16.0, 2)
        return ink if ink is not None else plain(x, y)

    return png_bytes(32, 32, pixel)


def slider_picture():
    # Two arrows on a rounded bar.
    def pixel(x, y):
        cx, cy = abs(x + 0.5 - 48.0), abs(y + 0.5 - 24.0)
        if cx > 46 or cy > 22:
            return (0, 0, 0, 0)
        if 28 <= cx <= 40 and cy <= (40 - cx):
            return (250, 250, 250, 255)
        return (60, 70, 90, 200)

    return png_bytes(96, 48, pixel)


def pause_picture():
    def pixel(x, y):
        if 8 <= y < 24 and (9 <= x < 14 or 18 <= x < 23):
            return (250, 250, 250, 255)
        return (60, 70, 90, 200)

    return png_bytes(32, 32, pixel)


def palette_picture(width, height):
    # A painter's palette: a pale board with a thumb hole and a dab of each paint.
    dabs = [(0.30, 0.30, (40, 80, 230)), (0.55, 0.24, (220, 40, 40)), (0.78, 0.36, (240, 220, 40)),
            (0.74, 0.66, (40, 200, 70)), (0.48, 0.74, (120, 70, 40))]
    rx, ry = width / 2.0, height / 2.0

    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        if math.hypot((u - 0.5) * 2.0, (v - 0.5) * 2.0) > 1.0:
            return (0, 0, 0, 0)
        if math.hypot((u - 0.24) * width / rx, (v - 0.66) * height / ry) < 0.16:
            return (0, 0, 0, 0)
        for du, dv, colour in dabs:
            if math.hypot((u - du) * width / rx, (v - dv) * height / ry) < 0.17:
                return colour + (255,)
        return (214, 184, 140, 255)

    return hud_png_bytes(width, height, pixel)


def paint_bar_picture(colour):
    # The paint counter's and the empty bar's tube: a rim round the paint.
    def pixel(x, y):
        if x < 1 or x > 10 or y < 1 or y > 38:
            return (250, 250, 250, 255)
        return colour + (255,)

    return png_bytes(12, 40, pixel)


def no_paint_picture():
    # A crossed-out dab: no paint left.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 32.0, y + 0.5 - 32.0)
        if d > 30.0:
            return (0, 0, 0, 0)
        if d > 25.0 or abs((x + 0.5) - (y + 0.5)) < 4.0:
            return (220, 40, 40, 255)
        return (40, 80, 230, 160)

    return png_bytes(64, 64, pixel)


def piston_picture():
    # A steel ram: a riveted head over a striped shaft.
    def pixel(x, y):
        if y < 14:
            if (x - 5) % 22 < 3 and 4 <= y < 8:
                return (60, 64, 72, 255)
            return (150, 156, 168, 255)
        if 8 <= x < 24:
            return (200, 170, 40, 255) if (y // 6) % 2 == 0 else (40, 40, 44, 255)
        return (0, 0, 0, 0)

    return png_bytes(32, 48, pixel)


def zazirazovu_frame(step):
    # A spiny purple lump; its spines lengthen as it breathes and strikes.
    reach = [11.0, 12.5, 15.0][step]

    def pixel(x, y):
        dx, dy = x + 0.5 - 16.0, y + 0.5 - 18.0
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        spine = reach + 3.0 * max(0.0, math.cos(angle * 7.0))
        if d < 9.0:
            if abs(dx + 3.0) < 1.6 and abs(dy + 2.0) < 1.6 or abs(dx - 3.0) < 1.6 and abs(dy + 2.0) < 1.6:
                return (250, 240, 120, 255)
            return (120, 50, 150, 255)
        if d < spine and dy < 6.0:
            return (80, 30, 110, 255)
        return (0, 0, 0, 0)

    return png_bytes(32, 32, pixel)


def profile_plate(rim):
    # A player's name plate: a dark rounded bar with a rim (silver for the
    # first worlds, gold once the later ones are reached).
    def pixel(x, y):
        cx = max(abs(x + 0.5 - 80.0) - 64.0, 0.0)
        cy = abs(y + 0.5 - 16.0)
        d = math.hypot(cx, cy)
        if d > 15.5:
            return (0, 0, 0, 0)
        if d > 13.0:
            return rim + (255,)
        return (36, 40, 58, 230)

    return hud_png_bytes(160, 32, pixel)


PAINT_COLOURS = {
    "Blue": (40, 80, 230),
    "Red": (220, 40, 40),
    "Yellow": (240, 220, 40),
    "Green": (40, 200, 70),
    "Brown": (120, 70, 40),
}
# The number keys that take each colour from the palette (E takes the eraser).
PALETTE_KEYS = {"Blue": "1", "Green": "2", "Brown": "3", "Red": "4", "Yellow": "5"}

# ---- Menus ---------------------------------------------------------------------------------


def hud_png_bytes(width, height, pixels):
    """A picture for a HUD quad: HUD elements turn half a turn about the vertical
    axis to face the HUD camera, so the picture is stored mirrored to read the
    right way round on screen."""
    return png_bytes(width, height, lambda x, y: pixels(width - 1 - x, y))


def menu_frame():
    # The menus' backdrop: a dusk sky over a black hill splashed with the five paints.
    rng = Random(7)
    splashes = [(rng.next() * 240.0, 112.0 + rng.next() * 40.0, 6.0 + rng.next() * 10.0, colour)
                for colour in [PAINT_COLOURS[n] for n in sorted(PAINT_COLOURS)] * 2]

    def hill(x):
        return 120 - 12.0 * math.sin(x / 38.0)

    def pixel(x, y):
        for sx, sy, radius, colour in splashes:
            if math.hypot(x + 0.5 - sx, y + 0.5 - sy) <= radius and y >= hill(x):
                return colour + (255,)
        if y >= hill(x):
            return (12, 12, 16, 255)
        t = y / 120.0
        return (int(30 + 60 * t), int(34 + 40 * t), int(80 + 30 * t), 255)

    return hud_png_bytes(240, 160, pixel)


def controls_pixel(fingers):
    # A screen with the fingers that steer: "both" halves, or one side.
    def pixel(x, y):
        if x < 2 or y < 2 or x >= 46 or y >= 46:
            return (250, 250, 250, 255)
        for fx in fingers:
            if math.hypot(x + 0.5 - fx, y + 0.5 - 32.0) <= 6.0:
                return (240, 220, 40, 255)
        return (40, 50, 70, 230)

    return pixel


def back_picture_pixel():
    # An arrow pointing left.
    def pixel(x, y):
        cy = abs(y + 0.5 - 12.0)
        if 4 <= x < 12 and cy <= x - 4:
            return (250, 250, 250, 255)
        if 12 <= x < 20 and cy <= 2.5:
            return (250, 250, 250, 255)
        return (0, 0, 0, 0) if math.hypot(x + 0.5 - 12.0, y + 0.5 - 12.0) > 11.5 else (60, 70, 90, 220)

    return pixel


def back_picture():
    return hud_png_bytes(24, 24, back_picture_pixel())


def resume_picture():
    # A triangle pointing right on a dark disc: go on playing.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 24.0, y + 0.5 - 24.0)
        if d > 23.5:
            return (0, 0, 0, 0)
        if 16 <= x < 34 and abs(y + 0.5 - 24.0) <= (34 - x) * 0.6:
            return (250, 250, 250, 255)
        return (60, 70, 90, 220)

    return hud_png_bytes(48, 48, pixel)


def finish_menu_picture():
    # Three stacked bars and an arrow pointing left on a blue disc: back to
    # the menu the game was started from.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 24.0, y + 0.5 - 24.0)
        if d > 23.5:
            return (0, 0, 0, 0)
        if 22 <= x < 36 and any(abs(y + 0.5 - row) <= 2.0 for row in (15.0, 24.0, 33.0)):
            return (250, 250, 250, 255)
        if 10 <= x < 20 and abs(y + 0.5 - 24.0) <= (x + 0.5 - 10.0) * 0.8:
            return (250, 250, 250, 255)
        return (40, 110, 170, 255)

    return hud_png_bytes(48, 48, pixel)


# Digits 1 to 9 in a 3 x 5 grid, a row a string.
DIGITS = {
    1: ["010", "110", "010", "010", "111"],
    2: ["111", "001", "111", "100", "111"],
    3: ["111", "001", "011", "001", "111"],
    4: ["101", "101", "111", "001", "001"],
    5: ["111", "100", "111", "001", "111"],
    6: ["111", "100", "111", "101", "111"],
    7: ["111", "001", "010", "010", "010"],
    8: ["111", "101", "111", "101", "111"],
    9: ["111", "101", "111", "001", "111"],
}


def level_button(number):
    # A round blob of blue paint with a light rim and the level's number.
    r, g, b = PAINT_COLOURS["Blue"]
    glyph = DIGITS[number]

    def pixel(x, y):
        gx, gy = (x - 14) // 4, (y - 10) // 4
        if 0 <= gx < 3 and 0 <= gy < 5 and x >= 14 and y >= 10 and glyph[gy][gx] == "1":
            return (250, 250, 250, 255)
        d = math.hypot(x + 0.5 - 20.0, y + 0.5 - 20.0)
        if d > 19.5:
            return (0, 0, 0, 0)
        if d > 17.0:
            return (240, 240, 240, 255)
        shade = 1.0 - 0.3 * d / 17.0
        return (int(r * shade), int(g * shade), int(b * shade), 255)

    return hud_png_bytes(40, 40, pixel)


# ---- Settings screens ----------------------------------------------------------------------
# Pictures that swap looks share one texture: their looks are stacked from the
# top, each a full-width band, so the HUD's mirroring keeps each band whole and
# a quad's texture rectangle picks one (see world.json's "uv" meshes).

# The language badges' codes, in a 3 x 5 pixel font of our own.
GLYPHS = {
    "A": ["010", "101", "111", "101", "101"], "C": ["011", "100", "100", "100", "011"],
    "D": ["110", "101", "101", "101", "110"], "E": ["111", "100", "110", "100", "111"],
    "F": ["111", "100", "110", "100", "100"], "G": ["011", "100", "101", "101", "011"],
    "H": ["101", "101", "111", "101", "101"], "I": ["111", "010", "010", "010", "111"],
    "J": ["001", "001", "001", "101", "010"], "K": ["101", "110", "100", "110", "101"],
    "L": ["100", "100", "100", "100", "111"], "N": ["110", "101", "101", "101", "101"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "R": ["110", "101", "110", "101", "101"], "S": ["011", "100", "010", "001", "110"],
    "T": ["111", "010", "010", "010", "010"], "U": ["101", "101", "101", "101", "111"],
    "W": ["101", "101", "111", "111", "101"], "Z": ["111", "001", "010", "100", "111"],
}

# In the order of the language screen's buttons: code and two band colours.
LANGUAGE_BADGES = [
    ("English", "EN", (40, 60, 150), (200, 40, 50)), ("German", "DE", (30, 30, 30), (220, 180, 30)),
    ("French", "FR", (40, 70, 170), (230, 230, 235)), ("Italian", "IT", (40, 150, 70), (210, 50, 50)),
    ("Spanish", "ES", (200, 40, 40), (240, 200, 40)), ("Galician", "GL", (90, 150, 220), (235, 235, 240)),
    ("Catalan", "CA", (230, 190, 40), (190, 40, 40)), ("Russian", "RU", (50, 80, 170), (200, 50, 50)),
    ("Internet", "WW", (40, 160, 170), (120, 60, 170)), ("Chinese", "ZH", (200, 40, 40), (240, 200, 60)),
    ("Korean", "KO", (235, 235, 240), (50, 80, 170)), ("Japanese", "JA", (235, 235, 240), (200, 40, 60)),
    ("Polish", "PL", (235, 235, 240), (210, 40, 60)),
]
BADGE_W, BADGE_H = 56, 36


def stacked_png(width, band, looks):
    """looks: pixel functions (x, y within the band) drawn top to bottom."""
    return hud_png_bytes(width, band * len(looks), lambda x, y: looks[y // band](x, y % band))


def language_badge(code, top, bottom, chosen):
    # Two bands and the language's code; the chosen one has a golden rim.
    def pixel(x, y):
        rim = 3 if chosen else 1
        if x < rim or y < rim or x >= BADGE_W - rim or y >= BADGE_H - rim:
            return (240, 200, 60, 255) if chosen else (250, 250, 250, 255)
        for i, letter in enumerate(code):
            gx, gy = (x - (BADGE_W // 2 - 11) - i * 12) // 3, (y - 10) // 3
            if 0 <= gx < 3 and 0 <= gy < 5 and x - (BADGE_W // 2 - 11) - i * 12 >= 0 and y >= 10:
                if GLYPHS[letter][gy][gx] == "1":
                    return (250, 250, 250, 255) if sum(top) < 600 else (20, 20, 24, 255)
        return (top if y < BADGE_H // 2 else bottom) + (255,)

    return pixel


def languages_picture():
    looks = []
    for _, code, top, bottom in LANGUAGE_BADGES:
        looks.append(language_badge(code, top, bottom, False))
        looks.append(language_badge(code, top, bottom, True))
    return stacked_png(BADGE_W, BADGE_H, looks)


def switch_look(on, disabled):
    # A rounded slot with its knob at the right (on) or the left (off).
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        slot = abs(cy - 12.0) <= 9.0 and 6.0 <= cx <= 42.0 or math.hypot(cx - 12.0, cy - 12.0) <= 9.0 or \
            math.hypot(cx - 36.0, cy - 12.0) <= 9.0
        knob = math.hypot(cx - (36.0 if on else 12.0), cy - 12.0) <= 7.0
        if knob:
            return (150, 150, 150, 255) if disabled else (250, 250, 250, 255)
        if slot:
            if disabled:
                return (70, 70, 76, 200)
            return (40, 180, 80, 255) if on else (90, 96, 110, 255)
        return (0, 0, 0, 0)

    return pixel


def text_plate(x, y):
    # The plate under the elements that show only text: dark enough that a
    # light label reads over any scenery, with a lighter rim.
    if y < 1 or y > 22:
        return (0, 0, 0, 0)
    if y == 1 or y == 22 or x == 0 or x == 47:
        return (90, 96, 120, 230)
    return (18, 22, 38, 215)


def switch_picture():
    # On, off, greyed out, and the plate for elements that show only text.
    return stacked_png(48, 24, [switch_look(True, False), switch_look(False, False), switch_look(False, True),
                                text_plate])


def bar_picture(icon):
    # A volume track: its sign at the left, then a groove from 32 to 156.
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if icon(cx, cy):
            return (250, 250, 250, 255)
        if 32.0 <= cx <= 156.0 and abs(cy - 12.0) <= 3.0:
            return (200, 204, 216, 255)
        return (0, 0, 0, 0)

    return hud_png_bytes(160, 24, pixel)


def music_sign(x, y):
    # A note: a head and its stem.
    return math.hypot(x - 10.0, y - 17.0) <= 4.0 or (13.0 <= x <= 15.0 and 4.0 <= y <= 17.0)


def effects_sign(x, y):
    # A burst: a star of four points.
    dx, dy = abs(x - 12.0), abs(y - 12.0)
    return dx + dy <= 6.0 or (dx <= 1.5 and dy <= 10.0) or (dy <= 1.5 and dx <= 10.0)


def voices_sign(x, y):
    # A speech bubble with its tail.
    return (((x - 13.0) / 10.0) ** 2 + ((y - 10.0) / 7.0) ** 2 <= 1.0) or (6.0 <= x <= 10.0 and 15.0 <= y <= 21.0 - (x - 6.0))


def knob_picture():
    # The bars' knob: white, then with a golden rim while it is held.
    def look(rim):
        def pixel(x, y):
            d = math.hypot(x + 0.5 - 12.0, y + 0.5 - 12.0)
            if d <= 7.0:
                return (250, 250, 250, 255)
            if d <= 10.0:
                return rim + (255,)
            return (0, 0, 0, 0)

        return pixel

    return stacked_png(24, 24, [look((60, 70, 90)), look((240, 200, 60))])


def next_picture():
    # The back arrow turned round: an arrow pointing right.
    back = back_picture_pixel()
    return hud_png_bytes(24, 24, lambda x, y: back(23 - x, y))


def keys_way_pixel():
    # The keys' way to steer: the two arrow keys under the space bar.
    def pixel(x, y):
        if x < 2 or y < 2 or x >= 46 or y >= 46:
            return (250, 250, 250, 255)
        for side, cx in ((-1, 14.0), (1, 34.0)):
            cap = keys.key_cap(x, y, cx, 31.0, 8.0, 7.0, False)
            if cap is not None:
                return keys.SYMBOL if cap == keys.CAP and keys.arrow_symbol(x, y, cx, 30.0, side) else cap
        cap = keys.key_cap(x, y, 24.0, 13.0, 18.0, 4.0, False)
        if cap is not None:
            return cap
        return (40, 50, 70, 230)

    return pixel


def controls_frame(fingers, chosen):
    # The ways to steer (of the first run and of the options), with a golden
    # frame round the chosen one; no fingers is the keys' way.
    plain = controls_pixel(fingers) if fingers else keys_way_pixel()

    def pixel(x, y):
        if chosen and (x < 4 or y < 4 or x >= 44 or y >= 44):
            return (240, 200, 60, 255)
        colour = plain(x, y)
        if not chosen and colour[3] == 230:
            return (26, 30, 40, 200)
        return colour

    return hud_png_bytes(48, 48, pixel)


# ---- Extras --------------------------------------------------------------------------------
# The minigames' buttons in the extras screen's order: a creature's face in
# its colour, with a feature of its game; then the same greyed with a lock.
MINIGAME_ICONS = [("Devuradidu", (230, 130, 40)), ("Rudozovoz", (60, 170, 80)), ("Vadizudada", (150, 70, 190)),
                  ("Vizozuz", (50, 110, 220)), ("Duvozovaz", (210, 50, 60))]


def minigame_face(index, colour, locked):
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if x < 2 or y < 2 or x >= 62 or y >= 62:
            return (250, 250, 250, 255)
        if locked and 24.0 <= cx <= 40.0 and 30.0 <= cy <= 44.0:
            return (230, 230, 235, 255)
        if locked and 22.0 <= math.hypot(cx - 32.0, cy - 30.0) * 3.0 <= 30.0 and cy <= 30.0:
            return (230, 230, 235, 255)
        body = math.hypot(cx - 32.0, cy - 36.0) <= 20.0
        eye = math.hypot(cx - 25.0, cy - 32.0) <= 3.5 or math.hypot(cx - 39.0, cy - 32.0) <= 3.5
        features = [
            abs(cx - 32.0) <= 12.0 and 56.0 <= cy <= 60.0 and int(cx) % 8 < 4,  # running feet
            math.hypot(cx - 32.0, cy - 44.0) <= 6.0,  # a wide mouth
            abs(cx - 32.0) <= 1.5 and 6.0 <= cy <= 16.0 or abs(cy - 11.0) <= 1.5 and 27.0 <= cx <= 37.0,  # a sight
            math.hypot(cx - 48.0, cy - 14.0) <= 5.0,  # a drop of paint
            8.0 <= cx <= 14.0 and 20.0 <= cy <= 40.0 or 50.0 <= cx <= 56.0 and 20.0 <= cy <= 40.0,  # arms
        ]
        tint = (120, 120, 126) if locked else colour
        if eye and body:
            return (20, 20, 24, 255)
        if features[index]:
            return (60, 60, 66, 255) if locked else (250, 240, 200, 255)
        if body:
            return tint + (255,)
        return (40, 50, 70, 230)

    return pixel


def minigame_picture(index, colour):
    return stacked_png(64, 64, [minigame_face(index, colour, False), minigame_face(index, colour, True)])


def trophies_picture():
    # Bronze, silver and gold cups' discs.
    def look(colour):
        def pixel(x, y):
            d = math.hypot(x + 0.5 - 12.0, y + 0.5 - 12.0)
            if d <= 8.0:
                return colour + (255,)
            if d <= 10.0:
                return (250, 250, 250, 255)
            return (0, 0, 0, 0)

        return pixel

    return stacked_png(24, 24, [look((176, 110, 50)), look((190, 196, 206)), look((240, 200, 60))])


# ---- The Devuradidu runner ------------------------------------------------------------------


def runner_frame(phase, look):
    # The runner: an orange round body on running feet; "attack" pushes a
    # fist ahead, "dead" is greyed.
    body = (120, 120, 126) if look == "dead" else (230, 130, 40)

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if math.hypot(cx - 16.0, cy - 15.0) <= 11.0:
            if abs(cx - 20.0) <= 1.5 and 10.0 <= cy <= 14.0:
                return (20, 20, 30, 255)
            return body + (255,)
        if look == "attack" and math.hypot(cx - 29.0, cy - 16.0) <= 3.0:
            return (250, 240, 200, 255)
        for fx in ((10.0, 20.0) if phase % 2 == 0 else (13.0, 23.0)):
            if abs(cx - fx) <= 2.0 and 26.0 <= cy <= 30.0:
                return (250, 240, 200, 255)
        return (0, 0, 0, 0)

    return png_bytes(32, 32, pixel)


def track_thing(kind, step):
    # The runner's track, 16 x 16: a crate (and its splinters), a coin (and
    # its sparkle), the spikes, and the medal flash.
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if kind == "box":
            if step == 0 and (x in (0, 15) or y in (0, 15) or x == y or x == 15 - y):
                return (90, 50, 20, 255)
            if step == 0:
                return (170, 110, 50, 255)
            return (170, 110, 50, 255) if (x + 2 * y) % 5 == 0 else (0, 0, 0, 0)
        if kind == "coin":
            d = math.hypot(cx - 8.0, cy - 8.0)
            if step == 0:
                return (240, 200, 60, 255) if d <= 6.0 else (0, 0, 0, 0)
            return (250, 240, 200, 255) if abs(d - 5.0) <= 1.0 else (0, 0, 0, 0)
        if kind == "spikes":
            return (200, 204, 216, 255) if cy >= 16.0 - 2.0 * (4.0 - abs((cx % 8.0) - 4.0)) * 2.0 else (0, 0, 0, 0)
        d = math.hypot(cx - 8.0, cy - 8.0)
        return (250, 250, 250, 255) if d <= 2.0 + 2.0 * step else (0, 0, 0, 0)

    return png_bytes(16, 16, pixel)


# ---- Sounds --------------------------------------------------------------------------------
RATE = 22050


def envelope(i, count):
    attack = min(1.0, i / (0.01 * RATE))
    return attack * (1.0 - i / count)


def press(frequency, seconds):
    # A button press: a short tick high above the songs' notes, so a mix
    # check can hear it over the music.
    count = int(seconds * RATE)
    return [0.5 * math.exp(-30.0 * i / RATE) * math.sin(2.0 * math.pi * frequency * i / RATE) for i in range(count)]


def effect(pitch, seconds, pulses=1, noise=0.0, seed=0, loop=False):
    """A game effect: a steady tone at its own pitch (each effect's differs,
    all above the songs' notes, which stay under 450 Hz, and away from the
    press at 1500 Hz), so a mix check can hear which one sounds; pulses split
    it into beats, noise roughens it. A loop keeps a whole number of cycles and no fade, so it
    repeats without a click."""
    count = int(seconds * RATE)
    if loop:
        count = int(round(int(round(seconds * pitch)) * RATE / pitch))
    rng = Random(seed)
    out, low = [], 0.0
    beat = count / pulses
    for i in range(count):
        if loop:
            shape = 1.0
        else:
            within = (i % beat) / beat
            shape = min(1.0, within * beat / (0.005 * RATE)) * (1.0 - within) ** 1.5
        low = 0.7 * low + 0.3 * (rng.next() * 2.0 - 1.0)
        tone = math.sin(2.0 * math.pi * pitch * i / RATE) + 0.25 * math.sin(4.0 * math.pi * pitch * i / RATE)
        out.append(0.3 * shape * ((1.0 - noise) * tone / 1.25 + noise * low * 2.0))
    return out


# Each effect clip: its file, pitch (Hz), length (s) and character. The mix
# checks (world_audio.*) listen for these pitches.
EFFECT_SOUNDS = [
    # The player: landing, jumping; the checkpoint's flash; the menus' alert.
    ("Landing", 620.0, 0.12, {}),
    ("Jump", 760.0, 0.15, {}),
    ("CheckPoint", 880.0, 0.3, {"pulses": 2}),
    ("Alert", 1000.0, 0.3, {"pulses": 2}),
    ("LevelEnd", 660.0, 0.6, {"pulses": 3}),
    # Painting: a rustle over a high hum, looped while the finger paints.
    ("Paint", 1250.0, 0.4, {"noise": 0.5, "seed": 11, "loop": True}),
    # The creatures.
    ("VizozuzWalk", 700.0, 0.3, {"pulses": 3, "noise": 0.2, "seed": 21}),
    ("VizozuzCry", 1100.0, 0.4, {}),
    ("RudozovozSuck", 820.0, 0.6, {"noise": 0.4, "seed": 31}),
    ("RudozovozCry", 1640.0, 0.4, {}),
    ("DudevedSpawn", 1060.0, 0.25, {}),
    ("DudevedCry", 1900.0, 0.4, {}),
    ("ZevirererDive", 1700.0, 0.25, {}),
    ("ZevirererCrash", 2100.0, 0.2, {"noise": 0.5, "seed": 41}),
    ("ZazirazovuBreath", 940.0, 0.5, {"noise": 0.6, "seed": 51}),
    ("ZazirazovuCry", 2300.0, 0.4, {}),
    # The mechanisms: the loops hum on while the wind blows, the lift rides
    # or a box slides.
    ("WindAmbient", 1150.0, 0.6, {"noise": 0.6, "seed": 61, "loop": True}),
    ("WindGust", 1350.0, 0.5, {"noise": 0.5, "seed": 62}),
    ("MagnetOn", 1800.0, 0.3, {"pulses": 2}),
    ("Spikes", 2400.0, 0.15, {"noise": 0.3, "seed": 63}),
    ("PlatformMoving", 960.0, 0.5, {"noise": 0.2, "seed": 64, "loop": True}),
    ("PlatformStop", 2600.0, 0.2, {}),
    ("BoxSlide", 680.0, 0.5, {"noise": 0.5, "seed": 65, "loop": True}),
    ("BoxImpact", 2700.0, 0.2, {"noise": 0.5, "seed": 66}),
    ("DoorRayOpen", 2200.0, 0.3, {}),
    ("DoorRayClose", 1980.0, 0.3, {}),
    ("PistonHit", 1300.0, 0.2, {"noise": 0.4, "seed": 67}),
    # The end of a world: the Void's rumble while it eats the last screen.
    ("VoidEat", 540.0, 0.8, {"noise": 0.3, "seed": 71, "loop": True}),
    # The fifth level's creatures: the Vadizudada breathing asleep, waking
    # and turning, shooting and crying out; the Vedededez breathing, and its
    # cry when it strikes or is stunned.
    ("VadizudadaBreath", 740.0, 0.5, {"noise": 0.5, "seed": 72}),
    ("VadizudadaTurn", 1760.0, 0.25, {}),
    ("VadizudadaAttack", 2250.0, 0.3, {"pulses": 2}),
    ("VadizudadaCry", 2900.0, 0.4, {}),
    ("VedededezBreath", 800.0, 0.5, {"noise": 0.5, "seed": 73}),
    ("VedededezCry", 2350.0, 0.4, {}),
    # The sixth level's mechanisms: the antenna switched on and off, the
    # coconut rain's shot and a coconut's crash, the colour flower's hum.
    ("AntenaOn", 1560.0, 0.3, {"pulses": 2}),
    ("AntenaOff", 2650.0, 0.3, {}),
    ("CoconutShot", 1200.0, 0.2, {"noise": 0.2, "seed": 74}),
    ("CoconutCrash", 2150.0, 0.25, {"noise": 0.5, "seed": 75}),
    ("FlowerAmbient", 2450.0, 0.6, {"loop": True}),
    # The Devuradidu runner: its jump, punch, a crate smashed, a coin, its
    # death; the trophy bar's flash and the medal.
    ("DevuradiduJump", 1020.0, 0.15, {}),
    ("DevuradiduAttack", 1450.0, 0.15, {}),
    ("DevuradiduSmash", 2000.0, 0.25, {"noise": 0.5, "seed": 76}),
    ("DevuradiduCoin", 2500.0, 0.2, {"pulses": 2}),
    ("DevuradiduDeath", 580.0, 0.5, {}),
    ("MinigameFlash", 2800.0, 0.2, {}),
    ("MinigameMedal", 1850.0, 0.4, {"pulses": 3}),
    # The baby's transformation: the crack of its growing, twice, high above
    # the songs, before the teleport chime of the grown player.
    ("BornCrash", 3100.0, 0.2, {"noise": 0.4, "seed": 77}),
]


def song(notes, beat_seconds):
    # A short loop: a plucked melody over a soft fifth.
    out = []
    for n, frequency in enumerate(notes):
        count = int(beat_seconds * RATE)
        for i in range(count):
            t = i / RATE
            pluck = math.exp(-4.0 * t) * math.sin(2.0 * math.pi * frequency * t)
            pad = 0.3 * math.sin(2.0 * math.pi * notes[0] / 2.0 * (t + n * beat_seconds))
            out.append(0.25 * (pluck + pad))
    return out


# ---- The world's files ---------------------------------------------------------------------


def world_files():
    files = {
        "Terrain/Level101.png": level101_terrain(),
        "Terrain/Level102.png": level102_terrain(),
        "Paint/Brush.png": disc(16, (255, 255, 255)),
        "Sounds/Press.wav": wav_bytes(press(1500.0, 0.12), RATE),
        "Sounds/SongOne.wav": wav_bytes(song([261.63, 329.63, 392.0, 329.63, 293.66, 349.23, 440.0, 349.23], 0.25),
                                        RATE),
        "Sounds/SongTwo.wav": wav_bytes(song([220.0, 261.63, 329.63, 261.63, 246.94, 293.66, 349.23, 293.66], 0.25),
                                        RATE),
    }
    for name, pitch, seconds, character in EFFECT_SOUNDS:
        files["Sounds/%s.wav" % name] = wav_bytes(effect(pitch, seconds, **character), RATE)
    files["Hud/Slider.png"] = slider_picture()
    files["Hud/Jump.png"] = hud_button((250, 250, 250))
    files["Hud/Pause.png"] = pause_picture()
    files["Menu/Frame.png"] = menu_frame()
    files["Menu/Back.png"] = back_picture()
    files["Menu/Resume.png"] = resume_picture()
    files["Menu/FinishMenu.png"] = finish_menu_picture()
    for number in DIGITS:
        files["Menu/Level%d.png" % number] = level_button(number)
    for phase in range(4):
        files["Sprites/Born/BornWalk%d.png" % phase] = born_frame(phase)
    files["Sprites/Born/BornIdle0.png"] = born_frame(0)
    files.update(baby_files())
    files["Mechanisms/Door.png"] = door_picture()
    files["Mechanisms/FlowerGreen.png"] = green_flower_picture()
    files["Mechanisms/FlowerGreenGlow.png"] = green_glow_picture()
    for step in range(3):
        files["Sprites/Particles/ParticleFrame%d.png" % step] = particle_frame(step)
    for seed, (name, colour) in enumerate(sorted(PAINT_COLOURS.items())):
        files["Paint/Paint%s.png" % name] = paint_texture(colour, 100 + seed)
        files["Hud/Button%s.png" % name] = hud_button(colour, PALETTE_KEYS.get(name))
    files["Hud/ButtonEraser.png"] = hud_button((30, 30, 34), "E")
    files["Hud/PaletteFolded.png"] = palette_picture(64, 64)
    files["Hud/PaletteUnfolded.png"] = palette_picture(160, 120)
    files["Hud/PaintBar.png"] = paint_bar_picture((40, 80, 230))
    files["Hud/PaintBarEmpty.png"] = paint_bar_picture((50, 54, 66))
    files["Hud/NoPaint.png"] = no_paint_picture()
    files["Mechanisms/Piston.png"] = piston_picture()
    files["Menu/ProfilePlate.png"] = profile_plate((200, 204, 216))
    files["Menu/ProfilePlateGold.png"] = profile_plate((230, 190, 60))
    for step in range(3):
        files["Sprites/Zazirazovu/Zazirazovu%d.png" % step] = zazirazovu_frame(step)
    files["Menu/Languages.png"] = languages_picture()
    files["Menu/Switch.png"] = switch_picture()
    files["Menu/BarMusic.png"] = bar_picture(music_sign)
    files["Menu/BarEffects.png"] = bar_picture(effects_sign)
    files["Menu/BarVoices.png"] = bar_picture(voices_sign)
    files["Menu/Knob.png"] = knob_picture()
    files["Menu/Next.png"] = next_picture()
    for index, (name, colour) in enumerate(MINIGAME_ICONS):
        files["Menu/Minigame%s.png" % name] = minigame_picture(index, colour)
    files["Menu/Trophies.png"] = trophies_picture()
    for phase in range(4):
        files["Sprites/Devuradidu/RunnerRun%d.png" % phase] = runner_frame(phase, "run")
    files["Sprites/Devuradidu/RunnerAttack.png"] = runner_frame(0, "attack")
    files["Sprites/Devuradidu/RunnerDead.png"] = runner_frame(0, "dead")
    for kind in ("box", "coin"):
        for step in range(2):
            files["Sprites/Devuradidu/Track%s%d.png" % (kind.capitalize(), step)] = track_thing(kind, step)
    files["Sprites/Devuradidu/TrackSpikes0.png"] = track_thing("spikes", 0)
    for step in range(3):
        files["Sprites/Devuradidu/TrackFlash%d.png" % step] = track_thing("flash", step)
    for name, fingers in (("TwoFingers", [12.0, 36.0]), ("Keys", []), ("OneFingerRight", [36.0])):
        files["Sprites/Controls/%sIdle.png" % name] = controls_frame(fingers, False)
        files["Sprites/Controls/%sChosen.png" % name] = controls_frame(fingers, True)
    files.update(level103.world_files(sys.modules[__name__]))
    files.update(level104.files(sys.modules[__name__]))
    files.update(level105.files(sys.modules[__name__]))
    files.update(level106.files(sys.modules[__name__]))
    files.update(mechanisms.files(sys.modules[__name__]))
    files.update(checkpoint.files(sys.modules[__name__]))
    files.update(menus.menu_files(sys.modules[__name__]))
    files.update(loading.files(sys.modules[__name__]))
    files.update(tutorial.files(sys.modules[__name__]))
    files.update(ambient.files(sys.modules[__name__]))
    files.update(energy.files(sys.modules[__name__]))
    files.update(texts.files(sys.modules[__name__]))
    files.update(colorlesson.files(sys.modules[__name__]))
    files.update(lights.files(sys.modules[__name__]))
    files.update(trig.files(sys.modules[__name__]))
    files.update(shadefx.files(sys.modules[__name__]))
    files.update(cutlevel.files(sys.modules[__name__]))
    files.update(camfx.files(sys.modules[__name__]))
    files.update(smoke.files(sys.modules[__name__]))
    files.update(endgame.files(sys.modules[__name__]))
    files.update(gallery.files(sys.modules[__name__]))
    files.update(storycol.files(sys.modules[__name__]))
    files.update(devmini.files(sys.modules[__name__]))
    files.update(hudplay.files(sys.modules[__name__]))
    files.update(extras.files(sys.modules[__name__]))
    files.update(challenge.files(sys.modules[__name__]))
    files.update(settings.files(sys.modules[__name__]))
    files.update(mainmenu.files(sys.modules[__name__]))
    files.update(vizmini.files(sys.modules[__name__]))
    files.update(levelpage.files(sys.modules[__name__]))
    files.update(hudtutor.files(sys.modules[__name__]))
    files.update(menutitle.files(sys.modules[__name__]))
    files.update(challengeend.files(sys.modules[__name__]))
    files.update(devlevel.files(sys.modules[__name__]))
    files.update(rate.files(sys.modules[__name__]))
    files.update(magenta.files(sys.modules[__name__]))
    files.update(loadlevel.files(sys.modules[__name__]))
    files.update(voidrunner.files(sys.modules[__name__]))
    files.update(rudo.files(sys.modules[__name__]))
    files.update(duvo.files(sys.modules[__name__]))
    files.update(vadi.files(sys.modules[__name__]))
    files.update(logo.files(sys.modules[__name__]))
    files.update(levelring.files(sys.modules[__name__]))
    files.update(songsets.files(sys.modules[__name__]))
    files.update(debugpanel.files(sys.modules[__name__]))
    files.update(flowercomic.files(sys.modules[__name__]))
    files.update(voidmagenta.files(sys.modules[__name__]))
    files.update(creditscomet.files(sys.modules[__name__]))
    files.update(critter.files(sys.modules[__name__]))
    return files


USAGE = "usage: generate-world.py [--check] [content folder]"


def main(argv):
    if "--help" in argv or "-h" in argv:
        print(USAGE)
        return 0
    unknown = [a for a in argv if a.startswith("-") and a != "--check"]
    if unknown or len([a for a in argv if not a.startswith("-")]) > 1:
        # An option taken for the folder would fill a folder of that name.
        print("generate-world: unknown arguments " + " ".join(unknown or argv) + "\n" + USAGE, file=sys.stderr)
        return 2
    check = "--check" in argv
    folders = [a for a in argv if a != "--check"]
    root = folders[0] if folders else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                    "Content", "Game")
    wrong = []
    for name, data in sorted(world_files().items()):
        path = os.path.join(root, name)
        if check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != data:
                        wrong.append(name + " differs from what the generator makes")
            except OSError:
                wrong.append(name + " is missing")
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".part", "wb") as out:
            out.write(data)
        os.replace(path + ".part", path)
    for line in wrong:
        print("generate-world: " + os.path.join(root, line), file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
