"""The menus' pictures drawn since the first screens: the minigame finish
screen's panel and the players' colour marks and progress bars. The writers
come from generate-world.py, which passes itself in."""

import math

# The players' progress bar: one band per look, from the top: the empty bar,
# then one to five worlds reached and the whole game cleared, each at rest and
# touched (a lighter rim).
PROFILE_BAR_W, PROFILE_BAR_H = 96, 12
PROFILE_BAR_STEPS = 7  # empty, five worlds, cleared
# The six paints a player gains, in the marks' order: blue, brown, green,
# yellow, red and the eraser's black.
PROFILE_MARK_COLOURS = [(40, 80, 230), (120, 70, 40), (40, 200, 70), (240, 220, 40), (220, 40, 40), (30, 30, 34)]
PROFILE_MARK_SIZE = 12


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


def profile_bar_look(filled, cleared, touched):
    # A groove filled from the left, a fifth per world reached; gold once the
    # game is cleared.
    fill = (240, 200, 60) if cleared else (40, 200, 70)
    rim = (250, 250, 250) if touched else (120, 126, 140)

    def pixel(x, y):
        if x == 0 or y == 0 or x == PROFILE_BAR_W - 1 or y == PROFILE_BAR_H - 1:
            return rim + (255,)
        if x - 1 < filled * (PROFILE_BAR_W - 2) / 5.0:
            return fill + (255,)
        return (20, 22, 30, 255)

    return pixel


def profile_bar_picture(gen):
    looks = []
    for step in range(PROFILE_BAR_STEPS):
        for touched in (False, True):
            looks.append(profile_bar_look(min(step, 5), step == 6, touched))
    return gen.stacked_png(PROFILE_BAR_W, PROFILE_BAR_H, looks)


def profile_mark_look(colour):
    # A drop of the paint with a light rim.
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 6.0, y + 0.5 - 6.0)
        if d > 5.5:
            return (0, 0, 0, 0)
        if d > 4.5:
            return (250, 250, 250, 255)
        return colour + (255,)

    return pixel


def profile_marks_picture(gen):
    return gen.stacked_png(PROFILE_MARK_SIZE, PROFILE_MARK_SIZE, [profile_mark_look(c) for c in PROFILE_MARK_COLOURS])


def menu_files(gen):
    return {
        "Menu/FinishPanel.png": finish_panel_picture(gen),
        "Menu/ProfileBar.png": profile_bar_picture(gen),
        "Menu/ProfileMarks.png": profile_marks_picture(gen),
    }
