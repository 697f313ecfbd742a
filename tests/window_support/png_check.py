#!/usr/bin/env python3
"""Reads an 8-bit RGB or RGBA PNG with the standard library and checks its pixels.

  png_check.py FILE [--not-blank] CHECK...   exit 1 when a check fails
  png_check.py FILE --pixel X Y [X Y...]     prints each pixel as "r g b", one a line

A CHECK is "x,y=r,g,b" (each channel within 12), "x,y=NAME" for a colour family (red, green,
blue, orange, magenta, cyan, yellow), or "x,y>x2,y2" (the first pixel clearly brighter).
Positions are window pixels, y down.
"""
import struct
import sys
import zlib


def decode(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG')
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, ctype = struct.unpack('>IIBB', body[:10])
            if depth != 8 or ctype not in (2, 6):
                sys.exit(f'{path}: unexpected PNG format')
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])


FAMILIES = {
    'red': lambda r, g, b: r > 80 and r > 2 * g and r > 2 * b,
    'green': lambda r, g, b: g > 80 and g > 2 * r and g > 2 * b,
    'blue': lambda r, g, b: b > 80 and b > 2 * r and b > 2 * g,
    'orange': lambda r, g, b: r > g > b and r > 100,
    'magenta': lambda r, g, b: r > 120 and b > 120 and g < min(r, b) - 60,
    'cyan': lambda r, g, b: g > 120 and b > 120 and r < min(g, b) - 60,
    'yellow': lambda r, g, b: r > 120 and g > 120 and b < min(r, g) - 60,
}


def main(argv):
    path, args = argv[1], argv[2:]
    width, height, pixel = decode(path)
    if args[:1] == ['--pixel']:
        # Many pixels of one picture in one run: decoding the picture is what costs.
        numbers = list(map(int, args[1:]))
        for x, y in zip(numbers[::2], numbers[1::2]):
            print(*pixel(x, y))
        return 0
    at = lambda s: tuple(map(int, s.split(',')))
    ok = True
    if args[:1] == ['--not-blank']:
        args = args[1:]
        colours = {pixel(x, y) for y in range(0, height, 7) for x in range(0, width, 7)}
        if len(colours) < 4:
            print(f'{path}: blank, {len(colours)} colours')
            ok = False
    for check in args:
        if '>' in check:
            a, b = map(at, check.split('>'))
            good, got = sum(pixel(*a)) > sum(pixel(*b)) + 90, f'{pixel(*a)} against {pixel(*b)}'
        else:
            where, want = check.split('=')
            got = pixel(*at(where))
            if want in FAMILIES:
                good = FAMILIES[want](*got)
            else:
                good = all(abs(g - w) <= 12 for g, w in zip(got, map(int, want.split(','))))
        if not good:
            print(f'{path}: {check}: got {got}')
        ok = ok and good
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
