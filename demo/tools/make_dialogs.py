#!/usr/bin/env python3
"""Writes the pictures of the demo's dialogs (demo/Game/dialogs.kelmmap): the
in-game menu's panel and buttons, the help panel and its page buttons, the
question's panel, the looks of the options' toggles (toggle_*.png: a box at
the left that is empty while the option is off and holds a check mark while it
is on, so that the state shows by the mark and not by colour alone), and
"_whiteTex.png", the white field a dialog stretches over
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


# The toggles: name: (field RGB, frame RGB, checked), in two widths; the box
# 22 pixels square 9 in from the left.
TOGGLES = {
    "toggle_up.png": ((48, 70, 132), (220, 200, 140), False),
    "toggle_over.png": ((80, 112, 192), (255, 240, 180), False),
    "toggle_down.png": ((150, 62, 40), (255, 240, 180), True),
}
# Captions longer than six letters ("Full screen", "Advanced") need a wider button.
TOGGLE_WIDTHS = {"toggle_": 140, "toggle_wide_": 186}
TOGGLE_HEIGHT, TOGGLE_FRAME = 40, 3
BOX_LEFT, BOX_TOP, BOX = 9, 9, 22
BOX_EDGE = 2
CHECK = [(4.0, 11.0), (9.0, 17.0), (18.0, 4.0)]  # the mark's strokes, box coordinates
CHECK_HALF_WIDTH = 1.9


def near_stroke(x, y):
    """Whether the pixel centre lies within the mark's half width of one of its
    two strokes."""
    px, py = x + 0.5, y + 0.5
    for (ax, ay), (bx, by) in zip(CHECK, CHECK[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        if (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= CHECK_HALF_WIDTH ** 2:
            return True
    return False


def toggle_png(width, field, edge_colour, checked):
    rows = bytearray()
    for y in range(TOGGLE_HEIGHT):
        rows.append(0)
        for x in range(width):
            u, v = x - BOX_LEFT, y - BOX_TOP
            edge = (x < TOGGLE_FRAME or y < TOGGLE_FRAME or x >= width - TOGGLE_FRAME or
                    y >= TOGGLE_HEIGHT - TOGGLE_FRAME)
            if edge:
                rows.extend(edge_colour)
            elif 0 <= u < BOX and 0 <= v < BOX:
                rim = u < BOX_EDGE or v < BOX_EDGE or u >= BOX - BOX_EDGE or v >= BOX - BOX_EDGE
                if rim:
                    rows.extend(edge_colour)
                elif checked and near_stroke(u, v):
                    rows.extend((255, 255, 255))
                else:
                    rows.extend((14, 18, 36))
            else:
                rows.extend(field)
    return encode_png(width, TOGGLE_HEIGHT, RGB, rows)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    for name, picture in PICTURES.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(png(*picture))
    for prefix, width in TOGGLE_WIDTHS.items():
        for name, picture in TOGGLES.items():
            with open(os.path.join(game, name.replace("toggle_", prefix)), "wb") as out:
                out.write(toggle_png(width, *picture))


if __name__ == "__main__":
    main()
