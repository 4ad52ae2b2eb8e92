"""Draws the gear wing's invitation card: the cream card with its gilt border
and wax seal, the four pins (a peg ringed in the colour of the gear it
wants: gold, copper, steel, silver), the recessed slots the gears wait in,
the two large and two small gears, the card's small picture on the wall,
its close button and its lamp. Run from the repository root:
python3 demo/tools/make_invitation_card.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "Game")
CLEAR = (0, 0, 0, 0)
GILT = (206, 164, 72)
INK = (92, 52, 60)
TONES = {
    "gold": (232, 186, 60),
    "copper": (196, 108, 62),
    "steel": (120, 138, 156),
    "silver": (204, 208, 214),
}
CARD_W, CARD_H = 640, 460
# The pins in card coordinates (the card lies at 192, 100 on the wall).
PINS = [(215, 230), (290, 230), (355, 230), (430, 230)]


def shade(colour, amount):
    return tuple(max(0, min(255, int(c * amount))) for c in colour)


def card(x, y):
    # Cream paper with a faint weave, a double gilt border, violet corner
    # flourishes and an engraved line through the pins.
    if x < 4 or y < 4 or x >= CARD_W - 4 or y >= CARD_H - 4:
        return GILT + (255,)
    if 14 <= x < CARD_W - 14 and 14 <= y < CARD_H - 14 and (x in (14, 15, CARD_W - 16, CARD_W - 15) or
                                                          y in (14, 15, CARD_H - 16, CARD_H - 15)):
        return GILT + (255,)
    for cx, cy in ((40, 40), (CARD_W - 40, 40), (40, CARD_H - 40), (CARD_W - 40, CARD_H - 40)):
        r = math.hypot(x - cx, y - cy)
        if abs(r - 14) < 1.5 or abs(r - 6) < 1.2:
            return INK + (255,)
    # The wax seal at the top.
    r = math.hypot(x - CARD_W / 2, y - 70)
    if r < 30:
        wobble = 2 * math.sin(math.atan2(y - 70, x - CARD_W / 2) * 9)
        if r < 28 + wobble:
            ring = abs(r - 18) < 2
            return (150, 30, 40, 255) if not ring else (110, 20, 30, 255)
    if abs(y - 230) < 2 and PINS[0][0] <= x <= PINS[-1][0]:
        return (180, 160, 130, 255)
    weave = 6 if (x // 3 + y // 3) % 2 else 0
    return (244 - weave, 232 - weave, 206 - weave, 255)


def gear(size, tone, teeth):
    outer = size / 2.0 - 1
    root = outer - max(4, size * 0.12)
    hub = max(4, size * 0.12)

    def pixel(x, y):
        dx, dy = x + 0.5 - size / 2.0, y + 0.5 - size / 2.0
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        tooth = (math.cos(a * teeth) > 0.1)
        edge = outer if tooth else root
        if r > edge or r < hub:
            return CLEAR
        if r < hub + 2:
            return shade(tone, 0.55) + (255,)
        # Spokes cut into the web.
        web = root - max(3, size * 0.08)
        if hub + 3 < r < web and math.cos(a * 5) < -0.6:
            return CLEAR
        light = 0.8 + 0.25 * math.cos(a - 2.3)
        if r > root - 2 and not tooth:
            light *= 0.75
        return shade(tone, light) + (255,)

    return pixel


def pin(tone):
    def pixel(x, y):
        r = math.hypot(x + 0.5 - 40, y + 0.5 - 40)
        if r < 6:
            return (60, 44, 30, 255)
        if r < 12:
            return shade(tone, 0.9 + 0.1 * math.cos(x * 0.3)) + (255,)
        if r < 15:
            return shade(tone, 0.5) + (200,)
        return CLEAR

    return pixel


def slot(x, y):
    r = math.hypot(x + 0.5 - 60, y + 0.5 - 60)
    if r > 58:
        return CLEAR
    if r > 54:
        return GILT + (255,)
    return (214, 198, 168, 255) if r > 50 else (200, 184, 152, 255)


def icon(x, y):
    # The card in small, tilted shadow below, a gear on it.
    if x < 2 or y < 2 or x >= 88 or y >= 58:
        return GILT + (255,)
    r = math.hypot(x - 45, y - 30)
    a = math.atan2(y - 30, x - 45)
    if r < 16 + (3 if math.cos(a * 8) > 0 else 0) and r > 5:
        return TONES["gold"] + (255,)
    return (244, 232, 206, 255)


def close(x, y):
    r = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
    if r > 22:
        return CLEAR
    u, v = x - 24, y - 24
    if r < 18 and (abs(u - v) < 3 or abs(u + v) < 3) and r < 13:
        return (250, 240, 220, 255)
    return INK + (255,) if r < 20 else GILT + (255,)


def main():
    pictures = [("gw_inv_card.png", CARD_W, CARD_H, card), ("gw_inv_slot.png", 120, 120, slot),
                ("gw_inv_icon.png", 90, 60, icon), ("gw_inv_close.png", 48, 48, close)]
    for name, tone in TONES.items():
        pictures.append(("gw_inv_pin_%s.png" % name, 80, 80, pin(tone)))
    pictures += [("gw_inv_gear_gold.png", 100, 100, gear(100, TONES["gold"], 14)),
                 ("gw_inv_gear_silver.png", 100, 100, gear(100, TONES["silver"], 14)),
                 ("gw_inv_gear_copper.png", 50, 50, gear(50, TONES["copper"], 8)),
                 ("gw_inv_gear_steel.png", 50, 50, gear(50, TONES["steel"], 8))]
    for name, width, height, pixel in pictures:
        write_png(os.path.join(OUT, name), width, height, pixel)


if __name__ == "__main__":
    main()
