#!/usr/bin/env python3
"""Draws tray-icon.png: a rounded, lit four-pane window in amber on a
transparent background, 44 x 44 pixels, 8-bit RGBA, not interlaced.

Usage: draw_tray_icon.py OUTPUT.png
"""

import struct
import sys
import zlib

SIZE = 44
SAMPLES = 4  # per axis, for smooth edges
FRAME = (0xE0, 0x7B, 0x22)  # amber
PANE = (0xFF, 0xC8, 0x6B)  # warm light behind the glass
PANE_ALPHA = 0.55


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def shade(x, y):
    """Colour and coverage of one sample point."""
    outer = in_rounded_rect(x, y, 3.0, 3.0, 41.0, 41.0, 9.0)
    inner = in_rounded_rect(x, y, 7.5, 7.5, 36.5, 36.5, 5.0)
    if not outer:
        return None
    if not inner:
        return FRAME, 1.0
    middle = SIZE / 2
    if abs(x - middle) <= 1.6 or abs(y - middle) <= 1.6:
        return FRAME, 1.0
    return PANE, PANE_ALPHA


def pixel(px, py):
    red = green = blue = alpha = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            hit = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if hit is None:
                continue
            colour, coverage = hit
            red += colour[0] * coverage
            green += colour[1] * coverage
            blue += colour[2] * coverage
            alpha += coverage
    if alpha == 0:
        return (0, 0, 0, 0)
    # Straight (not premultiplied) colour, as PNG stores it.
    count = SAMPLES * SAMPLES
    return (round(red / alpha), round(green / alpha), round(blue / alpha),
            round(255 * alpha / count))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, size, pixel):
    """Writes a square RGBA image whose pixel(x, y) gives each pixel."""
    rows = bytearray()
    for py in range(size):
        rows.append(0)  # filter type None
        for px in range(size):
            rows.extend(pixel(px, py))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits, RGBA, no interlace
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def main():
    write_png(sys.argv[1], SIZE, pixel)


if __name__ == "__main__":
    main()
