"""Pictures of the small level mechanisms the mechanism levels use, drawn for
generate-world.py.

files(gen) takes the generator's own writers (gen.png_bytes) so every picture
comes out byte for byte the same on each run.
"""


def button_picture(gen):
    # A pressure button's two looks side by side, 32 x 8 each: released, a
    # raised red cap on a grey base; pressed, the cap sunk flat and lit green.
    def pixel(x, y):
        pressed = x >= 32
        cx = x % 32
        if y >= 6:
            return (90, 94, 104, 255)
        if 3 <= cx < 29 and (y >= 3 or not pressed and y >= 0 and 6 <= cx < 26):
            if pressed:
                return (60, 210, 90, 255) if y >= 3 else (0, 0, 0, 0)
            return (210, 40, 50, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(64, 8, pixel)


def press_picture(gen):
    # The falling press, 32 x 40: a steel block with rivets, a yellow and black
    # warning band and a row of dark teeth along its bottom edge.
    def pixel(x, y):
        if y >= 34:
            return (40, 40, 46, 255) if (x % 8) in (2, 3, 4, 5) or y < 36 else (0, 0, 0, 0)
        if 26 <= y < 34:
            return (240, 200, 30, 255) if ((x + y) // 4) % 2 == 0 else (30, 30, 34, 255)
        if x < 2 or x >= 30 or y < 2:
            return (70, 74, 84, 255)
        if (x in (5, 26)) and (y in (6, 20)):
            return (200, 204, 214, 255)
        return (120, 126, 140, 255)

    return gen.png_bytes(32, 40, pixel)


def press_housing_picture(gen):
    # The press's housing fixed above it: a dark slab with a lit rim.
    def pixel(x, y):
        if y == 0 or y == 11:
            return (176, 182, 196, 255)
        return (54, 58, 68, 255) if (x // 6) % 2 == 0 else (64, 68, 80, 255)

    return gen.png_bytes(48, 12, pixel)


def shelf_picture(gen):
    # The shelf whose boards give way: pale planks with dark gaps, 64 x 8.
    def pixel(x, y):
        if x % 16 == 15 or y == 7:
            return (70, 48, 30, 255)
        return (196, 150, 96, 255) if y > 1 else (226, 190, 132, 255)

    return gen.png_bytes(64, 8, pixel)


def grinder_picture(gen):
    # The box breaker under the shelf, 64 x 12: a steel bar with red teeth
    # pointing up.
    def pixel(x, y):
        if y >= 6:
            return (80, 84, 96, 255) if y != 6 else (176, 182, 196, 255)
        tooth = abs((x % 8) - 3.5)
        if 6 - y > tooth * 1.6:
            return (210, 40, 50, 255)
        return (0, 0, 0, 0)

    return gen.png_bytes(64, 12, pixel)


def files(gen):
    return {"Mechanisms/Button.png": button_picture(gen), "Mechanisms/Press.png": press_picture(gen),
            "Mechanisms/PressHousing.png": press_housing_picture(gen), "Mechanisms/Shelf.png": shelf_picture(gen),
            "Mechanisms/Grinder.png": grinder_picture(gen)}
