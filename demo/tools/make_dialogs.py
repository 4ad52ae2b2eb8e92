#!/usr/bin/env python3
"""Writes the pictures of the demo's dialogs (demo/Game/dialogs.kelmmap): the
in-game menu's panel and buttons, the help panel and its page buttons, the
question's panel, and "_whiteTex.png", the white field a dialog stretches over
the screen and tints for its "Screen Background". Opaque fields with a frame
(the white field is plain); the names avoid "button_down.png", which a button
takes as "no down picture". Needs only the standard library; run it again after
changing a colour or a size.
"""
import os

from pngfile import RGB, encode_png

# name: (width, height, frame width, field RGB, frame RGB)
PICTURES = {
    "menu_panel.png": (360, 440, 6, (22, 30, 62), (200, 170, 90)),
    "help_panel.png": (640, 500, 6, (22, 30, 62), (200, 170, 90)),
    "question_panel.png": (440, 250, 6, (22, 30, 62), (200, 170, 90)),
    "menu_button_up.png": (240, 48, 3, (48, 70, 132), (220, 200, 140)),
    "menu_button_over.png": (240, 48, 3, (80, 112, 192), (255, 240, 180)),
    "menu_button_down.png": (240, 48, 3, (150, 62, 40), (255, 240, 180)),
    "page_button_up.png": (120, 44, 3, (48, 70, 132), (220, 200, 140)),
    "page_button_over.png": (120, 44, 3, (80, 112, 192), (255, 240, 180)),
    "page_button_down.png": (120, 44, 3, (150, 62, 40), (255, 240, 180)),
    "_whiteTex.png": (8, 8, 0, (255, 255, 255), (255, 255, 255)),
}


def png(width, height, frame, field, edge_colour):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            edge = x < frame or y < frame or x >= width - frame or y >= height - frame
            rows.extend(edge_colour if edge else field)
    return encode_png(width, height, RGB, rows)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, picture in PICTURES.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(*picture))


if __name__ == "__main__":
    main()
