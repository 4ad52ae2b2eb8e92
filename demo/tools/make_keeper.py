#!/usr/bin/env python3
"""Writes the pictures of the gate's keeper and his chat: the keeper who
stands by the gate (demo/Game/keeper.png, 80 x 160: a coat, a head with a
cap and a lantern in his hand) and the panel the chat is shown on
(chat_panel.png, 1024 x 200: a dark band with a light rim). Flat shapes,
every pixel fully opaque or fully clear, but for the panel's band, which is
three quarters opaque. Needs only the standard library.
"""
import os

from pngfile import rgba_png as png


CLEAR = (0, 0, 0, 0)
COAT = (36, 52, 90, 255)
COAT_DARK = (24, 34, 60, 255)
SKIN = (226, 180, 140, 255)
CAP = (20, 24, 36, 255)
BEARD = (200, 200, 206, 255)
BOOT = (30, 22, 18, 255)
BRASS = (196, 150, 52, 255)
GLOW = (255, 226, 120, 255)
BAND = (16, 20, 34, 192)
RIM = (200, 180, 120, 255)


def keeper(x, y):
    cx = 40
    # The cap: a crown and a peak.
    if 8 <= y < 20 and abs(x - cx) <= 13:
        return CAP
    if 18 <= y < 22 and cx - 17 <= x <= cx + 6:
        return CAP
    # The face and the beard below it.
    if (x - cx) ** 2 + (y - 30) ** 2 <= 12 ** 2:
        return BEARD if y >= 33 else SKIN
    # The coat widens from the shoulders to the hem.
    if 42 <= y < 140:
        half = 16 + (y - 42) * 10 // 98
        if abs(x - cx) <= half:
            return COAT_DARK if abs(x - cx) <= 1 else COAT
    # The boots.
    if 140 <= y < 156 and (cx - 15 <= x <= cx - 3 or cx + 3 <= x <= cx + 15):
        return BOOT
    # The lantern in his right hand, on a short brass handle.
    if 86 <= y < 92 and 60 <= x <= 72:
        return BRASS
    if 92 <= y < 112 and 60 <= x <= 72:
        return GLOW if 62 <= x <= 70 and 95 <= y < 109 else BRASS
    return CLEAR


def panel(x, y):
    if y < 3 or y >= 197:
        return RIM
    return BAND


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    with open(os.path.join(out, "keeper.png"), "wb") as f:
        f.write(png(80, 160, keeper))
    with open(os.path.join(out, "chat_panel.png"), "wb") as f:
        f.write(png(1024, 200, panel))


if __name__ == "__main__":
    main()
