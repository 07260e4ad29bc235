"""The credits' paint comet, drawn for generate-world.py: a drop of the five
paints with a fading tail, which drifts leftwards across the credits' starry
sky and comes back at the right at another height. The writers come from
generate-world.py, which passes itself in."""

import math

COMET_W, COMET_H = 96, 32
HEAD_X, HEAD_R = 16.0, 11.0
SAMPLES = 4  # per axis: edges drawn with their covered share as alpha


def comet_pixel(gen, x, y):
    # The head at the left (it leads the drift), rings of the paints from its
    # rim in; the tail streams right in the same bands, thinning and fading.
    paints = [gen.PAINT_COLOURS[n] for n in ("Brown", "Red", "Yellow", "Green", "Blue")]
    hits = 0
    colour = None
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px, py = x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES
            dy = py - COMET_H / 2.0
            d = math.hypot(px - HEAD_X, dy)
            if d <= HEAD_R:
                hits += 1
                colour = colour or paints[min(4, int((HEAD_R - d) / HEAD_R * 5.0))]
                continue
            along = (px - HEAD_X) / (COMET_W - HEAD_X)
            if 0.0 < along <= 1.0 and abs(dy) <= HEAD_R * (1.0 - along):
                hits += 1
                colour = colour or paints[min(4, int((1.0 - abs(dy) / (HEAD_R * (1.0 - along))) * 5.0))]
    if hits == 0:
        return (0, 0, 0, 0)
    share = hits / float(SAMPLES * SAMPLES)
    along = max(0.0, (x + 0.5 - HEAD_X) / (COMET_W - HEAD_X))
    return colour + (int(round(255 * share * (1.0 - 0.8 * along))),)


def comet_picture(gen):
    return gen.png_bytes(COMET_W, COMET_H, lambda x, y: comet_pixel(gen, x, y))


def files(gen):
    return {"CutScenes/Credits/Comet.png": comet_picture(gen)}
