#!/usr/bin/env python3
"""Writes the painted pictures of the title, the main menu and the end
(demo/Game/): intro.png (the title screen: the lighthouse at night under
stars), menu.png (the main menu: the lighthouse at dusk, the sea below, a
stone ledge with a wooden board for the menu's buttons), ending.png (the end:
sunrise over a calm sea, the lamp lit again and shining, its tower low enough
that the end's captions pass above it), the title screen's menu
button (menu_open_*.png, 120 x 48: three bars, the usual sign of a menu) and
the brass key that opens the tower's chest (chest_key.png, 48 x 48, with
transparency). Everything is drawn from gradients, soft shading and a
seeded noise for the stone, the wood and the water, so every run writes the
same bytes. Needs only the standard library; run it again after changing one.
"""
import math
import os

from pngfile import encode_png

WIDTH, HEIGHT = 1024, 768
BUTTON_WIDTH, BUTTON_HEIGHT, FRAME = 120, 48, 4


def png(width, height, pixel, alpha=False):
    """An 8-bit picture; pixel(x, y) gives (r, g, b) or (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    return encode_png(width, height, 6 if alpha else 2, rows)


def hash_noise(x, y, seed):
    """A value in [0, 1) from the integer lattice point (x, y)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def smooth_noise(x, y, scale, seed):
    """Value noise: the lattice values around (x / scale, y / scale), blended."""
    fx, fy = x / scale, y / scale
    ix, iy = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    a = hash_noise(ix, iy, seed)
    b = hash_noise(ix + 1, iy, seed)
    c = hash_noise(ix, iy + 1, seed)
    d = hash_noise(ix + 1, iy + 1, seed)
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty


def mix(a, b, t):
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def shade(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


def gradient(stops, t):
    """The colour at t in [0, 1] along (position, colour) stops."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0)
    return stops[-1][1]


def lighthouse(x, y, left, base, height, lit):
    """The tower (a tapering white body with red bands, shaded round), its lamp
    room and cap; None outside it."""
    top = base - height
    if y < top - 46 or y >= base:
        return None
    centre = left + 40
    if top - 46 <= y < top - 36:  # the cap
        if abs(x - centre) <= (y - (top - 46)) * 3:
            return (40, 40, 48)
        return None
    if top - 36 <= y < top:  # the lamp room
        if abs(x - centre) <= 26:
            glow = 1.0 - abs(x - centre) / 30.0
            return mix((90, 80, 60), (255, 236, 150), glow) if lit else mix((70, 74, 86), (150, 160, 170), glow)
        return None
    t = (y - top) / height
    half = 22 + 18 * t
    dx = x - centre
    if abs(dx) > half:
        return None
    roundness = 0.62 + 0.38 * math.cos(dx / half * math.pi / 2)
    band = int(t * 6) % 2 == 1
    body = (196, 58, 50) if band else (236, 232, 220)
    return shade(body, roundness)


def night_sky(x, y, horizon):
    sky = gradient([(0.0, (6, 10, 30)), (0.7, (18, 32, 72)), (1.0, (44, 60, 104))], y / horizon)
    if hash_noise(x, y, 7) > 0.9985:  # stars
        return mix(sky, (250, 250, 235), 0.6 + 0.4 * hash_noise(x, y, 8))
    return sky


def sea(x, y, horizon, deep, light, seed):
    depth = (y - horizon) / (HEIGHT - horizon)
    base = mix(light, deep, depth)
    ripple = smooth_noise(x, y * 4, 24 + 40 * depth, seed)
    return shade(base, 0.85 + 0.3 * ripple)


def rock(x, y, seed):
    grain = smooth_noise(x, y, 18, seed) * 0.6 + smooth_noise(x, y, 5, seed + 1) * 0.4
    return shade((70, 66, 62), 0.65 + 0.6 * grain)


def lighthouse_on_rock(x, y, left, base, height, lit, rock_left, rock_right, rock_top, seed):
    """The lighthouse standing on its rock (a block with a low ridge), or None."""
    tower = lighthouse(x, y, left, base, height, lit)
    if tower:
        return tower
    middle = left + 40
    if rock_left <= x < rock_right and y >= rock_top - max(0, 30 - abs(x - middle) // 5):
        return rock(x, y, seed)
    return None


def sun_path(colour, x, y, horizon, centre, width, spread, cell, seed, threshold, light, strength):
    """Glints of the low sun on the water: a band widening toward the viewer."""
    if abs(x - centre) < width + (y - horizon) * spread and hash_noise(x // cell, y // 2, seed) > threshold:
        return mix(colour, light, strength)
    return colour


def intro(x, y):
    horizon = 560
    tower = lighthouse(x, y, 780, 600, 300, True)
    if tower:
        return tower
    if 700 <= x < 960 and y >= 580 - max(0, 40 - abs(x - 830) // 4):
        return rock(x, y, 11)
    if y < horizon:
        colour = night_sky(x, y, horizon)
        # The beam sweeps left from the lamp room, fading with distance.
        lamp_x, lamp_y = 820, 282
        if x < lamp_x:
            spread = (lamp_x - x) * 0.12 + 4
            off = abs(y - lamp_y - (lamp_x - x) * 0.05)
            if off < spread:
                strength = (1 - off / spread) * max(0.0, 1 - (lamp_x - x) / 900) * 0.55
                colour = mix(colour, (255, 240, 180), strength)
        return colour
    return sea(x, y, horizon, (4, 16, 34), (26, 48, 84), 3)


def menu(x, y):
    horizon = 470
    # The stone ledge along the left with the wooden board the buttons sit on.
    if 292 <= x < 732 and 200 <= y < 700:
        inner = 306 <= x < 718 and 214 <= y < 686
        if inner:
            plank = (y - 214) // 68
            grain = smooth_noise(x, y * 8 + plank * 500, 40, 21)
            wood = shade((122, 80, 44), 0.75 + 0.4 * grain)
            if (y - 214) % 68 < 2:
                wood = shade(wood, 0.6)
            return wood
        return shade((94, 62, 34), 0.7 + 0.3 * smooth_noise(x, y, 6, 22))
    standing = lighthouse_on_rock(x, y, 850, 480, 250, True, 780, 1000, 460, 12)
    if standing:
        return standing
    if y < horizon:
        t = y / horizon
        sky = gradient([(0.0, (34, 40, 96)), (0.55, (120, 76, 120)), (0.85, (230, 130, 90)),
                        (1.0, (250, 190, 120))], t)
        cloud = smooth_noise(x, y * 3, 90, 31)
        if cloud > 0.62:
            sky = mix(sky, (250, 200, 170), (cloud - 0.62) * 1.5)
        return sky
    colour = sea(x, y, horizon, (20, 30, 62), (150, 100, 110), 4)
    return sun_path(colour, x, y, horizon, 520, 40, 0.4, 6, 5, 0.55, (250, 190, 120), 0.45)


# The end's lighthouse: its left edge, base and height; its lamp room's middle
# (36 high, right under the cap) is where the light shines from. The cap's top
# (base - height - 46 = 204) stays below the end's story line (y 124 to 156).
END_TOWER_LEFT, END_TOWER_BASE, END_TOWER_HEIGHT = 120, 470, 220
END_LAMP_X, END_LAMP_Y = END_TOWER_LEFT + 40, END_TOWER_BASE - END_TOWER_HEIGHT - 18


def ending(x, y):
    horizon = 430
    standing = lighthouse_on_rock(x, y, END_TOWER_LEFT, END_TOWER_BASE, END_TOWER_HEIGHT, True, 40, 300, 450, 13)
    if standing:
        return standing
    if y < horizon:
        t = y / horizon
        sky = gradient([(0.0, (110, 160, 220)), (0.6, (200, 210, 220)), (0.9, (250, 210, 150)),
                        (1.0, (255, 230, 170))], t)
        sun = math.hypot(x - 640, y - horizon) / 90.0
        if sun < 1:
            return mix((255, 250, 220), sky, sun * sun)
        sky = mix(sky, (255, 240, 200), max(0.0, 1 - sun / 5) * 0.5)
        # The lamp shines again: a warm halo round the lamp room and a beam
        # reaching left over the sea, both fading with distance.
        glow = math.hypot(x - END_LAMP_X, y - END_LAMP_Y)
        if glow < 70:
            sky = mix(sky, (255, 226, 120), (1 - glow / 70) * 0.8)
        if x < END_LAMP_X:
            reach = END_LAMP_X - x
            off = abs(y - END_LAMP_Y - reach * 0.08)
            spread = 6 + reach * 0.16
            if off < spread:
                sky = mix(sky, (255, 220, 110), (1 - off / spread) * max(0.0, 1 - reach / 260) * 0.85)
        return sky
    colour = sea(x, y, horizon, (30, 70, 110), (180, 190, 190), 6)
    return sun_path(colour, x, y, horizon, 640, 30, 0.5, 5, 9, 0.5, (255, 240, 200), 0.5)


# state: (field, frame, mark) as RGB, as the story's buttons have them.
MENU_OPEN_STATES = {
    "up": ((120, 80, 40), (240, 230, 210), (250, 250, 250)),
    "over": ((160, 110, 60), (255, 255, 255), (255, 255, 255)),
    "down": ((200, 60, 40), (60, 20, 10), (250, 230, 200)),
}


def menu_open(field, frame, mark):
    """Three bars, 40 wide and 4 high, 8 apart, in the middle of the field."""
    def pixel(x, y):
        if x < FRAME or y < FRAME or x >= BUTTON_WIDTH - FRAME or y >= BUTTON_HEIGHT - FRAME:
            return frame
        if 40 <= x < 80 and any(top <= y < top + 4 for top in (12, 22, 32)):
            return mark
        return field
    return png(BUTTON_WIDTH, BUTTON_HEIGHT, pixel)


def chest_key(x, y):
    """A brass key lying on its side: a ring at the left, the shaft, two bits."""
    brass, dark = (214, 172, 70), (120, 86, 24)
    ring = math.hypot(x - 13, y - 24)
    if 6 <= ring <= 11:
        return mix(brass, dark, (ring - 6) / 6) + (255,)
    shaft = 23 <= y <= 26 and 20 <= x <= 44
    bit = 27 <= y <= 33 and (34 <= x <= 36 or 40 <= x <= 43)
    if shaft or bit:
        return (brass if y <= 24 else shade(brass, 0.8)) + (255,)
    return (0, 0, 0, 0)


def main():
    game = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    pictures = {
        "intro.png": png(WIDTH, HEIGHT, intro),
        "menu.png": png(WIDTH, HEIGHT, menu),
        "ending.png": png(WIDTH, HEIGHT, ending),
        "chest_key.png": png(48, 48, chest_key, alpha=True),
    }
    for state, colours in MENU_OPEN_STATES.items():
        pictures[f"menu_open_{state}.png"] = menu_open(*colours)
    for name, data in pictures.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
