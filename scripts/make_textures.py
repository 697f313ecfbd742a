#!/usr/bin/env python3
"""Writes the game's tiling textures (road, asphalt, grass, kerbs) as PNGs into data/textures/.

Noise comes from a fixed seed, so every run writes the same files. Standard library only.
Usage: make_textures.py [OUTPUT_DIR | --check]
"""
import os
import random
import struct
import zlib

import generated_content

SIZE = 256


def write_png(path, width, height, rows):
    """Rows of (r, g, b) tuples as an 8-bit RGB PNG."""
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def value_noise(rng, cells, size=SIZE):
    """Smooth noise in [0, 1] that tiles over `size` pixels."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a, b = grid[iy % cells][ix % cells], grid[iy % cells][(ix + 1) % cells]
        c, d = grid[(iy + 1) % cells][ix % cells], grid[(iy + 1) % cells][(ix + 1) % cells]
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty

    return at


def clamp(v):
    return max(0, min(255, int(v)))


def speckle(rng, v, light=0.02, dark=0.04):
    """Aggregate in the binder: the odd light stone and dark pit."""
    r = rng.random()
    if r < light:
        return v + rng.randint(25, 45)
    if r < light + dark:
        return v - rng.randint(15, 28)
    return v + rng.randint(-7, 7)


def asphalt_pixel(rng, coarse, fine, x, y):
    v = speckle(rng, 58 + 18 * coarse(x, y) + 10 * fine(x, y))
    return (clamp(v), clamp(v + 1), clamp(v + 4))


def asphalt(rng, size=SIZE):
    coarse, fine = value_noise(rng, 8, size), value_noise(rng, 32, size)
    rows = [[asphalt_pixel(rng, coarse, fine, x, y) for x in range(size)] for y in range(size)]
    # A few patched repairs: rectangles of newer, darker binder with a lighter seam round them.
    for _ in range(2):
        w, h = rng.randint(size // 8, size // 4), rng.randint(size // 8, size // 3)
        x0, y0 = rng.randrange(size), rng.randrange(size)
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                r, g, b = rows[y % size][x % size]
                edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1)
                d = 14 if edge else -9
                rows[y % size][x % size] = (clamp(r + d), clamp(g + d), clamp(b + d))
    return rows


def road(rng):
    """Asphalt with solid white edge lines and a dashed centre line running along the image's height,
    darker tracks where the wheels run and a dusty shoulder outside the edge lines."""
    rows = asphalt(rng)
    tracks = value_noise(rng, 16)
    lane = SIZE // 4
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b = rows[y][x]
            # Wheel tracks: two soft bands in each lane, polished darker by the tyres.
            d = min(abs(x - c) for c in (lane - 24, lane + 24, 3 * lane - 24, 3 * lane + 24))
            wear = max(0.0, 1 - d / 10) * (8 + 6 * tracks(x, y))
            shoulder = 10 if x < 14 or x >= SIZE - 14 else 0
            rows[y][x] = (clamp(r - wear + shoulder), clamp(g - wear + shoulder), clamp(b - wear + shoulder - 2))
            edge = 14 <= x < 22 or SIZE - 22 <= x < SIZE - 14
            centre = SIZE // 2 - 4 <= x < SIZE // 2 + 4 and (y % 128) < 72
            if edge or centre:
                # Paint worn through to the asphalt here and there, and never quite white.
                if rng.random() < 0.08:
                    continue
                wear = rng.randint(-22, 4)
                rows[y][x] = (clamp(226 + wear), clamp(224 + wear), clamp(210 + wear))
    return rows


GRASS_SIZE = 512


def grass(rng):
    """Meadow grass: lush and dry patches, darker clumps, blades and a sprinkle of flowers and earth."""
    n = GRASS_SIZE
    patches, clumps, fine = value_noise(rng, 4, n), value_noise(rng, 12, n), value_noise(rng, 64, n)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            dry, c, f = patches(x, y), clumps(x, y), fine(x, y)
            dry = max(0.0, min(1.0, (dry - 0.45) * 2.5))
            blade = rng.randint(-16, 16)
            shade = 0.75 + 0.45 * c + 0.25 * f
            r = (48 + 70 * dry) * shade + blade * 0.4
            g = (100 + 30 * dry) * shade + blade
            b = (34 + 14 * dry) * shade + blade * 0.3
            roll = rng.random()
            if roll < 0.0015:
                r, g, b = (235, 230, 200) if rng.random() < 0.6 else (230, 200, 60)   # daisies, buttercups
            elif roll < 0.004 + 0.01 * dry:
                r, g, b = 96, 78, 52                                                  # bare earth
            row.append((clamp(r), clamp(g), clamp(b)))
        rows.append(row)
    return rows


def kerb(rng):
    """Kerb stones along U, one stone a quarter of the image: a face darker towards the road,
    a bright rounded top edge and dark joints between the stones. Row 0 is the foot (V = 0)."""
    n = 64
    rows = []
    for y in reversed(range(n)):
        row = []
        for x in range(n):
            v = 138 + rng.randint(-12, 12)
            if y < 8:
                v += 45                                              # the top edge catches the light
            elif y > n - 16:
                v -= 40 * (y - (n - 16)) / 16                        # road dirt at the foot
            if x % (n // 4) in (0, 1):
                v = 70
            row.append((clamp(v), clamp(v), clamp(v - 6)))
        rows.append(row)
    return rows


def stripes(rng):
    """Red and white blocks along U for the rails round the bends, edged like the kerb stones."""
    n = 64
    rows = []
    for y in reversed(range(n)):
        row = []
        for x in range(n):
            red = (x // (n // 2)) % 2 == 0
            base = (190, 38, 30) if red else (228, 226, 220)
            d = rng.randint(-8, 8) + (22 if y < 6 else 0) - (30 * (y - (n - 10)) / 10 if y > n - 10 else 0)
            row.append(tuple(clamp(c + d) for c in base))
        rows.append(row)
    return rows


TEXTURES = (('road', road), ('asphalt', asphalt), ('grass', grass), ('kerb', kerb), ('kerb_stripes', stripes))


def write_all(out):
    os.makedirs(out, exist_ok=True)
    for name, make in TEXTURES:
        rows = make(random.Random(name))
        write_png(os.path.join(out, name + '.png'), len(rows[0]), len(rows), rows)
    return [name + '.png' for name, _ in TEXTURES]


if __name__ == '__main__':
    generated_content.main('textures', write_all, __file__)
