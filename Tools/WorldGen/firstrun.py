"""The first run's language screen and its way there: the globe button that
leads from the ways to steer to the languages, the band of small diamonds
tiled along the screen's top, the line that fades out at both ends under its
title, the gold ribbon pinned aslant at its corner, and the speech bubble that
pops up and then blinks its three dots. The writers come from
generate-world.py, which passes itself in."""

import math

DISC = (54, 62, 80, 255)
INK = (250, 250, 250, 255)
GOLD = (236, 168, 64, 255)
GOLD_DARK = (170, 110, 40, 255)
VIOLET = (150, 120, 210)
BUBBLE = (250, 250, 250, 255)
BUBBLE_RIM = (37, 41, 61, 255)
DOT = (37, 41, 61, 255)

GLOBE = 48
TILE = 16
# The band's picture: a row of tiles, stretched over the HUD's width.
BAND_TILES = 30
LINE_W, LINE_H = 64, 4
RIBBON_W, RIBBON_H = 96, 24
BUBBLE_W, BUBBLE_H = 48, 32
# The bubble's growth over its intro frames, and the dots each idle frame shows.
BUBBLE_GROWTH = (0.25, 0.5, 0.8, 1.0)
BUBBLE_DOTS = (1, 2, 3)


def globe_pixel(px, py):
    """A slate disc like the menus' round buttons, a white globe on it: its
    outline, the equator, two parallels and a meridian ellipse."""
    c = GLOBE / 2.0
    d = math.hypot(px - c, py - c)
    if d > c - 0.5:
        return (0, 0, 0, 0)
    r = 15.0
    dx, dy = px - c, py - c
    if abs(d - r) <= 1.2:
        return INK
    if d < r:
        if abs(dy) <= 0.9 or abs(abs(dy) - 8.0) <= 0.8 or abs(dx) <= 0.9:
            return INK
        if abs(math.hypot(dx / 7.0, dy / r) - 1.0) <= 0.08:
            return INK
    return DISC


def band_pixel(px, py):
    """A tile of the band: a violet diamond in its middle, its edge darker,
    clear round it, so the tiles join into a row of diamonds."""
    c = TILE / 2.0
    d = abs(px - c) + abs(py - c)
    if d <= 5.0:
        return VIOLET + (230,)
    if d <= 6.5:
        return tuple(v // 2 for v in VIOLET) + (230,)
    return (0, 0, 0, 0)


def line_pixel(px, py):
    """White, opaque in the middle and fading to nothing at both ends."""
    t = abs(px - LINE_W / 2.0) / (LINE_W / 2.0)
    alpha = max(0.0, min(1.0, (1.0 - t) * 1.6))
    return (250, 250, 250, int(round(alpha * 255)))


def ribbon_pixel(px, py):
    """A gold ribbon with notched ends and a darker stitch along each edge."""
    notch = abs(py - RIBBON_H / 2.0) * 0.5
    if px < 6.0 - notch or px > RIBBON_W - 6.0 + notch:
        return (0, 0, 0, 0)
    if py < 3.0 or py > RIBBON_H - 3.0:
        return GOLD_DARK
    if abs(py - 5.5) <= 0.5 or abs(py - (RIBBON_H - 5.5)) <= 0.5:
        return GOLD_DARK if int(px) % 4 < 2 else GOLD
    return GOLD


def bubble_pixel(px, py, growth, dots):
    """A white speech bubble with a dark rim and a tail at its lower left, grown
    to the share of its size, with that many dots in it."""
    cx, cy = BUBBLE_W / 2.0, 13.0
    hw, hh = 20.0 * growth, 11.0 * growth
    if hw <= 0.0:
        return (0, 0, 0, 0)
    d = math.hypot((px - cx) / hw, (py - cy) / hh)
    tail = growth >= 0.8 and 10.0 <= px <= 18.0 and cy + hh - 2.0 <= py <= 30.0 and (px - 10.0) >= (py - 22.0)
    if d > 1.0 and not tail:
        return (0, 0, 0, 0)
    if d > 1.0 - 2.0 / hh or (tail and d > 1.0):
        return BUBBLE_RIM
    for k in range(dots):
        if growth >= 1.0 and math.hypot(px - (cx - 8.0 + 8.0 * k), py - cy) <= 2.6:
            return DOT
    return BUBBLE


def files(gen):
    out = {
        "Menu/FirstRun/Globe.png": gen.hud_png_bytes(GLOBE, GLOBE, lambda x, y: globe_pixel(x + 0.5, y + 0.5)),
        "Menu/FirstRun/Band.png": gen.hud_png_bytes(TILE * BAND_TILES, TILE,
                                                    lambda x, y: band_pixel(x % TILE + 0.5, y + 0.5)),
        "Menu/FirstRun/Line.png": gen.hud_png_bytes(LINE_W, LINE_H, lambda x, y: line_pixel(x + 0.5, y + 0.5)),
        "Menu/FirstRun/Ribbon.png": gen.hud_png_bytes(RIBBON_W, RIBBON_H,
                                                      lambda x, y: ribbon_pixel(x + 0.5, y + 0.5)),
    }
    # The bubble is a sprite: sprites face the camera without the HUD quads'
    # half turn, so its frames are stored the right way round.
    for i, growth in enumerate(BUBBLE_GROWTH):
        out["Sprites/FirstRun/BubbleIntro%d.png" % i] = gen.png_bytes(
            BUBBLE_W, BUBBLE_H, lambda x, y, g=growth: bubble_pixel(x + 0.5, y + 0.5, g, 0))
    for i, dots in enumerate(BUBBLE_DOTS):
        out["Sprites/FirstRun/BubbleIdle%d.png" % i] = gen.png_bytes(
            BUBBLE_W, BUBBLE_H, lambda x, y, n=dots: bubble_pixel(x + 0.5, y + 0.5, 1.0, n))
    return out
