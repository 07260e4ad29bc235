"""The fourth level's smoke, sparks, steam and mist, and its killing press,
drawn for generate-world.py.

files(gen) takes the generator's own writer (gen.png_bytes) so every picture
comes out byte for byte the same on each run.
"""

CLEAR = (0, 0, 0, 0)


def soft_disc(gen, size, colour, core):
    # A round puff: a solid core of the colour, thinning out to its rim.
    half = size / 2.0

    def pixel(x, y):
        d = (((x + 0.5 - half) ** 2 + (y + 0.5 - half) ** 2) ** 0.5) / half
        if d >= 1.0:
            return CLEAR
        if d <= core:
            return colour + (255,)
        return colour + (int(255 * (1.0 - d) / (1.0 - core)),)

    return gen.png_bytes(size, size, pixel)


def spark_picture(gen):
    # A flying ember: a hot diamond with a darker rim.
    def pixel(x, y):
        d = abs(x - 7.5) + abs(y - 7.5)
        if d <= 4.0:
            return (255, 150, 20, 255)
        if d <= 6.0:
            return (190, 70, 10, 255)
        return CLEAR

    return gen.png_bytes(16, 16, pixel)


def killing_press_picture(gen):
    # The press that kills: a dark red block with a row of steel teeth under it.
    def pixel(x, y):
        if y >= 36:
            tooth = abs(x % 8 - 3.5)
            return (200, 204, 214, 255) if tooth <= (47 - y) * 0.4 else CLEAR
        if x < 2 or x >= 30 or y < 2 or y >= 34:
            return (70, 20, 24, 255)
        if ((x + y) // 6) % 2 == 0 and y >= 26:
            return (240, 200, 30, 255)
        return (150, 30, 36, 255)

    return gen.png_bytes(32, 48, pixel)


def files(gen):
    return {
        "Mechanisms/SmokePuff.png": soft_disc(gen, 16, (104, 100, 112), 0.45),
        "Mechanisms/Ember.png": spark_picture(gen),
        "Mechanisms/SteamPuff.png": soft_disc(gen, 24, (140, 214, 200), 0.5),
        "Mechanisms/MagentaMist.png": soft_disc(gen, 24, (214, 60, 190), 0.5),
        "Mechanisms/KillingPress.png": killing_press_picture(gen),
    }
