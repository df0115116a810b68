#!/usr/bin/env python3
"""Writes the program's sounds into resources/ as 16-bit PCM mono WAV files.

Every sound is synthesised from sine partials with a short attack and an
exponential release, so the output is the same on every run and machine.
Usage: python3 tools/gen_sounds.py [output folder]  (default: resources/)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.55  # of full scale: pleasant, never clipping


def envelope(i, n, attack=0.006, decay=None):
    """Gain at sample i of n: a linear attack, an optional exponential decay
    (time constant in seconds) and a short linear release at the end."""
    t = i / RATE
    g = min(1.0, t / attack) if attack > 0 else 1.0
    if decay:
        g *= math.exp(-t / decay)
    release = int(0.012 * RATE)
    if i > n - release:
        g *= max(0.0, (n - i) / release)
    return g


def tone(seconds, partials, f0, f1=None, decay=None, attack=0.006):
    """A note of the given length whose pitch glides from f0 to f1
    (exponentially); partials are (frequency ratio, amplitude) pairs."""
    n = int(seconds * RATE)
    f1 = f1 or f0
    out = []
    phase = 0.0
    for i in range(n):
        x = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** x
        phase += 2 * math.pi * f / RATE
        s = sum(a * math.sin(r * phase) for r, a in partials)
        out.append(s * envelope(i, n, attack, decay))
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    """Adds tracks given as (start seconds, samples)."""
    end = max(int(start * RATE) + len(s) for start, s in tracks)
    out = [0.0] * end
    for start, s in tracks:
        o = int(start * RATE)
        for i, v in enumerate(s):
            out[o + i] += v
    return out


SOFT = [(1, 1.0), (2, 0.25), (3, 0.08)]
BELL = [(1, 1.0), (2.76, 0.35), (5.40, 0.12), (8.93, 0.05)]
PURE = [(1, 1.0)]
REED = [(1, 1.0), (3, 0.30), (5, 0.12), (7, 0.05)]


def note(name):
    """Frequency of a note name such as "C6" (equal temperament, A4 = 440)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    return 440.0 * 2 ** ((steps[name[0]] + 12 * (int(name[1:]) - 4)) / 12)


SOUNDS = {
    # a word added to a list; a manual fetch that found nothing: a soft drop
    "Bop": lambda: tone(0.16, SOFT, 620, 310, decay=0.06),
    # a purge finished: a two-note chime
    "Msg": lambda: mix((0.0, tone(0.30, BELL, note("C6"), decay=0.12)),
                       (0.14, tone(0.34, BELL, note("G6"), decay=0.14))),
    # new mail: a bright glass ping
    "Glass_t": lambda: tone(0.70, BELL, note("E6"), decay=0.20, attack=0.002),
    # a similar word is already in the list: two short hoots
    "TuutTuut": lambda: mix((0.0, tone(0.16, REED, note("A4"), decay=0.5)),
                            (0.24, tone(0.16, REED, note("A4"), decay=0.5))),
    # a word or an attachment removed: a quick rising whistle
    "Whit": lambda: tone(0.18, PURE, 900, 2100, decay=0.25),
    # a job stopped, a message cancelled: a falling sweep
    "Zoum": lambda: tone(0.50, SOFT, 880, 160, decay=0.35),
    # a message sent: a rising three-note arpeggio
    "Mail_Sent_t": lambda: mix((0.00, tone(0.22, BELL, note("C6"), decay=0.10)),
                               (0.12, tone(0.22, BELL, note("E6"), decay=0.10)),
                               (0.24, tone(0.34, BELL, note("G6"), decay=0.14))),
    # a message not sent in time: two low falling notes
    "ErreurDG": lambda: mix((0.00, tone(0.26, REED, note("E4"), decay=0.4)),
                            (0.28, tone(0.32, REED, note("C4"), decay=0.4))),
    # the program's own system beep
    "Beep": lambda: tone(0.12, SOFT, 880, decay=0.25, attack=0.003),
}


def write_wav(path, samples):
    peak = max(abs(v) for v in samples) or 1.0
    scale = PEAK * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        seconds = len(samples) / RATE
        assert 0.1 <= seconds <= 0.8, (name, seconds)
        write_wav(os.path.join(out, name + ".wav"), samples)


if __name__ == "__main__":
    main()
