#!/usr/bin/env python3
"""Synthesises the game's five sounds as WAV and encodes them with lame (exact lengths, so the loops
stay seamless). Run it by hand after changing a sound; the MP3 files it writes are committed, since
the build needs no MP3 encoder otherwise.

    python3 tools/artgen/sounds/make_sounds.py        (needs the lame command)
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def write_mp3(name, samples, bitrate):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.85 / peak if peak > 0.85 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "sound.wav")
        with wave.open(wav_path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(frames)
        subprocess.run(["lame", "--quiet", "-m", "m", "--cbr", "-b", str(bitrate), "--resample", "22.05",
                        wav_path, os.path.join(HERE, name)], check=True)


def tone(freq, t, length):
    """A soft bell-like note: a few harmonics with a quick attack and an exponential decay."""
    if t < 0 or t > length:
        return 0.0
    env = min(1.0, t / 0.01) * math.exp(-3.0 * t / length)
    return env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
                  + 0.1 * math.sin(6 * math.pi * freq * t))


def music():
    """An eight-second loop: four bars of gentle arpeggios over I-vi-IV-V in C, at 120 bpm."""
    beat = 0.5
    chords = [[261.63, 329.63, 392.00], [220.00, 261.63, 329.63], [174.61, 220.00, 261.63], [196.00, 246.94, 293.66]]
    length = 8.0
    n = int(RATE * length)
    out = [0.0] * n
    notes = []
    for bar, chord in enumerate(chords):
        start = bar * 4 * beat
        notes.append((chord[0] / 2, start, 4 * beat, 0.5))  # bass
        pattern = [0, 1, 2, 1, 0, 1, 2, 1]
        for i, k in enumerate(pattern):
            notes.append((chord[k] * 2, start + i * beat / 2, 0.6, 0.3))
    melody = [659.25, 587.33, 523.25, 587.33, 659.25, 659.25, 587.33, 523.25]
    for i, f in enumerate(melody):
        notes.append((f, i * 1.0, 0.9, 0.35))
    for freq, start, dur, gain in notes:
        first = int(start * RATE)
        for i in range(int(dur * RATE)):
            # Notes that run past the end wrap round to the start, so the loop is seamless.
            out[(first + i) % n] += gain * tone(freq, i / RATE, dur)
    return out


def click():
    n = int(RATE * 0.08)
    return [math.exp(-i / (RATE * 0.012)) * math.sin(2 * math.pi * (1800 - 9000 * i / RATE) * i / RATE)
            for i in range(n)]


def filtered_noise(length, seed, smooth, wobble_hz, wobble_depth):
    rng = random.Random(seed)
    n = int(RATE * length)
    out, y = [], 0.0
    for i in range(n):
        y += smooth * (rng.uniform(-1, 1) - y)
        wobble = 1.0 - wobble_depth * (0.5 + 0.5 * math.cos(2 * math.pi * wobble_hz * i / RATE))
        out.append(y * wobble)
    # Cross-fade the end into the start so the loop has no seam.
    fade = int(RATE * 0.1)
    for i in range(fade):
        t = i / fade
        out[i] = out[i] * t + out[n - fade + i] * (1 - t)
    return out[: n - fade]


def mask_brush():
    return filtered_noise(2.1, 1, 0.08, 2.0, 0.7)


def water():
    return filtered_noise(3.1, 2, 0.5, 0.5, 0.15)


def hair_dryer():
    noise = filtered_noise(3.1, 3, 0.3, 0.0, 0.0)
    return [0.6 * s + 0.25 * math.sin(2 * math.pi * 110 * i / RATE) + 0.1 * math.sin(2 * math.pi * 220 * i / RATE)
            for i, s in enumerate(noise)]


if __name__ == "__main__":
    write_mp3("Glow_Parlour.mp3", music(), 48)
    write_mp3("sound 4.mp3", click(), 32)
    write_mp3("Mask.mp3", mask_brush(), 32)
    write_mp3("Water_1.mp3", water(), 32)
    write_mp3("HairDryer.mp3", hair_dryer(), 32)
