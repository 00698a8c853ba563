#!/usr/bin/env python3
"""Synthesises the game's three sound cues into data/.

Standard library only; the random generator is seeded, so every run writes
the same bytes. All cues: PCM 16-bit, 22050 Hz, mono, with short fades (no
clicks) and 150 ms of silence at the end, so that a player which cuts off the
last moments of a sound still plays all of the audible part.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
TAIL = 0.150


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(into, sound, at):
    start = int(round(at * RATE))
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for i, v in enumerate(sound):
        into[start + i] += v


def fade(samples, fade_in, fade_out):
    n_in = max(1, int(fade_in * RATE))
    n_out = max(1, int(fade_out * RATE))
    for i in range(min(n_in, len(samples))):
        samples[i] *= i / n_in
    for i in range(min(n_out, len(samples))):
        samples[-1 - i] *= i / n_out
    return samples


def write_wav(name, samples, peak=0.8):
    top = max(abs(v) for v in samples) or 1.0
    scale = peak * 32767 / top
    samples = samples + silence(TAIL)
    frames = struct.pack("<%dh" % len(samples),
                         *(max(-32768, min(32767, int(round(v * scale)))) for v in samples))
    os.makedirs(DATA, exist_ok=True)
    path = os.path.join(DATA, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print("wrote", os.path.relpath(path, ROOT), len(samples) / RATE, "s")


def glide_note(f0, f1, seconds, decay):
    """A rising note with a touch of third harmonic: round but lively."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (i / n)
        phase += 2 * math.pi * f / RATE
        attack = min(1.0, t / 0.008)
        env = attack * math.exp(-t / decay)
        out.append(env * (math.sin(phase) + 0.3 * math.sin(3 * phase)))
    return fade(out, 0.002, 0.012)


def make_face_cue():
    # Two quick upward chirps, the second higher: a happy "bip-bip".
    out = []
    mix(out, glide_note(620, 930, 0.095, 0.08), 0.0)
    mix(out, glide_note(930, 1400, 0.14, 0.07), 0.11)
    write_wav("Buzka.wav", fade(out, 0.003, 0.02))


def bell(freq, seconds, decay):
    # Partials of a small bell; the upper ones die away sooner.
    partials = ((1.0, 1.0, 1.0), (2.0, 0.45, 0.7), (3.01, 0.2, 0.5), (4.2, 0.12, 0.35))
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        v = 0.0
        for ratio, level, life in partials:
            v += level * math.exp(-t / (decay * life)) * math.sin(2 * math.pi * freq * ratio * t)
        out.append(attack * v)
    return out


def make_star_cue():
    # A bright two-note chime, E6 then B6.
    out = []
    mix(out, bell(1318.5, 0.40, 0.12), 0.0)
    mix(out, bell(1975.5, 0.34, 0.11), 0.06)
    write_wav("Star.wav", fade(out[:int(0.40 * RATE)], 0.002, 0.08))


def clap(rng):
    """One hand clap: a burst of noise through a band-pass filter."""
    length = int(rng.uniform(0.025, 0.045) * RATE)
    tau = rng.uniform(0.004, 0.009)
    centre = rng.uniform(700, 2400)
    q = rng.uniform(1.0, 2.2)
    w0 = 2 * math.pi * centre / RATE
    alpha = math.sin(w0) / (2 * q)
    a0 = 1 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2 * math.cos(w0) / a0, (1 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for i in range(length):
        x = rng.uniform(-1, 1) * math.exp(-i / RATE / tau)
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def make_applause():
    rng = random.Random(2024)
    seconds = 3.0
    out = silence(seconds + 0.05)
    # Each person claps at a steady pace of their own, with some jitter;
    # the crowd swells in quickly and dies away over the last second.
    for _ in range(22):
        pace = rng.uniform(3.2, 5.0)
        loud = rng.uniform(0.5, 1.0)
        t = rng.uniform(0.0, 0.35)
        stop = rng.uniform(1.9, seconds - 0.1)
        while t < stop:
            swell = min(1.0, t / 0.3)
            dying = max(0.0, 1 - max(0.0, t - 1.8) / (seconds - 1.8))
            gain = loud * swell * dying * rng.uniform(0.6, 1.0)
            mix(out, [v * gain for v in clap(rng)], t)
            t += 1 / pace * rng.uniform(0.85, 1.15)
    out = out[:int(seconds * RATE)]
    write_wav("Oklaski.wav", fade(out, 0.01, 0.4), peak=0.75)


def main():
    make_face_cue()
    make_star_cue()
    make_applause()


if __name__ == "__main__":
    main()
