"""Draws the hand wing's paint bench: the bench board, the three pigment jars,
the mixing bowl, the large (7) and the small (5) measure, the funnels above
bowl and measures, the drain, the four candle forms (each ringed with the
colour it wants and notched with its steps), the lit candles, and the
plaque. Run from the repository root: python3 demo/tools/make_paint_bench.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
RED = (220, 51, 41)
BLUE = (51, 89, 217)
YELLOW = (242, 209, 51)
PURPLE = (140, 51, 166)
ORANGE = (242, 128, 38)
GREEN = (64, 166, 77)
GLASS = (200, 222, 230)


def bench(x, y):
    # A pale limewashed board with a darker rim and a shelf line.
    if x < 6 or y < 6 or x >= 938 or y >= 494:
        return (96, 70, 44)
    if 150 <= y < 158:
        return (150, 118, 80)
    grain = int(6 * math.sin(y * 0.21 + math.sin(x * 0.013) * 4))
    return (222 + grain, 212 + grain, 190 + grain)


def jar(colour):
    # A squat glass jar full of pigment, with a cork.
    def pixel(x, y):
        if 4 <= x < 60 and y < 12:
            return (150, 110, 70, 255) if 14 <= x < 50 else CLEAR
        if 6 <= x < 58 and 12 <= y < 78:
            edge = min(x - 6, 57 - x, y - 12, 77 - y)
            if edge < 3:
                return GLASS + (255,)
            shade = 0.8 + 0.2 * (x - 6) / 52.0
            return tuple(int(c * shade) for c in colour) + (255,)
        return CLEAR
    return pixel


def bowl(x, y):
    # A wide white bowl seen from the front.
    u = (x - 49.5) / 48.0
    v = (y - 8.0) / 56.0
    if y >= 8 and u * u + v * v <= 1.0:
        rim = y < 14
        return (180, 180, 190, 255) if rim else (246, 246, 250, 255)
    return CLEAR


def measure(steps, height):
    # A glass measure with one notch per step.
    def pixel(x, y):
        if not (4 <= x < 60 and 0 <= y < height):
            return CLEAR
        edge = min(x - 4, 59 - x, height - 1 - y)
        if edge < 3:
            return (120, 140, 150, 255)
        step = (height - 8) / float(steps)
        if x >= 48 and (height - 4 - y) % int(step) == 0:
            return (60, 70, 80, 255)
        return GLASS + (90,)
    return pixel


def funnel(x, y):
    # A copper funnel pointing down.
    half = 38 - (y * 26) // 60
    if abs(x - 40) <= half and y < 60:
        return (190, 120, 60, 255) if abs(x - 40) < half - 3 else (120, 70, 30, 255)
    return CLEAR


def drain(x, y):
    # A round iron drain grate.
    r = math.hypot((x - 49.5) / 48.0, (y - 29.5) / 28.0)
    if r > 1.0:
        return CLEAR
    if r > 0.85 or (x // 8) % 2 == 0:
        return (70, 74, 80, 255)
    return (20, 22, 26, 255)


def candle(colour, steps, lit):
    # A candle mould ringed with the colour it wants, notched with its steps;
    # lit, it is full of that colour with a flame.
    def pixel(x, y):
        if lit and 24 <= x < 36 and 2 <= y < 18 and math.hypot((x - 30) / 6.0, (y - 12) / 9.0) <= 1.0:
            return (255, 200, 60, 255)
        if not (6 <= x < 54 and 20 <= y < 100):
            return CLEAR
        edge = min(x - 6, 53 - x, y - 20, 99 - y)
        if edge < 4:
            return colour + (255,)
        if lit:
            return tuple(min(255, c + 30) for c in colour) + (255,)
        for i in range(steps):
            if 12 <= x < 18 and abs(y - (94 - i * 10)) <= 1:
                return (60, 50, 40, 255)
        return (238, 232, 216, 255)
    return pixel


def plaque(x, y):
    # A brass plaque with three coloured drops.
    if x < 3 or y < 3 or x >= 157 or y >= 47:
        return (90, 60, 24)
    for cx, colour in ((50, RED), (80, YELLOW), (110, BLUE)):
        if math.hypot(x - cx, (y - 25) * 1.3) < 11:
            return colour
    return (196, 160, 84)


def save(name, width, height, pixel, alpha=True):
    data = rgba_png(width, height, pixel) if alpha else png(width, height, pixel)
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    save("pb_bench.png", 944, 500, bench, alpha=False)
    for name, colour in (("red", RED), ("blue", BLUE), ("yellow", YELLOW)):
        save("pb_jar_%s.png" % name, 64, 80, jar(colour))
    save("pb_bowl.png", 100, 64, bowl)
    save("pb_measure7.png", 64, 120, measure(7, 120))
    save("pb_measure5.png", 64, 100, measure(5, 100))
    save("pb_funnel.png", 80, 60, funnel)
    save("pb_drain.png", 100, 60, drain)
    for number, (colour, steps) in enumerate(((PURPLE, 7), (ORANGE, 5), (GREEN, 2), (GREEN, 5)), start=1):
        save("pb_form%d.png" % number, 60, 100, candle(colour, steps, False))
        save("pb_candle%d.png" % number, 60, 100, candle(colour, steps, True))
    save("pb_plaque.png", 160, 50, plaque, alpha=False)


if __name__ == "__main__":
    main()
