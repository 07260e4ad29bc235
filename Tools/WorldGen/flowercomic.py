"""The flower's comic: the white picture of the flower's own loading screen, three
panels on white that tell what the player has just done (the flower in bloom,
the player touching it in a burst of light, the player gone green painting a
green stroke). The writers come from generate-world.py, which passes itself in."""

import math

COMIC_W, COMIC_H = 240, 160
PAPER = (255, 255, 255, 255)
INK = (34, 36, 44, 255)
SKY = (214, 232, 246, 255)
HILL = (120, 170, 96, 255)
CREAM = (240, 236, 220, 255)
PETAL = (250, 210, 60, 255)
LIGHT = (255, 244, 170, 255)
# Three panels side by side under a margin, their frames in ink.
MARGIN, GUTTER = 8, 6
PANEL_W = (COMIC_W - 2 * MARGIN - 2 * GUTTER) // 3
PANEL_TOP, PANEL_BOTTOM = 28, COMIC_H - MARGIN
FRAME = 2


def _panel_of(x):
    for index in range(3):
        left = MARGIN + index * (PANEL_W + GUTTER)
        if left <= x < left + PANEL_W:
            return index, x - left
    return None, 0


def _player(px, py, cx, cy, body):
    """The player: a round body with two dark eyes, its feet at cy."""
    d = math.hypot(px - cx, py - (cy - 11.0))
    if d > 11.0:
        return None
    if d > 9.5:
        return INK
    for ex in (cx - 4.0, cx + 3.0):
        if math.hypot(px - ex, py - (cy - 14.0)) <= 1.6:
            return INK
    return body


def _flower(px, py, cx, cy, bloom, green):
    """A flower on its stalk, its head at (cx, cy): open petals round a green heart, or closed."""
    if abs(px - cx) <= 1.0 and cy < py <= cy + 26.0:
        return INK
    d = math.hypot(px - cx, py - cy)
    if d <= 4.5:
        return green + (255,)
    if bloom:
        a = math.atan2(py - cy, px - cx)
        if d <= 9.0 + 2.5 * math.cos(5.0 * a):
            return PETAL
    elif d <= 7.0 and py >= cy:
        return (150, 150, 140, 255)
    return None


def comic_pixel(x, y, green):
    px, py = x + 0.5, y + 0.5
    index, local = _panel_of(x)
    if index is None or not PANEL_TOP <= y < PANEL_BOTTOM:
        # The title band: a row of green drops over the panels.
        if y < PANEL_TOP - 6:
            for n in range(7):
                if math.hypot(px - (40.0 + n * 26.0), py - 11.0) <= 5.0:
                    return green + (255,)
        return PAPER
    lx, ly = local + 0.5, py - PANEL_TOP
    h = PANEL_BOTTOM - PANEL_TOP
    if local < FRAME or local >= PANEL_W - FRAME or y < PANEL_TOP + FRAME or y >= PANEL_BOTTOM - FRAME:
        return INK
    ground = h - 24.0 + 3.0 * math.sin(lx * 0.08 + index)
    look = None
    if index == 0:
        look = _flower(lx, ly, PANEL_W * 0.6, ground - 26.0, True, green)
        look = look or _player(lx, ly, PANEL_W * 0.22, ground, CREAM)
    elif index == 1:
        if math.hypot(lx - PANEL_W * 0.5, ly - (ground - 26.0)) <= 20.0:
            look = _flower(lx, ly, PANEL_W * 0.5, ground - 26.0, False, green) or LIGHT
        else:
            look = _player(lx, ly, PANEL_W * 0.3, ground, CREAM)
    else:
        look = _player(lx, ly, PANEL_W * 0.3, ground, green + (255,))
        if look is None and abs(ly - (ground - 4.0 - 0.25 * (lx - PANEL_W * 0.45))) <= 3.0 and lx > PANEL_W * 0.45:
            look = green + (255,)
    if look is not None:
        return look
    return HILL if ly >= ground else SKY


def comic_picture(gen):
    green = gen.PAINT_COLOURS["Green"]
    return gen.hud_png_bytes(COMIC_W, COMIC_H, lambda x, y: comic_pixel(x, y, green))


def files(gen):
    return {"Hud/FlowerComic.png": comic_picture(gen)}
