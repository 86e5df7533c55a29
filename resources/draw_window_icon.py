#!/usr/bin/env python3
"""Draws window-icon.png, the icon of windows that have none of their own: a
lit four-pane window in warm cream on a rounded amber tile, 32 x 32 pixels,
8-bit RGBA, not interlaced.

Usage: draw_window_icon.py OUTPUT.png
"""

import sys

from draw_tray_icon import in_rounded_rect, write_png

SIZE = 32
SAMPLES = 4  # per axis, for smooth edges
TILE = (0xE0, 0x7B, 0x22)  # amber
FRAME = (0xFF, 0xF1, 0xDC)  # cream window frame
PANE = (0xFF, 0xC8, 0x6B)  # warm light behind the glass


def shade(x, y):
    """Colour of one sample point, or None outside the tile."""
    if not in_rounded_rect(x, y, 1.0, 1.0, 31.0, 31.0, 7.0):
        return None
    if not in_rounded_rect(x, y, 7.0, 7.0, 25.0, 25.0, 3.0):
        return TILE
    if not in_rounded_rect(x, y, 9.5, 9.5, 22.5, 22.5, 1.5):
        return FRAME
    middle = SIZE / 2
    if abs(x - middle) <= 1.0 or abs(y - middle) <= 1.0:
        return FRAME
    return PANE


def pixel(px, py):
    red = green = blue = 0.0
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if colour is None:
                continue
            red += colour[0]
            green += colour[1]
            blue += colour[2]
            hits += 1
    if hits == 0:
        return (0, 0, 0, 0)
    # Straight (not premultiplied) colour, as PNG stores it.
    return (round(red / hits), round(green / hits), round(blue / hits),
            round(255 * hits / (SAMPLES * SAMPLES)))


def main():
    write_png(sys.argv[1], SIZE, pixel)


if __name__ == "__main__":
    main()
