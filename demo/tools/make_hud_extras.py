#!/usr/bin/env python3
"""Writes the pictures and the sound of the HUD's extras: the three looks of
the HUD's menu button (demo/Game/hud_menu_out.png, hud_menu_over.png,
hud_menu_press.png: 96 x 40 fields with a 3 pixel frame and three bars, the
"menu" sign), the black bars of the intro's story (demo/Game/blackbar.png, a
black 8 x 8 field stretched by the panels) and the keeper's voice saying the
chest is locked (demo/Game/sounds/locked_voice.wav: a short voice-like hum of
two syllables, a falling pitch with two formants; mono, 16-bit, 11025 samples
a second), and that chest, the tower's small old one (demo/Game/chest_small.png,
112 x 62, opaque: a lid band over the body and a lock plate). Needs only the
standard library; every run writes the same files.
"""
import math
import os
import struct
import wave

from pngfile import encode_png

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")

WIDTH, HEIGHT, FRAME = 96, 40, 3
# state: (field, frame, bars) as RGB
STATES = {
    "out": ((60, 50, 40), (200, 170, 110), (220, 200, 160)),
    "over": ((95, 80, 55), (255, 220, 140), (255, 240, 200)),
    "press": ((150, 110, 50), (90, 60, 30), (255, 255, 255)),
}

RATE = 11025


def menu_png(field, frame, bars):
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # no filter
        for x in range(WIDTH):
            edge = x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME
            bar = 30 <= x < 66 and any(top <= y < top + 4 for top in (10, 18, 26))
            rows.extend(frame if edge else bars if bar else field)
    return encode_png(WIDTH, HEIGHT, 2, rows)


def black_png():
    rows = bytearray()
    for _ in range(8):
        rows.append(0)
        rows.extend(bytes(3 * 8))
    return encode_png(8, 8, 2, rows)


def small_chest_png():
    width, height = 112, 62
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            edge = x < 3 or y < 3 or x >= width - 3 or y >= height - 3
            seam = 20 <= y < 24
            lock = 50 <= x < 62 and 26 <= y < 40
            if edge or seam:
                rows.extend((70, 40, 20))
            elif lock:
                rows.extend((150, 150, 140))
            elif y < 20:
                rows.extend((140, 90, 50))
            else:
                rows.extend((120, 75, 40))
    return encode_png(width, height, 2, rows)


def voice():
    """Two syllables ("it's locked"): a buzz at a falling pitch through two
    formant-like partials, each syllable with a soft attack and decay."""
    samples = []
    for start, length, pitch in ((0.0, 0.28, 170.0), (0.36, 0.5, 140.0)):
        count = int(length * RATE)
        phase = 0.0
        for i in range(count):
            t = i / count
            f0 = pitch * (1.0 - 0.25 * t)
            phase += 2.0 * math.pi * f0 / RATE
            envelope = min(1.0, t * 12.0) * (1.0 - t) ** 1.5
            value = (0.5 * math.sin(phase) + 0.3 * math.sin(phase * 4.0) + 0.15 * math.sin(phase * 9.0))
            samples.append(0.6 * envelope * value)
        gap = int(0.08 * RATE) if start == 0.0 else int(0.2 * RATE)
        samples.extend([0.0] * gap)
    return samples


def write_wave(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def main():
    for state, colours in STATES.items():
        with open(os.path.join(GAME, f"hud_menu_{state}.png"), "wb") as out:
            out.write(menu_png(*colours))
    with open(os.path.join(GAME, "blackbar.png"), "wb") as out:
        out.write(black_png())
    with open(os.path.join(GAME, "chest_small.png"), "wb") as out:
        out.write(small_chest_png())
    write_wave(os.path.join(GAME, "sounds", "locked_voice.wav"), voice())


if __name__ == "__main__":
    main()
