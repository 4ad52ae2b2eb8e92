#!/usr/bin/env python3
"""Writes the demo's location sounds: three ambience loops (demo/Game/sounds/
gate_wind.wav, hall_hearth.wav, tower_wind.wav) and two short tunes for the
hall and the tower (demo/Game/music/hall_tune.wav, tower_tune.wav), plus the
interface click (demo/Game/sounds/click.wav), the gate's bell (bell.wav: a
struck bell's partials dying away) and the low buzz of an item used where it
does not work (wrong_use.wav). Mono, 16-bit, 11025 samples a
second; the loops end where they begin so that they repeat without a seam.
Seeded noise, so every run writes the same files; needs only the standard
library.
"""
import math
import os
import random
import struct
import wave

RATE = 11025
HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "Game")


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def seamless(samples, fade):
    """Cross-fades the last fade samples into the first, so that the loop has no seam."""
    body = samples[:len(samples) - fade]
    tail = samples[len(samples) - fade:]
    for i in range(fade):
        t = i / fade
        body[i] = body[i] * t + tail[i] * (1.0 - t)
    return body


def wind(seconds, seed, brightness, level):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    low = 0.0
    out = []
    for n in range(count):
        # Gusts: the filter opens and closes slowly.
        gust = 0.5 + 0.5 * math.sin(2 * math.pi * n / count * 3 + seed)
        cutoff = brightness * (0.3 + 0.7 * gust)
        low += cutoff * (rng.uniform(-1.0, 1.0) - low)
        out.append(low * level * (0.6 + 0.4 * gust) * 4.0)
    return seamless(out, RATE // 4)


def hearth(seconds, seed):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = [0.12 * math.sin(2 * math.pi * 55 * n / RATE) + 0.05 * math.sin(2 * math.pi * 110 * n / RATE)
           for n in range(count)]
    # Crackles: short decaying clicks here and there.
    for _ in range(int(seconds * 6)):
        start = rng.randrange(count)
        height = rng.uniform(0.1, 0.35)
        for k in range(200):
            if start + k < count:
                out[start + k] += height * math.exp(-k / 25.0) * rng.uniform(-1.0, 1.0)
    return seamless(out, RATE // 4)


def tune(notes, beat, seed):
    """Soft plucked notes (semitones from A 220) of one beat each."""
    out = []
    for semitone in notes:
        frequency = 220.0 * 2 ** (semitone / 12.0)
        length = int(beat * RATE)
        for n in range(length):
            t = n / RATE
            envelope = min(1.0, n / 200.0) * math.exp(-3.0 * t / beat)
            out.append(0.3 * envelope * (math.sin(2 * math.pi * frequency * t) +
                                         0.3 * math.sin(4 * math.pi * frequency * t)))
    return out


def click():
    return [0.5 * math.exp(-n / 60.0) * math.sin(2 * math.pi * 1800 * n / RATE) for n in range(int(0.05 * RATE))]


def bell():
    """A struck bell: a few inharmonic partials of A 440, each dying away."""
    partials = [(1.0, 0.5, 1.6), (2.0, 0.25, 2.4), (2.76, 0.15, 3.2), (5.4, 0.08, 5.0)]
    out = []
    for n in range(int(2.0 * RATE)):
        t = n / RATE
        attack = min(1.0, n / 40.0)
        out.append(attack * sum(level * math.exp(-decay * t) * math.sin(2 * math.pi * 440.0 * ratio * t)
                                for ratio, level, decay in partials))
    return out


def wrong_use():
    """Two short low buzzes, falling: the sound of a move that does not work."""
    out = []
    for frequency in (180.0, 140.0):
        for n in range(int(0.12 * RATE)):
            t = n / RATE
            envelope = min(1.0, n / 60.0) * math.exp(-8.0 * t)
            out.append(0.35 * envelope * (1.0 if math.sin(2 * math.pi * frequency * t) >= 0 else -1.0))
        out.extend([0.0] * int(0.04 * RATE))
    return out


def main():
    write(os.path.join(GAME, "sounds", "gate_wind.wav"), wind(2.5, 1, 0.05, 0.4))
    write(os.path.join(GAME, "sounds", "tower_wind.wav"), wind(2.5, 2, 0.15, 0.22))
    write(os.path.join(GAME, "sounds", "hall_hearth.wav"), hearth(2.5, 3))
    write(os.path.join(GAME, "sounds", "click.wav"), click())
    write(os.path.join(GAME, "sounds", "bell.wav"), bell())
    write(os.path.join(GAME, "sounds", "wrong_use.wav"), wrong_use())
    write(os.path.join(GAME, "music", "hall_tune.wav"), tune([0, 3, 7, 12, 7, 3, 0, -5], 0.6, 4))
    write(os.path.join(GAME, "music", "tower_tune.wav"), tune([0, 5, 7, 10, 12, 10, 7, 5], 0.5, 5))


if __name__ == "__main__":
    main()
