#!/usr/bin/env python3
"""Writes the game's tiling textures (road, asphalt, grass) as PNGs into data/textures/.

Noise comes from a fixed seed, so every run writes the same files. Standard library only.
Usage: make_textures.py [OUTPUT_DIR]
"""
import os
import random
import struct
import sys
import zlib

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


def value_noise(rng, cells):
    """Smooth noise in [0, 1] that tiles over SIZE pixels."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a, b = grid[iy % cells][ix % cells], grid[iy % cells][(ix + 1) % cells]
        c, d = grid[(iy + 1) % cells][ix % cells], grid[(iy + 1) % cells][(ix + 1) % cells]
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty

    return at


def clamp(v):
    return max(0, min(255, int(v)))


def asphalt_pixel(rng, coarse, x, y):
    v = 62 + 22 * coarse(x, y) + rng.randint(-9, 9)
    return (clamp(v), clamp(v + 1), clamp(v + 4))


def asphalt(rng):
    coarse = value_noise(rng, 8)
    return [[asphalt_pixel(rng, coarse, x, y) for x in range(SIZE)] for y in range(SIZE)]


def road(rng):
    """Asphalt with solid white edge lines and a dashed centre line running along the image's height."""
    rows = asphalt(rng)
    for y in range(SIZE):
        for x in range(SIZE):
            edge = 14 <= x < 22 or SIZE - 22 <= x < SIZE - 14
            centre = SIZE // 2 - 4 <= x < SIZE // 2 + 4 and (y % 128) < 72
            if edge or centre:
                wear = rng.randint(-18, 6)
                rows[y][x] = (clamp(228 + wear), clamp(226 + wear), clamp(214 + wear))
    return rows


def grass(rng):
    coarse, fine = value_noise(rng, 6), value_noise(rng, 32)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            c, f = coarse(x, y), fine(x, y)
            blade = rng.randint(-14, 14)
            row.append((clamp(58 + 30 * c + blade * 0.5), clamp(104 + 40 * f + blade), clamp(40 + 16 * c)))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'data', 'textures')
    os.makedirs(out, exist_ok=True)
    for name, make in (('road', road), ('asphalt', asphalt), ('grass', grass)):
        write_png(os.path.join(out, name + '.png'), SIZE, SIZE, make(random.Random(name)))


if __name__ == '__main__':
    main()
