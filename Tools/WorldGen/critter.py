"""The second level's sleeper, drawn for generate-world.py: a small round
creature dozing behind the start, its shell rising and falling in two frames,
on which the world's debug build shows its animation debugger. The writers
come from generate-world.py, which passes itself in."""

import math

FRAME = 32  # pixels a side (16 x 16 units on screen)
SHELL, SHELL_DARK = (196, 120, 60), (128, 74, 34)
BELLY = (236, 206, 150)
EYE = (40, 30, 24)
SAMPLES = 4


def sleeper_frame(gen, step):
    # Breathing in, the shell is a little taller.
    rise = 1.5 * step

    def inside(px, py):
        return math.hypot((px - 16.0) / 13.0, (py - (20.0 - rise / 2.0)) / ((10.0 + rise) / 1.0)) <= 1.0 and py <= 28.0

    def pixel(x, y):
        hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                   if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES))
        if hits == 0:
            return (0, 0, 0, 0)
        px, py = x + 0.5, y + 0.5
        if py > 24.0:
            colour = BELLY
        elif abs(px - 12.0) < 1.0 and abs(py - 21.0) < 1.0:
            colour = EYE  # its shut eye, a line
        elif (px - 20.0) ** 2 + (py - 14.0) ** 2 < 9.0:
            colour = SHELL_DARK
        else:
            colour = SHELL
        return colour + (int(round(255 * hits / float(SAMPLES * SAMPLES))),)

    return gen.png_bytes(FRAME, FRAME, pixel)


def files(gen):
    return {"Sprites/Sleeper/Sleeper%d.png" % step: sleeper_frame(gen, step) for step in range(2)}
