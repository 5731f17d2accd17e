#!/usr/bin/env python3
"""Writes the game's short sound effects and music loops to assets/sounds/ as mono 16-bit WAVs.

The sounds are made from tones, sweeps and noise so they can be rebuilt at any time:
    scripts/make-sounds.py            (writes next to this script's ../assets/sounds)
The same seed gives the same files byte for byte.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
MUSIC_RATE = 11025


def envelope(i, n, attack=0.005, release=0.05, rate=RATE):
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def tone(freqs, seconds, volume=0.5, shape="sine", rate=RATE, release=0.05):
    """A tone whose frequency slides linearly through `freqs` (one or more values, Hz)."""
    n = int(seconds * rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        pos = t * (len(freqs) - 1)
        k = min(int(pos), len(freqs) - 2) if len(freqs) > 1 else 0
        f = freqs[0] if len(freqs) == 1 else freqs[k] + (freqs[k + 1] - freqs[k]) * (pos - k)
        phase += 2 * math.pi * f / rate
        if shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.6
        elif shape == "triangle":
            s = 2 / math.pi * math.asin(math.sin(phase))
        else:
            s = math.sin(phase)
        out.append(s * volume * envelope(i, n, release=release, rate=rate))
    return out


def noise(seconds, volume=0.5, decay=8.0, rng=None, rate=RATE):
    n = int(seconds * rate)
    rng = rng or random.Random(1)
    out = []
    low = 0.0
    for i in range(n):
        low = 0.7 * low + 0.3 * rng.uniform(-1, 1)  # a little darker than white noise
        out.append(low * volume * math.exp(-decay * i / rate) * envelope(i, n, attack=0.002, rate=rate))
    return out


def concat(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def silence(seconds, rate=RATE):
    return [0.0] * int(seconds * rate)


def melody(notes, beat, rate, volume, shape):
    """notes: list of (midi note or None, beats)."""
    out = []
    for note, beats in notes:
        seconds = beat * beats
        if note is None:
            out.extend(silence(seconds, rate))
        else:
            f = 440.0 * 2 ** ((note - 69) / 12)
            out.extend(tone([f], seconds, volume, shape, rate, release=0.04))
    return out


def write(path, samples, rate=RATE):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def music(seed, root, rate=MUSIC_RATE):
    rng = random.Random(seed)
    beat = 0.25
    scale = [0, 2, 4, 7, 9, 12]
    lead = [(root + 12 + rng.choice(scale), rng.choice([1, 1, 2])) for _ in range(22)]
    bass_line = [(root - 12 + step, 4) for step in (0, 0, 5, 7) * 2]
    a = melody(lead, beat, rate, 0.22, "triangle")
    b = melody(bass_line, beat, rate, 0.25, "sine")
    return mix(a, b)


def engine_loop(seconds=1.0, base=55.0, rate=RATE):
    """A car engine's steady hum that loops without a click: every partial and the firing
    pulse complete whole cycles in `seconds`, and the rumble noise is cross-faded into its own
    start. Played looping, its pitch follows the car's speed."""
    n = int(seconds * rate)
    fade = int(0.1 * rate)
    rng = random.Random(5)
    rumble = []
    low = 0.0
    for _ in range(n + fade):
        low = 0.92 * low + 0.08 * rng.uniform(-1, 1)
        rumble.append(low)
    # The noise running on past the end blends into the head, so the last sample leads into the first.
    for i in range(fade):
        k = i / fade
        rumble[i] = rumble[i] * k + rumble[n + i] * (1 - k)
    out = []
    for i in range(n):
        t = i / rate
        hum = (0.55 * math.sin(2 * math.pi * base * t) + 0.3 * math.sin(2 * math.pi * 2 * base * t + 0.5)
               + 0.15 * math.sin(2 * math.pi * 3 * base * t + 1.1))
        pulse = 0.75 + 0.25 * math.sin(2 * math.pi * (base / 2) * t)
        out.append(0.45 * hum * pulse + 0.5 * rumble[i])
    return out


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    rng = random.Random(7)
    sounds = {
        "ui_click.wav": tone([1200, 900], 0.05, 0.5),
        "timer_tick.wav": concat(tone([1500], 0.04, 0.5, "square"), silence(0.04), tone([1500], 0.04, 0.5, "square")),
        "win.wav": concat(tone([523], 0.12, 0.45), tone([659], 0.12, 0.45), tone([784], 0.3, 0.45)),
        "lose.wav": concat(tone([392, 370], 0.2, 0.45), tone([330, 311], 0.2, 0.45), tone([262, 220], 0.4, 0.45)),
        "crash.wav": mix(noise(0.45, 0.9, 7.0, rng), tone([90, 40], 0.3, 0.5)),
        "merge_pop.wav": tone([400, 1400], 0.09, 0.55),
        "booster.wav": concat(tone([700, 1000], 0.08, 0.4), tone([1000, 1500], 0.12, 0.4)),
        "finish.wav": concat(tone([784], 0.1, 0.4), tone([988], 0.1, 0.4), tone([1175], 0.35, 0.4)),
        "police_radio.wav": mix(noise(0.6, 0.25, 1.0, rng), tone([700, 900, 650, 800], 0.6, 0.2, "square")),
        # One siren period; it is played looping.
        "police_siren.wav": tone([650, 950, 650], 1.0, 0.35, "triangle", release=0.001),
        # Played looping under the player's car.
        "engine_loop.wav": engine_loop(),
    }
    for name, samples in sounds.items():
        write(out / name, samples)
    write(out / "music_drive.wav", music(11, 57), MUSIC_RATE)
    write(out / "music_cruise.wav", music(23, 60), MUSIC_RATE)


if __name__ == "__main__":
    main()
