#!/usr/bin/env python3
"""Writes one of the icon files that the icon tests compile into their
executables as the application icon. Each has pixels that the tests know:

  alpha-group   32-bit images of 16, 24, 32, 48, 64 and 256 pixels square with
                an alpha channel that varies, 0 included, and a mask that
                marks every pixel opaque. Pixel (x, y) of the image of size S:
                red min(S, 255), green (7x + 3y) mod 256, blue 255 - (x mod 256),
                alpha 8x mod 256.
  scaled-group  32-bit images of 16, 48 and 256 pixels, none of the system's
                icon size, each of one opaque colour (SCALED_COLOURS).
  mask          one 32-bit image of 32 pixels whose alpha is 0 everywhere:
                red 0x80 + x, green 0x55, blue 0x10 + y; the mask marks the
                squares of a chequerboard of 4 pixels transparent, where
                (x div 4 + y div 4) is odd.
  monochrome    one 1-bit image of 32 pixels, black and white.

Usage: make_test_icon.py KIND OUTPUT.ico
"""

import struct
import sys

SCALED_COLOURS = {16: (0xC0, 0x10, 0x20), 48: (0x30, 0xC0, 0x40), 256: (0x50, 0x60, 0xC0)}


def alpha_group_pixel(size, x, y):
    return (min(size, 255), (7 * x + 3 * y) % 256, 255 - x % 256, 8 * x % 256)


def mask_pixel(x, y):
    return (0x80 + x, 0x55, 0x10 + y, 0)


def chequered(x, y):
    return (x // 4 + y // 4) % 2 == 1


def row_bytes(width, bits):
    """Rows of a device-independent bitmap end on a 4-byte boundary."""
    return (width * bits + 31) // 32 * 4


def one_bit_rows(size, is_set):
    """A 1-bit plane, rows from the bottom as a bitmap stores them."""
    out = bytearray()
    for y in reversed(range(size)):
        row = bytearray(row_bytes(size, 1))
        for x in range(size):
            if is_set(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bitmap_header(size, bits, image_bytes):
    # The height counts the colour rows and the mask rows together.
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, image_bytes, 0, 0, 0, 0)


def image_32(size, pixel, transparent):
    """A 32-bit image: blue, green, red, alpha per pixel, then its mask."""
    colour = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            red, green, blue, alpha = pixel(x, y)
            colour += bytes((blue, green, red, alpha))
    mask = one_bit_rows(size, transparent)
    return bitmap_header(size, 32, len(colour) + len(mask)) + bytes(colour) + mask


def image_1(size):
    """A 1-bit image with its black-and-white colour table, then its mask."""
    table = bytes((0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0))
    colour = one_bit_rows(size, lambda x, y: (x + y) % 3 == 0)
    mask = one_bit_rows(size, lambda x, y: x < 4)
    return bitmap_header(size, 1, len(colour) + len(mask)) + table + colour + mask


def icon_file(images):
    """An icon directory of (size, bits, colour count, image) entries."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = len(out) + 16 * len(images)
    for size, bits, colours, image in images:
        # A size of 256 is written as 0.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image),
                           offset)
        offset += len(image)
    return out + b"".join(image for _, _, _, image in images)


def opaque(_x, _y):
    return False


def images(kind):
    if kind == "alpha-group":
        return [(size, 32, 0,
                 image_32(size, lambda x, y, size=size: alpha_group_pixel(size, x, y), opaque))
                for size in (16, 24, 32, 48, 64, 256)]
    if kind == "scaled-group":
        return [(size, 32, 0, image_32(size, lambda x, y, colour=colour: (*colour, 0xFF), opaque))
                for size, colour in SCALED_COLOURS.items()]
    if kind == "mask":
        return [(32, 32, 0, image_32(32, mask_pixel, chequered))]
    if kind == "monochrome":
        return [(32, 1, 2, image_1(32))]
    raise SystemExit(f"unknown icon kind: {kind}")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    content = icon_file(images(sys.argv[1]))
    with open(sys.argv[2], "wb") as out:
        out.write(content)


if __name__ == "__main__":
    main()
