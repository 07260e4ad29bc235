"""The control tutorials' hint pictures, drawn for generate-world.py.

With tilt control the first level shows, above the player, a small tablet
rocking from side to side (walk by tilting) and a tablet with a finger
tapping and a rising arrow (jump by touching). The game fades the frames in
and out through their material's tint, so they carry dark rims of their own
to read against the white air. files(gen) takes the generator's own PNG
writer so the bytes are the same on every run.
"""

import math

FRAME_WIDTH = 64
FRAME_HEIGHT = 64
STEPS = 4

BODY = (52, 58, 80, 255)
SCREEN = (120, 190, 240, 255)
RIM = (20, 22, 34, 255)
FINGER = (240, 200, 160, 255)
ARROW = (250, 200, 50, 255)


def tablet(x, y, cx, cy, angle):
    # A rounded tablet 40 x 26 turned by angle about (cx, cy): its body, its
    # screen and a dark rim.
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    au, av = abs(u), abs(v)
    if au <= 18.0 and av <= 11.0:
        return SCREEN if au <= 14.5 and av <= 8.0 else BODY
    if au <= 20.0 and av <= 13.0:
        return RIM
    return None


def arrow(x, y, tip_x, tip_y):
    # An upward arrow: a triangle head over a short shaft, rimmed in dark.
    dx, dy = x - tip_x, y - tip_y
    if 0.0 <= dy <= 8.0 and abs(dx) <= dy * 0.9:
        return ARROW if abs(dx) <= dy * 0.9 - 1.2 and dy <= 7.0 else RIM
    if 8.0 < dy <= 16.0 and abs(dx) <= 3.0:
        return ARROW if abs(dx) <= 2.0 and dy <= 15.0 else RIM
    return None


def tilt_frame(gen, step):
    # Rocking left, level, right, level: the walk by tilting.
    angle = math.radians((-18.0, 0.0, 18.0, 0.0)[step])

    def pixel(x, y):
        hit = tablet(x, y, 31.5, 36.0, angle)
        if hit is not None:
            return hit
        # Two small side arrows point the way the tablet leans.
        side = -1 if step == 0 else (1 if step == 2 else 0)
        if side != 0:
            ax = 31.5 + side * 20.0
            dx, dy = (x - ax) * side, abs(y - 12.0)
            if 0.0 <= dx <= 8.0 and dy <= 7.0 - dx * 0.875:
                return ARROW if dy <= 5.5 - dx * 0.875 and dx >= 1.0 else RIM
        return (0, 0, 0, 0)

    return gen.png_bytes(FRAME_WIDTH, FRAME_HEIGHT, pixel)


def jump_frame(gen, step):
    # The finger comes down on the tablet and an arrow rises over it.
    press = (0.0, 4.0, 4.0, 0.0)[step]
    lift = (14.0, 10.0, 4.0, 0.0)[step]

    def pixel(x, y):
        dx, dy = x - 44.0, y - (36.0 + press)
        if dx * dx + dy * dy <= 36.0:
            return FINGER
        if dx * dx + dy * dy <= 56.0:
            return RIM
        hit = tablet(x, y, 31.5, 44.0, 0.0)
        if hit is not None:
            return hit
        hit = arrow(x, y, 31.5, 2.0 + lift)
        if hit is not None:
            return hit
        return (0, 0, 0, 0)

    return gen.png_bytes(FRAME_WIDTH, FRAME_HEIGHT, pixel)


def files(gen):
    out = {}
    for step in range(STEPS):
        out["Sprites/Tutorial/TutorialTilt%d.png" % step] = tilt_frame(gen, step)
        out["Sprites/Tutorial/TutorialTiltJump%d.png" % step] = jump_frame(gen, step)
    return out
