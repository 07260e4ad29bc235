"""The pictures of the settings, players' and sharing screens' own buttons:
the main menu's plate with the chosen player's name. The writers come from
generate-world.py, which passes itself in."""

import math

# The main menu's player plate: a slate plate with a warm rim and, at its
# left, a small head and shoulders in the rim's colour; the name is written
# over the plate's middle and right.
PLAYER_PLATE_W, PLAYER_PLATE_H = 192, 40
PLAYER_PLATE_FILL = (48, 52, 78, 235)
PLAYER_PLATE_RIM = (236, 168, 64)


def player_plate_picture(gen):
    half_w, half_h = PLAYER_PLATE_W / 2.0, PLAYER_PLATE_H / 2.0

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx = max(abs(px - half_w) - (half_w - half_h), 0.0)
        d = math.hypot(cx, abs(py - half_h))
        if d > half_h - 0.5:
            return (0, 0, 0, 0)
        if d > half_h - 3.5:
            return PLAYER_PLATE_RIM + (255,)
        head = math.hypot(px - 24.0, py - 15.0)
        shoulders = math.hypot((px - 24.0) / 1.6, py - 33.0)
        if head < 6.0 or (shoulders < 9.0 and py < 33.0):
            return PLAYER_PLATE_RIM + (255,)
        return PLAYER_PLATE_FILL

    return gen.hud_png_bytes(PLAYER_PLATE_W, PLAYER_PLATE_H, pixel)


# The main menu's share button and the ways to share it opens: round
# 64 x 64 badges, a light sign on a coloured disc with a white rim. The share
# badge is teal at rest and golden while its ways are open.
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
    result = {"Menu/PlayerPlate.png": player_plate_picture(gen),
              "Menu/ShareButton.png": gen.stacked_png(BADGE, BADGE, share)}
    for name, sign in (("Message", message_sign), ("Web", web_sign)):
        result["Menu/Share%s.png" % name] = gen.hud_png_bytes(BADGE, BADGE, badge_look(SHARE_WAYS[name], sign))
    return result
