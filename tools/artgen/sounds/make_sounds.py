#!/usr/bin/env python3
"""Synthesises the game's five sounds at the desktop mixer's rate (44.1 kHz, mono), sets each to its
loudness, and encodes it with lame in ABR mode, which writes the gapless tag: every decoder then
gives exactly the synthesised length, so the loops have no hole at their seam. Run it by hand after
changing a sound; the MP3 files it writes are committed (the build needs no encoder), and so is
sound_lengths.txt, the synthesised lengths that `make sound-report` checks the decoders against.

    python3 tools/artgen/sounds/make_sounds.py        (needs the lame command)

Every loop is made periodic: events near the end wrap round to the start, and each filter runs
twice round the loop so that what is kept is its steady state, with no seam to hear.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))


# --- Filters (biquads from the audio EQ cookbook) and loudness -----------------------------------

def biquad(kind, freq, q=0.7071):
    w = 2 * math.pi * freq / RATE
    cw, alpha = math.cos(w), math.sin(w) / (2 * q)
    if kind == "low":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
    elif kind == "high":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    else:  # band pass, 0 dB peak
        b = [alpha, 0.0, -alpha]
    a0 = 1 + alpha
    return [x / a0 for x in b], [-2 * cw / a0, (1 - alpha) / a0]


def run_filter(samples, coefficients, periodic=True):
    """Direct form I. With `periodic`, the loop is filtered twice round and the second pass kept."""
    (b0, b1, b2), (a1, a2) = coefficients
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(samples)
    for _ in range(2 if periodic else 1):
        for i, x in enumerate(samples):
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out[i] = y
    return out


def chain(samples, *filters):
    for f in filters:
        samples = run_filter(samples, f)
    return samples


def k_weighting():
    # The two stages of ITU-R BS.1770's K-weighting, derived for RATE from their analogue poles.
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / RATE)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
             [2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / RATE)
    a0 = 1 + k / q + k * k
    high = ([1.0, -2.0, 1.0], [2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf, high


def loudness(samples, periodic=True):
    """Gated integrated loudness (LUFS) of a mono signal, 400 ms blocks with 75% overlap."""
    shelf, high = k_weighting()
    weighted = run_filter(run_filter(samples, shelf, periodic), high, periodic)
    block, step = int(0.4 * RATE), int(0.1 * RATE)
    squares = [w * w for w in weighted]
    powers = []
    for start in range(0, max(1, len(squares) - block + 1), step):
        part = squares[start:start + block]
        powers.append(sum(part) / len(part))
    gated = [p for p in powers if p > 0 and -0.691 + 10 * math.log10(p) > -70]
    if not gated:
        return -math.inf
    relative = -0.691 + 10 * math.log10(sum(gated) / len(gated)) - 10
    gated = [p for p in gated if -0.691 + 10 * math.log10(p) > relative]
    return -0.691 + 10 * math.log10(sum(gated) / len(gated))


def body_loudness(samples):
    """Loudness of a short sound's body: the mean K-weighted power where its 5 ms envelope is
    within 20 dB of its loudest, for sounds far shorter than a 400 ms block."""
    shelf, high = k_weighting()
    weighted = run_filter(run_filter(samples, shelf, False), high, False)
    window = int(0.005 * RATE)
    env = []
    for start in range(0, len(weighted) - window + 1, window):
        part = weighted[start:start + window]
        env.append(sum(w * w for w in part) / window)
    top = max(env)
    body = [p for p in env if p >= top / 100]
    return -0.691 + 10 * math.log10(sum(body) / len(body))


def scale(samples, gain):
    return [s * gain for s in samples]


def set_loudness(samples, target, measure=loudness):
    return scale(samples, 10 ** ((target - measure(samples)) / 20))


# --- Writing ---------------------------------------------------------------------------------------

def write_mp3(name, samples, bitrate, lengths):
    peak = max(abs(s) for s in samples)
    # The encoder's own overshoot stays under -1 dBTP when the samples peak at -3 dBFS.
    assert peak <= 10 ** (-3 / 20), "%s peaks at %.2f dBFS" % (name, 20 * math.log10(peak))
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "sound.wav")
        with wave.open(wav_path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(frames)
        # --abr (not --cbr): the encoder then writes the tag with its delay and padding. At these
        # rates lame would pick a lower sample rate by itself: --resample keeps the mixer's.
        subprocess.run(["lame", "--quiet", "-m", "m", "-q", "2", "--abr", str(bitrate), "--resample", "44.1", wav_path,
                        os.path.join(HERE, name)], check=True)
    lengths.append((name, len(samples)))


def soft_limit(samples, ceiling):
    """A gentle tanh knee above 70% of the ceiling: tames the odd splash peak."""
    knee = 0.7 * ceiling
    out = []
    for s in samples:
        a = abs(s)
        if a > knee:
            a = knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee))
        out.append(math.copysign(a, s))
    return out


# --- Music -----------------------------------------------------------------------------------------

NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(name, octave):
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave - 4) - 9) / 12)


def bell(f, length, brightness=0.3):
    """A soft bell: a few partials, a quick attack and an exponential decay."""
    n = int(length * RATE)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.006) * math.exp(-3.2 * t / length)
        out[i] = env * (math.sin(2 * math.pi * f * t) + brightness * math.sin(4 * math.pi * f * t)
                        + 0.12 * math.sin(6 * math.pi * f * t) + 0.05 * math.sin(2 * math.pi * 4.2 * f * t))
    return out


def pluck(f, length):
    """A light plucked bass whose harmonics carry it on small speakers."""
    n = int(length * RATE)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.004) * math.exp(-4.0 * t / length)
        out[i] = env * (0.5 * math.sin(2 * math.pi * f * t) + 0.8 * math.sin(4 * math.pi * f * t)
                        + 0.6 * math.sin(6 * math.pi * f * t) + 0.3 * math.sin(8 * math.pi * f * t))
    return out


# Chords by name: root and the three tones of the arpeggio.
CHORDS = {
    "C": ("C", [("C", 5), ("E", 5), ("G", 5)]), "Am": ("A", [("A", 4), ("C", 5), ("E", 5)]),
    "F": ("F", [("F", 4), ("A", 4), ("C", 5)]), "G": ("G", [("G", 4), ("B", 4), ("D", 5)]),
    "Dm": ("D", [("D", 5), ("F", 5), ("A", 5)]), "Em": ("E", [("E", 5), ("G", 5), ("B", 5)]),
    "G7": ("G", [("G", 4), ("B", 4), ("F", 5)]),
}
# 32 bars at 120 bpm (64 s): two verses round I-vi-IV-V, a bridge, and a turn back to the start.
PROGRESSION = (["C", "Am", "F", "G"] * 2 + ["F", "G", "Em", "Am", "Dm", "G", "C", "C"]
               + ["C", "Am", "F", "G", "C", "Em", "F", "G"] + ["Am", "Em", "F", "C", "Dm", "F", "G7", "G"])
SCALE = [("C", 5), ("D", 5), ("E", 5), ("F", 5), ("G", 5), ("A", 5), ("B", 5), ("C", 6), ("D", 6), ("E", 6)]


def music():
    beat = 0.5
    bars = len(PROGRESSION)
    n = int(RATE * bars * 4 * beat)
    out = [0.0] * n
    cache = {}

    def add(kind, f, start, length, gain):
        key = (kind, round(f, 3), length)
        if key not in cache:
            cache[key] = bell(f, length) if kind == "bell" else (bell(f, length, 0.6) if kind == "lead" else pluck(f, length))
        first = int(start * RATE)
        for i, v in enumerate(cache[key]):
            # Notes that run past the end wrap round to the start, so the loop is seamless.
            out[(first + i) % n] += gain * v

    rng = random.Random(5)
    patterns = [[0, 1, 2, 1, 0, 1, 2, 1], [0, 2, 1, 2, 0, 2, 1, 2], [0, 1, 2, 3, 2, 1, 0, 1]]
    degree = 2
    for bar, name in enumerate(PROGRESSION):
        root, tones = CHORDS[name]
        start = bar * 4 * beat
        add("bass", freq(root, 3), start, 2 * beat, 0.3)
        add("bass", freq(root, 3), start + 2 * beat, 2 * beat, 0.22)
        pattern = patterns[(bar // 8) % len(patterns)]
        for i, k in enumerate(pattern):
            tone = tones[k % 3] if k < 3 else (tones[0][0], tones[0][1] + 1)
            add("bell", freq(tone[0], tone[1] + 1 if bar % 8 >= 4 and k == 2 else tone[1]), start + i * beat / 2,
                0.7, 0.17)
        # The melody: a walk over the scale that leans on the chord's tones, a new turn every bar.
        chord_degrees = [i for i, s in enumerate(SCALE) if s[0] in [t[0] for t in tones]]
        rhythm = [[0, 1, 2, 3], [0, 1.5, 2, 3], [0, 2, 3, 3.5], [0, 1, 2]][rng.randrange(4)]
        for j, at in enumerate(rhythm):
            if j == 0:
                degree = min(chord_degrees, key=lambda d: abs(d - degree))
            else:
                degree = max(0, min(len(SCALE) - 1, degree + rng.choice([-2, -1, -1, 1, 1, 2])))
            note = SCALE[degree]
            length = (rhythm[j + 1] - at if j + 1 < len(rhythm) else 4 - at) * beat + 0.35
            add("lead", freq(*note), start + at * beat, length, 0.26)
    return out


# --- Effects ---------------------------------------------------------------------------------------

def noise(n, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) for _ in range(n)]


def add_event(out, event, at, gain):
    n = len(out)
    for i, v in enumerate(event):
        out[(at + i) % n] += gain * v


def water():
    """A shower: a bed of falling water with a gentle surge, droplets ringing off the skin and the
    odd splash; its power lies between 300 Hz and 2.8 kHz."""
    length = 3.0
    n = int(RATE * length)
    bed = chain(noise(n, 2), biquad("high", 420), biquad("high", 420), biquad("low", 1900), biquad("low", 1900))
    surge = [1.0 + 0.18 * math.sin(2 * math.pi * (2 / 3) * i / RATE) + 0.1 * math.sin(2 * math.pi * 2.0 * i / RATE + 1.3)
             for i in range(n)]
    out = [b * s for b, s in zip(bed, surge)]
    rng = random.Random(21)
    for _ in range(26):  # droplets: short tones whose pitch rises as they ring out
        f0 = rng.uniform(650, 1500)
        m = int(0.05 * RATE)
        drop = []
        phase = 0.0
        for i in range(m):
            t = i / RATE
            phase += 2 * math.pi * f0 * (1 + 0.9 * t / 0.05) / RATE
            drop.append(min(1.0, t / 0.0015) * math.exp(-t / 0.012) * math.sin(phase))
        add_event(out, drop, rng.randrange(n), rng.uniform(0.25, 0.6))
    for _ in range(4):  # splashes: bursts of broad water noise
        m = int(0.22 * RATE)
        burst = chain(noise(m, rng.randrange(1 << 30)), biquad("high", 450), biquad("low", 2200), biquad("low", 2200))
        burst = [v * min(1.0, (i / RATE) / 0.006) * math.exp(-(i / RATE) / 0.06) for i, v in enumerate(burst)]
        add_event(out, burst, rng.randrange(n), rng.uniform(1.2, 1.8))
    return out


def steamer():
    """A facial steamer: a steady breath of steam (a hiss high above the water's band) that puffs
    twice a second, over a kettle-like whine at 620 and 1240 Hz; nothing in it relies on bass."""
    length = 3.0
    n = int(RATE * length)
    hiss = chain(noise(n, 3), biquad("high", 2600), biquad("high", 2600), biquad("low", 6500))
    puff = [0.75 + 0.25 * (0.5 + 0.5 * math.cos(2 * math.pi * 2.0 * i / RATE)) ** 3 for i in range(n)]
    bubbles = chain(noise(n, 4), biquad("band", 700, 3.0))
    out = []
    for i in range(n):
        t = i / RATE
        whine = 0.05 * math.sin(2 * math.pi * 620 * t) + 0.03 * math.sin(2 * math.pi * 1240 * t)
        out.append(hiss[i] * puff[i] + 0.4 * bubbles[i] + whine)
    return out


def mask_brush():
    """A soft brush working over the face: four strokes in two seconds, bristly and bright."""
    length = 2.0
    n = int(RATE * length)
    bristles = chain(noise(n, 1), biquad("high", 1200), biquad("high", 1200), biquad("low", 5000))
    out = []
    for i in range(n):
        stroke = math.sin(math.pi * ((2.0 * i / RATE) % 1.0)) ** 2  # each stroke swells and fades
        out.append(bristles[i] * (0.35 + 0.65 * stroke))
    return out


def click():
    """The button click: a short bright tick with a little pitch drop, 80 ms."""
    n = int(RATE * 0.08)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (1500 - 600 * min(1.0, t / 0.03)) / RATE
        out.append(min(1.0, t / 0.0008) * math.exp(-t / 0.01) * math.sin(phase))
    return out


def fit(samples, target, ceiling_db):
    """At `target` LUFS with its peaks softly held under `ceiling_db`: the music, the water and the
    steamer play together in the spa, and their peaks must not add up to full scale."""
    ceiling = 10 ** (ceiling_db / 20)
    for _ in range(3):
        samples = soft_limit(set_loudness(samples, target), ceiling)
    return samples


if __name__ == "__main__":
    lengths = []
    # The water and the steamer sit at the quiet end of the effects' range (-17 +- 2 LUFS): the
    # spa can play both with the music, and the three must leave headroom together.
    write_mp3("Glow_Parlour.mp3", fit(music(), -20.0, -8.0), 48, lengths)
    write_mp3("sound 4.mp3", set_loudness(click(), -13.0, body_loudness), 48, lengths)
    write_mp3("Mask.mp3", fit(mask_brush(), -17.0, -6.0), 48, lengths)
    write_mp3("Water_1.mp3", fit(water(), -18.0, -10.5), 48, lengths)
    write_mp3("HairDryer.mp3", fit(steamer(), -18.0, -11.0), 48, lengths)
    with open(os.path.join(HERE, "sound_lengths.txt"), "w") as f:
        f.write("# file\tsamples\trate (made by make_sounds.py: the lengths every decoder must give)\n")
        for name, count in lengths:
            f.write("%s\t%d\t%d\n" % (name, count, RATE))
