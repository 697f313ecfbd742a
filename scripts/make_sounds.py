#!/usr/bin/env python3
"""Synthesises the game's sound clips into data/sounds/ and records them in clips.json.

Standard library only, with a fixed seed, so that running it again gives the same files.
Every clip is 22050 Hz mono 16-bit WAV; loops wrap their note tails round to the start,
so they repeat without a click.
"""
import functools
import json
import math
import os
import random
import struct
import wave

RATE = 22050
TABLE = 4096
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'sounds')
rng = random.Random(6)


def seconds(n):
    return int(round(n * RATE))


def add(buf, at, samples, gain=1.0):
    """Mixes samples into buf from sample `at`, wrapping round the end so loops stay seamless."""
    n = len(buf)
    for i, s in enumerate(samples):
        buf[(at + i) % n] += s * gain


def lowpass(samples, cutoff, loop=False):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, [0.0] * len(samples)
    # A loop runs the filter round twice so that its state at the start is the state at the end.
    for _ in range(2 if loop else 1):
        for i, x in enumerate(samples):
            y += a * (x - y)
            out[i] = y
    return out


def highpass(samples, cutoff):
    return [x - y for x, y in zip(samples, lowpass(samples, cutoff))]


def noise(n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


@functools.lru_cache(maxsize=None)
def wavetable(harmonics):
    return [sum(a * math.sin(2.0 * math.pi * k * i / TABLE) for k, a in harmonics) for i in range(TABLE)]


def envelope(n, attack, decay, sustain, release):
    """Attack, decay to the sustain level, then a release over the last `release` seconds."""
    a, d, r = max(1, seconds(attack)), max(1, seconds(decay)), max(1, seconds(release))
    out = []
    for i in range(n):
        if i < a:
            e = i / a
        else:
            e = sustain + (1.0 - sustain) * math.exp(-(i - a) / d)
        if i > n - r:
            e *= (n - i) / r
        out.append(e)
    return out


@functools.lru_cache(maxsize=None)
def note(freq, length, timbre):
    """One note of `length` seconds plus its release, as a tuple of samples."""
    harmonics, attack, decay, sustain, release, vibrato = TIMBRES[timbre]
    table = wavetable(harmonics)
    n = seconds(length + release)
    env = envelope(n, attack, decay, sustain, release)
    out, phase = [], 0.0
    step = freq * TABLE / RATE
    for i in range(n):
        wobble = 1.0 + vibrato * math.sin(2.0 * math.pi * 5.5 * i / RATE) if vibrato else 1.0
        j = int(phase)
        frac = phase - j
        s = table[j % TABLE] * (1.0 - frac) + table[(j + 1) % TABLE] * frac
        out.append(s * env[i])
        phase = (phase + step * wobble) % TABLE
    return tuple(out)


# harmonics, attack, decay, sustain, release, vibrato depth
TIMBRES = {
    'pluck': (((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (5, 0.06)), 0.005, 0.18, 0.15, 0.12, 0.0),
    'organ': (((1, 1.0), (2, 0.6), (3, 0.3), (4, 0.2), (6, 0.1)), 0.02, 0.3, 0.7, 0.08, 0.0),
    'square': (((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14), (9, 0.11)), 0.01, 0.15, 0.5, 0.08, 0.0),
    'flute': (((1, 1.0), (2, 0.2), (3, 0.08)), 0.05, 0.4, 0.8, 0.15, 0.004),
    'pad': (((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.08)), 0.25, 1.0, 0.8, 0.4, 0.002),
    'bass': (((1, 1.0), (2, 0.4), (3, 0.1)), 0.01, 0.25, 0.6, 0.06, 0.0),
    'keys': (((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.1)), 0.004, 0.35, 0.25, 0.2, 0.0),
    'chime': (((1, 1.0), (2, 0.15), (3, 0.3), (5, 0.08)), 0.003, 0.3, 0.0, 0.3, 0.0),
}


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


@functools.lru_cache(maxsize=None)
def kick():
    n = seconds(0.25)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2.0 * math.pi * (45.0 + 90.0 * math.exp(-t * 30.0)) / RATE
        out.append(math.sin(phase) * math.exp(-t * 14.0))
    return tuple(out)


@functools.lru_cache(maxsize=None)
def snare():
    n = seconds(0.2)
    hiss = highpass(noise(n), 1500.0)
    return tuple((0.7 * h + 0.4 * math.sin(2.0 * math.pi * 190.0 * i / RATE)) * math.exp(-i / RATE * 22.0)
                 for i, h in enumerate(hiss))


@functools.lru_cache(maxsize=None)
def hat():
    n = seconds(0.05)
    return tuple(h * math.exp(-i / RATE * 80.0) for i, h in enumerate(highpass(noise(n), 6000.0)))


def write(name, samples, peak=0.8):
    """Writes samples scaled to `peak` of full scale; returns the exact length in seconds."""
    top = max(abs(s) for s in samples) or 1.0
    scale = peak * 32767.0 / top
    frames = struct.pack('<%dh' % len(samples), *(int(round(s * scale)) for s in samples))
    with wave.open(os.path.join(OUT, name), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return len(samples) / RATE


# Chords and melodies move in scale degrees of a major scale; a minor song centres on degree 5.
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def scale_note(key, degree):
    octave, step = divmod(degree, 7)
    return key + 12 * octave + MAJOR[step]


def chord(key, root):
    return [scale_note(key, root + k) for k in (0, 2, 4)]


RHYTHMS = [  # eighth-note cells of one bar: 1 starts a note, 0 holds it
    [1, 0, 1, 0, 1, 0, 1, 0],
    [1, 0, 0, 1, 0, 0, 1, 0],
    [1, 1, 1, 0, 1, 0, 0, 0],
    [1, 0, 1, 1, 1, 0, 1, 0],
    [1, 0, 0, 0, 1, 0, 1, 1],
    [1, 0, 0, 0, 0, 0, 0, 0],
]


def phrase(key, progression, start):
    """Four bars of melody as (eighth, length in eighths, midi note); chord tones on strong beats."""
    notes, degree = [], start
    for bar, root in enumerate(progression):
        cell = RHYTHMS[5] if bar == len(progression) - 1 else rng.choice(RHYTHMS[:5])
        onsets = [i for i, on in enumerate(cell) if on]
        for k, at in enumerate(onsets):
            length = (onsets[k + 1] if k + 1 < len(onsets) else 8) - at
            if at % 4 == 0:
                tones = [root + c + 7 * o for c in (0, 2, 4) for o in (0, 1)]
                degree = min(tones, key=lambda d: (abs(d - degree), rng.random()))
            else:
                degree += rng.choice([-2, -1, -1, 1, 1, 2])
            degree = max(5, min(15, degree))
            notes.append((bar * 8 + at, length, scale_note(key, degree)))
    return notes


def song(name, key, bpm, verse, bridge, lead, drums=True, style='stabs'):
    """Three phrases, A B A', in a key (midi note of the tonic, octave 4) over two progressions."""
    eighth = 30.0 / bpm
    bars = [*verse, *bridge, *verse]
    buf = [0.0] * seconds(len(bars) * 8 * eighth)
    a = phrase(key, verse, 7)
    b = phrase(key, bridge, 9)
    # The last phrase repeats the first with a new closing bar.
    closing = [x for x in a if x[0] < 24] + [x for x in phrase(key, verse, 7) if x[0] >= 24]
    melody = a + [(at + 32, ln, m) for at, ln, m in b] + [(at + 64, ln, m) for at, ln, m in closing]
    for at, ln, m in melody:
        add(buf, seconds(at * eighth), note(midi(m), ln * eighth * 0.9, lead), 0.32)
    for bar, root in enumerate(bars):
        t0 = bar * 8 * eighth
        tones = chord(key, root)
        bass = midi(tones[0] - 24)
        for beat in (0, 4):
            add(buf, seconds(t0 + beat * eighth), note(bass, 3.6 * eighth, 'bass'), 0.3)
        if style == 'pad':
            for m in tones:
                add(buf, seconds(t0), note(midi(m), 7.5 * eighth, 'pad'), 0.09)
            for k in range(8):
                m = tones[[0, 1, 2, 1][k % 4]] + 12
                add(buf, seconds(t0 + k * eighth), note(midi(m), 0.8 * eighth, 'chime'), 0.08)
        else:
            for beat in (1, 3, 5, 7) if style == 'stabs' else (2, 6):
                for m in tones:
                    add(buf, seconds(t0 + beat * eighth), note(midi(m), 0.7 * eighth, 'keys'), 0.08)
        if drums:
            for beat in range(8):
                at = seconds(t0 + beat * eighth)
                if beat in (0, 4) or (beat == 5 and bar % 2):
                    add(buf, at, kick(), 0.45)
                if beat in (2, 6):
                    add(buf, at, snare(), 0.22)
                add(buf, at, hat(), 0.07 if beat % 2 else 0.1)
    return write(name, buf, 0.75)


def engine_loop():
    # 30 firing pulses a second over exactly two seconds: a whole number of cycles loops cleanly.
    buf = [0.0] * seconds(2.0)
    firing = 30
    for k in range(firing * 2):
        at = seconds(k / firing)
        n = seconds(0.06)
        gain = 0.8 + 0.4 * rng.random()
        burst = [(math.sin(2 * math.pi * 72.0 * i / RATE) + 0.5 * rng.uniform(-1, 1)) * math.exp(-i / RATE * 60.0)
                 for i in range(n)]
        add(buf, at, burst, gain)
    for i in range(len(buf)):
        t = i / RATE
        buf[i] += 0.35 * math.sin(2 * math.pi * 30 * t) + 0.2 * math.sin(2 * math.pi * 60 * t + 1.0)
    return write('engine.wav', lowpass(buf, 700.0, loop=True))


def horn():
    n = seconds(1.2)
    harmonics = tuple((k, 1.0 / k) for k in range(1, 14))
    table = wavetable(harmonics)
    env = envelope(n, 0.03, 0.2, 0.9, 0.12)
    buf = [0.0] * n
    for freq in (185.0, 233.0, 277.0):
        phase, step = 0.0, freq * TABLE / RATE
        for i in range(n):
            buf[i] += table[int(phase)] * env[i]
            phase = (phase + step) % TABLE
    return write('horn.wav', lowpass(buf, 2500.0))


def brakes():
    n = seconds(1.0)
    hiss = highpass(lowpass(noise(n), 7000.0), 1800.0)
    out = []
    for i, h in enumerate(hiss):
        t = i / RATE
        out.append(h * min(1.0, t / 0.01) * math.exp(-t * 3.5))
    return write('brakes.wav', out)


def bell():
    n = seconds(2.0)
    partials = [(1.0, 1.0, 2.0), (2.0, 0.5, 3.0), (2.76, 0.4, 4.0), (5.4, 0.25, 6.0), (8.93, 0.12, 9.0)]
    base = 880.0
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(a * math.sin(2 * math.pi * base * r * t) * math.exp(-t * d) for r, a, d in partials)
        out.append(s * min(1.0, t / 0.002))
    return write('bell.wav', out)


def phone_ring():
    # Two trilled bursts, then a pause: one ring cycle of three seconds that loops.
    buf = [0.0] * seconds(3.0)
    for start in (0.0, 0.6):
        n = seconds(0.45)
        for i in range(n):
            t = i / RATE
            high = int(t * 32) % 2
            freq = 1400.0 if high else 1100.0
            edge = min(1.0, t / 0.01, (0.45 - t) / 0.01)
            buf[seconds(start) + i] += math.sin(2 * math.pi * freq * t) * edge
    return write('phone_ring.wav', lowpass(buf, 4000.0), 0.7)


def level_up():
    buf = [0.0] * seconds(1.6)
    for k, m in enumerate((72, 76, 79, 84)):
        add(buf, seconds(k * 0.09), note(midi(m), 0.12, 'chime'), 0.4)
    for m in (72, 76, 79, 84):
        add(buf, seconds(0.36), note(midi(m), 0.9, 'chime'), 0.3)
    return write('level_up.wav', buf)


def click():
    n = seconds(0.05)
    tick = highpass(noise(n), 3000.0)
    out = [(0.6 * math.sin(2 * math.pi * 1800.0 * i / RATE) + 0.4 * tick[i]) * math.exp(-i / RATE * 150.0)
           for i in range(n)]
    return write('button_click.wav', out, 0.6)


# The truck's own sounds draw on their own generator, so that adding one leaves the others as they were.
truck_rng = random.Random(11)

# The engine's layers: one loop for each of three engine speeds, which the game plays faster or
# slower and cross-fades as the engine speed moves between them. A six-cylinder four-stroke
# fires three times a revolution, so its note is rpm / 20 Hz; each loop holds a whole number of
# firing cycles.
ENGINE_LAYERS = {'engine_idle.wav': 650.0, 'engine_mid.wav': 1250.0, 'engine_high.wav': 1900.0}


def engine_layer(name):
    rpm = ENGINE_LAYERS[name]
    firing = rpm / 20.0
    length = 2.0
    n = seconds(length)
    buf = [0.0] * n
    # Low engine speeds knock, high ones roar: shorter pulses and less noise at idle.
    roar = (rpm - 650.0) / (1900.0 - 650.0)
    pulse = seconds(0.6 / firing)
    decay = firing * (9.0 - 4.0 * roar)
    for k in range(int(round(firing * length))):
        at = seconds(k / firing)
        gain = 0.85 + 0.3 * truck_rng.random()
        burst = [(truck_rng.uniform(-1, 1) * (0.35 + 0.5 * roar)) * math.exp(-i / RATE * decay) for i in range(pulse)]
        add(buf, at, burst, gain)
    # The firing note itself stays the loudest partial, so the note's pitch is the engine's speed.
    for i in range(n):
        t = i / RATE
        w = 2 * math.pi * firing * t
        buf[i] += 1.0 * math.sin(w) + 0.45 * math.sin(2 * w + 0.7) + 0.25 * math.sin(3 * w + 1.9) + 0.12 * math.sin(
            4 * w + 0.4)
    return write(name, lowpass(buf, 900.0 + 900.0 * roar, loop=True), 0.8)


def beeper():
    # Half a second of a 1 kHz square-ish tone and half a second of silence: the loop's period is
    # the beeper's.
    n = seconds(1.0)
    out = [0.0] * n
    on = seconds(0.5)
    for i in range(on):
        t = i / RATE
        edge = min(1.0, t / 0.005, (0.5 - t) / 0.005)
        w = 2 * math.pi * 1000.0 * t
        out[i] = (math.sin(w) + 0.3 * math.sin(3 * w)) * edge
    return write('beeper.wav', out, 0.6)


def knock():
    n = seconds(0.3)
    crack = lowpass(highpass([truck_rng.uniform(-1, 1) for _ in range(n)], 300.0), 3000.0)
    out = []
    for i in range(n):
        t = i / RATE
        out.append((0.8 * math.sin(2 * math.pi * (70.0 + 60.0 * math.exp(-t * 40.0)) * t) + 0.7 * crack[i]) *
                   math.exp(-t * 18.0) * min(1.0, t / 0.001))
    return write('knock.wav', out, 0.9)


def clunk():
    # Steel on steel: a dull blow with two ringing partials of the coupling's jaw.
    n = seconds(0.4)
    thud = lowpass([truck_rng.uniform(-1, 1) for _ in range(n)], 1200.0)
    out = []
    for i in range(n):
        t = i / RATE
        ring = 0.35 * math.sin(2 * math.pi * 410.0 * t) * math.exp(-t * 12.0) + 0.2 * math.sin(
            2 * math.pi * 1130.0 * t) * math.exp(-t * 16.0)
        out.append((0.9 * thud[i] * math.exp(-t * 30.0) + ring) * min(1.0, t / 0.001))
    return write('coupling.wav', out, 0.8)


def squeal():
    # A brake drum's squeal: a high partial that wavers, looping over one second.
    n = seconds(1.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 2350.0 + 60.0 * math.sin(2 * math.pi * 3.0 * t)
        phase += 2 * math.pi * freq / RATE
        out.append(math.sin(phase) + 0.25 * math.sin(2 * phase))
    return write('brake_squeal.wav', out, 0.5)


def scrub():
    # Rubber dragged over tarmac: rough noise, loudest from a few hundred hertz up.
    n = seconds(1.0)
    rough = [truck_rng.uniform(-1, 1) for _ in range(n)]
    grain = [0.6 + 0.4 * math.sin(2 * math.pi * 23.0 * i / RATE) for i in range(n)]
    band = highpass(lowpass(rough, 2500.0, loop=True), 250.0)
    return write('tyre_scrub.wav', [b * g for b, g in zip(band, grain)], 0.6)


def catalogue_text(catalogue):
    """The catalogue with one clip a line, as the hand-written entries are."""
    def inline(v):
        return '{ ' + json.dumps(v)[1:-1] + ' }' if isinstance(v, dict) and v else json.dumps(v)

    parts = []
    for key, value in catalogue.items():
        if key == 'clips':
            lines = [f'    {json.dumps(name)}: {inline(entry)}' for name, entry in value.items()]
            parts.append('  "clips": {\n' + ',\n'.join(lines) + '\n  }')
        else:
            parts.append(f'  {json.dumps(key)}: {json.dumps(value)}')
    return '{\n' + ',\n'.join(parts) + '\n}\n'


def main():
    os.makedirs(OUT, exist_ok=True)
    clips = {
        'Engine': ('engine.wav', engine_loop),
        'Horn': ('horn.wav', horn),
        'Brakes': ('brakes.wav', brakes),
        'Bell': ('bell.wav', bell),
        'PhoneRing': ('phone_ring.wav', phone_ring),
        'LevelUp': ('level_up.wav', level_up),
        'ButtonClick': ('button_click.wav', click),
        # key (midi tonic), tempo, verse and bridge progressions as scale degrees of the roots
        'Song1': ('song1.wav', lambda: song('song1.wav', 60, 112, [0, 4, 5, 3], [3, 4, 2, 5], 'pluck')),
        'Song2': ('song2.wav', lambda: song('song2.wav', 55, 96, [0, 5, 3, 4], [3, 0, 3, 4], 'organ', style='boom')),
        'Song3': ('song3.wav', lambda: song('song3.wav', 60, 120, [5, 3, 0, 4], [3, 4, 5, 4], 'square')),
        'Song4': ('song4.wav', lambda: song('song4.wav', 53, 104, [0, 3, 1, 4], [5, 3, 1, 4], 'flute')),
        'MainMenu1': ('main_menu1.wav',
                      lambda: song('main_menu1.wav', 62, 90, [0, 3, 5, 4], [3, 4, 0, 4], 'flute', False, 'pad')),
        'MainMenu2': ('main_menu2.wav',
                      lambda: song('main_menu2.wav', 58, 100, [0, 2, 3, 4], [5, 3, 1, 4], 'keys', False, 'pad')),
        # The last two trucks of the menu's dance show.
        'Song5': ('song5.wav', lambda: song('song5.wav', 57, 128, [0, 4, 3, 4], [5, 4, 3, 4], 'square', style='boom')),
        'Song6': ('song6.wav', lambda: song('song6.wav', 62, 116, [0, 5, 4, 3], [4, 5, 0, 4], 'pluck')),
        # The truck.
        'EngineIdle': ('engine_idle.wav', lambda: engine_layer('engine_idle.wav')),
        'EngineMid': ('engine_mid.wav', lambda: engine_layer('engine_mid.wav')),
        'EngineHigh': ('engine_high.wav', lambda: engine_layer('engine_high.wav')),
        'Beeper': ('beeper.wav', beeper),
        'Knock': ('knock.wav', knock),
        'Coupling': ('coupling.wav', clunk),
        'BrakeSqueal': ('brake_squeal.wav', squeal),
        'TyreScrub': ('tyre_scrub.wav', scrub),
    }
    catalogue_file = os.path.join(OUT, 'clips.json')
    catalogue = {'clips': {}}
    if os.path.exists(catalogue_file):
        with open(catalogue_file) as f:
            catalogue = json.load(f)
    entries = catalogue.setdefault('clips', {})
    for name, (file, make) in clips.items():
        length = make()
        entry = entries.setdefault(name, {})
        entry['file'] = 'sounds/' + file
        entry['length'] = round(length, 6)
        print(f'{file}: {length:.3f} s')
    with open(catalogue_file, 'w') as f:
        f.write(catalogue_text(catalogue))


if __name__ == '__main__':
    main()
