"""The debug build's own picture: the level-skip button the debug panel puts
on the HUD, a red plate with a white fast-forward mark (two triangles and a
bar). The writers come from generate-world.py, which passes itself in."""

import math

SKIP_W, SKIP_H = 64, 40
PLATE = (170, 40, 40, 235)
RIM = (250, 250, 250)
MARK = (250, 250, 250, 255)


def _triangle(px, py, left, width):
    """A triangle pointing right, its base at x = left, across the plate's middle."""
    t = (px - left) / width
    return 0.0 <= t <= 1.0 and abs(py - SKIP_H / 2.0) <= (1.0 - t) * 11.0


def skip_pixel(px, py):
    half_w, half_h = SKIP_W / 2.0, SKIP_H / 2.0
    cx = max(abs(px - half_w) - (half_w - half_h), 0.0)
    d = math.hypot(cx, abs(py - half_h))
    if d > half_h - 0.5:
        return (0, 0, 0, 0)
    if d > half_h - 3.0:
        return RIM + (255,)
    if _triangle(px, py, 16.0, 14.0) or _triangle(px, py, 30.0, 14.0):
        return MARK
    if 44.0 <= px <= 48.0 and abs(py - half_h) <= 11.0:
        return MARK
    return PLATE


def skip_picture(gen):
    return gen.hud_png_bytes(SKIP_W, SKIP_H, lambda x, y: skip_pixel(x + 0.5, y + 0.5))


def files(gen):
    return {"Hud/DebugSkip.png": skip_picture(gen)}
