#!/usr/bin/env python3
"""Checks a drive's sound, recorded as it left the mixer (HAULAGE_SOUND_RECORD) with the game in
step with the sound (HAULAGE_SOUND_STEP=1), so that frame N's sound is buffer N of the file:
samples N * BUFFER .. (N + 1) * BUFFER. Every window below is named in frames of the drive's script.

Usage: mix_checks.py MIX.raw START THROTTLE HIT REVERSE PAUSE [--report]
  START     the frame the engine starts
  THROTTLE  the frame full throttle begins, held until the truck hits something after HIT
  HIT       the frame from which the hit is looked for, until REVERSE
  REVERSE   the frame from which the truck backs up, until PAUSE
  PAUSE     the frame the game-time scale goes to 0
Prints one line per failed check and exits 1 when any failed."""
import array
import cmath
import math
import sys

RATE = 44100
BUFFER = 1024


def load(path):
    pcm = array.array('h', open(path, 'rb').read())
    return [(pcm[i] + pcm[i + 1]) * 0.5 for i in range(0, len(pcm) - 1, 2)]


def frames(mono, first, last):
    return mono[first * BUFFER:last * BUFFER]


def rms(samples):
    return math.sqrt(sum(x * x for x in samples) / max(1, len(samples)))


def dominant(samples, low=25.0, high=160.0, step=0.5):
    """The strongest frequency from low to high, by a Hann-windowed Fourier sum on a decimated copy."""
    k = 8
    short = [sum(samples[i:i + k]) / k for i in range(0, len(samples) - k + 1, k)]
    n = len(short)
    rate = RATE / k
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]
    x = [s * w for s, w in zip(short, hann)]
    best, at = -1.0, low
    f = low
    while f <= high:
        w = cmath.exp(-2j * math.pi * f / rate)
        acc, z = 0j, 1 + 0j
        for v in x:
            acc += v * z
            z *= w
        if abs(acc) > best:
            best, at = abs(acc), f
        f += step
    return at


def tone_energy(samples, freq):
    """Goertzel power at one frequency."""
    coeff = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + coeff * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def main():
    path = sys.argv[1]
    start, throttle, hit, reverse, pause = (int(a) for a in sys.argv[2:7])
    report = '--report' in sys.argv
    mono = load(path)
    failures = []

    # Silence before the engine starts.
    before = frames(mono, 0, start)
    if not before or max(abs(x) for x in before) > 0:
        failures.append(f'sound before the engine started: peak {max((abs(x) for x in before), default=0)}')

    # The level rises with the throttle.
    idle = rms(frames(mono, start + 10, throttle))
    pulling = rms(frames(mono, throttle + 8, throttle + 40))
    if report:
        print(f'idle RMS {idle:.0f}, full throttle RMS {pulling:.0f}')
    if idle <= 0 or pulling < 1.4 * idle:
        failures.append(f'the level does not rise with the throttle: idle RMS {idle:.0f}, full throttle {pulling:.0f}')

    # The note's pitch rises with engine speed within a gear and drops at a change up.
    window = 4
    notes = [dominant(frames(mono, f, f + window)) for f in range(throttle + 4, hit, window)]
    if report:
        print('dominant Hz by', window, 'frames from', throttle + 4, ':', ' '.join(f'{n:.0f}' for n in notes))
    rises = [i for i in range(1, len(notes)) if notes[i] > notes[i - 1] * 1.02]
    drops = [i for i in range(1, len(notes)) if notes[i] < notes[i - 1] * 0.85]
    climbs = [i for i in drops if i >= 4 and notes[i - 1] > notes[i - 4] * 1.1]
    if not rises or not climbs:
        failures.append('the note does not climb through a gear and drop at a change up: ' +
                        ' '.join(f'{n:.0f}' for n in notes))

    # A burst at the hit: a frame whose crack (the level of the sample-to-sample change, which
    # the engine's low note hardly has) stands far above the frames before it.
    def crack(f):
        part = frames(mono, f, f + 1)
        return rms([b - a for a, b in zip(part, part[1:])])

    levels = [crack(f) for f in range(hit - 10, reverse)]
    burst = None
    for i in range(10, len(levels)):
        ahead = sorted(levels[i - 10:i])[5]
        if ahead > 0 and levels[i] > 3.0 * ahead:
            burst = hit - 10 + i
            break
    if report:
        print('burst at frame', burst)
    if burst is None:
        failures.append('no burst at the hit')

    # The beeper's period in reverse: its 1 kHz tone comes on once a second.
    block = 441  # 10 ms
    tail = frames(mono, reverse, pause)
    energy = [tone_energy(tail[i:i + block], 1000.0) for i in range(0, len(tail) - block, block)]
    top = sorted(energy)[int(0.9 * len(energy))] if energy else 0.0
    on = [e > 0.25 * top for e in energy]
    edges = [i for i in range(1, len(on)) if on[i] and not on[i - 1]]
    periods = [(b - a) * block / RATE for a, b in zip(edges, edges[1:])]
    if report:
        print('beeper periods', ' '.join(f'{p:.3f}' for p in periods))
    if len(periods) < 2 or any(abs(p - 1.0) > 0.03 for p in periods):
        failures.append('the beeper does not beep once a second in reverse: periods ' +
                        ' '.join(f'{p:.3f}' for p in periods))

    # Silence within 0.1 s of the pause.
    after = mono[pause * BUFFER + int(0.1 * RATE):]
    loud = max((abs(x) for x in after), default=None)
    if report:
        print('peak after the pause', loud)
    if loud is None or loud > 0:
        failures.append(f'sound 0.1 s after the pause: peak {loud}')

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
