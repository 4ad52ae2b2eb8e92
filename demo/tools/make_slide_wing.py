"""Draws the slide wing's pictures: the wall, the vending machine, its five
goods (dim and lit), the shelf pointer, the arrow buttons, the plaque, the
code card, and the ball drop's chute, blocks and balls. Run from the repository root: python3 demo/tools/make_slide_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")

# The goods: a colour and a shape each, so the code card can show them.
GOODS = [((214, 64, 52), "circle"), ((236, 150, 40), "square"), ((240, 214, 60), "triangle"),
         ((70, 176, 88), "diamond"), ((64, 118, 220), "bar")]


def inside(shape, u, v):
    """Whether the point (u, v), both in -1 .. 1, lies in the shape."""
    if shape == "circle":
        return u * u + v * v <= 0.8
    if shape == "square":
        return abs(u) <= 0.75 and abs(v) <= 0.75
    if shape == "triangle":
        return v <= 0.8 and v >= -0.8 and abs(u) <= (v + 0.8) / 1.6 * 0.9
    if shape == "diamond":
        return abs(u) + abs(v) <= 0.95
    return abs(u) <= 0.35 and abs(v) <= 0.9


def good(size, colour, shape, lit):
    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        if inside(shape, u * 1.15, v * 1.15):
            if lit:
                return colour + (255,)
            return tuple(int(c * 0.35 + 40) for c in colour) + (255,)
        if lit and u * u + v * v <= 1.0:
            glow = int(120 * (1.0 - math.sqrt(u * u + v * v)))
            return (255, 250, 200, glow)
        return (0, 0, 0, 0)
    return rgba_png(size, size, pixel)


def wall(x, y):
    # Teal tiles with copper seams.
    if x % 128 < 3 or y % 96 < 3:
        return (150, 96, 54)
    shade = 8 if ((x // 128) + (y // 96)) % 2 else 0
    return (24 + shade, 74 + shade, 78 + shade)


def machine(x, y):
    w, h = 460, 520
    if x < 10 or y < 10 or x >= w - 10 or y >= h - 10:
        return (120, 40, 44)
    # Three glass shelves.
    for top in (40, 190, 340):
        if top <= y < top + 130 and 30 <= x < w - 30:
            return (36, 46, 58) if (y - top) < 120 else (190, 190, 200)
    return (170, 52, 56)


def pointer(x, y):
    # An upward copper arrowhead.
    cx = 28
    if abs(x - cx) <= y:
        return (230, 170, 90, 255)
    return (0, 0, 0, 0)


def arrow(direction, hot):
    size = 56
    base = (250, 220, 130) if hot else (210, 170, 90)

    def pixel(x, y):
        u = size - 1 - x if direction > 0 else x
        if abs(y - size / 2) <= u * 0.5 and u < size - 8 and u > 6:
            return base + (255,)
        if (x - size / 2) ** 2 + (y - size / 2) ** 2 <= (size / 2) ** 2:
            return (60, 30, 30, 220)
        return (0, 0, 0, 0)
    return rgba_png(size, size, pixel)


def plaque(x, y):
    if x < 4 or y < 4 or x >= 156 or y >= 46:
        return (120, 80, 40)
    return (200, 150, 70) if (x // 8 + y // 8) % 2 else (190, 140, 64)


def code_card(x, y):
    # The code 2 0 4: triangle, circle, bar on a pale card.
    cell = 60
    if x < 3 or y < 3 or x >= 3 * cell + 17 or y >= cell + 17:
        return (90, 70, 50)
    k = (x - 10) // cell
    if 0 <= k < 3 and 10 <= y < 10 + cell:
        colour, shape = GOODS[[2, 0, 4][k]]
        u = ((x - 10) % cell + 0.5) / cell * 2 - 1
        v = (y - 10 + 0.5) / cell * 2 - 1
        if inside(shape, u * 1.3, v * 1.3):
            return colour
    return (236, 228, 206)


def block(edge):
    def pixel(x, y):
        if x < 3 or y < 3 or x >= 45 or y >= 45:
            return (70, 40, 24)
        base = (120, 74, 40) if edge else (176, 112, 60)
        shine = 24 if (x + y) < 30 else 0
        return tuple(min(255, c + shine) for c in base)
    return pixel


def ball(colour, spot):
    def pixel(x, y):
        u = (x + 0.5) / 24 - 1
        v = (y + 0.5) / 24 - 1
        d = u * u + v * v
        if d > 0.72:
            return (0, 0, 0, 0)
        light = max(0.0, 1.0 - ((u + 0.35) ** 2 + (v + 0.35) ** 2) * 2.2)
        r, g, b = (min(255, int(c * 0.7 + 255 * 0.3 * light * 2)) for c in colour)
        if spot and abs(u) < 0.18 and abs(v) < 0.18:
            return (250, 250, 250, 255)
        return (r, g, b, 255)
    return pixel


def chute(x, y):
    w, h = 356, 270
    if x < 8 or y < 8 or x >= w - 8 or y >= h - 8:
        return (58, 44, 70)
    return (26, 22, 34) if (y // 48) % 2 else (32, 27, 42)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("sw_wall.png", png(1024, 768, wall))
    write("sw_machine.png", png(460, 520, machine))
    for index, (colour, shape) in enumerate(GOODS):
        write("sw_good%d.png" % index, good(56, colour, shape, False))
        write("sw_good%d_lit.png" % index, good(56, colour, shape, True))
    write("sw_pointer.png", rgba_png(57, 15, pointer))
    write("sw_left.png", arrow(-1, False))
    write("sw_left_over.png", arrow(-1, True))
    write("sw_right.png", arrow(1, False))
    write("sw_right_over.png", arrow(1, True))
    write("sw_plaque.png", png(160, 50, plaque))
    write("sw_code.png", png(200, 80, code_card))
    write("sw_block.png", png(48, 48, block(False)))
    write("sw_edge.png", png(48, 48, block(True)))
    write("sw_ball.png", rgba_png(48, 48, ball((240, 196, 40), False)))
    write("sw_decoy.png", rgba_png(48, 48, ball((60, 60, 72), True)))
    write("sw_chute.png", png(356, 270, chute))


if __name__ == "__main__":
    main()
