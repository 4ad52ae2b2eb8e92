"""Draws the place wing's pictures: the wall, the dial's track board, the
token in its four states (plain, correct, near, wrong), the check lever, the
meter's scale, pointer, goal card, sliders and arrows, the plaque, the bowl
with its three floating charms (clouded and clear) and its glint, and the
junk drawer with its junk and coin. Run from the repository root: python3 demo/tools/make_place_wing.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import png, rgba_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)


def wall(x, y):
    # Teal plaster over an oak floor.
    if y >= 600:
        shade = 12 if (x // 128) % 2 else 0
        return (96 + shade, 66 + shade, 40 + shade)
    grain = int(5 * math.sin(x * 0.04) * math.cos(y * 0.05))
    return (52 + grain, 96 + grain, 98 + grain)


def board(x, y):
    # A dark board with three brass grooves (y 60, 160, 260 of 320) and notches.
    for groove in (60, 160, 260):
        if abs(y - groove) <= 4 and 40 <= x <= 560:
            return (196, 160, 80)
        if abs(y - groove) <= 14 and any(abs(x - n) <= 4 for n in (60, 300, 540)):
            return (230, 200, 120)
    if x < 6 or y < 6 or x >= 594 or y >= 314:
        return (150, 110, 60)
    return (48, 34, 30)


def token(colour):
    def pixel(x, y):
        d = math.hypot(x - 24.5, y - 24.5)
        if d > 23:
            return CLEAR
        if d > 19:
            return (30, 24, 20, 255)
        light = int(30 * (1 - d / 19))
        return (min(255, colour[0] + light), min(255, colour[1] + light), min(255, colour[2] + light), 255)
    return pixel


def lever(x, y):
    # A red knob on a grey stem.
    if math.hypot(x - 40, y - 22) <= 18:
        return (200, 40, 36)
    if 34 <= x <= 46 and 22 <= y <= 78:
        return (140, 140, 150)
    return (60, 60, 64) if y >= 70 else (40, 70, 72)


def plaque(x, y):
    """The plaque that starts a puzzle: a brass frame round a dark field with
    a pale arrow pointing right, "play", the sign every wing's plaque shows."""
    if x < 4 or y < 4 or x >= 156 or y >= 46:
        return (178, 140, 64)
    if 70 <= x <= 92 and abs(y - 24.5) < (92 - x) * 0.6:
        return (240, 220, 150)
    return (70, 52, 40)


def scale(x, y):
    # Marks every 40 pixels from x 80 (steps 0 .. 16); step 4 blue, step 6 red.
    k, offset = divmod(x - 80, 40)
    if 0 <= k <= 16 and (offset <= 3 or offset >= 37):
        step = k if offset <= 3 else k + 1
        if step == 6:
            return (200, 40, 36)
        if step == 4:
            return (40, 80, 200)
        tall = 10 if step % 2 else 30
        return (230, 220, 190) if y >= 60 - tall - 10 and y < 50 else (34, 30, 28)
    return (34, 30, 28)


def pointer(x, y):
    # A gold triangle pointing down.
    return (220, 180, 60, 255) if abs(x - 15) <= (30 - y) // 2 and y < 30 else CLEAR


def goal(x, y):
    # The order to set: red first, then blue, with an arrow between.
    if math.hypot(x - 40, y - 30) <= 16:
        return (200, 40, 36)
    if math.hypot(x - 120, y - 30) <= 16:
        return (40, 80, 200)
    if 62 <= x <= 96 and abs(y - 30) <= 2 or (88 <= x <= 96 and abs(y - 30) <= 96 - x):
        return (230, 220, 190)
    return (70, 52, 40)


def knob(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    return (170, 150, 120, 255) if d <= 18 else CLEAR


def arrow(left):
    def pixel(x, y):
        u = x if left else 47 - x
        if abs(y - 24) <= u // 2 and 8 <= u <= 40:
            return (230, 220, 190, 255)
        return (60, 70, 80, 255) if 2 <= x < 46 and 2 <= y < 46 else CLEAR
    return pixel


def bowl(x, y):
    # A round stone basin of still water, 300 across.
    d = math.hypot(x - 149.5, y - 149.5)
    if d > 149:
        return CLEAR
    if d > 136:
        return (120, 112, 104, 255)
    ripple = int(8 * math.sin(d * 0.18))
    return (30 + ripple, 70 + ripple, 96 + ripple, 255)


CHARMS = {"sun": (230, 180, 40), "leaf": (70, 170, 70), "rose": (200, 60, 80)}


def charm(colour, clear):
    # A disk with a white ring; clouded: greyed and dim.
    def pixel(x, y):
        d = math.hypot(x - 29.5, y - 29.5)
        if d > 29:
            return CLEAR
        if clear:
            if d > 25:
                return (250, 248, 240, 255)
            light = int(40 * (1 - d / 25))
            return (min(255, colour[0] + light), min(255, colour[1] + light), min(255, colour[2] + light), 255)
        grey = (colour[0] + colour[1] + colour[2]) // 6 + 50
        return (grey, grey, grey + 20, 200)
    return pixel


def glint(x, y):
    # A four-pointed gold star.
    u, v = abs(x - 15.5), abs(y - 15.5)
    return (255, 230, 120, 255) if u * v <= 6 and u + v <= 15 else CLEAR


def drawer(x, y):
    # An open wooden drawer seen from above; its left tray is darker.
    if x < 10 or y < 10 or x >= 210 or y >= 240:
        return (120, 78, 44)
    if 110 <= x < 120:
        return (120, 78, 44)
    if x < 110:
        return (60, 40, 28)
    return (84, 58, 38)


JUNK = {
    "spool": (150, 120, 200),
    "button": (90, 140, 200),
    "paper": (225, 220, 200),
    "cork": (190, 150, 100),
    "thimble": (170, 170, 180),
    "rag": (160, 80, 70),
}


def junk(colour, index):
    # Rounded squares and disks in the junk's colour, with a darker rim.
    def pixel(x, y):
        if index % 2:
            inside = math.hypot(x - 29.5, y - 29.5) <= 29
            rim = math.hypot(x - 29.5, y - 29.5) > 25
        else:
            inside = 2 <= x <= 57 and 2 <= y <= 57
            rim = not (6 <= x <= 53 and 6 <= y <= 53)
        if not inside:
            return CLEAR
        if rim:
            return (colour[0] // 2, colour[1] // 2, colour[2] // 2, 255)
        return colour + (255,)
    return pixel


def coin(x, y):
    d = math.hypot(x - 19.5, y - 19.5)
    if d > 19:
        return CLEAR
    if d > 16:
        return (170, 120, 30, 255)
    return (240, 200, 70, 255) if abs(x - 19.5) > 3 or abs(y - 19.5) > 9 else (200, 150, 40, 255)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    write("pl_wall.png", png(1024, 768, wall))
    write("pl_board.png", png(600, 320, board))
    for state, colour in (("default", (150, 150, 160)), ("correct", (60, 170, 70)), ("near", (210, 170, 40)),
                          ("wrong", (190, 50, 40))):
        write("pl_token_%s.png" % state, rgba_png(50, 50, token(colour)))
    write("pl_lever.png", png(80, 80, lever))
    write("pl_plaque.png", png(160, 50, plaque))
    write("pl_scale.png", png(800, 60, scale))
    write("pl_pointer.png", rgba_png(30, 30, pointer))
    write("pl_goal.png", png(160, 60, goal))
    write("pl_knob.png", rgba_png(40, 40, knob))
    write("pl_arrow_left.png", rgba_png(48, 48, arrow(True)))
    write("pl_arrow_right.png", rgba_png(48, 48, arrow(False)))
    write("pl_bowl.png", rgba_png(300, 300, bowl))
    for name, colour in CHARMS.items():
        write("pl_charm_%s_clouded.png" % name, rgba_png(60, 60, charm(colour, False)))
        write("pl_charm_%s_clear.png" % name, rgba_png(60, 60, charm(colour, True)))
    write("pl_glint.png", rgba_png(32, 32, glint))
    write("pl_drawer.png", png(220, 250, drawer))
    for index, (name, colour) in enumerate(JUNK.items()):
        write("pl_junk_%s.png" % name, rgba_png(60, 60, junk(colour, index)))
    write("pl_coin.png", rgba_png(40, 40, coin))


if __name__ == "__main__":
    main()
