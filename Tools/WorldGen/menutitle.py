"""The main menu's title and its share button, drawn for generate-world.py:
the title's block lettering with the bands of light that sweep up through
it, the share badge (at rest and open) and the two ways it opens, a message
and the web.

files(gen) takes the generator's own writers (gen.png_bytes, gen.hud_png_bytes,
gen.stacked_png) so every file comes out byte for byte the same on each run.
"""

import math

# Block letters of the title, five columns by seven rows each.
LETTERS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}
TITLE = "ORVEX"
CELL = 4
TITLE_WIDTH = (len(TITLE) * 6 - 1) * CELL + 2 * CELL
TITLE_HEIGHT = 7 * CELL + 2 * CELL
TITLE_FILL = (250, 240, 220, 255)
TITLE_RIM = (40, 10, 60, 255)


def title_lettering(gen):
    # Warm white letters with a dark violet outline one cell wide, so they
    # read over the dusk sky; stored mirrored like every HUD picture.
    def filled(cx, cy):
        if cy < 0 or cy >= 7 or cx < 0:
            return False
        letter, column = divmod(cx, 6)
        if letter >= len(TITLE) or column == 5:
            return False
        return LETTERS[TITLE[letter]][cy][column] == "1"

    def pixel(x, y):
        cx, cy = x // CELL - 1, y // CELL - 1
        if filled(cx, cy):
            return TITLE_FILL
        if any(filled(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return TITLE_RIM
        return (0, 0, 0, 0)

    return gen.hud_png_bytes(TITLE_WIDTH, TITLE_HEIGHT, pixel)


def title_sheen(gen):
    # Soft horizontal bands, brightest in the middle, that repeat from top to
    # bottom so the upward scroll shows no seam.
    size = 32

    def pixel(x, y):
        v = 0.5 + 0.5 * math.cos(2.0 * math.pi * (y + 0.5) / size)
        return (int(round(80 + 175 * v)), int(round(60 + 150 * v)), int(round(120 + 135 * v)), 255)

    return gen.png_bytes(size, size, pixel)


# Round 64 x 64 badges: a light sign on a coloured disc with a white rim. The
# share badge is teal at rest and golden while its ways are open.
BADGE = 64
SHARE_AT_REST, SHARE_OPEN = (40, 150, 160), (230, 170, 50)
SHARE_WAYS = {"Message": (60, 170, 80), "Web": (150, 70, 170)}
SIGN = (250, 250, 250, 255)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def share_sign(px, py):
    # Three nodes joined by two lines, the sign of sharing.
    nodes = [(20.0, 32.0), (42.0, 20.0), (42.0, 44.0)]
    if any(math.hypot(px - x, py - y) < 6.0 for x, y in nodes):
        return True
    return any(segment_distance(px, py, *nodes[0], *n) < 1.8 for n in nodes[1:])


def message_sign(px, py):
    # A speech bubble with its tail at the lower left.
    bubble = ((px - 32.0) / 16.0) ** 2 + ((py - 28.0) / 11.0) ** 2 <= 1.0
    tail = 20.0 <= px <= 28.0 and 34.0 <= py <= 46.0 and (px - 20.0) >= (py - 34.0) * 0.6
    return bubble or tail


def web_sign(px, py):
    # A globe: its rim, the equator and one meridian.
    d = math.hypot(px - 32.0, py - 32.0)
    ring = 13.5 < d < 16.0
    inside = d < 16.0
    meridian = abs(((px - 32.0) / 6.5) ** 2 + ((py - 32.0) / 15.0) ** 2 - 1.0) < 0.25
    return ring or (inside and (abs(py - 32.0) < 1.2 or meridian))


def badge_look(colour, sign):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = math.hypot(px - BADGE / 2.0, py - BADGE / 2.0)
        if d > 31.0:
            return (0, 0, 0, 0)
        if d > 28.0:
            return SIGN
        return SIGN if sign(px, py) else colour + (255,)

    return pixel


def files(gen):
    # The share button swaps looks on one texture: at rest on top, open below.
    share = [badge_look(SHARE_AT_REST, share_sign), badge_look(SHARE_OPEN, share_sign)]
    result = {
        "MainMenu/TitleLettering.png": title_lettering(gen),
        "MainMenu/TitleSheen.png": title_sheen(gen),
        "Menu/ShareButton.png": gen.stacked_png(BADGE, BADGE, share),
    }
    for name, sign in (("Message", message_sign), ("Web", web_sign)):
        result["Menu/Share%s.png" % name] = gen.hud_png_bytes(BADGE, BADGE, badge_look(SHARE_WAYS[name], sign))
    return result
