#!/usr/bin/env python3
"""Writes the game's glTF 2.0 models (trucks, trailers, buildings, machines) into data/models/.

Every model is built from boxes, cylinders and prisms in metres, +Y up and +Z forward,
standing on y = 0. Body panels are near-white so that a material's colour paints them;
tyres, glass and metal keep their own colours. Standard library only.
Usage: make_models.py [OUTPUT_DIR | --check]
"""
import base64
import json
import math
import multiprocessing
import os
import struct

import generated_content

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
RIM = (0.7, 0.71, 0.73, 1)
HUB_CAP = (0.4, 0.41, 0.43, 1)
AMBER = (1.0, 0.55, 0.08, 1)
CHROME = (0.8, 0.82, 0.85, 1)
MIRROR = (0.12, 0.12, 0.13, 1)
MIRROR_GLASS = (0.55, 0.62, 0.7, 1)
RUBBER = (0.1, 0.1, 0.1, 1)
# The parts ahead of a cab keep colours of their own: each colour is one primitive, and the
# camera check measures a model by its primitives' boxes, so a bumper sharing a colour with an
# exhaust stack would box in the cab view.
BUMPER = (0.34, 0.35, 0.37, 1)
BUMPER_CHROME = (0.78, 0.8, 0.83, 1)
GRILLE_CHROME = (0.76, 0.78, 0.8, 1)
FOG_LAMP = (1.0, 0.92, 0.7, 1)


class Model:
    """Triangles grouped by colour; each colour becomes one primitive and material."""

    def __init__(self):
        self.groups = {}
        self.occlusion = {}  # colour: one ambient occlusion a vertex, when baked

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

    def box(self, centre, size, colour, pitch=0.0, roll=0.0):
        """A box, optionally pitched about X (degrees, nose up) and then rolled about Z around its
        centre: a brace across a lattice's side or front."""
        cx, cy, cz = centre
        hx, hy, hz = (s / 2 for s in size)
        ca, sa = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
        cr, sr = math.cos(math.radians(roll)), math.sin(math.radians(roll))

        def p(x, y, z):
            y, z = y * ca + z * sa, -y * sa + z * ca
            x, y = x * cr - y * sr, x * sr + y * cr
            return [cx + x, cy + y, cz + z]

        for quad in (
            [(hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz), (hx, -hy, hz)],
            [(-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz), (-hx, -hy, -hz)],
            [(-hx, hy, -hz), (-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz)],
            [(-hx, -hy, hz), (-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz)],
            [(hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz), (-hx, -hy, hz)],
            [(-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz), (hx, -hy, -hz)],
        ):
            self.face(colour, [p(*c) for c in quad])

    def band(self, colour, ring_a, ring_b):
        """Quads between two closed rings of (position, normal), sharing each ring's vertices so
        that round things shade smooth and cost half the vertices of flat faces."""
        positions, normals, indices = self._group(colour)
        n = len(ring_a)
        base = len(positions)
        for p, nr in ring_a + ring_b:
            positions.append(list(p))
            normals.append(list(nr))
        # Wind the quads so that their faces agree with the normals given.
        a, b, c = ring_a[0][0], ring_b[0][0], ring_b[1][0]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        f = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        flip = sum(f[i] * (ring_a[0][1][i] + ring_b[0][1][i]) for i in range(3)) < 0
        for i in range(n):
            j = (i + 1) % n
            a0, a1, b0, b1 = base + i, base + j, base + n + i, base + n + j
            quad = [a0, b0, b1, a0, b1, a1]
            indices.extend(reversed(quad) if flip else quad)

    def plate(self, colour, centre, width, height, facing):
        """A flat lamp lens, badge or bar laid on a surface: one quad facing '+x', '-x', '+z' or '-z'."""
        cx, cy, cz = centre
        w, h = width / 2, height / 2
        sign = 1 if facing[0] == '+' else -1
        if facing[1] == 'z':
            corners = [[cx - w, cy - h, cz], [cx + w, cy - h, cz], [cx + w, cy + h, cz], [cx - w, cy + h, cz]]
            self.face_towards(colour, corners, (0, 0, sign))
        else:
            corners = [[cx, cy - h, cz - w], [cx, cy - h, cz + w], [cx, cy + h, cz + w], [cx, cy + h, cz - w]]
            self.face_towards(colour, corners, (sign, 0, 0))

    def cylinder(self, centre, radius, length, axis, colour, segments=16, cap=None, ends=True):
        """A cylinder along axis 'x', 'y' or 'z'; `cap` colours the end discs differently, and
        `ends=False` leaves them out where they would be hidden (a strap round a tank)."""
        cx, cy, cz = centre

        def p(along, a):
            r1, r2, h = radius * math.cos(a), radius * math.sin(a), along
            return {'x': [cx + h, cy + r1, cz + r2], 'y': [cx + r2, cy + h, cz + r1], 'z': [cx + r1, cy + r2, cz + h]}[axis]

        h = length / 2
        angles = [2 * math.pi * i / segments for i in range(segments)]

        def radial(a):
            c = [cx, cy, cz]
            q = p(0, a)
            return [q[i] - c[i] for i in range(3)]

        self.band(colour, [(p(-h, a), [x / radius for x in radial(a)]) for a in angles],
                  [(p(h, a), [x / radius for x in radial(a)]) for a in angles])
        if ends:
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

    def face_towards(self, colour, corners, direction):
        """A face whose normal is turned to agree with `direction` (the outside of the solid)."""
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if sum(n[i] * direction[i] for i in range(3)) < 0:
            corners = list(reversed(corners))
        self.face(colour, corners)

    def extrude_x(self, profile, x0, x1, colour):
        """A convex side profile of (y, z) points run across X from x0 to x1: a cab, a bumper, a ramp."""
        cy = sum(p[0] for p in profile) / len(profile)
        cz = sum(p[1] for p in profile) / len(profile)
        self.face_towards(colour, [[x1, y, z] for y, z in profile], (1, 0, 0))
        self.face_towards(colour, [[x0, y, z] for y, z in profile], (-1, 0, 0))
        for i, (y0, z0) in enumerate(profile):
            y1, z1 = profile[(i + 1) % len(profile)]
            out = (0, (y0 + y1) / 2 - cy, (z0 + z1) / 2 - cz)
            self.face_towards(colour, [[x0, y0, z0], [x1, y0, z0], [x1, y1, z1], [x0, y1, z1]], out)

    def lathe_x(self, centre, profile, colour, segments=16, closed=True):
        """A ring of (offset along X, radius) points turned about an X axis through `centre`: tyres,
        cones; `closed=False` leaves out the band from the last point back to the first."""
        cx, cy, cz = centre
        angles = [2 * math.pi * i / segments for i in range(segments)]
        mx = sum(p[0] for p in profile) / len(profile)
        mr = sum(p[1] for p in profile) / len(profile)

        def p(dx, r, a):
            return [cx + dx, cy + r * math.cos(a), cz + r * math.sin(a)]

        for i, (d0, r0) in enumerate(profile):
            if i == len(profile) - 1 and not closed:
                break
            d1, r1 = profile[(i + 1) % len(profile)]
            if r0 == 0 and r1 == 0:
                continue
            # The profile segment's own normal, turned to face away from the profile's middle:
            # flat along the profile, smooth round the axis.
            nd, nr = r1 - r0, -(d1 - d0)
            if nd * ((d0 + d1) / 2 - mx) + nr * ((r0 + r1) / 2 - mr) < 0:
                nd, nr = -nd, -nr
            length = math.hypot(nd, nr) or 1.0
            nd, nr = nd / length, nr / length
            self.band(colour, [(p(d0, r0, a), [nd, nr * math.cos(a), nr * math.sin(a)]) for a in angles],
                      [(p(d1, r1, a), [nd, nr * math.cos(a), nr * math.sin(a)]) for a in angles])

    def panel(self, colour, corners):
        """A flat quad laid on a surface (glass, a lamp lens, a seam), its normal given by its winding."""
        self.face(colour, corners)

    def wheel(self, x, y, z, radius=0.5, width=0.4, side=None):
        """A tyre with a rounded outer shoulder round a steel rim and hub, the rim facing outwards
        (towards +X when `side` is 1). About 60 triangles: a rig has up to fourteen wheels, six
        trucks stand in the menu's show, and thin triangles are what a software renderer pays for."""
        side = side or (1 if x > 0 else -1)
        r, w = radius, width / 2
        # Tread and outer shoulder, turned; the inner side is a flat disc.
        self.lathe_x((x, y, z), [(-w, r), (w - 0.06, r), (w, 0.62 * r)], TYRE, segments=10, closed=False)
        n = 10
        ring = [(y + r * math.cos(2 * math.pi * k / n), z + r * math.sin(2 * math.pi * k / n)) for k in range(n)]
        self.face_towards(TYRE, [[x - side * w, cy, cz] for cy, cz in ring], (-side, 0, 0))
        face = x + side * (w - 0.02)
        self.face_towards(RIM, [[face, y + 0.62 * r * math.cos(2 * math.pi * k / n),
                                 z + 0.62 * r * math.sin(2 * math.pi * k / n)] for k in range(n)], (side, 0, 0))
        hub = face + side * 0.02
        self.face_towards(HUB_CAP, [[hub, y + 0.24 * r * math.cos(math.pi * k / 3), z + 0.24 * r * math.sin(math.pi * k / 3)]
                                    for k in range(6)], (side, 0, 0))

    def merge(self, other):
        """Adds another model's faces to this one's."""
        for colour, (positions, normals, indices) in other.groups.items():
            mine_p, mine_n, mine_i = self._group(colour)
            base = len(mine_p)
            mine_p.extend(positions)
            mine_n.extend(normals)
            mine_i.extend(i + base for i in indices)

    def turned_upright(self):
        """The model turned a quarter about Z, so that what was built along X stands along Y."""
        for positions, normals, _ in self.groups.values():
            for vs in (positions, normals):
                vs[:] = [[-v[1], v[0], v[2]] for v in vs]
        return self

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
            attributes = {'POSITION': pos, 'NORMAL': nor}
            if colour in self.occlusion:
                # An attribute of the game's own (glTF's custom names start with '_'): the share of
                # the sky's light that reaches each vertex, which the renderer dims ambient light by.
                shares = [round(a, 3) for a in self.occlusion[colour]]
                attributes['_OCCLUSION'] = add(struct.pack('<%df' % len(shares), *shares), 34962, 'SCALAR',
                                               len(shares), 'f', 5126)
            primitives.append({'attributes': attributes, 'indices': idx, 'material': len(materials) - 1})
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


def bake_occlusion(m, reach, ground=True, rays=32, strength=0.9, floor=0.15):
    """Sets each vertex's ambient occlusion, the cosine-weighted share of its hemisphere that the
    model itself (and the ground under it, when it stands on y = 0) hides within `reach` metres.
    Rays go the same fixed ways round every normal, so the result is the same on every run. Only
    faces turned towards a ray hide it: a corner buried inside another solid sees that solid's
    inside and stays lit, instead of darkening the visible face it belongs to."""
    tris = []
    for positions, normals, indices in m.groups.values():
        for i in range(0, len(indices), 3):
            a, b, c = (positions[indices[i + k]] for k in range(3))
            na, nb, nc = (normals[indices[i + k]] for k in range(3))
            e1 = [b[j] - a[j] for j in range(3)]
            e2 = [c[j] - a[j] for j in range(3)]
            facing = [na[j] + nb[j] + nc[j] for j in range(3)]
            tris.append((a, e1, e2, facing, b, c))
    cell = reach
    grid = {}
    for t, (a, e1, e2, _, b, c) in enumerate(tris):
        lo = [min(a[j], b[j], c[j]) for j in range(3)]
        hi = [max(a[j], b[j], c[j]) for j in range(3)]
        for ix in range(math.floor(lo[0] / cell), math.floor(hi[0] / cell) + 1):
            for iy in range(math.floor(lo[1] / cell), math.floor(hi[1] / cell) + 1):
                for iz in range(math.floor(lo[2] / cell), math.floor(hi[2] / cell) + 1):
                    grid.setdefault((ix, iy, iz), []).append(t)
    golden = math.pi * (3 - math.sqrt(5))
    local = []
    for k in range(rays):
        u = (k + 0.5) / rays
        r = math.sqrt(u)
        local.append((r * math.cos(k * golden), r * math.sin(k * golden), math.sqrt(1 - u)))
    cache = {}
    for colour, (positions, normals, indices) in m.groups.items():
        occlusion = []
        for p, n in zip(positions, normals):
            key = (tuple(round(x, 4) for x in p), tuple(round(x, 3) for x in n))
            if key not in cache:
                cache[key] = _occlusion(p, n, tris, grid, cell, reach, ground, local, strength, floor)
            occlusion.append(cache[key])
        m.occlusion[colour] = occlusion
    return m


def _occlusion(p, n, tris, grid, cell, reach, ground, local, strength, floor):
    eps = 0.01
    ox, oy, oz = p[0] + n[0] * eps, p[1] + n[1] * eps, p[2] + n[2] * eps
    seen = set()
    near = []
    for ix in range(math.floor((p[0] - reach) / cell), math.floor((p[0] + reach) / cell) + 1):
        for iy in range(math.floor((p[1] - reach) / cell), math.floor((p[1] + reach) / cell) + 1):
            for iz in range(math.floor((p[2] - reach) / cell), math.floor((p[2] + reach) / cell) + 1):
                for t in grid.get((ix, iy, iz), ()):
                    if t in seen:
                        continue
                    seen.add(t)
                    a, e1, e2, facing, b, c = tris[t]
                    # Wholly behind the vertex's own plane: it cannot hide any of its sky.
                    if max((v[0] - p[0]) * n[0] + (v[1] - p[1]) * n[1] + (v[2] - p[2]) * n[2] for v in (a, b, c)) <= eps:
                        continue
                    near.append(tris[t])
    # A frame round the normal.
    helper = (1.0, 0.0, 0.0) if abs(n[0]) < 0.9 else (0.0, 1.0, 0.0)
    tx = n[1] * helper[2] - n[2] * helper[1]
    ty = n[2] * helper[0] - n[0] * helper[2]
    tz = n[0] * helper[1] - n[1] * helper[0]
    tl = math.sqrt(tx * tx + ty * ty + tz * tz)
    tx, ty, tz = tx / tl, ty / tl, tz / tl
    bx, by, bz = n[1] * tz - n[2] * ty, n[2] * tx - n[0] * tz, n[0] * ty - n[1] * tx
    hidden = 0
    for lx, ly, lz in local:
        dx = tx * lx + bx * ly + n[0] * lz
        dy = ty * lx + by * ly + n[1] * lz
        dz = tz * lx + bz * ly + n[2] * lz
        if ground and dy < -1e-6 and -oy / dy < reach and oy > -eps:
            hidden += 1
            continue
        for a, e1, e2, facing, _, _ in near:
            if dx * facing[0] + dy * facing[1] + dz * facing[2] >= 0:
                continue
            px = dy * e2[2] - dz * e2[1]
            py = dz * e2[0] - dx * e2[2]
            pz = dx * e2[1] - dy * e2[0]
            det = e1[0] * px + e1[1] * py + e1[2] * pz
            if -1e-12 < det < 1e-12:
                continue
            inv = 1.0 / det
            sx, sy, sz = ox - a[0], oy - a[1], oz - a[2]
            u = (sx * px + sy * py + sz * pz) * inv
            if u < 0.0 or u > 1.0:
                continue
            qx = sy * e1[2] - sz * e1[1]
            qy = sz * e1[0] - sx * e1[2]
            qz = sx * e1[1] - sy * e1[0]
            v = (dx * qx + dy * qy + dz * qz) * inv
            if v < 0.0 or u + v > 1.0:
                continue
            t = (e2[0] * qx + e2[1] * qy + e2[2] * qz) * inv
            if 0.0 < t < reach:
                hidden += 1
                break
    return max(floor, 1.0 - strength * hidden / len(local))


def cab(m, front, back, floor, roof, half, glass, slope=0.18, colour=WHITE):
    """A cab over its floor: chamfered front, raked windscreen, door windows, wipers, visor and
    mirrors; the front face at z = `front`, the windscreen's foot at y = `glass`."""
    top_z = front - slope

    def front_at(y):
        return front - slope * max(0.0, y - glass) / (roof - 0.1 - glass)

    m.extrude_x([(floor, back), (floor, front - 0.06), (floor + 0.12, front), (glass - 0.04, front),
                 (roof - 0.1, top_z), (roof, top_z - 0.2), (roof, back + 0.08), (roof - 0.08, back)],
                -half, half, colour)
    # The windscreen, laid a centimetre proud of the raked front, with its rubber frame.
    lo, hi = glass + 0.06, roof - 0.16
    ny, nz = slope, roof - 0.1 - glass
    n = math.hypot(ny, nz)
    ny, nz = ny / n, nz / n
    for inset, lift, colour_ in ((0.08, 0.008, RUBBER), (0.13, 0.014, GLASS)):
        ys = (lo + inset - 0.08, hi - inset + 0.08)
        pts = [(y + ny * lift, front_at(y) + nz * lift) for y in ys]
        w = half - inset
        m.face_towards(colour_, [[-w, pts[0][0], pts[0][1]], [w, pts[0][0], pts[0][1]],
                                 [w, pts[1][0], pts[1][1]], [-w, pts[1][0], pts[1][1]]], (0, ny, nz))
    for x in (-0.45, 0.45):
        y = lo + 0.06
        m.box((x, y + ny * 0.03, front_at(y) + nz * 0.03), (0.7, 0.03, 0.03), RUBBER)  # wipers
    for sign in (-1, 1):
        x = sign * (half + 0.006)
        yb, yt = glass + 0.08, roof - 0.22
        door_back = front - 1.05
        m.face_towards(GLASS, [[x, yb, door_back], [x, yb, front_at(yb) - 0.12], [x, yt, front_at(yt) - 0.12],
                               [x, yt, door_back]], (sign, 0, 0))
        m.face_towards(DARK, [[x, floor + 0.1, door_back - 0.05], [x, floor + 0.1, door_back - 0.02],
                              [x, roof - 0.15, door_back - 0.02], [x, roof - 0.15, door_back - 0.05]], (sign, 0, 0))
        m.plate(CHROME, (sign * (half + 0.012), glass - 0.15, door_back + 0.2), 0.22, 0.05,
                '+x' if sign > 0 else '-x')                                                        # door handle
        # Mirror arms reach out from the door pillar; the housings face back down the trailer.
        mx = sign * (half + 0.3)
        m.box((sign * (half + 0.15), roof - 0.45, front - 0.35), (0.3, 0.04, 0.04), MIRROR)
        m.box((sign * (half + 0.15), glass - 0.05, front - 0.35), (0.3, 0.04, 0.04), MIRROR)
        m.box((mx, (roof - 0.45 + glass - 0.05) / 2, front - 0.35), (0.04, roof - 0.4 - glass, 0.04), MIRROR)
        m.box((mx, roof - 0.75, front - 0.35), (0.12, 0.55, 0.12), MIRROR)
        m.face_towards(MIRROR_GLASS, [[mx - 0.05, roof - 1.0, front - 0.415], [mx + 0.05, roof - 1.0, front - 0.415],
                                      [mx + 0.05, roof - 0.5, front - 0.415], [mx - 0.05, roof - 0.5, front - 0.415]],
                       (0, 0, -1))
    m.extrude_x([(roof - 0.02, top_z - 0.2), (roof + 0.03, top_z - 0.06), (roof - 0.06, top_z + 0.01)],
                -half + 0.05, half - 0.05, colour)                                                     # sun visor
    for x in (-0.6, 0.0, 0.6):
        m.box((x, roof + 0.04, top_z - 0.3), (0.16, 0.07, 0.08), AMBER)                               # marker lamps


def cab_front(m, front, floor, half, grille_top, bumper=BUMPER):
    """Grille, headlamps, indicators and a chamfered bumper on a flat front at z = `front`."""
    z = front + 0.006
    m.face_towards(DARK, [[-0.8, floor + 0.35, z], [0.8, floor + 0.35, z], [0.8, grille_top, z],
                          [-0.8, grille_top, z]], (0, 0, 1))
    steps = 4
    for i in range(steps):
        y = floor + 0.42 + (grille_top - floor - 0.5) * i / (steps - 1)
        m.plate(CHROME, (0, y, front + 0.012), 1.56, 0.05, '+z')                                       # grille bars
    for sign in (-1, 1):
        m.face_towards(DARK, [[sign * 0.86, floor + 0.12, z], [sign * (half - 0.1), floor + 0.12, z],
                              [sign * (half - 0.1), floor + 0.42, z], [sign * 0.86, floor + 0.42, z]], (0, 0, 1))
        m.plate(LAMP, (sign * 0.97, floor + 0.27, front + 0.012), 0.22, 0.2, '+z')                     # headlamps
        m.plate(AMBER, (sign * (half - 0.2), floor + 0.27, front + 0.012), 0.14, 0.2, '+z')            # indicators
    y = floor - 0.12
    m.extrude_x([(y - 0.2, front - 0.15), (y - 0.2, front + 0.1), (y - 0.1, front + 0.18), (y + 0.12, front + 0.18),
                 (y + 0.17, front + 0.1), (y + 0.17, front - 0.15)], -half, half, bumper)
    for sign in (-1, 1):
        m.plate(FOG_LAMP, (sign * (half - 0.35), y - 0.02, front + 0.185), 0.3, 0.1, '+z')             # fog lamps


def arch(m, x, y, z, radius, width, colour=DARK):
    """A mudguard over a wheel: a curved strip from the front round to the back."""
    for k in range(3):
        t = math.radians(-60 + 60 * k)
        r = radius + 0.12
        m.box((x, y + r * math.cos(t), z + r * math.sin(t)), (width, 0.04, r * math.radians(60) + 0.02), colour,
              pitch=-math.degrees(t))


def chassis(m, top, front, back, rail_x=0.42):
    for x in (-rail_x, rail_x):
        m.box((x, top - 0.15, (front + back) / 2), (0.16, 0.3, front - back), DARK)                  # rails
    z = back + 0.3
    while z < front:
        m.box((0, top - 0.15, z), (2 * rail_x, 0.12, 0.1), DARK)                                      # cross members
        z += 2.0


def fifth_wheel(m, y, z, radius=0.6):
    """The coupling plate with its jaws' slot opening to the back and the ramps that guide a kingpin in."""
    m.box((0, y - 0.1, z), (1.3, 0.14, 1.0), DARK)
    m.cylinder((0, y, z), radius, 0.08, 'y', STEEL, segments=12)
    m.box((0, y + 0.045, z - radius * 0.55), (0.22, 0.02, radius * 0.9), RUBBER)
    m.cylinder((0, y + 0.045, z), 0.12, 0.02, 'y', RUBBER, segments=6)
    for x in (-0.35, 0.35):
        m.box((x, y - 0.05, z - radius - 0.25), (0.3, 0.05, 0.55), STEEL, pitch=-12)                  # ramps
    m.box((radius - 0.05, y + 0.08, z + 0.2), (0.1, 0.1, 0.35), RED)                                  # release handle


def tank(m, x, y, z, radius, length, colour=HUB):
    m.cylinder((x, y, z), radius, length, 'z', colour, segments=10, cap=STEEL)
    for dz in (-length / 3, length / 3):
        m.cylinder((x, y, z + dz), radius + 0.015, 0.06, 'z', DARK, segments=10, ends=False)          # straps
    m.box((x, y + radius, z + length / 4), (0.1, 0.06, 0.1), DARK)                                    # filler cap


def stack(m, x, y0, y1, z, radius=0.09):
    m.cylinder((x, (y0 + y1) / 2, z), radius, y1 - y0, 'y', CHROME, segments=8)
    m.cylinder((x, y0 + (y1 - y0) * 0.45, z), radius + 0.04, (y1 - y0) * 0.4, 'y', STEEL, segments=8,
               ends=False)                                                                       # heat shield
    m.cylinder((x, y1 + 0.03, z), radius + 0.01, 0.06, 'y', DARK, segments=8, ends=False)


def rear_lamps(m, y, z, half=1.05):
    m.box((0, y, z + 0.03), (2 * half + 0.3, 0.2, 0.06), DARK)
    for sign in (-1, 1):
        m.plate(RED, (sign * half, y, z - 0.001), 0.3, 0.14, '-z')
        m.plate(AMBER, (sign * (half - 0.28), y, z - 0.001), 0.16, 0.14, '-z')


def steps(m, half, floor, z):
    for sign in (-1, 1):
        for y in (floor - 0.55, floor - 0.2):
            m.box((sign * (half - 0.12), y, z), (0.3, 0.04, 0.45), DARK)
        m.box((sign * (half - 0.02), floor - 0.37, z), (0.05, 0.5, 0.5), DARK)


# The tractors' wheels are not in their models: each is a `tyre` on its own object, turned by
# the wheel it stands for (see data/prefabs/trucks and scripts/truck_wheels.py), so that it
# spins and is drawn once.


def tyre():
    """One road wheel round its origin, rolling about X with its rim towards +X (a right-hand
    wheel; a left-hand one is this turned round)."""
    m = Model()
    m.wheel(0, 0, 0, side=1)
    return m


def truck():
    m = Model()
    chassis(m, 1.1, 3.0, -3.4)
    cab(m, front=3.13, back=0.95, floor=1.05, roof=3.3, half=1.225, glass=2.3)
    m.extrude_x([(3.3, 0.95), (3.3, 2.55), (3.5, 2.3), (3.62, 1.4), (3.6, 0.95)], -1.15, 1.15, WHITE)  # roof fairing
    cab_front(m, 3.13, 1.05, 1.225, 2.1)
    steps(m, 1.225, 1.05, 1.35)
    stack(m, 1.1, 1.3, 3.9, 0.85)
    tank(m, -1.0, 0.95, 0.4, 0.32, 1.2)
    tank(m, 1.0, 0.85, 0.05, 0.2, 0.7, colour=STEEL)                  # air tank
    fifth_wheel(m, 1.15, -1.8)
    for x in (-1.05, 1.05):
        arch(m, x, 0.5, 2.2, 0.5, 0.5)
        m.box((x, 1.12, -1.65), (0.55, 0.05, 2.3), DARK)                # rear mudguards
        m.box((x, 0.65, -3.08), (0.5, 0.6, 0.02), RUBBER)               # mud flaps
    rear_lamps(m, 1.0, -3.38)
    return m


def truck_long_nose():
    """A long-nose tractor: the engine under a bonnet ahead of a shorter cab."""
    m = Model()
    chassis(m, 1.1, 3.3, -3.95)
    cab(m, front=1.5, back=-0.4, floor=1.15, roof=3.35, half=1.225, glass=2.3, slope=0.3)
    m.extrude_x([(1.1, 1.4), (1.1, 3.3), (1.45, 3.42), (1.95, 3.42), (2.2, 3.1), (2.3, 1.4)], -0.95, 0.95, WHITE)
    for sign in (-1, 1):
        m.extrude_x([(1.0, 1.55), (1.0, 3.3), (1.3, 3.2), (1.45, 2.5), (1.3, 1.75)],
                    sign * 0.95, sign * 1.28, WHITE)                   # wings over the front wheels
        m.box((sign * 0.97, 1.7, 3.37), (0.28, 0.28, 0.04), DARK)        # headlamps on the wings' noses
        m.plate(LAMP, (sign * 0.97, 1.7, 3.392), 0.24, 0.24, '+z')
        m.plate(AMBER, (sign * 1.15, 1.4, 3.34), 0.14, 0.12, '+z')
    m.face_towards(GRILLE_CHROME, [[-0.7, 1.2, 3.43], [0.7, 1.2, 3.43], [0.7, 2.0, 3.43], [-0.7, 2.0, 3.43]], (0, 0, 1))
    for i in range(6):
        m.box((0, 1.27 + i * 0.13, 3.44), (1.3, 0.05, 0.02), DARK)     # grille slats
    m.extrude_x([(0.72, 3.3), (0.72, 3.6), (0.8, 3.67), (1.02, 3.67), (1.07, 3.6), (1.07, 3.3)], -1.2, 1.2, BUMPER_CHROME)
    steps(m, 1.225, 1.15, -0.05)
    for x in (-1.15, 1.15):
        stack(m, x, 1.3, 4.1, -0.45)                                     # twin exhaust stacks
    tank(m, -1.0, 0.95, -1.0, 0.3, 1.1)
    fifth_wheel(m, 1.15, -2.0)
    for x in (-1.05, 1.05):
        m.box((x, 1.12, -2.72), (0.55, 0.05, 2.3), DARK)
        m.box((x, 0.65, -3.88), (0.5, 0.6, 0.02), RUBBER)
    rear_lamps(m, 1.0, -3.93)
    return m


def truck_heavy():
    """A heavy-haul tractor: tall cab-over, wide bumper, three rear axles' worth of wheels."""
    m = Model()
    chassis(m, 1.25, 3.0, -3.9, rail_x=0.5)
    cab(m, front=3.15, back=0.85, floor=1.15, roof=3.8, half=1.275, glass=2.5)
    m.extrude_x([(3.8, 0.85), (3.8, 2.6), (4.02, 2.35), (4.12, 1.2), (4.1, 0.85)], -1.2, 1.2, WHITE)   # high roof
    cab_front(m, 3.15, 1.15, 1.275, 2.3, bumper=YELLOW)
    m.box((0, 4.18, 2.7), (1.6, 0.12, 0.2), DARK)
    for x in (-0.6, -0.2, 0.2, 0.6):
        m.plate(LAMP, (x, 4.18, 2.802), 0.3, 0.1, '+z')                  # roof lamp bar
    steps(m, 1.275, 1.15, 1.3)
    stack(m, 1.2, 1.4, 4.4, 0.65, radius=0.11)
    m.box((0, 1.75, 0.1), (2.2, 1.0, 1.0), STEEL)                        # ballast box behind the cab
    for x in (-0.8, 0.0, 0.8):
        m.box((x, 2.26, 0.1), (0.5, 0.03, 0.9), DARK)
    fifth_wheel(m, 1.3, -2.3, radius=0.65)
    for x in (-1.1, 1.1):
        arch(m, x, 0.55, 2.2, 0.55, 0.55)
        m.box((x, 1.25, -2.3), (0.6, 0.05, 3.4), DARK)
        m.box((x, 0.7, -4.05), (0.55, 0.65, 0.02), RUBBER)
    rear_lamps(m, 1.1, -3.93, half=1.1)
    return m


def trailer_base(m, deck_y=1.35, length=12.0, wheels=True):
    """Frame rails, kingpin plate, landing legs, side guards, mudguards, lamps and the under-run bar.
    The wheels are not part of the model: each is a `tyre.gltf` of its own that turns as the
    trailer rolls (scripts/levels/wheels.py has their places, the axles here)."""
    back = -length / 2
    for x in (-0.45, 0.45):
        m.box((x, deck_y - 0.3, 0), (0.14, 0.3, length), DARK)                              # frame rails
    z = back + 0.5
    while z < length / 2:
        m.box((0, deck_y - 0.25, z), (0.9, 0.1, 0.08), DARK)                               # cross members
        z += 1.5
    m.box((0, deck_y - 0.46, length / 2 - 1.1), (1.1, 0.04, 1.4), STEEL)                   # kingpin plate
    m.cylinder((0, deck_y - 0.55, length / 2 - 1.1), 0.06, 0.16, 'y', STEEL, segments=8)    # kingpin
    if wheels:
        for x in (-1.05, 1.05):
            m.box((x, 1.1, back + 2.1), (0.5, 0.05, 3.5), DARK)                              # mudguards
            m.box((x, 0.65, back + 0.35), (0.5, 0.6, 0.02), RUBBER)                          # mud flaps
        for x in (-1.2, 1.2):
            for y in (0.62, 0.92):
                m.box((x, y, (back + 3.9 + length / 2 - 2.7) / 2), (0.05, 0.1, length / 2 - 2.7 - back - 3.9),
                      STEEL)                                                                   # side guards
    for x in (-0.8, 0.8):
        leg = deck_y - 0.45
        m.box((x, leg / 2 + 0.1, length / 2 - 2.5), (0.14, leg - 0.1, 0.14), STEEL)        # landing legs
        m.box((x, 0.05, length / 2 - 2.5), (0.3, 0.06, 0.3), DARK)                         # their feet
    m.box((0, deck_y - 0.75, length / 2 - 2.5), (1.6, 0.06, 0.06), STEEL)                  # leg brace
    m.box((1.05, deck_y - 0.65, length / 2 - 2.5), (0.3, 0.04, 0.04), DARK)                # crank handle
    m.box((0, 0.55, back + 0.12), (2.3, 0.12, 0.1), STEEL)                                 # under-run bar
    for x in (-0.75, 0.75):
        m.box((x, 0.8, back + 0.2), (0.08, 0.45, 0.08), STEEL)
    m.box((0, deck_y - 0.1, back + 0.05), (2.5, 0.25, 0.1), DARK)                          # rear lamp bar
    for sign in (-1, 1):
        m.box((sign * 1.0, deck_y - 0.1, back - 0.01), (0.3, 0.15, 0.04), RED)
        m.box((sign * 0.7, deck_y - 0.1, back - 0.01), (0.16, 0.15, 0.04), AMBER)
    for z in (back + 3.5, 0.0, length / 2 - 1.5):
        for sign in (-1, 1):
            m.box((sign * 1.255, deck_y - 0.05, z), (0.02, 0.08, 0.12), AMBER)             # side markers


def trailer_flatbed():
    m = Model()
    trailer_base(m)
    m.box((0, 1.3, 0), (2.5, 0.1, 12), WHITE)                                               # deck frame
    for x in (-1.05, -0.525, 0.0, 0.525, 1.05):
        m.box((x, 1.385, 0), (0.5, 0.07, 11.9), WOOD)                                       # deck planks
    for x in (-1.25, 1.25):
        m.box((x, 1.3, 0), (0.05, 0.22, 12.0), WHITE)                                       # side beams
    for z in range(-5, 6):
        for x in (-1.27, 1.27):
            m.box((x, 1.2, z), (0.04, 0.2, 0.12), STEEL)                                    # stake pockets
    m.box((0, 1.95, 5.95), (2.5, 1.0, 0.1), STEEL)                                          # headboard
    for x in (-0.9, -0.3, 0.3, 0.9):
        m.box((x, 1.95, 5.88), (0.08, 1.0, 0.05), DARK)                                     # its ribs
    m.box((0, 2.47, 5.95), (2.56, 0.06, 0.14), DARK)
    for z in (-5.8, 5.6):
        for x in (-1.1, 1.1):
            m.box((x, 1.44, z), (0.12, 0.05, 0.12), AMBER)                                  # twist locks
    return m


def trailer_box():
    m = Model()
    trailer_base(m)
    m.box((0, 2.85, 0), (2.5, 2.8, 12), WHITE)
    for y in (1.5, 4.2):
        m.box((0, y, 0), (2.54, 0.12, 12.04), STEEL)                                        # top and bottom rails, proud of the roof
    for z in (-6.0, 6.0):
        for x in (-1.25, 1.25):
            m.box((x, 2.85, z), (0.1, 2.8, 0.1), STEEL)                                     # corner posts
    for i in range(1, 12):
        for x in (-1.26, 1.26):
            m.box((x, 2.85, -6 + i), (0.02, 2.6, 0.06), WHITE)                              # side ribs
    m.box((0, 2.85, -6.02), (0.03, 2.6, 0.02), DARK)                                        # door seam
    for x in (-0.85, -0.35, 0.35, 0.85):
        m.box((x, 2.85, -6.05), (0.05, 2.55, 0.05), CHROME)                                 # locking bars
        m.box((x + 0.08, 2.0, -6.07), (0.14, 0.05, 0.04), DARK)                             # their handles
    for x in (-1.18, 1.18):
        for y in (1.9, 2.85, 3.8):
            m.box((x, y, -6.05), (0.12, 0.2, 0.06), STEEL)                                  # hinges
    for sign in (-1, 1):
        m.box((sign * 1.15, 4.15, -6.03), (0.1, 0.08, 0.04), RED)                           # upper lamps
    for i in range(10):
        for x in (-1.265, 1.265):
            m.box((x, 1.62, -5.4 + i * 1.2), (0.02, 0.07, 0.6), RED if i % 2 == 0 else WHITE)  # reflective strip
    return m


def trailer_tanker():
    m = Model()
    trailer_base(m)
    m.cylinder((0, 2.45, 0), 1.15, 10.4, 'z', WHITE, segments=24)
    for end, sign in ((5.2, 1), (-5.2, -1)):
        for k in range(24):
            a, b = 2 * math.pi * k / 24, 2 * math.pi * (k + 1) / 24
            m.face_towards(WHITE, [[1.15 * math.sin(a), 2.45 + 1.15 * math.cos(a), end],
                                   [0.75 * math.sin(a), 2.45 + 0.75 * math.cos(a), end + sign * 0.22],
                                   [0.75 * math.sin(b), 2.45 + 0.75 * math.cos(b), end + sign * 0.22],
                                   [1.15 * math.sin(b), 2.45 + 1.15 * math.cos(b), end]], (0, 0, sign))
        m.cylinder((0, 2.45, end + sign * 0.23), 0.75, 0.02, 'z', HUB, segments=24)          # dished ends
    for z in (-3.5, 0.0, 3.5):
        m.cylinder((0, 2.45, z), 1.17, 0.12, 'z', STEEL, segments=24, ends=False)           # bands
    m.box((0, 3.65, 0), (0.6, 0.06, 10.0), STEEL)                                           # walkway
    for x in (-0.35, 0.35):
        m.box((x, 4.05, 0), (0.04, 0.04, 9.0), CHROME)                                      # hand rails
        for z in (-4.4, -1.5, 1.5, 4.4):
            m.box((x, 3.85, z), (0.04, 0.4, 0.04), CHROME)
    for z in (-3, 0, 3):
        m.cylinder((0, 3.7, z), 0.3, 0.15, 'y', HUB, segments=12, cap=STEEL)                # hatches
    for y in (1.6, 2.1, 2.6, 3.1, 3.6):
        m.box((0.85, y, -5.45), (0.4, 0.04, 0.05), CHROME)                                  # ladder rungs
    for x in (0.65, 1.05):
        m.box((x, 2.6, -5.45), (0.05, 2.1, 0.05), CHROME)
    for x in (-1.22, 1.22):
        m.cylinder((x, 1.5, 0), 0.07, 9.0, 'z', STEEL, segments=8)                          # hose tubes
    m.box((0, 1.3, -5.6), (1.2, 0.4, 0.4), STEEL)                                           # outlet valves
    for x in (-0.4, 0.0, 0.4):
        m.cylinder((x, 1.2, -5.85), 0.08, 0.2, 'z', RED, segments=8)
    return m


def car(m, y, z, colour, wheel_colour=TYRE):
    """A car on a deck, nose towards +Z: body, glass house, bumpers and small wheels."""
    m.extrude_x([(y + 0.2, z - 2.0), (y + 0.2, z + 2.0), (y + 0.55, z + 2.05), (y + 0.75, z + 1.7),
                 (y + 0.78, z - 1.9), (y + 0.6, z - 2.05)], -0.85, 0.85, colour)
    m.extrude_x([(y + 0.78, z - 1.3), (y + 0.78, z + 0.9), (y + 1.25, z + 0.3), (y + 1.3, z - 0.8),
                 (y + 1.25, z - 1.2)], -0.75, 0.75, GLASS)
    m.box((0, y + 1.32, z - 0.3), (1.4, 0.04, 1.0), colour)                                # roof panel
    for x in (-0.8, 0.8):
        for dz in (-1.35, 1.35):
            m.cylinder((x, y + 0.3, z + dz), 0.3, 0.22, 'x', wheel_colour, segments=10, cap=RIM)


def trailer_car_carrier():
    m = Model()
    trailer_base(m)
    m.box((0, 1.3, 0), (2.5, 0.12, 12), STEEL)
    m.box((0, 3.0, 0), (2.5, 0.12, 12), STEEL)
    for x in (-0.9, 0.9):
        m.box((x, 3.07, 0), (0.5, 0.03, 11.8), DARK)                                        # upper wheel tracks
        m.box((x, 2.2, -6.9), (0.5, 0.05, 2.0), STEEL, pitch=48)                            # folded ramps
    for z in (-5.8, -2.9, 0, 2.9, 5.8):
        for x in (-1.2, 1.2):
            m.box((x, 2.6, z), (0.12, 2.6, 0.12), WHITE)                                    # posts
    for x in (-1.22, 1.22):
        m.box((x, 3.9, 0), (0.06, 0.06, 11.8), WHITE)                                       # top rails
        for z in range(-5, 6, 2):
            m.box((x, 3.45, z), (0.04, 0.9, 0.04), WHITE, pitch=40 if z % 4 == 1 else -40)  # braces
    for y, z, c in ((1.36, -3.2, RED), (1.36, 2.3, (0.2, 0.3, 0.7, 1)), (3.06, -3.2, YELLOW),
                    (3.06, 2.3, (0.75, 0.76, 0.78, 1))):
        car(m, y - 0.2, z, c)
    return m


def trailer_low_loader():
    m = Model()
    m.box((0, 1.35, 4.8), (2.5, 0.25, 2.6), WHITE)                    # gooseneck
    m.box((0, 0.95, 3.35), (2.5, 0.9, 0.3), WHITE, pitch=-30)         # step down
    m.box((0, 0.6, -1.0), (2.5, 0.2, 8.0), WHITE)                     # well deck
    for x in (-0.9, -0.3, 0.3, 0.9):
        m.box((x, 0.715, -1.0), (0.5, 0.03, 7.9), WOOD)                # deck boards
    m.box((0, 0.45, -1.0), (1.0, 0.2, 8.0), DARK)
    for z in range(-4, 3):
        for sign in (-1, 1):
            m.box((sign * 1.3, 0.6, z + 0.5), (0.1, 0.12, 0.18), STEEL)  # outriggers
    m.box((0, 1.6, 6.05), (2.5, 0.3, 0.1), DARK)                      # gooseneck front plate
    for sign in (-1, 1):
        m.box((sign * 1.0, 1.6, 6.11), (0.25, 0.12, 0.03), AMBER)
    m.box((0, 0.8, -5.6), (2.5, 0.4, 1.4), DARK)                      # rear bogie frame, its small wheels at -5.2 and -6.0
    for x in (-1.05, 1.05):
        m.box((x, 0.78, -5.6), (0.45, 0.05, 1.6), DARK)                 # mudguards
    for x in (-0.8, 0.8):
        m.box((x, 0.62, 5.2), (0.12, 0.9, 0.12), STEEL)               # landing legs
        m.box((x * 1.0, 1.5, -6.45), (0.7, 1.3, 0.08), STEEL, pitch=-15)  # loading ramps, stood up
    m.box((0, 0.9, -6.4), (2.5, 0.25, 0.1), DARK)
    for sign in (-1, 1):
        m.box((sign * 1.0, 0.9, -6.46), (0.3, 0.15, 0.04), RED)
        m.box((sign * 0.7, 0.9, -6.46), (0.16, 0.15, 0.04), AMBER)
    return m


RING = (0.62, 0.46, 0.28, 1)
LATTICE = (0.93, 0.68, 0.08, 1)
COUNTERWEIGHT = (0.24, 0.24, 0.26, 1)


def log_ends(m, x, y, z, radius, length, axis='z'):
    """The cut faces of a log along Z (or X): pale wood with a darker ring and the bark's edge."""
    for sign in (-1, 1):
        for r, colour, lift in ((radius * 0.62, RING, 0.004), (radius * 0.3, CUT, 0.008)):
            ring = [(r * math.cos(2 * math.pi * k / 8), r * math.sin(2 * math.pi * k / 8)) for k in range(8)]
            if axis == 'z':
                end = z + sign * (length / 2 + lift)
                m.face_towards(colour, [[x + a, y + b, end] for a, b in ring], (0, 0, sign))
            else:
                end = x + sign * (length / 2 + lift)
                m.face_towards(colour, [[end, y + b, z + a] for a, b in ring], (sign, 0, 0))


def log():
    """A 6 m log along Z, lying on y = 0."""
    m = Model()
    m.cylinder((0, 0.3, 0), 0.3, 6.0, 'z', BARK, segments=10, cap=CUT)
    log_ends(m, 0, 0.3, 0, 0.3, 6.0)
    return m


def log_load():
    """Logs strapped on a truck's rear deck, in the truck's own frame (see truck())."""
    m = Model()
    # The load ends short of the cab of every truck, the long-nosed one's (0.4 m behind the
    # origin) too.
    for z in (-3.2, -1.0):
        m.box((0, 1.3, z), (2.3, 0.2, 0.25), STEEL)                    # bolsters
        for x in (-1.05, 1.05):
            m.box((x, 1.95, z), (0.12, 1.3, 0.12), STEEL)              # stakes
    rows = [(1.68, (-0.58, 0.0, 0.58)), (2.17, (-0.29, 0.29)), (2.66, (0.0,))]
    for y, xs in rows:
        for x in xs:
            m.cylinder((x, y, -2.15), 0.28, 3.4, 'z', BARK, segments=10, cap=CUT)
            log_ends(m, x, y, -2.15, 0.28, 3.4)
    # Each strap is a closed band round the outer logs, under the bottom row between the
    # bolsters: the hull of the logs' sections grown by the strap's half thickness.
    outer = [(x, y) for y, xs in rows for x in xs]
    loop = convex_hull([(x + 0.305 * math.cos(a), y + 0.305 * math.sin(a))
                        for x, y in outer for a in (2 * math.pi * k / 16 for k in range(16))])
    for z in (-2.7, -1.6):
        for (x0, y0), (x1, y1) in zip(loop, loop[1:] + loop[:1]):
            m.box(((x0 + x1) / 2, (y0 + y1) / 2, z), (math.dist((x0, y0), (x1, y1)) + 0.02, 0.05, 0.12), RED,
                  roll=math.degrees(math.atan2(y1 - y0, x1 - x0)))
    return m


def convex_hull(points):
    """The convex hull of (x, y) points, anticlockwise, without points on its straight edges."""
    pts = sorted(set((round(x, 6), round(y, 6)) for x, y in points))

    def half(seq):
        out = []
        for q in seq:
            while len(out) > 1 and ((out[-1][0] - out[-2][0]) * (q[1] - out[-2][1]) -
                                    (out[-1][1] - out[-2][1]) * (q[0] - out[-2][0])) <= 1e-9:
                out.pop()
            out.append(q)
        return out[:-1]
    return half(pts) + half(reversed(pts))


def log_pile(rows=(6, 5, 4)):
    """A stack of 6 m logs across Z on bearers, held by stakes at its sides, centred on the origin,
    `rows` logs from the ground up. The log yard's pile has three rows: the crane takes the logs of
    the three above them (three, two and one), which the yard places as logs of their own."""
    m = Model()
    for z in (-2.0, 2.0):
        m.box((0, 0.1, z), (4.6, 0.2, 0.3), DARK)                      # bearers
        for x in (-2.15, 2.15):
            m.box((x, 1.0, z), (0.16, 2.0, 0.16), STEEL)               # stakes
    for row, count in enumerate(rows):
        y = 0.5 + row * 0.52
        for i in range(count):
            x = (i - (count - 1) / 2) * 0.62
            m.cylinder((x, y, 0), 0.3, 6.0, 'z', BARK, segments=10, cap=CUT)
            log_ends(m, x, y, 0, 0.3, 6.0)
    return m


def log_stack():
    """A pile that stays whole: four rows of logs."""
    return log_pile((6, 5, 4, 3))


def track(m, x, length, height, width):
    """A crawler track along Z: the belt round its end wheels, rollers, and the frame inside it."""
    h, r = length / 2, height / 2
    belt = [(0.0, -h + r * 0.9), (0.0, h - r * 0.9), (r * 0.3, h), (r * 1.7, h), (height, h - r * 0.9),
            (height, -h + r * 0.9), (r * 1.7, -h), (r * 0.3, -h)]
    m.extrude_x(belt, x - width / 2, x + width / 2, DARK)
    for z in (-h + r, h - r):
        m.cylinder((x, r, z), r * 0.8, width + 0.04, 'x', STEEL, segments=10, cap=HUB_CAP)   # sprocket, idler
    for k in range(3):
        m.cylinder((x, r * 0.55, -h * 0.45 + k * h * 0.45), r * 0.4, width + 0.02, 'x', STEEL, segments=8)
    for k in range(int(length / 0.4)):
        m.box((x, height + 0.015, -h + 0.35 + k * 0.4), (width + 0.02, 0.03, 0.12), COUNTERWEIGHT)  # grousers


def lattice(m, start, length, half, colour, along='y', step=1.0):
    """A square lattice: four chords `half` from its middle line, which runs from `start` for
    `length` up Y or along Z; a rung and a diagonal in each bay of each side."""
    x0, y0, z0 = start
    bays = int(round(length / step))
    brace = math.degrees(math.atan2(step, 2 * half))
    diagonal = math.hypot(step, 2 * half)
    for sa in (-half, half):
        for sb in (-half, half):
            if along == 'y':
                m.box((x0 + sa, y0 + length / 2, z0 + sb), (0.16, length, 0.16), colour)
            else:
                m.box((x0 + sa, y0 + sb, z0 + length / 2), (0.14, 0.14, length), colour)
    for k in range(bays):
        at, mid = k * step, (k + 0.5) * step
        flip = 1 if k % 2 == 0 else -1
        if along == 'y':
            for sb in (-half, half):
                m.box((x0, y0 + at, z0 + sb), (2 * half, 0.08, 0.08), colour)                    # rungs
                m.box((x0, y0 + mid, z0 + sb), (diagonal, 0.07, 0.07), colour, roll=flip * brace)  # front, back
            for sa in (-half, half):
                m.box((x0 + sa, y0 + mid, z0), (0.07, 0.07, diagonal), colour, pitch=flip * (90 - brace))  # sides
        else:
            for sb in (-half, half):
                m.box((x0, y0 + sb, z0 + at), (2 * half, 0.07, 0.07), colour)                    # rungs
            for sa in (-half, half):
                m.box((x0 + sa, y0, z0 + mid), (0.07, diagonal, 0.07), colour, pitch=flip * brace)  # sides
            m.box((x0, y0 + half, z0 + mid), (diagonal, 0.07, 0.07), colour)                     # top ties
            m.box((x0, y0 + half, z0 + mid), (0.07, 0.07, step), colour, pitch=0)


def crane_base():
    """A yard crane's fixed part: crawler tracks, the deck with its engine house, counterweight and
    cab, and a lattice mast up to the slewing ring where the arm turns, at (0, 8.4, 0)."""
    m = Model()
    for x in (-1.6, 1.6):
        track(m, x, 5.0, 1.0, 0.9)
    m.box((0, 0.65, 0), (2.3, 0.5, 3.4), COUNTERWEIGHT)                 # car body between the tracks
    m.cylinder((0, 1.05, 0), 1.5, 0.3, 'y', STEEL, segments=16, cap=DARK)  # slewing ring
    m.box((0, 1.45, 0), (3.6, 0.5, 3.6), YELLOW)                        # deck
    m.box((0, 1.72, 0), (3.7, 0.06, 3.7), DARK)                         # its rim
    m.box((-0.45, 2.35, -1.05), (2.6, 1.3, 1.4), YELLOW)                # engine house
    for i in range(5):
        m.plate(DARK, (-1.755, 2.35, -1.45 + i * 0.2), 0.1, 0.9, '-x')  # louvres
    m.cylinder((-1.2, 3.3, -1.2), 0.09, 0.8, 'y', DARK, segments=8)     # exhaust
    m.box((0, 2.1, -2.05), (3.4, 0.9, 0.5), COUNTERWEIGHT)              # counterweight
    for x in (-1.2, 1.2):
        m.plate(YELLOW, (x, 2.1, -2.305), 0.6, 0.5, '-z')               # its warning panels
    m.box((1.1, 2.55, 0.95), (1.3, 1.7, 1.4), YELLOW)                   # cab
    m.box((1.1, 3.43, 0.95), (1.4, 0.06, 1.5), DARK)                    # cab roof
    m.face_towards(GLASS, [[0.5, 1.95, 1.66], [1.7, 1.95, 1.66], [1.7, 3.25, 1.66], [0.5, 3.25, 1.66]], (0, 0, 1))
    m.face_towards(GLASS, [[1.76, 2.3, 0.4], [1.76, 2.3, 1.55], [1.76, 3.25, 1.55], [1.76, 3.25, 0.4]], (1, 0, 0))
    m.face_towards(GLASS, [[0.44, 2.4, 0.5], [0.44, 2.4, 1.5], [0.44, 3.25, 1.5], [0.44, 3.25, 0.5]], (-1, 0, 0))
    for x in (0.7, 1.5):
        m.box((x, 1.85, 1.75), (0.08, 0.08, 0.3), DARK)                 # cab step
    lattice(m, (0, 1.75, 0), 6.4, 0.5, LATTICE)                         # mast
    m.box((0, 8.15, 0), (1.3, 0.2, 1.3), YELLOW)                        # mast head
    m.cylinder((0, 8.3, 0), 0.65, 0.2, 'y', STEEL, segments=16, cap=DARK)  # slewing ring for the arm
    for y in (3.0, 4.5, 6.0, 7.5):
        m.box((0.62, y, 0), (0.04, 0.04, 0.5), STEEL)                   # ladder rungs up the mast
    m.box((0.62, 4.9, -0.24), (0.04, 6.0, 0.04), STEEL)
    m.box((0.62, 4.9, 0.24), (0.04, 6.0, 0.04), STEEL)
    for x, z in ((1.9, 1.9), (-1.9, 1.9), (1.9, -2.4), (-1.9, -2.4)):
        m.box((x, 1.85, z), (0.12, 0.12, 0.12), AMBER)                  # corner lamps
    return m


def crane_arm():
    """The crane's arm, turning about its origin at the mast's top: a lattice boom along +Z, the
    counter-jib and its weights behind, the A-frame with its stays, and the rope to the grab
    that carries logs lying across the boom below its end (at z = 9)."""
    m = Model()
    m.cylinder((0, 0.12, 0), 0.6, 0.25, 'y', YELLOW, segments=16, cap=DARK)   # turntable
    m.box((0, 0.5, 0.1), (1.0, 0.5, 1.4), YELLOW)                             # boom foot
    lattice(m, (0, 0.5, 0.8), 8.6, 0.32, LATTICE, along='z')                   # boom
    m.box((0, 0.5, 9.5), (0.8, 0.6, 0.3), YELLOW)                             # boom head
    m.cylinder((0, 0.3, 9.0), 0.2, 0.3, 'x', STEEL, segments=10, cap=DARK)    # sheave
    m.box((0, 0.5, -1.5), (0.8, 0.35, 2.6), YELLOW)                           # counter-jib
    for k in range(3):
        m.box((0, 0.05, -2.0 + k * 0.55), (1.2, 0.6, 0.5), COUNTERWEIGHT)      # counterweight blocks
    for x in (-0.3, 0.3):
        m.box((x, 1.5, 0.3), (0.12, 1.9, 0.12), YELLOW, pitch=10)             # A-frame legs
    m.box((0, 2.4, 0.45), (0.8, 0.14, 0.14), YELLOW)                          # A-frame head
    for z_end, y_end in ((9.4, 0.85), (-2.6, 0.7)):
        dz, dy = z_end - 0.45, y_end - 2.4
        m.box((0, (2.4 + y_end) / 2, (0.45 + z_end) / 2), (0.05, 0.05, math.hypot(dz, dy)), STEEL,
              pitch=-math.degrees(math.atan(dy / dz)))                        # stays
    m.box((0, -1.9, 9.0), (0.05, 4.2, 0.05), STEEL)                           # hoist rope
    m.box((0, -4.1, 9.0), (0.3, 0.3, 0.3), YELLOW)                            # hook block
    m.box((0, -4.3, 9.0), (2.8, 0.16, 0.22), DARK)                            # spreader beam across the boom
    for x in (-1.2, 1.2):
        m.box((x, -4.55, 9.0), (0.05, 0.5, 0.05), STEEL)                      # slings down to the logs
        m.box((x, -4.82, 9.0), (0.08, 0.06, 1.6), STEEL)                      # their bars over the load
    return m


OIL_TANK = (0.86, 0.86, 0.83, 1)


def oil_tank():
    """A depot's storage tank, 6 m round and 6 m high, standing on its origin: banded shell, a
    low cone roof with a hand rail, a caged ladder up its side, and the pipe and valve at its foot."""
    m = Model()
    m.cylinder((0, 0.15, 0), 3.2, 0.3, 'y', STEEL, segments=20, cap=HUB)       # plinth
    m.cylinder((0, 3.15, 0), 3.0, 5.7, 'y', OIL_TANK, segments=20, ends=False)  # shell
    for y in (1.5, 3.0, 4.5, 5.95):
        m.cylinder((0, y, 0), 3.02, 0.08, 'y', STEEL, segments=20, ends=False)  # weld bands, top angle
    roof = Model()
    roof.lathe_x((6.0, 0, 0), [(0, 0), (0, 3.04), (0.5, 0.35), (0.55, 0)], OIL_TANK, segments=20)
    m.merge(roof.turned_upright())
    m.cylinder((0, 6.6, 0), 2.9, 0.05, 'y', STEEL, segments=20, ends=False)   # hand rail
    for k in range(10):
        a = 2 * math.pi * k / 10
        m.box((2.9 * math.cos(a), 6.3, 2.9 * math.sin(a)), (0.05, 0.6, 0.05), STEEL)
    for k in range(11):
        m.box((3.18, 0.6 + k * 0.55, 0), (0.05, 0.05, 0.5), STEEL)            # ladder rungs
    for z in (-0.27, 0.27):
        m.box((3.18, 3.35, z), (0.05, 5.7, 0.05), STEEL)                     # its stiles
    for k in range(5):
        m.box((3.45, 3.2 + k * 0.7, 0), (0.04, 0.04, 0.8), STEEL)             # cage hoops
    m.cylinder((3.6, 0.6, -1.2), 0.16, 1.6, 'x', STEEL, segments=8)           # outlet pipe
    m.cylinder((4.0, 1.0, -1.2), 0.22, 0.05, 'y', RED, segments=8)            # valve wheel
    m.box((4.0, 0.8, -1.2), (0.06, 0.4, 0.06), STEEL)
    return m


def fuel_pump():
    """A forecourt pump with its hose, facing +X."""
    m = Model()
    m.box((0, 0.15, 0), (1.4, 0.3, 2.2), HUB)                           # island
    m.box((0, 0.31, 0), (1.5, 0.04, 2.3), YELLOW)                       # its painted kerb
    for z in (-1.05, 1.05):
        m.cylinder((0.55, 0.8, z), 0.08, 1.0, 'y', YELLOW, segments=8, cap=DARK)  # bollards
    m.box((0, 1.2, 0), (0.7, 1.8, 1.0), RED)                            # body
    m.box((0, 0.5, 0), (0.72, 0.3, 1.02), DARK)                         # plinth
    for side in (-1, 1):
        x = side * 0.36
        m.face_towards(GLASS, [[x, 1.35, -0.35], [x, 1.35, 0.35], [x, 1.8, 0.35], [x, 1.8, -0.35]], (side, 0, 0))
        m.face_towards(LAMP, [[x * 1.01, 1.62, -0.3], [x * 1.01, 1.62, 0.0], [x * 1.01, 1.75, 0.0],
                              [x * 1.01, 1.75, -0.3]], (side, 0, 0))       # price
        m.face_towards(HUB, [[x, 1.0, -0.3], [x, 1.0, 0.3], [x, 1.25, 0.3], [x, 1.25, -0.3]], (side, 0, 0))  # keypad
    m.box((0, 2.25, 0), (0.8, 0.3, 1.1), WHITE)                         # head
    m.box((0, 2.25, 0), (0.82, 0.08, 1.12), RED)
    m.box((0.4, 1.0, 0.35), (0.15, 0.4, 0.12), DARK)                    # nozzle holder
    m.box((0.5, 1.15, 0.35), (0.12, 0.08, 0.25), STEEL, pitch=-30)      # nozzle
    m.cylinder((0.45, 0.7, 0.35), 0.05, 0.9, 'y', DARK, segments=8)     # hose
    m.box((0.45, 1.6, 0.42), (0.05, 0.05, 0.16), DARK)
    return m


def pump_canopy():
    """The forecourt roof over a row of pumps along Z, with its sign."""
    m = Model()
    for z in (-7, 7):
        for x in (-3.5, 3.5):
            m.box((x, 2.8, z), (0.35, 5.6, 0.35), WHITE)                # columns
            m.box((x, 0.5, z), (0.45, 1.0, 0.45), RED)                  # their guards
    m.box((0, 5.8, 0), (9.0, 0.5, 17.0), WHITE)                         # roof
    m.box((0, 5.8, 0), (9.1, 0.25, 17.1), RED)                          # fascia stripe
    for x in (-2.5, 0.0, 2.5):
        for z in (-6, -2, 2, 6):
            m.face_towards(LAMP, [[x - 0.4, 5.54, z - 0.8], [x + 0.4, 5.54, z - 0.8], [x + 0.4, 5.54, z + 0.8],
                                  [x - 0.4, 5.54, z + 0.8]], (0, -1, 0))  # lights under the roof
    m.box((0, 7.2, 8.0), (0.3, 2.4, 2.4), RED)                          # sign post
    m.box((0.16, 7.6, 8.0), (0.02, 1.2, 1.8), YELLOW)                   # sign face
    for i in range(3):
        m.box((0.17, 7.35 + i * 0.25, 8.0), (0.02, 0.12, 1.4 - i * 0.3), DARK)  # price rows
    return m


def plaza():
    """The plaza: a paint shop with a wide door facing +X and a display row of colours."""
    m = Model()
    m.box((0, 0.2, 0), (12.3, 0.4, 20.3), STEEL)                        # plinth
    m.box((0, 3.0, 0), (12, 6.0, 20), CREAM)                            # hall
    for z in (-9.9, -5, 5, 9.9):
        m.box((6.02, 3.0, z), (0.1, 6.0, 0.3), WHITE)                   # pilasters
    m.box((0, 6.3, 0), (12.6, 0.6, 20.6), ROOF)                         # roof
    m.box((6.01, 2.6, 0), (0.06, 5.2, 8.0), DARK)                       # wide door
    for i in range(12):
        m.box((6.05, 0.3 + i * 0.42, 0), (0.03, 0.05, 7.8), STEEL)      # its roller slats
    m.box((6.05, 5.3, 0), (0.12, 0.2, 8.4), WHITE)                      # door head
    for z in (-7.5, 7.5):
        window(m, 6.0, 3.5, z, 2.5, 1.6, (1, 0))
    m.box((6.2, 7.2, 0), (0.3, 1.4, 10.0), WHITE)                       # sign board
    colours = [(0.95, 0.5, 0.1, 1), (0.95, 0.95, 0.95, 1), (0.95, 0.8, 0.1, 1),
               (0.8, 0.12, 0.1, 1), (0.7, 0.72, 0.75, 1), (0.15, 0.35, 0.85, 1)]
    for i, c in enumerate(colours):
        m.box((6.36, 7.2, -3.75 + i * 1.5), (0.04, 0.9, 1.2), c)        # colour chips
    return m


LEAF = (0.2, 0.46, 0.17, 1)
LEAF_LIGHT = (0.33, 0.56, 0.2, 1)
LEAF_DARK = (0.12, 0.33, 0.14, 1)
NEEDLES = (0.1, 0.3, 0.16, 1)
NEEDLES_LIGHT = (0.15, 0.38, 0.19, 1)
WALL_BRICK = (0.66, 0.36, 0.27, 1)
WALL_WHITE = (0.9, 0.89, 0.84, 1)
SLATE = (0.3, 0.32, 0.36, 1)
FRAME = (0.95, 0.95, 0.93, 1)
CONE = (1.0, 0.42, 0.05, 1)
REFLECTOR = (0.95, 0.95, 0.95, 1)


def blob(m, centre, radius, colour, squash=1.0, segments=6, rings=3):
    """A faceted ball of leaves, `squash` its height over its width."""
    cx, cy, cz = centre

    def p(i, j):
        a, b = math.pi * i / rings, 2 * math.pi * j / segments
        return [cx + radius * math.sin(a) * math.cos(b), cy + radius * squash * math.cos(a),
                cz + radius * math.sin(a) * math.sin(b)]

    for i in range(rings):
        for j in range(segments):
            corners = [p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)]
            if i == 0:
                corners = [corners[0], corners[1], corners[2]]
            elif i == rings - 1:
                corners = [corners[0], corners[1], corners[3]]
            mid = [sum(c[k] for c in corners) / len(corners) for k in range(3)]
            m.face_towards(colour, corners, (mid[0] - cx, mid[1] - cy, mid[2] - cz))


def tree_broadleaf():
    """A crown of a few leafy lumps, about one unit across around its origin (the scene scales it)."""
    m = Model()
    blob(m, (0, 0, 0), 0.38, LEAF, squash=0.9)
    blob(m, (0.2, 0.12, 0.1), 0.26, LEAF_LIGHT)
    blob(m, (-0.2, 0.08, -0.12), 0.27, LEAF_DARK)
    blob(m, (0.02, 0.28, -0.05), 0.22, LEAF_LIGHT)
    blob(m, (-0.05, -0.16, 0.22), 0.22, LEAF)
    return m


def tree_pine():
    """A conifer's crown: three tiers of needles from low down the trunk to a point."""
    m = Model()
    for i, (y, r, h) in enumerate(((-0.75, 0.48, 0.7), (-0.35, 0.38, 0.65), (0.05, 0.27, 0.7))):
        m.lathe_x((y, 0, 0), [(0, 0), (0, r), (0.01, r * 0.9), (h, 0)], NEEDLES if i % 2 == 0 else NEEDLES_LIGHT,
                  segments=8)
    return m.turned_upright()


def tree_poplar():
    """A tall narrow crown of stacked lumps."""
    m = Model()
    blob(m, (0, -0.1, 0), 0.3, LEAF_LIGHT, squash=1.8)
    blob(m, (0.08, 0.3, 0.05), 0.2, LEAF, squash=1.5)
    blob(m, (-0.1, 0.0, -0.06), 0.22, LEAF_DARK, squash=1.6)
    return m


def window(m, x, y, z, w, h, normal):
    """A glazed window with its frame, sill and cross bar, on a wall facing `normal` (an axis)."""
    nx, nz = normal
    tx, tz = -nz, nx                                           # along the wall
    off = 0.03

    def at(u, v, out):
        return [x + tx * u + nx * out, y + v, z + tz * u + nz * out]

    m.face_towards(FRAME, [at(-w / 2 - 0.07, -h / 2 - 0.07, off), at(w / 2 + 0.07, -h / 2 - 0.07, off),
                           at(w / 2 + 0.07, h / 2 + 0.07, off), at(-w / 2 - 0.07, h / 2 + 0.07, off)], (nx, 0, nz))
    m.face_towards(GLASS, [at(-w / 2, -h / 2, off + 0.01), at(w / 2, -h / 2, off + 0.01), at(w / 2, h / 2, off + 0.01),
                           at(-w / 2, h / 2, off + 0.01)], (nx, 0, nz))
    m.face_towards(FRAME, [at(-0.03, -h / 2, off + 0.02), at(0.03, -h / 2, off + 0.02), at(0.03, h / 2, off + 0.02),
                           at(-0.03, h / 2, off + 0.02)], (nx, 0, nz))
    m.box((x + nx * 0.08, y - h / 2 - 0.1, z + nz * 0.08), (abs(tx) * (w + 0.3) + abs(nx) * 0.16, 0.06,
                                                            abs(tz) * (w + 0.3) + abs(nz) * 0.16), FRAME)


def gable_house(m, width, depth, wall_h, roof_h, wall, roof, chimney=True):
    """Walls on a plinth under a gable roof with eaves, gable along X."""
    m.box((0, 0.15, 0), (width + 0.2, 0.3, depth + 0.2), STEEL)                          # plinth
    m.box((0, wall_h / 2 + 0.15, 0), (width, wall_h - 0.3, depth), wall)
    m.prism((0, wall_h, 0), width + 0.7, roof_h, depth + 0.7, roof)
    m.prism((0, wall_h - 0.02, 0), width + 0.1, roof_h - 0.05, depth + 0.05, wall)       # the gable ends' wall
    m.box((0, wall_h - 0.04, depth / 2 + 0.35), (width + 0.7, 0.1, 0.1), DARK)          # gutters
    m.box((0, wall_h - 0.04, -depth / 2 - 0.35), (width + 0.7, 0.1, 0.1), DARK)
    if chimney:
        m.box((width * 0.28, wall_h + roof_h * 0.75, -depth * 0.2), (0.6, roof_h * 0.9, 0.6), WALL_BRICK)
        m.box((width * 0.28, wall_h + roof_h * 1.22, -depth * 0.2), (0.7, 0.1, 0.7), STEEL)


def house():
    """A cottage: rendered walls, red tiles, a door with its step and porch light."""
    m = Model()
    gable_house(m, 8, 6, 3.0, 2.2, CREAM, ROOF)
    m.box((0, 1.2, 3.02), (1.0, 2.1, 0.06), WOOD)                    # door
    m.box((0, 1.2, 3.0), (1.2, 2.25, 0.04), FRAME)
    m.box((0, 0.1, 3.3), (1.4, 0.2, 0.6), STEEL)                      # step
    m.box((0.75, 2.1, 3.06), (0.12, 0.18, 0.08), LAMP)
    for x in (-2.6, 2.6):
        window(m, x, 1.8, 3.0, 1.3, 1.0, (0, 1))
        window(m, x, 1.8, -3.0, 1.3, 1.0, (0, -1))
    for z in (-1.5, 1.5):
        window(m, 4.0, 1.8, z, 1.1, 1.0, (1, 0))
        window(m, -4.0, 1.8, z, 1.1, 1.0, (-1, 0))
    return m


def house_tall():
    """A two-storey brick house under slate, two rows of windows."""
    m = Model()
    gable_house(m, 7, 6, 5.2, 1.6, WALL_BRICK, SLATE)
    m.box((0, 1.2, 3.02), (1.0, 2.1, 0.06), (0.2, 0.3, 0.5, 1))      # door
    m.box((0, 1.2, 3.0), (1.2, 2.25, 0.04), FRAME)
    m.extrude_x([(2.4, 3.0), (2.4, 3.7), (2.5, 3.7), (2.7, 3.0)], -0.9, 0.9, SLATE)  # porch roof
    for y in (1.6, 4.0):
        for x in (-2.3, 2.3):
            window(m, x, y, 3.0, 1.1, 1.1, (0, 1))
            window(m, x, y, -3.0, 1.1, 1.1, (0, -1))
        window(m, 3.5, y, 0, 1.0, 1.1, (1, 0))
        window(m, -3.5, y, 0, 1.0, 1.1, (-1, 0))
    window(m, 0, 4.0, 3.0, 0.8, 1.1, (0, 1))
    return m


def house_bungalow():
    """A low white bungalow with a wide window and a garage door under a shallow roof."""
    m = Model()
    gable_house(m, 8, 6.4, 2.7, 1.4, WALL_WHITE, (0.42, 0.22, 0.16, 1), chimney=False)
    m.box((2.2, 1.2, 3.21), (2.6, 2.0, 0.06), (0.62, 0.64, 0.66, 1))  # garage door
    for i in range(5):
        m.box((2.2, 0.35 + i * 0.4, 3.25), (2.5, 0.03, 0.02), STEEL)
    m.box((-0.6, 1.1, 3.22), (0.95, 2.0, 0.06), WOOD)                 # door
    window(m, -2.7, 1.6, 3.2, 1.8, 1.1, (0, 1))
    window(m, 0, 1.6, -3.2, 2.4, 1.1, (0, -1))
    for z in (-1.5, 1.5):
        window(m, -4.0, 1.6, z, 1.0, 1.0, (-1, 0))
    m.box((-2.7, 0.35, 3.7), (2.0, 0.7, 0.5), (0.3, 0.5, 0.2, 1))    # hedge under the window
    return m


def cone():
    """A traffic cone, one unit high around its origin (the scene sizes it)."""
    m = Model()
    m.lathe_x((-0.44, 0, 0), [(0, 0), (0, 0.42), (0.25, 0.35), (0.25, 0)], CONE, segments=12)
    m.lathe_x((-0.19, 0, 0), [(0, 0), (0, 0.35), (0.2, 0.3), (0.2, 0)], REFLECTOR, segments=12)
    m.lathe_x((0.01, 0, 0), [(0, 0), (0, 0.3), (0.49, 0.1), (0.49, 0)], CONE, segments=12)
    m = m.turned_upright()
    m.box((0, -0.47, 0), (1.0, 0.06, 1.0), RUBBER)
    return m


def drum():
    """A marker drum with its reflective bands, one unit high around its origin."""
    m = Model()
    m.cylinder((0, -0.25, 0), 0.45, 0.5, 'y', CONE, segments=12)
    m.cylinder((0, 0.1, 0), 0.42, 0.2, 'y', REFLECTOR, segments=12)
    m.cylinder((0, 0.35, 0), 0.4, 0.3, 'y', CONE, segments=12, cap=DARK)
    m.cylinder((0, -0.47, 0), 0.5, 0.06, 'y', RUBBER, segments=12)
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


HALL_TILE = (0.44, 0.45, 0.48, 1)
HALL_TILE_DARK = (0.36, 0.37, 0.4, 1)
HALL_WALL = (0.9, 0.9, 0.88, 1)
HALL_PILLAR = (0.36, 0.38, 0.42, 1)
HALL_ACCENT = (0.8, 0.16, 0.12, 1)


def showroom_hall():
    """The menu's showroom round the trucks on show at its middle: a tiled floor 42 m across with a
    turntable, walled all round (the walls keep the floor's edge off the horizon whichever way
    the camera turns), glazed bays between pillars, a lamp strip and a red band along the top.
    Over 40 m across, it is ground to the contact patches, not a thing standing on it."""
    m = Model()
    half, tile, height = 21.0, 3.0, 8.0
    n = int(2 * half / tile)
    for i in range(n):
        for j in range(n):
            x0, z0 = -half + i * tile, -half + j * tile
            m.face_towards(HALL_TILE if (i + j) % 2 == 0 else HALL_TILE_DARK,
                           [[x0, 0, z0], [x0 + tile, 0, z0], [x0 + tile, 0, z0 + tile], [x0, 0, z0 + tile]], (0, 1, 0))
    m.cylinder((0, 0.005, 0), 4.6, 0.01, 'y', HALL_PILLAR, segments=24, cap=HALL_TILE_DARK)  # turntable's rim
    m.cylinder((0, 0.012, 0), 4.3, 0.01, 'y', STEEL, segments=24)                           # turntable
    for side in range(4):
        # Each wall built facing +Z at z = -half and turned to its side.
        wall = Model()
        wall.face_towards(HALL_WALL, [[-half, 0, -half], [half, 0, -half], [half, height, -half], [-half, height, -half]],
                          (0, 0, 1))
        wall.face_towards(DARK, [[-half, 0, -half + 0.02], [half, 0, -half + 0.02], [half, 0.3, -half + 0.02],
                                 [-half, 0.3, -half + 0.02]], (0, 0, 1))                                  # skirting
        wall.face_towards(HALL_ACCENT, [[-half, height - 0.9, -half + 0.02], [half, height - 0.9, -half + 0.02],
                                        [half, height - 0.5, -half + 0.02], [-half, height - 0.5, -half + 0.02]], (0, 0, 1))
        for k in range(7):
            x = -half + 3.0 + k * 6.0
            if k < 6:
                x0, x1 = x + 0.45, x + 5.55
                wall.face_towards(HALL_PILLAR, [[x0 - 0.08, 1.1, -half + 0.02], [x1 + 0.08, 1.1, -half + 0.02],
                                                [x1 + 0.08, 5.98, -half + 0.02], [x0 - 0.08, 5.98, -half + 0.02]], (0, 0, 1))
                wall.face_towards(GLASS, [[x0, 1.18, -half + 0.03], [x1, 1.18, -half + 0.03], [x1, 5.9, -half + 0.03],
                                          [x0, 5.9, -half + 0.03]], (0, 0, 1))                           # glazed bay
                wall.face_towards(HALL_PILLAR, [[x0, 3.5, -half + 0.04], [x1, 3.5, -half + 0.04], [x1, 3.58, -half + 0.04],
                                                [x0, 3.58, -half + 0.04]], (0, 0, 1))                    # transom
            wall.box((x, height / 2, -half + 0.25), (0.5, height, 0.5), HALL_PILLAR)                    # pillars
            wall.face_towards(LAMP, [[x - 0.6, 6.6, -half + 0.51], [x + 0.6, 6.6, -half + 0.51], [x + 0.6, 6.9, -half + 0.51],
                                     [x - 0.6, 6.9, -half + 0.51]], (0, 0, 1))                            # wall lamps
        for positions, normals, _ in wall.groups.values():
            for _ in range(side):
                positions[:] = [[-p[2], p[1], p[0]] for p in positions]
                normals[:] = [[-v[2], v[1], v[0]] for v in normals]
        m.merge(wall)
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


def ram(m, start, end, radius, barrel_share=0.55):
    """A hydraulic ram in the YZ plane from `start` to `end` (x, y, z): a barrel and its chrome rod."""
    x, y0, z0 = start
    _, y1, z1 = end
    length = math.hypot(y1 - y0, z1 - z0)
    pitch = math.degrees(math.atan2(y1 - y0, z1 - z0))
    split = barrel_share
    for t0, t1, r, colour in ((0.0, split, radius, STEEL), (split, 1.0, radius * 0.5, CHROME)):
        ym, zm = y0 + (y1 - y0) * (t0 + t1) / 2, z0 + (z1 - z0) * (t0 + t1) / 2
        m.box((x, ym, zm), (2 * r, 2 * r, length * (t1 - t0)), colour, pitch=pitch)


def excavator():
    """A tracked excavator, nose towards +Z: crawler tracks, the house with its engine cover and
    counterweight, a glazed cab on the left, and the boom, stick and toothed bucket with their
    rams. Paintable parts are white (the scene paints them)."""
    m = Model()
    for x in (-1.2, 1.2):
        track(m, x, 4.2, 0.9, 0.7)
    m.box((0, 0.6, 0), (1.7, 0.45, 2.8), COUNTERWEIGHT)                       # car body
    m.cylinder((0, 0.95, 0), 1.0, 0.2, 'y', STEEL, segments=14, cap=DARK)    # slewing ring
    m.extrude_x([(1.05, -2.2), (1.05, 1.1), (2.3, 1.1), (2.3, -1.7), (2.1, -2.2)], -1.4, 1.4, WHITE)  # house
    for i in range(6):
        m.plate(DARK, (1.405, 1.9, -1.7 + i * 0.18), 0.08, 0.6, '+x')        # engine cover louvres
    m.extrude_x([(1.1, -2.75), (1.1, -2.15), (2.25, -2.15), (2.25, -2.55), (2.05, -2.75)], -1.42, 1.42,
                COUNTERWEIGHT)                                                # counterweight
    m.cylinder((0.9, 2.6, -1.3), 0.07, 0.6, 'y', DARK, segments=8)           # exhaust
    m.box((-0.75, 2.9, 0.5), (1.05, 1.2, 1.2), WHITE)                         # cab
    m.box((-0.75, 3.52, 0.5), (1.15, 0.06, 1.3), DARK)                        # its roof
    m.face_towards(GLASS, [[-1.22, 2.4, 1.105], [-0.28, 2.4, 1.105], [-0.28, 3.4, 1.105], [-1.22, 3.4, 1.105]], (0, 0, 1))
    m.face_towards(GLASS, [[-1.28, 2.5, 0.0], [-1.28, 2.5, 1.0], [-1.28, 3.4, 1.0], [-1.28, 3.4, 0.0]], (-1, 0, 0))
    m.face_towards(GLASS, [[-0.22, 2.7, 0.0], [-0.22, 2.7, 1.0], [-0.22, 3.4, 1.0], [-0.22, 3.4, 0.0]], (1, 0, 0))
    m.plate(LAMP, (-0.45, 3.4, 1.106), 0.2, 0.1, '+z')                        # work lamp
    # The boom rises from its foot at the house's front, bends, and reaches out; the stick hangs
    # from its end down to the bucket.
    m.box((0.45, 2.0, 1.1), (0.5, 0.6, 0.6), WHITE)                           # boom foot
    m.box((0.45, 3.05, 2.3), (0.42, 0.55, 2.9), WHITE, pitch=42)             # boom, rising
    m.box((0.45, 3.95, 4.05), (0.4, 0.5, 1.5), WHITE, pitch=-8)              # boom, reaching out
    m.box((0.45, 2.75, 4.85), (0.32, 0.42, 2.6), WHITE, pitch=-62)           # stick
    ram(m, (0.45, 1.7, 1.3), (0.45, 3.2, 2.7), 0.09)                         # boom ram
    ram(m, (0.45, 4.3, 3.3), (0.45, 4.35, 4.6), 0.08)                        # stick ram
    ram(m, (0.45, 3.4, 4.85), (0.45, 1.9, 5.35), 0.07)                       # bucket ram
    m.extrude_x([(0.9, 5.0), (1.35, 5.05), (1.75, 5.35), (1.6, 5.9), (1.0, 6.0), (0.8, 5.55)], 0.0, 0.9, DARK)  # bucket
    for k in range(4):
        m.box((0.08 + k * 0.25, 0.78, 5.6), (0.08, 0.1, 0.2), STEEL, pitch=-35)  # teeth
    return m


def forklift():
    """A forklift, forks towards +Z: the body over small rear and larger front wheels, the rounded
    counterweight, seat and wheel under an overhead guard, and the mast with its carriage, back
    rest and forks. Paintable parts are white (the scene paints them)."""
    m = Model()
    m.extrude_x([(0.35, -1.1), (0.35, 0.95), (1.05, 0.95), (1.15, 0.4), (1.15, -0.8), (1.0, -1.1)], -0.6, 0.6,
                WHITE)                                                        # body
    m.extrude_x([(0.3, -1.55), (0.3, -1.05), (1.45, -1.05), (1.45, -1.3), (1.25, -1.55)], -0.62, 0.62,
                WHITE)                                                        # counterweight
    m.box((0, 1.2, -0.35), (0.55, 0.12, 0.55), DARK)                          # seat
    m.box((0, 1.5, -0.62), (0.55, 0.55, 0.1), DARK, pitch=-10)               # its back
    m.cylinder((0, 1.55, 0.35), 0.17, 0.04, 'y', DARK, segments=8)            # steering wheel
    m.box((0, 1.35, 0.42), (0.06, 0.35, 0.06), DARK, pitch=-25)
    for x in (-0.55, 0.55):
        for z in (-0.95, 0.6):
            m.box((x, 1.75, z), (0.07, 1.5, 0.07), DARK)                      # overhead guard posts
        m.box((x * 0.62, 1.7, 1.05), (0.1, 3.0, 0.14), STEEL)                 # mast channels
        m.box((x * 0.45, 1.85, 1.12), (0.08, 2.7, 0.1), STEEL)                # inner mast
        m.box((x * 0.5, 0.08, 1.8), (0.12, 0.05, 1.2), STEEL)                 # forks
        m.box((x * 0.5, 0.45, 1.22), (0.12, 0.8, 0.05), STEEL)                # their heels
    for k in range(4):
        m.box((0, 2.52, -0.85 + k * 0.45), (1.2, 0.05, 0.08), DARK)           # guard slats
    for z in (-0.95, 0.6):
        m.box((0, 2.5, z), (1.2, 0.07, 0.07), DARK)
    m.box((0, 0.45, 1.2), (0.95, 0.22, 0.08), STEEL)                          # carriage
    for k in range(4):
        m.box((-0.36 + k * 0.24, 1.05, 1.2), (0.04, 1.0, 0.04), STEEL)        # load back rest
    m.box((0, 1.55, 1.2), (0.95, 0.05, 0.05), STEEL)
    m.box((0, 3.25, 1.05), (0.85, 0.1, 0.14), STEEL)                          # mast head
    m.cylinder((0.4, 2.62, -0.8), 0.07, 0.1, 'y', AMBER, segments=8)         # beacon
    for x in (-0.45, 0.45):
        m.plate(LAMP, (x, 2.42, 0.64), 0.14, 0.1, '+z')                       # front lamps
        m.plate(RED, (x, 1.2, -1.556), 0.12, 0.08, '-z')                      # rear lamps
    for x in (-0.62, 0.62):
        m.wheel(x, 0.3, 0.6, radius=0.3, width=0.25)
        m.wheel(x, 0.25, -1.0, radius=0.25, width=0.2)
    return m


def trailer_tipper():
    m = Model()
    trailer_base(m, length=10.0)
    m.box((0, 1.4, 0), (2.5, 0.2, 10), STEEL)                          # floor
    for sign in (-1, 1):
        m.extrude_x([(1.5, -4.9), (1.5, 4.9), (3.1, 4.9), (3.1, -4.9)], sign * 1.1, sign * 1.25, WHITE)  # side walls
        m.box((sign * 1.27, 3.1, 0), (0.08, 0.12, 10.0), STEEL)        # top rails
        for z in range(-4, 5, 2):
            m.box((sign * 1.27, 2.3, z), (0.06, 1.5, 0.12), WHITE)     # ribs
    m.box((0, 2.4, 4.9), (2.5, 1.8, 0.1), WHITE)                      # front wall
    m.box((0, 3.35, 4.7), (2.5, 0.08, 0.5), STEEL)                    # cab guard
    m.box((0, 2.3, -4.95), (2.5, 1.6, 0.1), STEEL)                    # tailgate
    for x in (-0.8, 0.0, 0.8):
        m.box((x, 2.3, -5.02), (0.08, 1.5, 0.05), DARK)
    for x in (-1.2, 1.2):
        m.cylinder((x, 3.05, -4.98), 0.06, 0.25, 'x', DARK, segments=6)  # tailgate hinges
    m.cylinder((0, 1.9, 5.2), 0.14, 1.2, 'y', HUB, segments=10)       # tipping ram
    m.cylinder((0, 2.35, 5.2), 0.1, 0.6, 'y', CHROME, segments=10)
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


def toll_booth():
    """A toll booth 2.4 m square and 3 m tall beside the road, which passes on its -X side: a
    window band all round under an overhanging flat roof, a door at the back, and the drive
    housing of the toll bar against its road-side wall."""
    m = Model()
    m.box((0, 0.1, 0), (2.4, 0.2, 2.4), HUB)                           # island
    m.box((0.2, 1.3, 0), (1.9, 2.2, 2.2), WHITE)                       # cabin
    m.box((0.2, 0.45, 0), (1.92, 0.5, 2.22), RED)                      # skirt
    x0, x1, z0 = -0.75, 1.15, 1.1
    for x, side in ((x0 - 0.01, -1), (x1 + 0.01, 1)):                  # the road side and the far side
        m.face_towards(GLASS, [[x, 1.2, -0.95], [x, 1.2, 0.95], [x, 2.2, 0.95], [x, 2.2, -0.95]], (side, 0, 0))
    for sz in (-1, 1):
        z = sz * (z0 + 0.01)
        if sz > 0:
            m.face_towards(GLASS, [[-0.6, 1.2, z], [0.15, 1.2, z], [0.15, 2.2, z], [-0.6, 2.2, z]], (0, 0, 1))
            m.face_towards(DARK, [[0.35, 0.2, z], [1.0, 0.2, z], [1.0, 2.1, z], [0.35, 2.1, z]], (0, 0, 1))  # door
        else:
            m.face_towards(GLASS, [[-0.6, 1.2, z], [1.0, 1.2, z], [1.0, 2.2, z], [-0.6, 2.2, z]], (0, 0, -1))
    m.box((0.2, 1.15, 0), (1.94, 0.08, 2.24), DARK)                    # sill
    m.box((0, 2.6, 0), (2.6, 0.3, 2.6), WHITE)                         # roof
    m.box((0, 2.6, 0), (2.62, 0.12, 2.62), RED)                        # its fascia stripe
    m.box((0, 2.82, 0), (1.2, 0.16, 0.5), YELLOW)                      # "toll" light on top
    m.box((-0.98, 0.7, 0), (0.45, 1.0, 0.6), YELLOW)                   # the bar's drive housing
    m.box((-0.98, 1.24, 0), (0.5, 0.08, 0.66), DARK)                   # its lid
    m.face_towards(LAMP, [[-1.21, 0.95, -0.15], [-1.21, 0.95, 0.15], [-1.21, 1.1, 0.15], [-1.21, 1.1, -0.15]],
                   (-1, 0, 0))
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
    'tyre': tyre,
    'trailer_flatbed': trailer_flatbed,
    'trailer_box': trailer_box,
    'trailer_tanker': trailer_tanker,
    'trailer_car_carrier': trailer_car_carrier,
    'trailer_low_loader': trailer_low_loader,
    'log': log,
    'log_load': log_load,
    'log_pile': log_pile,
    'log_stack': log_stack,
    'crane_base': crane_base,
    'crane_arm': crane_arm,
    'oil_tank': oil_tank,
    'fuel_pump': fuel_pump,
    'pump_canopy': pump_canopy,
    'plaza': plaza,
    'house': house,
    'house_tall': house_tall,
    'house_bungalow': house_bungalow,
    'tree_broadleaf': tree_broadleaf,
    'tree_pine': tree_pine,
    'tree_poplar': tree_poplar,
    'cone': cone,
    'drum': drum,
    'showroom': showroom,
    'showroom_hall': showroom_hall,
    'gate': gate,
    'excavator': excavator,
    'forklift': forklift,
    'trailer_tipper': trailer_tipper,
    'swing_gate': swing_gate,
    'barrier_bar': barrier_bar,
    'toll_booth': toll_booth,
    'construction_site': construction_site,
}


# The models with baked ambient occlusion (all but the tyres, a single log and the markers, small
# and round things): how far (in their own units) a face hides the sky from a vertex, and whether the
# ground hides it too (not for the tree crowns, which stand on a trunk, the crane's arm up in the
# air, nor the showroom hall, which is the ground). Faces are not split for it: a face shades
# between its corners, which is enough for a wall's foot and eaves and costs no triangles.
OCCLUSION = {
    'truck': (2.0, True), 'truck_long_nose': (2.0, True), 'truck_heavy': (2.0, True),
    'trailer_flatbed': (2.0, True), 'trailer_box': (2.0, True), 'trailer_tanker': (2.0, True),
    'trailer_car_carrier': (2.0, True), 'trailer_low_loader': (2.0, True),
    'trailer_tipper': (2.0, True),
    'house': (2.0, True), 'house_tall': (2.0, True), 'house_bungalow': (2.0, True),
    'tree_broadleaf': (0.35, False), 'tree_pine': (0.35, False), 'tree_poplar': (0.35, False),
    'crane_base': (1.5, True), 'crane_arm': (1.0, False), 'log_pile': (0.8, True),
    'log_stack': (0.8, True), 'oil_tank': (1.5, True), 'showroom_hall': (2.5, False),
    'excavator': (1.5, True), 'forklift': (1.0, True),
    'fuel_pump': (1.0, True), 'pump_canopy': (1.5, True), 'plaza': (2.0, True), 'construction_site': (2.0, True),
    'gate': (1.0, True), 'swing_gate': (1.0, True), 'barrier_bar': (1.0, True), 'showroom': (2.0, True),
    'toll_booth': (1.0, True),
    'log_load': (0.8, True),
}


def build(name):
    m = MODELS[name]()
    if name in OCCLUSION:
        reach, ground = OCCLUSION[name]
        bake_occlusion(m, reach, ground)
    return m


def write_one(job):
    name, out = job
    build(name).write(os.path.join(out, name + '.gltf'))


def write_all(out):
    os.makedirs(out, exist_ok=True)
    # Baking the occlusion takes most of the time; the models are baked side by side.
    with multiprocessing.Pool() as pool:
        pool.map(write_one, [(name, out) for name in MODELS])
    return [name + '.gltf' for name in MODELS]


if __name__ == '__main__':
    generated_content.main('models', write_all, __file__)
