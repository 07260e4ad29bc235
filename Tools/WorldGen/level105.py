"""The fifth level's terrain and mechanism pictures, drawn for generate-world.py.

files(gen) takes the generator's own writers (gen.png_bytes, gen.terrain and its
terrain colours) so every picture comes out byte for byte the same on each run.
"""


def level105_terrain(gen):
    # 640 x 128 pixels over 1280 x 256 units (world x = 2 px - 160, y = 128 - 2 py):
    # a flat run of paintable ground from the start to the exit, cyan air above.
    def top(x):
        return 80

    return gen.terrain(640, 128, top, [(0, 0, 640, 4, gen.CYAN)])


def files(gen):
    return {
        "Terrain/Level105.png": level105_terrain(gen),
    }
