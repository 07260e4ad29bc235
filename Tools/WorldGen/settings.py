"""The pictures of the settings and players' screens' own buttons: the main
menu's plate with the chosen player's name. The writers come from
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


def files(gen):
    return {"Menu/PlayerPlate.png": player_plate_picture(gen)}
