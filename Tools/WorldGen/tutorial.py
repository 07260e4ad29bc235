"""The control tutorials' hint pictures, drawn for generate-world.py.

With the keys' way to steer (the HUD mode without on-screen controls) the
first level shows, above the player, the keys that walk (the left and right
arrow keys, A and D under them, pressed in turn) and the key that jumps (the
space bar, pressed, under a rising arrow). The game fades the frames in and
out through their material's tint, so they carry dark rims of their own to
read against the white air. files(gen) takes the generator's own PNG writer
so the bytes are the same on every run.
"""

import keys

FRAME_WIDTH = 64
FRAME_HEIGHT = 64
STEPS = 4

RIM = (20, 22, 34, 255)
ARROW = (250, 200, 50, 255)


def arrow(x, y, tip_x, tip_y):
    # An upward arrow: a triangle head over a short shaft, rimmed in dark.
    dx, dy = x - tip_x, y - tip_y
    if 0.0 <= dy <= 8.0 and abs(dx) <= dy * 0.9:
        return ARROW if abs(dx) <= dy * 0.9 - 1.2 and dy <= 7.0 else RIM
    if 8.0 < dy <= 16.0 and abs(dx) <= 3.0:
        return ARROW if abs(dx) <= 2.0 and dy <= 15.0 else RIM
    return None


def walk_keys_frame(gen, step):
    # The left arrow key pressed, none, the right one, none; A and D under them.
    pressed = (-1, 0, 1, 0)[step]

    def pixel(x, y):
        for side, cx, letter in ((-1, 18.0, "A"), (1, 46.0, "D")):
            cap = keys.key_cap(x, y, cx, 22.0, 12.0, 11.0, pressed == side)
            if cap is not None:
                sink = 2 if pressed == side else 0
                if cap in (keys.CAP, keys.CAP_PRESSED) and keys.arrow_symbol(x, y, cx, 21.0 + sink, side):
                    return keys.SYMBOL
                return cap
            ink = keys.label(letter, x, y, cx, 50.0, 2)
            if ink is not None:
                return ink
        return (0, 0, 0, 0)

    return gen.png_bytes(FRAME_WIDTH, FRAME_HEIGHT, pixel)


def jump_key_frame(gen, step):
    # The space bar comes down and an arrow rises over it.
    pressed = step in (1, 2)
    lift = (14.0, 10.0, 4.0, 0.0)[step]

    def pixel(x, y):
        cap = keys.key_cap(x, y, 32.0, 48.0, 28.0, 9.0, pressed)
        if cap is not None:
            sink = 2 if pressed else 0
            if cap in (keys.CAP, keys.CAP_PRESSED) and keys.glyph_on(
                    "SPACE", x, y, 32 - keys.text_width("SPACE", 1) // 2, 44 + sink, 1):
                return keys.SYMBOL
            return cap
        hit = arrow(x, y, 31.5, 2.0 + lift)
        if hit is not None:
            return hit
        return (0, 0, 0, 0)

    return gen.png_bytes(FRAME_WIDTH, FRAME_HEIGHT, pixel)


def files(gen):
    out = {}
    for step in range(STEPS):
        out["Sprites/Tutorial/TutorialTilt%d.png" % step] = walk_keys_frame(gen, step)
        out["Sprites/Tutorial/TutorialTiltJump%d.png" % step] = jump_key_frame(gen, step)
    return out
