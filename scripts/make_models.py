#!/usr/bin/env python3
"""Writes the game's glTF 2.0 models (trucks, trailers, buildings, machines) into data/models/.

Every model is built from boxes, cylinders and prisms in metres, +Y up and +Z forward,
standing on y = 0. Body panels are near-white so that a material's colour paints them;
tyres, glass and metal keep their own colours. Standard library only.
Usage: make_models.py [OUTPUT_DIR]
"""
import base64
import json
import math
import os
import struct
import sys

WHITE = (0.92, 0.92, 0.92, 1)
TYRE = (0.08, 0.08, 0.09, 1)
HUB = (0.62, 0.62, 0.64, 1)
STEEL = (0.32, 0.33, 0.35, 1)
DARK = (0.16, 0.16, 0.18, 1)
GLASS = (0.16, 0.24, 0.34, 1)
LAMP = (1.0, 0.95, 0.75, 1)
RED = (0.75, 0.12, 0.1, 1)
YELLOW = (0.95, 0.7, 0.1, 1)
WOOD = (0.45, 0.3, 0.17, 1)
BARK = (0.33, 0.22, 0.13, 1)
CUT = (0.78, 0.62, 0.4, 1)
CREAM = (0.93, 0.87, 0.72, 1)
ROOF = (0.55, 0.18, 0.14, 1)


class Model:
    """Triangles grouped by colour; each colour becomes one primitive and material."""

    def __init__(self):
        self.groups = {}

    def _group(self, colour):
        return self.groups.setdefault(tuple(colour), ([], [], []))

    def face(self, colour, corners):
        positions, normals, indices = self._group(colour)
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(positions)
        positions.extend(corners)
        normals.extend([n] * len(corners))
        for i in range(1, len(corners) - 1):
            indices.extend([base, base + i, base + i + 1])

    def box(self, centre, size, colour, pitch=0.0):
        """A box, optionally pitched about X (degrees, nose up) around its centre."""
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)
        ca, sa = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))

        def p(x, y, z):
            return [cx + x, cy + y * ca + z * sa, cz - y * sa + z * ca]

        for quad in (
            [(hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz), (hx, -hy, hz)],
            [(-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz), (-hx, -hy, -hz)],
            [(-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz)],
            [(-hx, -hy, hz), (-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz)],
            [(hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz), (-hx, -hy, hz)],
            [(-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz), (hx, -hy, -hz)],
        ):
            self.face(colour, [p(*c) for c in quad])

    def cylinder(self, centre, radius, length, axis, colour, segments=16, cap=None):
        """A cylinder along axis 'x', 'y' or 'z'; `cap` colours the end discs differently."""
        cx, cy, cz = centre

        def p(along, a):
            r1, r2, h = radius * math.cos(a), radius * math.sin(a), along
            return {'x': [cx + h, cy + r1, cz + r2], 'y': [cx + r2, cy + h, cz + r1], 'z': [cx + r1, cy + r2, cz + h]}[axis]

        h = length / 2
        angles = [2 * math.pi * i / segments for i in range(segments)]
        for i, a in enumerate(angles):
            b = angles[(i + 1) % segments]
            self.face(colour, [p(-h, a), p(-h, b), p(h, b), p(h, a)])
        self.face(cap or colour, [p(h, a) for a in angles])
        self.face(cap or colour, [p(-h, a) for a in reversed(angles)])

    def prism(self, centre, width, height, length, colour):
        """A gable roof: a triangle of `width` and `height` across X, run along Z."""
        cx, cy, cz = centre
        w, l = width / 2, length / 2
        a, b, t = [cx - w, cy, 0], [cx + w, cy, 0], [cx, cy + height, 0]

        def at(v, z):
            return [v[0], v[1], cz + z]

        self.face(colour, [at(a, l), at(b, l), at(t, l)])
        self.face(colour, [at(b, -l), at(a, -l), at(t, -l)])
        self.face(colour, [at(a, -l), at(a, l), at(t, l), at(t, -l)])
        self.face(colour, [at(b, l), at(b, -l), at(t, -l), at(t, l)])
        self.face(colour, [at(a, -l), at(b, -l), at(b, l), at(a, l)])

    def wheel(self, x, y, z, radius=0.5, width=0.4):
        self.cylinder((x, y, z), radius, width, 'x', TYRE, segments=12)
        side = 1 if x > 0 else -1
        self.cylinder((x + side * (width / 2 + 0.01), y, z), radius * 0.55, 0.02, 'x', HUB, segments=8)

    def write(self, path):
        blob, views, accessors, primitives, materials = bytearray(), [], [], [], []

        def add(data, target, kind, count, fmt, component, extra=None):
            while len(blob) % 4:
                blob.append(0)
            views.append({'buffer': 0, 'byteOffset': len(blob), 'byteLength': len(data), 'target': target})
            blob.extend(data)
            accessor = {'bufferView': len(views) - 1, 'componentType': component, 'count': count, 'type': kind}
            accessor.update(extra or {})
            accessors.append(accessor)
            return len(accessors) - 1

        for colour, (positions, normals, indices) in self.groups.items():
            flat = [round(c, 5) for p in positions for c in p]
            lo = [min(p[i] for p in positions) for i in range(3)]
            hi = [max(p[i] for p in positions) for i in range(3)]
            pos = add(struct.pack('<%df' % len(flat), *flat), 34962, 'VEC3', len(positions), 'f', 5126,
                      {'min': lo, 'max': hi})
            nflat = [round(c, 5) for n in normals for c in n]
            nor = add(struct.pack('<%df' % len(nflat), *nflat), 34962, 'VEC3', len(normals), 'f', 5126)
            wide = len(positions) > 65535
            idx = add(struct.pack('<%d%s' % (len(indices), 'I' if wide else 'H'), *indices), 34963, 'SCALAR',
                      len(indices), 'I', 5125 if wide else 5123)
            materials.append({'pbrMetallicRoughness': {'baseColorFactor': list(colour), 'metallicFactor': 0.0,
                                                       'roughnessFactor': 0.8}})
            primitives.append({'attributes': {'POSITION': pos, 'NORMAL': nor}, 'indices': idx,
                               'material': len(materials) - 1})
        name = os.path.splitext(os.path.basename(path))[0]
        doc = {
            'asset': {'version': '2.0', 'generator': 'haulage scripts/make_models.py'},
            'scene': 0,
            'scenes': [{'nodes': [0]}],
            'nodes': [{'name': name, 'mesh': 0}],
            'meshes': [{'name': name, 'primitives': primitives}],
            'materials': materials,
            'buffers': [{'byteLength': len(blob),
                         'uri': 'data:application/octet-stream;base64,' + base64.b64encode(bytes(blob)).decode()}],
            'bufferViews': views,
            'accessors': accessors,
        }
        with open(path, 'w') as f:
            json.dump(doc, f, separators=(',', ':'))


def truck():
    m = Model()
    m.box((0, 0.95, -0.2), (1.0, 0.3, 6.4), DARK)                      # chassis rails
    m.box((0, 2.15, 2.05), (2.45, 2.3, 2.1), WHITE)                    # cab
    m.box((0, 3.45, 1.85), (2.3, 0.3, 1.7), WHITE, pitch=-8)           # roof fairing
    m.box((0, 2.75, 3.11), (2.1, 0.95, 0.04), GLASS)                   # windscreen
    for x in (-1.235, 1.235):
        m.box((x, 2.8, 2.45), (0.04, 0.7, 0.9), GLASS)                 # side windows
    m.box((0, 1.55, 3.12), (1.6, 0.8, 0.04), DARK)                     # grille
    m.box((0, 0.95, 3.2), (2.45, 0.35, 0.25), STEEL)                   # bumper
    for x in (-0.95, 0.95):
        m.box((x, 1.3, 3.13), (0.35, 0.2, 0.04), LAMP)                 # headlights
        m.box((x * 1.05, 1.0, -3.38), (0.3, 0.15, 0.04), RED)          # tail lamps
    m.cylinder((1.1, 2.6, 0.85), 0.09, 2.6, 'y', HUB, segments=10)     # exhaust stack
    m.cylinder((-1.05, 1.0, 0.5), 0.32, 1.2, 'z', HUB, segments=14)    # fuel tank
    m.cylinder((0, 1.15, -1.8), 0.6, 0.08, 'y', STEEL, segments=16)    # fifth wheel
    for x in (-0.75, 0.75):
        m.box((x * 1.4, 1.05, -1.9), (0.5, 0.1, 2.2), DARK)            # rear mudguards
    for x in (-1.05, 1.05):
        m.wheel(x, 0.5, 2.2)
        m.wheel(x, 0.5, -1.35)
        m.wheel(x, 0.5, -2.45)
    return m


def truck_long_nose():
    """A long-nose tractor: the engine under a bonnet ahead of a shorter cab."""
    m = Model()
    m.box((0, 0.95, -0.3), (1.0, 0.3, 6.8), DARK)                      # chassis rails
    m.box((0, 2.2, 0.55), (2.45, 2.1, 1.9), WHITE)                     # cab, set back
    m.box((0, 3.35, 0.45), (2.3, 0.2, 1.7), WHITE)                     # roof
    m.box((0, 1.65, 2.45), (1.9, 1.1, 1.9), WHITE, pitch=4)            # bonnet over the engine
    m.box((0, 2.7, 1.51), (2.1, 0.8, 0.04), GLASS)                     # windscreen
    for x in (-1.235, 1.235):
        m.box((x, 2.75, 0.7), (0.04, 0.65, 0.9), GLASS)                # side windows
    m.box((0, 1.6, 3.42), (1.5, 0.9, 0.04), STEEL)                     # grille
    m.box((0, 0.9, 3.55), (2.4, 0.3, 0.25), STEEL)                     # bumper
    for x in (-0.95, 0.95):
        m.box((x, 1.25, 3.43), (0.3, 0.25, 0.04), LAMP)                # headlights
        m.box((x * 1.05, 1.0, -3.68), (0.3, 0.15, 0.04), RED)          # tail lamps
    for x in (-1.15, 1.15):
        m.cylinder((x, 2.7, -0.45), 0.09, 2.8, 'y', HUB, segments=10)  # twin exhaust stacks
    m.cylinder((-1.05, 1.0, -0.9), 0.3, 1.1, 'z', HUB, segments=14)    # fuel tank
    m.cylinder((0, 1.15, -2.0), 0.6, 0.08, 'y', STEEL, segments=16)    # fifth wheel
    for x in (-1.05, 1.05):
        m.wheel(x, 0.5, 2.5)
        m.wheel(x, 0.5, -1.6)
        m.wheel(x, 0.5, -2.7)
    return m


def truck_heavy():
    """A heavy-haul tractor: tall cab-over, wide bumper, three rear axles' worth of wheels."""
    m = Model()
    m.box((0, 1.05, -0.4), (1.2, 0.4, 7.0), DARK)                      # heavy chassis rails
    m.box((0, 2.45, 2.0), (2.55, 2.7, 2.3), WHITE)                     # tall cab
    m.box((0, 3.95, 1.9), (2.5, 0.35, 2.0), WHITE)                     # high roof
    m.box((0, 3.0, 3.16), (2.2, 1.0, 0.04), GLASS)                     # windscreen
    for x in (-1.285, 1.285):
        m.box((x, 3.05, 2.45), (0.04, 0.7, 1.0), GLASS)                # side windows
    m.box((0, 1.7, 3.17), (1.9, 1.0, 0.04), DARK)                      # grille
    m.box((0, 0.95, 3.3), (2.7, 0.5, 0.35), YELLOW)                    # heavy bumper
    m.box((0, 4.2, 2.9), (1.6, 0.12, 0.2), LAMP)                       # roof lamp bar
    for x in (-1.0, 1.0):
        m.box((x, 1.45, 3.18), (0.4, 0.25, 0.04), LAMP)                # headlights
        m.box((x * 1.05, 1.1, -3.93), (0.3, 0.15, 0.04), RED)          # tail lamps
    m.cylinder((1.2, 2.9, 0.65), 0.11, 3.0, 'y', HUB, segments=10)     # exhaust stack
    m.box((0, 1.6, 0.1), (2.2, 1.1, 1.0), STEEL)                       # ballast box behind the cab
    m.cylinder((0, 1.3, -2.3), 0.65, 0.1, 'y', STEEL, segments=16)     # fifth wheel
    for x in (-1.1, 1.1):
        m.wheel(x, 0.55, 2.2, radius=0.55, width=0.45)
        for z in (-1.2, -2.3, -3.4):
            m.wheel(x, 0.55, z, radius=0.55, width=0.45)
    return m


def trailer_base(m, deck_y=1.35, length=12.0, wheels=True):
    m.box((0, deck_y - 0.3, 0), (1.0, 0.3, length), DARK)
    if wheels:
        for z in (-length / 2 + 1.0, -length / 2 + 2.1, -length / 2 + 3.2):
            for x in (-1.05, 1.05):
                m.wheel(x, 0.5, z)
    for x in (-0.8, 0.8):
        m.box((x, (deck_y - 0.45) / 2, length / 2 - 2.5), (0.12, deck_y - 0.45, 0.12), STEEL)  # landing legs
    m.box((0, deck_y - 0.1, -length / 2 + 0.05), (2.5, 0.25, 0.1), RED)                     # rear lamp bar


def trailer_flatbed():
    m = Model()
    trailer_base(m)
    m.box((0, 1.35, 0), (2.5, 0.2, 12), WHITE)
    for z in range(-5, 6):
        for x in (-1.24, 1.24):
            m.box((x, 1.2, z), (0.04, 0.2, 0.12), STEEL)               # stake pockets
    m.box((0, 1.95, 5.95), (2.5, 1.0, 0.1), STEEL)                     # headboard
    return m


def trailer_box():
    m = Model()
    trailer_base(m)
    m.box((0, 2.85, 0), (2.5, 2.8, 12), WHITE)
    m.box((0, 2.85, -6.01), (0.04, 2.6, 0.02), DARK)                   # door seam
    for x in (-0.6, 0.6):
        m.box((x, 2.85, -6.02), (0.06, 2.5, 0.04), STEEL)              # door bars
    for x in (-1.21, 1.21):
        m.box((x, 4.28, 0), (0.1, 0.08, 12.0), STEEL)                  # roof rails
    return m


def trailer_tanker():
    m = Model()
    trailer_base(m)
    m.cylinder((0, 2.45, 0), 1.15, 11.0, 'z', WHITE, segments=24, cap=HUB)
    m.box((0, 3.65, 0), (0.6, 0.06, 10.0), STEEL)                      # walkway
    for z in (-3, 0, 3):
        m.cylinder((0, 3.7, z), 0.3, 0.15, 'y', HUB, segments=12)      # hatches
    m.box((0, 1.3, -5.6), (1.2, 0.4, 0.4), STEEL)                      # outlet valves
    return m


def trailer_car_carrier():
    m = Model()
    trailer_base(m)
    m.box((0, 1.3, 0), (2.5, 0.12, 12), STEEL)
    m.box((0, 3.0, 0), (2.5, 0.12, 12), STEEL)
    for z in (-5.8, -2.9, 0, 2.9, 5.8):
        for x in (-1.2, 1.2):
            m.box((x, 2.6, z), (0.12, 2.6, 0.12), WHITE)               # posts
    for y, z, c in ((1.36, -3.2, RED), (1.36, 2.3, GLASS), (3.06, -3.2, YELLOW), (3.06, 2.3, HUB)):
        m.box((0, y + 0.35, z), (1.7, 0.5, 4.0), c)                   # cars
        m.box((0, y + 0.8, z - 0.2), (1.5, 0.4, 2.0), GLASS)
    return m


def trailer_low_loader():
    m = Model()
    m.box((0, 1.35, 4.8), (2.5, 0.25, 2.6), WHITE)                    # gooseneck
    m.box((0, 0.95, 3.35), (2.5, 0.9, 0.3), WHITE, pitch=-30)         # step down
    m.box((0, 0.6, -1.0), (2.5, 0.2, 8.0), WHITE)                     # well deck
    m.box((0, 0.45, -1.0), (1.0, 0.2, 8.0), DARK)
    m.box((0, 0.8, -5.6), (2.5, 0.4, 1.4), DARK)                      # rear bogie frame
    for z in (-5.2, -6.0):
        for x in (-1.05, 1.05):
            m.wheel(x, 0.35, z, radius=0.35, width=0.35)
    for x in (-0.8, 0.8):
        m.box((x, 0.62, 5.2), (0.12, 0.9, 0.12), STEEL)               # landing legs
    m.box((0, 0.9, -6.4), (2.5, 0.25, 0.1), RED)
    return m


def log():
    m = Model()
    m.cylinder((0, 0.3, 0), 0.3, 6.0, 'z', BARK, segments=12, cap=CUT)
    return m


def log_load():
    """Logs strapped on a truck's rear deck, in the truck's own frame (see truck())."""
    m = Model()
    for z in (-2.8, 0.4):
        m.box((0, 1.3, z), (2.3, 0.2, 0.25), STEEL)                    # bolsters
        for x in (-1.05, 1.05):
            m.box((x, 1.95, z), (0.12, 1.3, 0.12), STEEL)              # stakes
    rows = [(1.68, (-0.58, 0.0, 0.58)), (2.17, (-0.29, 0.29)), (2.66, (0.0,))]
    for y, xs in rows:
        for x in xs:
            m.cylinder((x, y, -1.2), 0.28, 4.2, 'z', BARK, segments=12, cap=CUT)
    for z in (-2.2, -0.2):
        m.box((0, 2.96, z), (0.9, 0.05, 0.12), RED)                    # strap over the top
    return m


def log_pile():
    """A stack of logs on bearers, 6 m logs across Z, centred on the origin."""
    m = Model()
    for z in (-2.0, 2.0):
        m.box((0, 0.1, z), (4.6, 0.2, 0.3), DARK)                      # bearers
    for row, count in enumerate((6, 5, 4, 3)):
        y = 0.5 + row * 0.52
        for i in range(count):
            x = (i - (count - 1) / 2) * 0.62
            m.cylinder((x, y, 0), 0.3, 6.0, 'z', BARK, segments=12, cap=CUT)
    return m


def crane_base():
    """A yard crane's fixed part: a tracked base and its mast, the arm's pivot at (0, 8.4, 0)."""
    m = Model()
    for x in (-1.6, 1.6):
        m.box((x, 0.5, 0), (0.9, 1.0, 5.0), DARK)                       # tracks
    m.box((0, 1.3, 0), (3.6, 0.6, 3.6), YELLOW)                         # turntable deck
    m.box((0, 2.2, -1.0), (3.0, 1.2, 1.6), YELLOW)                      # engine house
    m.box((1.1, 2.4, 1.0), (1.2, 1.6, 1.3), YELLOW)                     # cab
    m.box((1.1, 2.6, 1.66), (1.0, 0.9, 0.04), GLASS)
    for x in (-0.5, 0.5):
        for z in (-0.5, 0.5):
            m.box((x, 5.0, z), (0.18, 6.8, 0.18), YELLOW)               # lattice mast legs
    for y in range(2, 9):
        m.box((0, float(y), 0), (1.1, 0.1, 1.1), YELLOW)                # mast rungs
    m.cylinder((0, 8.4, 0), 0.6, 0.5, 'y', STEEL, segments=16)          # slewing ring
    return m


def crane_arm():
    """The crane's arm, turning about its origin at the mast's top: boom along +Z, hook below."""
    m = Model()
    m.box((0, 0.45, 4.5), (0.7, 0.6, 10.0), YELLOW)                     # boom
    m.box((0, 0.45, -1.8), (0.9, 0.9, 2.4), DARK)                       # counterweight
    m.box((0, 1.4, 0.8), (0.3, 1.6, 0.3), YELLOW)                       # a-frame
    m.box((0, 0.9, 4.5), (0.05, 0.05, 7.5), STEEL, pitch=7)             # stay
    m.box((0, -1.9, 9.0), (0.05, 4.0, 0.05), STEEL)                     # hoist rope
    m.box((0, -4.0, 9.0), (2.2, 0.25, 0.5), DARK)                       # grab beam
    for x in (-0.9, 0.9):
        m.box((x, -4.5, 9.0), (0.12, 0.9, 0.12), STEEL)                 # grab tines
    return m


def fuel_pump():
    """A forecourt pump with its hose, facing +X."""
    m = Model()
    m.box((0, 0.15, 0), (1.4, 0.3, 2.2), HUB)                           # island
    m.box((0, 1.2, 0), (0.7, 1.8, 1.0), RED)                            # body
    m.box((0.36, 1.55, 0), (0.02, 0.5, 0.7), GLASS)                     # display
    m.box((0, 2.25, 0), (0.8, 0.3, 1.1), WHITE)                         # head
    m.box((0.4, 1.0, 0.35), (0.15, 0.4, 0.12), DARK)                    # nozzle holder
    m.cylinder((0.45, 0.7, 0.35), 0.05, 0.9, 'y', DARK, segments=8)     # hose
    return m


def pump_canopy():
    """The forecourt roof over a row of pumps along Z, with its sign."""
    m = Model()
    for z in (-7, 7):
        for x in (-3.5, 3.5):
            m.box((x, 2.8, z), (0.35, 5.6, 0.35), WHITE)                # columns
    m.box((0, 5.8, 0), (9.0, 0.5, 17.0), WHITE)                         # roof
    m.box((0, 5.8, 0), (9.1, 0.25, 17.1), RED)                          # fascia stripe
    m.box((0, 7.2, 8.0), (0.3, 2.4, 2.4), RED)                          # sign post
    m.box((0.16, 7.6, 8.0), (0.02, 1.2, 1.8), YELLOW)                   # sign face
    return m


def plaza():
    """The plaza: a paint shop with a wide door facing +X and a display row of colours."""
    m = Model()
    m.box((0, 3.0, 0), (12, 6.0, 20), CREAM)                            # hall
    m.box((0, 6.3, 0), (12.6, 0.6, 20.6), ROOF)                         # roof
    m.box((6.01, 2.6, 0), (0.06, 5.2, 8.0), DARK)                       # wide door
    for z in (-7.5, 7.5):
        m.box((6.01, 3.5, z), (0.06, 1.6, 2.5), GLASS)                  # windows
    m.box((6.2, 7.2, 0), (0.3, 1.4, 10.0), WHITE)                       # sign board
    colours = [(0.95, 0.5, 0.1, 1), (0.95, 0.95, 0.95, 1), (0.95, 0.8, 0.1, 1),
               (0.8, 0.12, 0.1, 1), (0.7, 0.72, 0.75, 1), (0.15, 0.35, 0.85, 1)]
    for i, c in enumerate(colours):
        m.box((6.36, 7.2, -3.75 + i * 1.5), (0.04, 0.9, 1.2), c)        # colour chips
    return m


def house():
    m = Model()
    m.box((0, 1.5, 0), (8, 3, 6), CREAM)
    m.prism((0, 3, 0), 8.6, 2.2, 6.6, ROOF)
    m.box((0, 1.05, 3.01), (1.0, 2.1, 0.06), WOOD)                    # door
    for x in (-2.6, 2.6):
        m.box((x, 1.7, 3.01), (1.3, 1.0, 0.06), GLASS)
        m.box((x, 1.7, -3.01), (1.3, 1.0, 0.06), GLASS)
    for z in (-1.5, 1.5):
        m.box((4.01, 1.7, z), (0.06, 1.0, 1.1), GLASS)
        m.box((-4.01, 1.7, z), (0.06, 1.0, 1.1), GLASS)
    m.box((2.2, 4.6, -1.2), (0.6, 1.6, 0.6), ROOF)                    # chimney
    return m


def showroom():
    m = Model()
    m.box((0, 0.1, 0), (22, 0.2, 16), HUB)                            # plinth
    m.box((0, 3.2, -6.0), (20, 6.0, 3.6), WHITE)                      # back offices
    m.box((0, 3.2, 1.8), (19.8, 5.8, 11.8), GLASS)                    # glass hall
    for x in (-10, -5, 0, 5, 10):
        for z in (-8, 8):
            m.box((x, 3.2, z * 0.97), (0.3, 6.0, 0.3), STEEL)         # columns
    m.box((0, 6.35, 0), (20.6, 0.3, 16.2), WHITE)                     # roof slab
    m.box((0, 7.3, 7.9), (9, 1.6, 0.3), RED)                          # sign board
    m.box((0, 1.5, 7.82), (4, 3.0, 0.06), DARK)                       # entrance
    return m


def gate():
    m = Model()
    for x in (-3.6, 3.6):
        m.box((x, 0.65, 0), (0.3, 1.3, 0.3), STEEL)                   # posts
    m.box((-4.3, 0.7, 0), (0.9, 1.4, 0.9), YELLOW)                    # drive housing
    for i in range(8):
        m.box((-3.15 + i * 0.85, 1.1, 0), (0.85, 0.14, 0.14), RED if i % 2 == 0 else WHITE)  # striped boom
    m.box((-4.3, 1.5, 0.46), (0.3, 0.2, 0.04), LAMP)
    return m


def excavator():
    m = Model()
    for x in (-1.2, 1.2):
        m.box((x, 0.45, 0), (0.7, 0.9, 4.2), DARK)                    # tracks
        for z in (-1.6, 1.6):
            m.cylinder((x, 0.45, z), 0.45, 0.72, 'x', STEEL, segments=12)
    m.box((0, 1.0, 0), (1.6, 0.3, 2.0), STEEL)                        # slewing ring
    m.box((0, 1.7, -0.5), (2.8, 1.1, 3.4), YELLOW)                    # house
    m.box((0, 1.9, -2.3), (2.6, 1.2, 0.5), DARK)                      # counterweight
    m.box((-0.7, 2.85, 0.6), (1.1, 1.4, 1.2), YELLOW)                 # cab
    m.box((-0.7, 3.0, 1.21), (0.95, 0.9, 0.04), GLASS)
    m.box((-1.26, 3.0, 0.6), (0.04, 0.9, 0.9), GLASS)
    m.box((0.55, 3.1, 2.4), (0.45, 0.55, 4.0), YELLOW, pitch=35)      # boom
    m.box((0.55, 2.9, 4.9), (0.35, 0.45, 2.6), YELLOW, pitch=-55)     # stick
    m.box((0.55, 1.2, 5.4), (0.9, 0.7, 0.8), DARK, pitch=-20)         # bucket
    return m


def forklift():
    m = Model()
    m.box((0, 0.75, -0.2), (1.2, 0.8, 2.2), YELLOW)                   # body
    m.box((0, 0.95, -1.35), (1.2, 1.0, 0.4), DARK)                    # counterweight
    m.box((0, 1.3, -0.1), (0.6, 0.25, 0.6), DARK)                     # seat
    for x in (-0.55, 0.55):
        for z in (-0.9, 0.5):
            m.box((x, 1.65, z), (0.07, 1.7, 0.07), DARK)              # overhead guard posts
        m.box((x * 0.6, 1.7, 1.05), (0.1, 3.0, 0.12), STEEL)          # mast uprights
        m.box((x * 0.55, 0.1, 1.75), (0.12, 0.05, 1.2), STEEL)        # forks
        m.box((x * 0.55, 0.5, 1.17), (0.12, 0.8, 0.05), STEEL)
    m.box((0, 2.5, -0.2), (1.2, 0.06, 1.5), DARK)                     # guard roof
    m.box((0, 0.6, 1.15), (0.9, 0.25, 0.1), STEEL)                    # carriage
    for x in (-0.62, 0.62):
        m.wheel(x, 0.3, 0.6, radius=0.3, width=0.25)
        m.wheel(x, 0.25, -1.0, radius=0.25, width=0.2)
    return m


def trailer_tipper():
    m = Model()
    trailer_base(m, length=10.0)
    m.box((0, 1.4, 0), (2.5, 0.2, 10), STEEL)                          # floor
    for x in (-1.2, 1.2):
        m.box((x, 2.3, 0), (0.1, 1.6, 10), WHITE)                     # side walls
    m.box((0, 2.3, 4.95), (2.5, 1.6, 0.1), WHITE)                     # front wall
    m.box((0, 2.3, -4.95), (2.5, 1.6, 0.1), STEEL)                    # tailgate
    m.cylinder((0, 1.9, 5.2), 0.14, 1.2, 'y', HUB, segments=10)       # tipping ram
    return m


def swing_gate():
    """One gate leaf hinged at its origin, reaching 7 m along +X."""
    m = Model()
    m.box((0, 1.2, 0), (0.25, 2.4, 0.25), STEEL)                      # hinge post
    m.box((7.0, 1.1, 0), (0.2, 2.2, 0.2), STEEL)                      # latch stile
    for y in (0.3, 1.1, 1.9):
        m.box((3.5, y, 0), (7.0, 0.16, 0.12), YELLOW)                 # rails
    for i in range(1, 7):
        m.box((i, 1.1, 0), (0.08, 1.6, 0.08), STEEL)                  # bars
    m.box((3.5, 1.1, 0.07), (6.6, 0.02, 0.02), RED)                   # warning stripe
    return m


def barrier_bar():
    """A striped boom hinged at its origin, reaching 6 m along +X, on its drive housing."""
    m = Model()
    m.box((-0.4, 0.55, 0), (0.6, 1.1, 0.6), YELLOW)                   # drive housing
    m.box((-0.4, 1.15, 0.31), (0.25, 0.15, 0.02), LAMP)
    for i in range(6):
        m.box((0.5 + i, 1.0, 0), (1.0, 0.16, 0.16), RED if i % 2 == 0 else WHITE)
    m.box((6.0, 0.5, 0), (0.1, 1.0, 0.1), STEEL)                      # rest post
    return m


def construction_site():
    """A building going up: a slab, a scaffolded frame, a cement mixer and a stack of beams."""
    m = Model()
    m.box((0, 0.15, 0), (16, 0.3, 12), HUB)                            # slab
    for x in (-7, -3.5, 0, 3.5, 7):
        for z in (-5, 0, 5):
            m.box((x, 3.3, z), (0.35, 6.0, 0.35), CREAM)               # columns
    for y in (3.2, 6.2):
        m.box((0, y, 0), (14.4, 0.3, 10.4), CREAM)                     # floor slabs
    for x in (-7.6, 7.6):
        for y in (1.5, 3.0, 4.5, 6.0):
            m.box((x, y, 0), (0.08, 0.08, 11.0), YELLOW)               # scaffold rails
        for z in (-5.4, -2.7, 0, 2.7, 5.4):
            m.box((x, 3.3, z), (0.08, 6.6, 0.08), YELLOW)              # scaffold poles
    m.cylinder((10, 1.4, 3), 0.9, 1.6, 'x', RED, segments=14, cap=DARK)  # cement mixer drum
    m.box((10, 0.4, 3), (1.6, 0.5, 1.2), STEEL)
    for i in range(4):
        m.box((10, 0.15 + i * 0.3, -3), (1.2, 0.25, 6.0), WOOD)        # beams
    m.box((0, 7.5, -4.8), (4, 1.2, 0.2), YELLOW)                       # site board
    return m


MODELS = {
    'truck': truck,
    'truck_long_nose': truck_long_nose,
    'truck_heavy': truck_heavy,
    'trailer_flatbed': trailer_flatbed,
    'trailer_box': trailer_box,
    'trailer_tanker': trailer_tanker,
    'trailer_car_carrier': trailer_car_carrier,
    'trailer_low_loader': trailer_low_loader,
    'log': log,
    'log_load': log_load,
    'log_pile': log_pile,
    'crane_base': crane_base,
    'crane_arm': crane_arm,
    'fuel_pump': fuel_pump,
    'pump_canopy': pump_canopy,
    'plaza': plaza,
    'house': house,
    'showroom': showroom,
    'gate': gate,
    'excavator': excavator,
    'forklift': forklift,
    'trailer_tipper': trailer_tipper,
    'swing_gate': swing_gate,
    'barrier_bar': barrier_bar,
    'construction_site': construction_site,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'data', 'models')
    os.makedirs(out, exist_ok=True)
    for name, build in MODELS.items():
        build().write(os.path.join(out, name + '.gltf'))


if __name__ == '__main__':
    main()
