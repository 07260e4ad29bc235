"""The main menu's magenta layer, drawn for generate-world.py: two pictures
that tile seamlessly and scroll over each other behind the Void, a cloud of
magenta haze and a net of pale filaments that the first is multiplied by.

files(gen) takes the generator's own writers (gen.png_bytes, gen.Random) so
every file comes out byte for byte the same on each run.
"""

import math

SIZE = 128


def periodic_noise(gen, seed, cells):
    """Smooth value noise over SIZE x SIZE that wraps at both edges."""
    rng = gen.Random(seed)
    lattice = [[rng.next() for _ in range(cells)] for _ in range(cells)]

    def value(x, y):
        fx, fy = x * cells / float(SIZE), y * cells / float(SIZE)
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        # Smoothstep keeps the cell borders from showing as creases.
        tx, ty = tx * tx * (3.0 - 2.0 * tx), ty * ty * (3.0 - 2.0 * ty)
        a = lattice[y0 % cells][x0 % cells]
        b = lattice[y0 % cells][(x0 + 1) % cells]
        c = lattice[(y0 + 1) % cells][x0 % cells]
        d = lattice[(y0 + 1) % cells][(x0 + 1) % cells]
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty

    return value


def clouds_picture(gen):
    # Magenta haze in two octaves, never clear, so the sky behind turns
    # magenta everywhere while the thicker lumps drift across it; thin enough
    # that the dark hills still read through it.
    coarse = periodic_noise(gen, 5201, 4)
    fine = periodic_noise(gen, 5202, 8)

    def pixel(x, y):
        v = 0.65 * coarse(x, y) + 0.35 * fine(x, y)
        return (int(round(165 + 60 * v)), int(round(25 + 35 * v)), int(round(175 + 55 * v)),
                int(round(115 + 70 * v)))

    return gen.png_bytes(SIZE, SIZE, pixel)


def filaments_picture(gen):
    # Pale lines where the noise crosses its middle: the electric threads the
    # haze is multiplied by; away from them it is only dimmed a little.
    coarse = periodic_noise(gen, 5203, 4)
    fine = periodic_noise(gen, 5204, 8)

    def pixel(x, y):
        near = max(0.0, 1.0 - abs(0.7 * coarse(x, y) + 0.3 * fine(x, y) - 0.5) * 9.0)
        return (int(round(175 + 80 * near)), int(round(150 + 105 * near)), int(round(190 + 65 * near)),
                int(round(170 + 85 * near)))

    return gen.png_bytes(SIZE, SIZE, pixel)


def files(gen):
    return {
        "MainMenu/MagentaClouds.png": clouds_picture(gen),
        "MainMenu/MagentaFilaments.png": filaments_picture(gen),
    }
