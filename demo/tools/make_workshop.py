"""Draws the workshop's pictures: the plank wall with its bench, the gallery's
door into it (a small door with a saw on it), the totem's picture strip (four
carved faces stacked) and its board, the lock's brass plate, its slots and
knob, the two plaques. Run from the repository root:
python3 demo/tools/make_workshop.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import RGB, RGBA, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
BAND = 80  # one face of the totem strip


def wall(x, y):
    # Warm vertical planks with dark seams, a workbench top near the floor.
    if y >= 640:
        grain = int(6 * math.sin(x * 0.05 + y * 0.4))
        return (96 + grain, 62 + grain, 34 + grain)
    if 620 <= y < 640:
        return (70, 44, 22)
    seam = x % 64 < 3
    grain = int(8 * math.sin(y * 0.07 + (x // 64) * 1.7) + 5 * math.sin(x * 0.3))
    if seam:
        return (84, 56, 32)
    return (150 + grain, 112 + grain, 70 + grain)


GALLERY_WALL = (178, 160, 132, 255)


def door(x, y):
    # A small arched door of planks with a saw blade drawn across it, on the
    # gallery's wall colour (a button draws its picture without blending).
    w, h = 96, 120
    u = x - w / 2
    if y < 40 and u * u + (y - 40) ** 2 > 48 * 48:
        return GALLERY_WALL
    rim = x < 4 or x >= w - 4 or y >= h - 4 or (y < 40 and u * u + (y - 40) ** 2 > 44 * 44)
    if rim:
        return (60, 36, 18, 255)
    # the saw: a grey blade from the lower left to the upper right, teeth below
    v = (x - 18) * 0.5 + (y - 92)
    along = (x - 18) * 0.9 - (y - 92) * 0.45
    if 0 < along < 60 and -6 < v < 2:
        return (200, 204, 210, 255)
    if 0 < along < 60 and 2 <= v < 5 and int(along) % 6 < 3:
        return (150, 154, 160, 255)
    if 60 <= along < 76 and -7 < v < 4:
        return (150, 70, 30, 255)  # the handle
    shade = 14 if (x // 16) % 2 else 0
    return (128 + shade, 84 + shade, 44 + shade, 255)


def face(kind, u, v):
    """The colour of one carved face at (u, v) from its centre, or None."""
    r = math.hypot(u, v)
    if kind == 0:  # a sun: a yellow disc with rays
        if r < 18:
            return (246, 200, 48)
        if r < 30 and int((math.atan2(v, u) + math.pi) / (math.pi / 6)) % 2 == 0:
            return (236, 150, 40)
    elif kind == 1:  # a moon: a white crescent
        if r < 24 and math.hypot(u - 10, v - 6) > 20:
            return (236, 236, 228)
    elif kind == 2:  # a leaf: a green almond with a vein
        if (u / 28) ** 2 + (v / 14) ** 2 < 1:
            return (40, 110, 40) if abs(v) < 2 else (80, 170, 70)
    else:  # a fish: a blue body and a tail
        if (u / 22) ** 2 + (v / 12) ** 2 < 1:
            return (60, 110, 200)
        if 18 < u < 32 and abs(v) < (u - 16) * 0.8:
            return (40, 80, 160)
    return None


def totem(x, y):
    # Four faces stacked, each on its own painted band, with carved edges.
    kind = y // BAND
    v = y % BAND
    backs = [(170, 60, 40), (40, 60, 120), (120, 80, 40), (40, 120, 120)]
    if v < 3 or v >= BAND - 3:
        return (50, 30, 16)
    if x < 3 or x >= 77:
        return (90, 56, 28)
    colour = face(kind, x - 40, v - 40)
    return colour if colour else backs[kind]


def totem_board(x, y):
    # The dark frame behind the strips; a light bar on each side marks the
    # third band of the solved strips (the strips stand 40 pixels down).
    w, h = 400, 400
    if min(x, y, w - 1 - x, h - 1 - y) < 6:
        return (60, 36, 18)
    if 200 <= y < 280 and (x < 18 or x >= w - 18):
        return (236, 210, 120)
    return (40, 28, 20)


def plate(x, y):
    # The lock's brass plate with rivets at the corners.
    w, h = 380, 400
    if min(x, y, w - 1 - x, h - 1 - y) < 5:
        return (110, 80, 30)
    for cx, cy in ((16, 16), (w - 17, 16), (16, h - 17), (w - 17, h - 17)):
        if math.hypot(x - cx, y - cy) < 5:
            return (90, 64, 24)
    shine = int(10 * math.sin(x * 0.02 + y * 0.015))
    return (190 + shine, 150 + shine, 70 + shine)


def slot(x, y):
    # A slot cut into the plate, with a notch at the place the knob wants.
    if x < 2 or x >= 14:
        return (120, 90, 36, 255)
    return (30, 22, 14, 255)


def knob(x, y):
    # A round steel knob with a grip line.
    u, v = x - 27.5, y - 19.5
    if (u / 28) ** 2 + (v / 20) ** 2 > 1:
        return CLEAR
    if abs(v) < 2:
        return (80, 84, 96, 255)
    light = int(40 * (1 - (u + v + 40) / 80))
    return (160 + light, 166 + light, 180 + light, 255)


def notch(x, y):
    # A green mark beside a slot: where its knob belongs.
    return (60, 190, 80, 255) if 2 <= y < 10 else CLEAR


def plaque(glyph):
    # A wooden plaque with the totem's faces or a knob drawn on it.
    def pixel(x, y):
        if x < 3 or y < 3 or x >= 157 or y >= 47:
            return (70, 44, 22)
        u, v = x - 80, y - 25
        if glyph == "totem":
            for i, cx in enumerate((-45, -15, 15, 45)):
                colour = face(i, (u - cx) * 2.2, v * 2.2)
                if colour:
                    return colour
        elif (u / 14) ** 2 + (v / 10) ** 2 < 1:
            return (190, 196, 210)
        elif abs(u) < 2:
            return (30, 22, 14)
        return (170, 124, 70)
    return pixel


def save(name, width, height, pixel, alpha=True):
    write_png(os.path.join(OUT, name), width, height, pixel, RGBA if alpha else RGB)


def main():
    save("ws_wall.png", 1024, 768, wall, alpha=False)
    save("ws_door.png", 96, 120, door)
    save("ws_totem.png", 80, 4 * BAND, totem, alpha=False)
    save("ws_totem_board.png", 400, 400, totem_board, alpha=False)
    save("ws_plate.png", 380, 400, plate, alpha=False)
    save("ws_slot.png", 16, 280, slot)
    save("ws_knob.png", 56, 40, knob)
    save("ws_notch.png", 40, 12, notch)
    save("ws_plaque_totem.png", 160, 50, plaque("totem"), alpha=False)
    save("ws_plaque_lock.png", 160, 50, plaque("lock"), alpha=False)


if __name__ == "__main__":
    main()
