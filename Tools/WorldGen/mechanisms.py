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


def files(gen):
    return {"Mechanisms/Button.png": button_picture(gen)}
