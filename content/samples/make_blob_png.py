#!/usr/bin/env python3
"""Draws blob.png, the sample creature of blob.kfanim.json: a 64 x 64 round body with a soft
shade, a dark outline of its hue, a highlight, two eyes with catch-lights and a small smile.
Run from this folder: python3 make_blob_png.py (the standard library only)."""
import math
import struct
import zlib

SIZE, SUB = 64, 4  # pixels, and samples per pixel side (for smooth edges)
BASE = (91, 192, 160)  # body hue
LIGHT = (190, 240, 220)  # its lighter top-left
OUTLINE = (30, 96, 78)  # a dark shade of the hue
EYE = (34, 40, 48)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sample(x, y):
    """The colour (r, g, b, a) at a point of the picture, or None outside the creature."""
    cx, cy, r = 32.0, 34.0, 27.0
    d = math.hypot(x - cx, y - cy)
    if d > r + 2.5:
        return None
    if d > r - 0.5:
        return OUTLINE + (255,)
    # Radial shade from a light spot up and to the left.
    t = min(1.0, math.hypot(x - 22, y - 22) / 38.0)
    c = mix(LIGHT, BASE, t ** 0.8)
    if math.hypot((x - 20) / 6.0, (y - 19) / 4.0) < 1.0:  # highlight
        c = mix(c, (255, 255, 255), 0.7)
    for ex in (23.0, 41.0):  # eyes, with a catch-light each
        if math.hypot((x - ex) / 4.5, (y - 33) / 6.0) < 1.0:
            c = (255, 255, 255) if math.hypot(x - ex + 1.5, y - 30.5) < 1.6 else EYE
    # A smile: an arc under the eyes.
    if abs(math.hypot(x - 32, y - 38) - 8.0) < 1.1 and y > 42:
        c = EYE
    return c + (255,)


def pixel(px, py):
    acc, n = [0.0, 0.0, 0.0, 0.0], SUB * SUB
    for sy in range(SUB):
        for sx in range(SUB):
            s = sample(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
            if s:
                for i in range(3):
                    acc[i] += s[i] * s[3]
                acc[3] += s[3]
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(acc[3] / n),)


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b"".join(
    b"\0" + bytes(v for x in range(SIZE) for v in pixel(x, y)) for y in range(SIZE))
png = (b"\x89PNG\r\n\x1a\n" +
       chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open("blob.png", "wb") as f:
    f.write(png)
