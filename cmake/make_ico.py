#!/usr/bin/env python3
"""Makes a Windows icon file from an SVG picture.

    make_ico.py PICTURE.svg OUTPUT.ico

rsvg-convert (Debian package librsvg2-bin) draws the picture at each size of
the icon; the icon holds those PNG pictures, which Windows reads since Vista.
"""
import struct
import subprocess
import sys

SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def draw(svg, size):
    png = subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size), svg],
                         check=True, capture_output=True).stdout
    width, height = struct.unpack(">II", png[16:24])
    if not png.startswith(PNG_SIGNATURE) or (width, height) != (size, size):
        sys.exit(f"make_ico: rsvg-convert drew {svg} at {width}x{height}, not {size}x{size}")
    return png


def main():
    svg, out = sys.argv[1:3]
    pictures = [draw(svg, size) for size in SIZES]
    offset = 6 + 16 * len(SIZES)
    directory = b""
    for size, png in zip(SIZES, pictures):
        # Width and height 0 stand for 256.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(SIZES)) + directory + b"".join(pictures))


if __name__ == "__main__":
    main()
