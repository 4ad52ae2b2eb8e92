#!/usr/bin/env python3
"""Writes the pictures of the puzzle gallery (demo/Game/gallery*.png): the
gallery's background, a long room of plain plaster with a row of five empty
arched alcoves where puzzles hang their doors, a moulding and a tiled floor
(1024 x 768, opaque); the small brass plaque on the wall (gallery_plaque.png,
120 x 90, opaque); its close-up (gallery_plaque_face.png, 600 x 400, opaque),
a framed board with a dark smudge of smoke; and the plate of the smoke
puzzle (gallery_plate.png, 100 x 40, opaque), a polished brass bar. Needs
only the standard library; run it again after changing a colour.
"""
import os

from pngfile import png

WIDTH, HEIGHT = 1024, 768
# The alcoves: centres along the wall, each 120 wide and 200 high with its
# top arch; their doors stand at (x - 60, 330), 120 x 200.
ALCOVES = [132, 322, 512, 702, 892]
ALCOVE_TOP, ALCOVE_HEIGHT, ALCOVE_HALF = 330, 200, 60


def in_alcove(x, y):
    for centre in ALCOVES:
        if abs(x - centre) < ALCOVE_HALF and ALCOVE_TOP <= y < ALCOVE_TOP + ALCOVE_HEIGHT:
            return True
        if (x - centre) ** 2 + (y - ALCOVE_TOP) ** 2 < ALCOVE_HALF ** 2 and y < ALCOVE_TOP:
            return True
    return False


def gallery(x, y):
    if y >= 560:
        # Floor tiles, 64 x 32.
        return (150, 120, 90) if ((x // 64) + (y // 32)) % 2 else (135, 108, 80)
    if 540 <= y < 560:
        return (92, 70, 52)  # skirting
    if 60 <= y < 76:
        return (200, 186, 160)  # moulding
    if in_alcove(x, y):
        return (96, 84, 74)
    return (178, 160, 132) if y >= 76 else (162, 146, 120)


def plaque(x, y):
    # A brass plate with a darker rim and two rivets.
    if x < 6 or y < 6 or x >= 114 or y >= 84:
        return (120, 90, 30)
    if (x - 16) ** 2 + (y - 45) ** 2 < 25 or (x - 104) ** 2 + (y - 45) ** 2 < 25:
        return (90, 66, 20)
    return (205, 165, 70) if (x + y) % 40 < 30 else (190, 150, 60)


def plaque_face(x, y):
    # A wooden frame round a pale board with a soft grey smudge of smoke.
    if x < 20 or y < 20 or x >= 580 or y >= 380:
        return (110, 74, 40) if (x + y) % 24 < 12 else (100, 66, 36)
    d = ((x - 300) / 180.0) ** 2 + ((y - 170) / 90.0) ** 2
    if d < 1.0:
        shade = int(60 * (1.0 - d))
        return (232 - shade, 226 - shade, 214 - shade)
    return (232, 226, 214)


def plate(x, y):
    if x < 3 or y < 3 or x >= 97 or y >= 37:
        return (110, 80, 25)
    return (230, 190, 90) if y < 20 else (205, 165, 70)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, width, height, pixel in [("gallery.png", WIDTH, HEIGHT, gallery),
                                       ("gallery_plaque.png", 120, 90, plaque),
                                       ("gallery_plaque_face.png", 600, 400, plaque_face),
                                       ("gallery_plate.png", 100, 40, plate)]:
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
