"""The pictures of the challenge mode's end scenes, drawn for generate-world.py:
the announcement's breathing backdrop, the dark red of the challenge fading
down the screen inside a violet rim. The backdrop is stretched a little past
the view and breathes in and out, so the rim slides in at the view's edges
and out again.

files(gen) takes the generator's own writers (gen.png_bytes) so every file
comes out byte for byte the same on each run.
"""

BREATH_W = 120
BREATH_H = 80
# The rim is 5 of 120 pixels: past the view's edge while the backdrop is at
# its largest, partly in view while it is at its smallest.
RIM = 5
RIM_COLOUR = (170, 60, 200)
TOP = (120, 20, 30)
BOTTOM = (40, 5, 10)


def breath_picture(gen):
    def pixel(x, y):
        if x < RIM or y < RIM or x >= BREATH_W - RIM or y >= BREATH_H - RIM:
            return RIM_COLOUR + (255,)
        t = y / (BREATH_H - 1.0)
        return tuple(int(round(a + (b - a) * t)) for a, b in zip(TOP, BOTTOM)) + (255,)

    return gen.png_bytes(BREATH_W, BREATH_H, pixel)


def files(gen):
    return {"CutScenes/Unlock/ChallengeBreath.png": breath_picture(gen)}
