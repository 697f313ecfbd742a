#!/usr/bin/env python3
"""Writes the interface's icons: data/ui/icons.png, one white picture with its coverage as alpha
in each 64 px cell, and data/ui/icons.json, the cells' names in order (an Image's `sprite`).

Each icon is a signed distance in the cell's pixels (negative inside), built from circles,
rounded boxes, capsules and convex polygons; a pixel's alpha is how much of it lies inside, so
the edges are smooth at 64 px and the window's mipmaps keep them smooth when drawn smaller.
The window tints an icon by its Image's colour.

  python3 scripts/make_ui_icons.py            writes data/ui
  python3 scripts/make_ui_icons.py --check    fails unless data/ui matches
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated_content  # noqa: E402

CELL = 64
COLUMNS = 4


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def box(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def polygon(points, r=0.0):
    """A convex polygon, its corners rounded by `r` (it grows by r: give the points inset)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        sides = set()
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            sides.add(ex * wy - ey * wx >= 0)
        # Inside a convex polygon the point lies on one side of every edge, whichever way it winds.
        return (best if len(sides) > 1 else -best) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


def below(shape, y_limit):
    """The part of `shape` above the line y = y_limit (y grows downwards)."""
    return lambda x, y: max(shape(x, y), y - y_limit)


def mirrored(shape):
    return lambda x, y: shape(CELL - x, y)


def lights():
    lamp = cut(circle(38, 32, 15), box(-10, -10, 33, 80))
    rays = [capsule(8, y, 24, y + 5, 2.6) for y in (19, 30, 41)]
    return union(lamp, box(33, 17, 38, 47), *rays)


def spot():
    rays = []
    for i in range(8):
        a = i * math.pi / 4
        rays.append(capsule(32 + 17 * math.cos(a), 32 + 17 * math.sin(a),
                            32 + 25 * math.cos(a), 32 + 25 * math.sin(a), 2.6))
    return union(circle(32, 32, 10), *rays)


def camera():
    body = box(7, 19, 57, 52, 7)
    return union(cut(body, circle(32, 36, 11)), circle(32, 36, 6.5), box(20, 13, 36, 22, 3))


def controls():
    pad = union(box(8, 20, 56, 44, 12), circle(18, 42, 10), circle(46, 42, 10))
    cross = union(box(12, 30, 26, 34, 1), box(17, 25, 21, 39, 1))
    return cut(pad, cross, circle(42, 28, 3.2), circle(49, 35, 3.2))


def steer():
    spokes = [capsule(32, 34, 12, 30, 3.5), capsule(32, 34, 52, 30, 3.5), capsule(32, 34, 32, 52, 3.5)]
    return union(ring(32, 32, 21, 6), circle(32, 34, 7), *spokes)


def music():
    heads = [circle(19, 47, 7.5), circle(45, 42, 7.5)]
    stems = [box(23.5, 14, 28, 47), box(49.5, 9, 54, 42)]
    beam = polygon([(23.5, 12), (54, 6), (54, 14), (23.5, 20)])
    return union(beam, *heads, *stems)


def pause():
    return union(box(17, 13, 28, 51, 3), box(36, 13, 47, 51, 3))


def play():
    return polygon([(22, 15), (22, 49), (49, 32)], 3)


def next_track():
    return union(polygon([(14, 17), (14, 47), (37, 32)], 2.5), box(41, 14, 49, 50, 2))


def close():
    return union(capsule(17, 17, 47, 47, 4.5), capsule(47, 17, 17, 47, 4.5))


def left():
    return union(polygon([(11, 32), (30, 15), (30, 49)], 2), box(27, 26, 54, 38, 2))


def lock():
    shackle = union(below(ring(32, 26, 12, 6), 28), box(17, 26, 23, 34), box(41, 26, 47, 34))
    body = cut(box(12, 30, 52, 56, 5), circle(32, 40, 4.5), box(30, 40, 34, 49, 1))
    return union(shackle, body)


def coin():
    return cut(circle(32, 32, 24), ring(32, 32, 17, 3), box(29.5, 22, 34.5, 42, 1))


def speed():
    dial = below(ring(32, 38, 22, 6), 40)
    return union(dial, capsule(32, 38, 45, 22, 3), circle(32, 38, 5.5))


ICONS = [
    ("lights", lights), ("spot", spot), ("camera", camera), ("controls", controls),
    ("steer", steer), ("music", music), ("pause", pause), ("play", play),
    ("next", next_track), ("previous", lambda: mirrored(next_track())), ("close", close), ("left", left),
    ("right", lambda: mirrored(left())), ("lock", lock), ("coin", coin), ("speed", speed),
]


def render():
    rows = -(-len(ICONS) // COLUMNS)
    width, height = COLUMNS * CELL, rows * CELL
    alpha = bytearray(width * height)
    for index, (_, make) in enumerate(ICONS):
        shape = make()
        ox, oy = (index % COLUMNS) * CELL, (index // COLUMNS) * CELL
        for y in range(CELL):
            for x in range(CELL):
                d = shape(x + 0.5, y + 0.5)
                cover = max(0.0, min(1.0, 0.5 - d))
                alpha[(oy + y) * width + ox + x] = int(round(cover * 255))
    return width, height, alpha


def write_png(path, width, height, alpha):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes((255, 255, 255, alpha[y * width + x]))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def write_all(out):
    os.makedirs(out, exist_ok=True)
    width, height, alpha = render()
    write_png(os.path.join(out, "icons.png"), width, height, alpha)
    with open(os.path.join(out, "icons.json"), "w") as f:
        json.dump({"cell": CELL, "columns": COLUMNS, "icons": [name for name, _ in ICONS]}, f, indent=1)
        f.write("\n")
    return ["icons.png", "icons.json"]


if __name__ == "__main__":
    generated_content.main("ui", write_all, __file__)
