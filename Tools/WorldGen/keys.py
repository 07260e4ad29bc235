"""Key caps and key letters for the pictures that tell a keyboard player which
keys to press: the tutorial hints, the keys' way to steer and the palette's
colour buttons. Letters come from a 5 x 7 pixel font of our own, drawn at a
whole scale with a dark outline so they read on any colour.
"""

FONT = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
}

INK = (250, 250, 250, 255)
OUTLINE = (20, 22, 34, 255)
CAP = (214, 218, 230, 255)
CAP_PRESSED = (250, 200, 50, 255)
CAP_SIDE = (120, 126, 146, 255)
CAP_RIM = (20, 22, 34, 255)
SYMBOL = (30, 34, 50, 255)


def glyph_on(text, x, y, left, top, scale):
    """Whether pixel (x, y) lies on the text drawn from (left, top) at the scale
    (glyphs 5 wide and a column apart)."""
    gx, gy = int((x - left) // scale), int((y - top) // scale)
    if gy < 0 or gy >= 7 or gx < 0:
        return False
    index, column = divmod(gx, 6)
    if index >= len(text) or column >= 5:
        return False
    return FONT[text[index]][gy][column] == "#"


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def label(text, x, y, cx, cy, scale, ink=INK, outline=OUTLINE):
    """The text centred on (cx, cy), outlined: its colour at (x, y) or None."""
    left = round(cx - text_width(text, scale) / 2.0)
    top = round(cy - 7 * scale / 2.0)
    if glyph_on(text, x, y, left, top, scale):
        return ink
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            if glyph_on(text, x + dx, y + dy, left, top, scale):
                return outline
    return None


def key_cap(x, y, cx, cy, half_w, half_h, pressed):
    """A key cap centred on (cx, cy): its face (gold while pressed, then sunk by
    two pixels), the side below it and a dark rim; None outside it."""
    sink = 2 if pressed else 0
    dx, dy = abs(x + 0.5 - cx), y + 0.5 - cy
    if dx > half_w + 1 or dy < -half_h - 1 + sink or dy > half_h + 3:
        return None
    if dx > half_w or dy < -half_h + sink or dy > half_h + 2:
        return CAP_RIM
    if dy > half_h - 2 + sink:
        return CAP_SIDE
    return CAP_PRESSED if pressed else CAP


def arrow_symbol(x, y, cx, cy, side):
    """A small solid triangle pointing left (side -1) or right (side 1)."""
    dx, dy = (x + 0.5 - cx) * side, abs(y + 0.5 - cy)
    return -4.0 <= dx <= 4.0 and dy <= (4.0 - dx) * 0.75
