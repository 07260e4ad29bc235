"""The art gallery's pictures, drawn for generate-world.py: seven paintings of
the first world and the locked picture stacked in one sheet, and a sheet of
the gallery's small marks (page marks, page arrows, the new-content mark and
the slots' panel). generate-world.py passes itself in (gen.stacked_png,
gen.Random), so each run writes the same bytes.
"""

import math

# Each painting is drawn at PICTURE_W x PICTURE_H: shown at half size in the
# preview and at a little above full size when opened.
PICTURE_W, PICTURE_H = 240, 160
PAINTINGS = [
    # sky top, sky bottom, hill, paint, sun
    ((40, 60, 150), (250, 170, 120), (30, 30, 40), (40, 80, 230), (250, 220, 120)),
    ((20, 30, 70), (90, 60, 140), (20, 20, 30), (40, 200, 70), (235, 235, 250)),
    ((120, 190, 240), (230, 240, 250), (60, 50, 40), (240, 220, 40), (255, 250, 200)),
    ((200, 90, 60), (250, 210, 120), (50, 30, 30), (220, 40, 40), (255, 240, 160)),
    ((60, 120, 110), (200, 230, 200), (40, 50, 40), (120, 70, 40), (250, 250, 220)),
    ((34, 10, 52), (120, 40, 120), (10, 5, 20), (240, 236, 220), (200, 120, 240)),
    ((10, 20, 40), (70, 110, 150), (230, 236, 244), (120, 200, 250), (250, 250, 255)),
]
FRAME = (230, 190, 60)
LOCKED_FILL, LOCKED_RIM, LOCKED_LOCK = (58, 60, 68), (104, 106, 116), (40, 42, 50)


def painting_look(index, rng):
    # A sky fading down, hills with the paint splashed on them, the sun and
    # the player standing on the hills, in a golden frame.
    top, bottom, hill, paint, sun = PAINTINGS[index]
    splashes = [(rng.next() * PICTURE_W, 100.0 + rng.next() * 40.0, 6.0 + rng.next() * 10.0) for _ in range(7)]
    sun_x, sun_y = 40.0 + 160.0 * ((index * 5) % 6) / 5.0, 36.0 + 6.0 * (index % 3)
    player_x = 60.0 + 22.0 * index

    def ground(x):
        return 104.0 + 14.0 * math.sin(x / 37.0 + index) + 6.0 * math.sin(x / 13.0)

    def pixel(x, y):
        if x < 3 or y < 3 or x >= PICTURE_W - 3 or y >= PICTURE_H - 3:
            return FRAME + (255,)
        if math.hypot(x + 0.5 - player_x, y + 0.5 - (ground(player_x) - 9.0)) <= 8.0:
            return (240, 236, 220, 255)
        if y >= ground(x):
            for sx, sy, r in splashes:
                if math.hypot(x - sx, y - sy) <= r:
                    return paint + (255,)
            return hill + (255,)
        if math.hypot(x + 0.5 - sun_x, y + 0.5 - sun_y) <= 16.0:
            return sun + (255,)
        t = y / float(PICTURE_H)
        return tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,)

    return pixel


def locked_picture_look(x, y):
    # A grey plate with a padlock.
    if x < 3 or y < 3 or x >= PICTURE_W - 3 or y >= PICTURE_H - 3:
        return LOCKED_RIM + (255,)
    px, py = x + 0.5 - PICTURE_W / 2.0, y + 0.5 - PICTURE_H / 2.0
    if -20.0 <= px <= 20.0 and 0.0 <= py <= 30.0:
        return LOCKED_LOCK + (255,)
    if py < 0.0 and 10.0 <= math.hypot(px, py) <= 16.0:
        return LOCKED_LOCK + (255,)
    return LOCKED_FILL + (255,)


# The marks sheet, 48 x 48 pixels a band: the lit page mark, the unlit one,
# the previous and next arrows, the new-content mark and the slots' panel.
MARK = 48
MARK_KINDS = ["page", "otherpage", "previous", "next", "new", "panel"]
PAGE_LIT, PAGE_UNLIT = (250, 214, 80), (104, 106, 116)
ARROW, NEW_MARK, PANEL, PANEL_RIM = (250, 250, 250), (80, 220, 120), (36, 40, 58), (200, 204, 216)


def mark_look(kind):
    c = MARK / 2.0

    def pixel(x, y):
        u, v = x + 0.5 - c, y + 0.5 - c
        if kind in ("page", "otherpage"):
            if math.hypot(u, v) <= 14.0:
                return (PAGE_LIT if kind == "page" else PAGE_UNLIT) + (255,)
            return (0, 0, 0, 0)
        if kind in ("previous", "next"):
            # A triangle pointing the way the page turns.
            s = -u if kind == "previous" else u
            if -14.0 <= s <= 14.0 and abs(v) <= (14.0 - s) * 0.75:
                return ARROW + (255,)
            return (0, 0, 0, 0)
        if kind == "new":
            if abs(u) + abs(v) <= 14.0:
                return NEW_MARK + (255,)
            return (0, 0, 0, 0)
        if x < 2 or y < 2 or x >= MARK - 2 or y >= MARK - 2:
            return PANEL_RIM + (255,)
        return PANEL + (255,)

    return pixel


def files(gen):
    rng = gen.Random(56)
    looks = [painting_look(i, rng) for i in range(len(PAINTINGS))] + [locked_picture_look]
    return {
        "Menu/GalleryPictures.png": gen.stacked_png(PICTURE_W, PICTURE_H, looks),
        "Menu/GalleryMarks.png": gen.stacked_png(MARK, MARK, [mark_look(k) for k in MARK_KINDS]),
    }
