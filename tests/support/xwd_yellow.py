# SPDX-License-Identifier: MIT
# Reads an X screenshot (xwd) on standard input and prints two numbers: 1 when the pixel at
# X Y (the arguments) is the emoji's yellow, else 0; then how many points of a 4-pixel grid
# above the toolbar are that yellow (about 350 for one emoji of the usual size on 1920 x 1080).
# scripts/windows watches a round through it: the toolbar is up, the emojis have split.
import struct
import sys

data = sys.stdin.buffer.read()
header = struct.unpack_from(">25I", data, 0)
header_size, width, height = header[0], header[4], header[5]
bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
# Some xwd versions give a 24-bit deep screen's 32-bit pixels as 24 bits: the line says.
pixel_bytes = bytes_per_line // width
if bits_per_pixel not in (24, 32) or pixel_bytes != 4:
    sys.exit("expected a screen of 32-bit pixels, got %d bits per pixel" % bits_per_pixel)
pixels = header_size + colours * 12


def yellow(x, y):
    at = pixels + y * bytes_per_line + x * pixel_bytes
    blue, green, red = data[at], data[at + 1], data[at + 2]
    return red > 190 and green > 140 and blue < 90


x, y = int(sys.argv[1]), int(sys.argv[2])
points = sum(1 for row in range(0, height - 60, 4) for column in range(0, width, 4)
             if yellow(column, row))
print(int(yellow(x, y)), points)
