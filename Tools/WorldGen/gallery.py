"""The extras' pictures, drawn for generate-world.py: the banner that pops up
when an achievement is earned (one look per achievement, stacked in one
sheet) and the achievements screen's slots, icons, page marks and arrows. The writers come from generate-world.py, which passes itself in
(gen.stacked_png, gen.hud_png_bytes), so each run writes the same bytes.
"""

import colorsys
import math

# The 24 achievements in their enumeration order; the banner sheet and the
# world's "uv" meshes follow it band by band from the top.
ACHIEVEMENTS = [
    "CHAPTER_1_NORMAL", "CHAPTER_2_NORMAL", "CHAPTER_3_NORMAL", "CHAPTER_4_NORMAL", "CHAPTER_5_NORMAL",
    "CHAPTER_1_VOID", "CHAPTER_2_VOID", "CHAPTER_3_VOID", "CHAPTER_4_VOID", "CHAPTER_5_VOID", "BEAT_STORY",
    "BEAT_VOID", "EASTER_EGG", "SECRET_LANGUAGE", "MASTER_OF_COLORS", "VOID_IS_HARD", "SNAIL_SLAYER",
    "DEATH_BRINGER", "REBOUND_KING", "AGAINST_THE_CURRENT", "CAROM_SHOT", "FEED_ME_SEYMOUR", "YOU_ARE_BORN",
    "PACIFIST",
]
# Drawn at twice the size it takes on the HUD (192 x 36 units).
BANNER_W, BANNER_H = 384, 72
BANNER_UNITS = (192, 36)
BANNER_FILL, BANNER_RIM, BANNER_STAR = (36, 40, 58), (230, 190, 60), (250, 214, 80)


def achievement_hue(index):
    # Neighbouring achievements get colours far apart on the wheel.
    return ((index * 7) % 24) / 24.0


def achievement_colour(index, light=1.0):
    r, g, b = colorsys.hsv_to_rgb(achievement_hue(index), 0.75, 0.92 * light)
    return (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)))


def in_star(px, py, cx, cy, outer, inner):
    # A five-pointed star, a point straight up (y grows downwards).
    dx, dy = px - cx, cy - py
    r = math.hypot(dx, dy)
    if r > outer:
        return False
    if r <= inner:
        return True
    a = math.degrees(math.atan2(dx, dy)) % 72.0
    a = 72.0 - a if a > 36.0 else a
    t = math.radians(a)
    x, y = r * math.cos(t), r * math.sin(t)
    nx, ny = inner * math.cos(math.radians(36.0)), inner * math.sin(math.radians(36.0))
    # Inside when on the centre's side of the line from the point (outer, 0) to the notch.
    return (x - outer) * (ny - 0.0) - (y - 0.0) * (nx - outer) <= 0.0


def banner_look(index):
    # A dark plate with a golden rim, a golden star at the left and, at the
    # right, the achievement's own colour: a band with as many pips as its
    # place in its group of five, so each banner reads apart from the others.
    colour = achievement_colour(index)
    pips = index % 5 + 1
    k = BANNER_H / 48.0  # the look is laid out on a 48-pixel-high plate

    def pixel(x, y):
        u, v = (x + 0.5) / k, (y + 0.5) / k
        width = BANNER_W / k
        cx = max(abs(u - width / 2.0) - (width / 2.0 - 24.0), 0.0)
        d = math.hypot(cx, abs(v - 24.0))
        if d > 23.5:
            return (0, 0, 0, 0)
        if d > 20.5:
            return BANNER_RIM + (255,)
        if in_star(u, v, 30.0, 25.0, 17.0, 7.0):
            return BANNER_STAR + (255,)
        if 64.0 <= u < width - 28.0 and 12.0 <= v < 36.0:
            if 18.0 <= v < 30.0:
                for n in range(pips):
                    if abs(u - (82.0 + 30.0 * n)) < 6.0:
                        return (250, 250, 250, 255)
            return colour + (255,)
        return BANNER_FILL + (255,)

    return pixel


def banner_sheet(gen):
    return gen.stacked_png(BANNER_W, BANNER_H, [banner_look(i) for i in range(len(ACHIEVEMENTS))])


# The achievements screen: a slot's plate (locked, unlocked), an icon per
# achievement and the locked one, and its small marks (page shown, page not
# shown, previous, next, tick), each sheet stacked from the top.
# Each drawn at twice its size on the HUD.
SLOT_W, SLOT_H = 720, 96
ICON = 64
MARK = 48
SLOT_LOOKS = {False: ((58, 60, 68), (104, 106, 116)), True: ((36, 40, 58), (230, 190, 60))}
LOCKED_GREY = (120, 122, 132)


def slot_look(unlocked):
    fill, rim = SLOT_LOOKS[unlocked]

    def pixel(x, y):
        cx = max(abs(x + 0.5 - SLOT_W / 2.0) - (SLOT_W / 2.0 - 24.0), 0.0)
        cy = max(abs(y + 0.5 - SLOT_H / 2.0) - (SLOT_H / 2.0 - 24.0), 0.0)
        d = math.hypot(cx, cy)
        if d > 23.5:
            return (0, 0, 0, 0)
        if d > 20.5:
            return rim + (255,)
        return fill + (235,)

    return pixel


def icon_look(index):
    # An unlocked icon: the achievement's star on a disc of its own colour;
    # index None: the locked icon, a grey disc with a dark padlock.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - ICON / 2.0, y + 0.5 - ICON / 2.0)
        if d > 30.5:
            return (0, 0, 0, 0)
        if index is None:
            if d > 27.5:
                return (84, 86, 96, 255)
            if 20 <= x < 44 and 30 <= y < 48:
                return (40, 42, 50, 255)
            ring = math.hypot(x + 0.5 - 32.0, y + 0.5 - 30.0)
            if y < 30 and 6.0 <= ring <= 10.0:
                return (40, 42, 50, 255)
            return LOCKED_GREY + (255,)
        if d > 27.5:
            return BANNER_RIM + (255,)
        if in_star(x + 0.5, y + 0.5, 32.0, 34.0, 22.0, 9.0):
            return BANNER_STAR + (255,)
        return achievement_colour(index, 0.8) + (255,)

    return pixel


def mark_look(kind):
    def pixel(x, y):
        px, py = x + 0.5 - MARK / 2.0, y + 0.5 - MARK / 2.0
        d = math.hypot(px, py)
        if kind == "page":
            return (250, 214, 80, 255) if d <= 10.5 else (0, 0, 0, 0)
        if kind == "otherpage":
            return (150, 154, 170, 255) if 6.5 <= d <= 10.5 else (0, 0, 0, 0)
        if kind in ("previous", "next"):
            # A pale disc with a dark arrow head pointing its way.
            if d > 22.5:
                return (0, 0, 0, 0)
            if d > 19.5:
                return (230, 190, 60, 255)
            ax = px if kind == "next" else -px
            if -8.0 <= ax <= 8.0 and abs(py) <= 10.0 - 1.25 * (ax + 8.0) / 2.0 * 1.0 and abs(py) <= (8.0 - ax) * 0.9:
                return (36, 40, 58, 255)
            return (214, 218, 228, 255)
        # The tick: a green check mark.
        on_short = abs((py - 4.0) - (px + 6.0)) < 4.0 and -16.0 <= px <= -2.0
        on_long = abs((py - 4.0) + (px + 6.0) * 0.75 + 4.0) < 4.0 and -6.0 <= px <= 18.0
        return (60, 200, 90, 255) if on_short or on_long else (0, 0, 0, 0)

    return pixel


MARK_KINDS = ["page", "otherpage", "previous", "next", "tick"]


def achievements_files(gen):
    icons = [icon_look(i) for i in range(len(ACHIEVEMENTS))] + [icon_look(None)]
    return {
        "Menu/AchievementSlots.png": gen.stacked_png(SLOT_W, SLOT_H, [slot_look(False), slot_look(True)]),
        "Menu/AchievementIcons.png": gen.stacked_png(ICON, ICON, icons),
        "Menu/AchievementMarks.png": gen.stacked_png(MARK, MARK, [mark_look(k) for k in MARK_KINDS]),
    }


def files(gen):
    out = {"Hud/AchievementBanners.png": banner_sheet(gen)}
    out.update(achievements_files(gen))
    return out
