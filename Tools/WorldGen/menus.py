"""The menus' pictures drawn since the first screens: the minigame finish
screen's panel and the players' colour marks and progress bars. The writers
come from generate-world.py, which passes itself in."""

import math

# A player's plate shows the progress: a groove of five parts under the name,
# one filled for each world reached. Each sheet stacks 160 x 32 looks from the
# top (see world.json's "uv" meshes); the last band of eight is left empty.
PLATE_W, PLATE_H, SHEET_BANDS = 160, 32, 8
# (worlds filled, cleared, touched) per band of each sheet: the empty plate is
# the dark one with a white name; from the first world on the plate is light
# and the name black; a cleared game is golden.
PROFILE_SHEETS = {
    "Menu/ProfileWorlds1.png": [(0, False, False), (0, False, True), (1, False, False), (1, False, True),
                                (2, False, False), (2, False, True), (5, False, False)],
    "Menu/ProfileWorlds2.png": [(3, False, False), (3, False, True), (4, False, False), (4, False, True),
                                (5, False, True), (5, True, False), (5, True, True)],
}
# The six paints a player gains, in the marks' order: blue, brown, green,
# yellow, red and the eraser's black; 12 x 12 each, stacked in eight bands.
PROFILE_MARK_COLOURS = [(40, 80, 230), (120, 70, 40), (40, 200, 70), (240, 220, 40), (220, 40, 40), (30, 30, 34)]
MARK_SIZE = 12


def finish_panel_picture(gen):
    # A dark rounded panel with a light rim, behind the finish screen's points.
    def pixel(x, y):
        cx = max(abs(x + 0.5 - 80.0) - 64.0, 0.0)
        cy = max(abs(y + 0.5 - 64.0) - 48.0, 0.0)
        d = math.hypot(cx, cy)
        if d > 15.5:
            return (0, 0, 0, 0)
        if d > 12.5:
            return (150, 156, 180, 255)
        return (36, 40, 58, 235)

    return gen.hud_png_bytes(160, 128, pixel)


def plate_look(worlds, cleared, touched):
    if worlds == 0:
        fill, rim = (36, 40, 58, 230), (250, 250, 250) if touched else (200, 204, 216)
    elif cleared:
        fill, rim = (236, 206, 110, 255), (250, 250, 250) if touched else (230, 190, 60)
    else:
        fill, rim = (214, 218, 228, 255), (250, 250, 250) if touched else (120, 126, 140)
    part = (240, 200, 60) if cleared else (40, 200, 70)

    def pixel(x, y):
        cx = max(abs(x + 0.5 - PLATE_W / 2.0) - 64.0, 0.0)
        d = math.hypot(cx, abs(y + 0.5 - PLATE_H / 2.0))
        if d > 15.5:
            return (0, 0, 0, 0)
        if d > 13.0:
            return rim + (255,)
        if 25 <= y < 29 and 30 <= x < 130:
            index, within = divmod(x - 30, 20)
            if within >= 18:
                return fill
            return part + (255,) if index < worlds else (70, 76, 96, 255)
        return fill

    return pixel


def profile_sheet(gen, bands):
    def blank(x, y):
        return (0, 0, 0, 0)

    looks = [plate_look(*band) for band in bands]
    return gen.stacked_png(PLATE_W, PLATE_H, looks + [blank] * (SHEET_BANDS - len(looks)))


def mark_look(colour):
    # A drop of the paint with a light rim.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - MARK_SIZE / 2.0, y + 0.5 - MARK_SIZE / 2.0)
        if d > 5.5:
            return (0, 0, 0, 0)
        if d > 4.3:
            return (250, 250, 250, 255)
        return colour + (255,)

    return pixel


def profile_marks_picture(gen):
    looks = [mark_look(c) for c in PROFILE_MARK_COLOURS]
    return gen.stacked_png(MARK_SIZE, MARK_SIZE, looks + [lambda x, y: (0, 0, 0, 0)] * (8 - len(looks)))


def menu_files(gen):
    files = {"Menu/FinishPanel.png": finish_panel_picture(gen), "Menu/ProfileMarks.png": profile_marks_picture(gen)}
    for name, bands in PROFILE_SHEETS.items():
        files[name] = profile_sheet(gen, bands)
    return files
