"""The settings screen's song-set pair, shown once the old songs are open: one
picture of four rows, each a slate plate with a rim, white at rest and golden
once chosen; the new set's plate holds a pair of joined notes, the old set's a
single note on a record. The writers come from generate-world.py, which
passes itself in."""

import math

PLATE_W, PLATE_H = 96, 48
FILL = (48, 52, 78, 235)
RIM_REST = (236, 236, 242)
RIM_CHOSEN = (240, 200, 60)
NOTE = (250, 250, 250)
RECORD = (22, 22, 30)


def _note(px, py, x, y):
    """A note whose head is centred at (x, y), its stem rising to its right."""
    head = ((px - x) / 6.5) ** 2 + ((py - y) / 4.8) ** 2 <= 1.0
    stem = x + 4.0 <= px <= x + 6.5 and y - 20.0 <= py <= y
    return head or stem


def _plate(px, py, rim):
    half_w, half_h = PLATE_W / 2.0, PLATE_H / 2.0
    cx = max(abs(px - half_w) - (half_w - half_h), 0.0)
    d = math.hypot(cx, abs(py - half_h))
    if d > half_h - 0.5:
        return (0, 0, 0, 0)
    if d > half_h - 3.5:
        return rim + (255,)
    return None


def plate_pixel(px, py, old, chosen):
    edge = _plate(px, py, RIM_CHOSEN if chosen else RIM_REST)
    if edge is not None:
        return edge
    colour = NOTE + (255,)
    if old:
        # One note over a record.
        r = math.hypot(px - 48.0, py - 24.0)
        if _note(px, py, 46.0, 31.0):
            return colour
        if r < 16.0:
            return (200, 60, 60, 255) if r < 4.0 else RECORD + (255,)
        return FILL
    # Two notes joined by a beam.
    if _note(px, py, 36.0, 32.0) or _note(px, py, 56.0, 29.0):
        return colour
    if 40.0 <= px <= 62.5 and 9.0 - (px - 40.0) * 0.13 <= py <= 13.0 - (px - 40.0) * 0.13:
        return colour
    return FILL


def song_sets_picture(gen):
    rows = [(False, False), (False, True), (True, False), (True, True)]

    def pixel(x, y):
        old, chosen = rows[y // PLATE_H]
        return plate_pixel(x + 0.5, (y % PLATE_H) + 0.5, old, chosen)

    return gen.hud_png_bytes(PLATE_W, PLATE_H * len(rows), pixel)


def files(gen):
    return {"Menu/SongSets.png": song_sets_picture(gen)}
