"""The Void's magenta background, drawn for generate-world.py: two pictures that
tile seamlessly and scroll over each other behind the Void in the levels it
eats (its magenta layer adds the second to the first): a dark violet haze of
slow lumps, and a net of magenta threads on black that glows over it.

files(gen) takes the generator's own writers (gen.png_bytes, gen.Random)."""

import magenta

SIZE = magenta.SIZE


def haze_picture(gen):
    # The eaten screen stays dark: the lumps only lift it a little.
    coarse = magenta.periodic_noise(gen, 6101, 4)
    fine = magenta.periodic_noise(gen, 6102, 8)

    def pixel(x, y):
        v = 0.7 * coarse(x, y) + 0.3 * fine(x, y)
        return (int(round(24 + 30 * v)), int(round(6 + 10 * v)), int(round(40 + 40 * v)), 255)

    return gen.png_bytes(SIZE, SIZE, pixel)


def threads_picture(gen):
    # Thin lines where the noise crosses its middle, black elsewhere (nothing
    # added).
    coarse = magenta.periodic_noise(gen, 6103, 4)
    fine = magenta.periodic_noise(gen, 6104, 8)

    def pixel(x, y):
        near = max(0.0, 1.0 - abs(0.7 * coarse(x, y) + 0.3 * fine(x, y) - 0.5) * 12.0)
        return (int(round(110 * near)), int(round(20 * near)), int(round(140 * near)), 255)

    return gen.png_bytes(SIZE, SIZE, pixel)


def files(gen):
    return {
        "Mechanisms/VoidMagentaHaze.png": haze_picture(gen),
        "Mechanisms/VoidMagentaThreads.png": threads_picture(gen),
    }
