#!/usr/bin/env python3
"""Draws the program's icon: the title bar's receiver mark (ui/TitleBar.qml,
the logo) in the sizes Windows asks a program file for.

usage: make_receiver_icon.py OUT-DIR SIZE...

Writes OUT-DIR/receiver-icon-N.png for every size N, 16 to 256 (RGBA with
straight alpha: the window's own icon), and OUT-DIR/korvane.ico holding the
same pictures (the program file's icon: 32-bit bitmaps with their masks
below 256, PNG at 256, as Windows' own icons are stored).

The mark is four shapes in one colour on a 13 x 13 ground, mapped onto the
whole N x N picture. Each pixel's alpha is the part of its area the shapes
cover: every pixel row is cut into sub-rows, each sub-row's covered spans
are found exactly and their lengths summed per pixel. The output depends on
nothing but this file.
"""
import math
import os
import struct
import sys
import zlib

GROUND = 13.0
COLOUR = (0x76, 0x7D, 0x80)
SUB_ROWS = 16


def rounded_span(y, left, top, width, height, radius):
    """The x span a filled rectangle with rounded corners covers on the line
    at height y, or None."""
    if y < top or y > top + height:
        return None
    radius = min(radius, width / 2, height / 2)
    if y < top + radius:
        d = top + radius - y
    elif y > top + height - radius:
        d = y - (top + height - radius)
    else:
        d = 0.0
    inset = radius - math.sqrt(max(0.0, radius * radius - d * d))
    return (left + inset, left + width - inset)


def outline_spans(y, left, top, width, height, radius, border):
    """A rounded rectangle's border, drawn inside it: the outer shape less
    the inner one, whose corners are the outer radius less the border."""
    outer = rounded_span(y, left, top, width, height, radius)
    if outer is None:
        return []
    inner = rounded_span(y, left + border, top + border, width - 2 * border, height - 2 * border,
                         max(0.0, radius - border))
    if inner is None:
        return [outer]
    return [(outer[0], inner[0]), (inner[1], outer[1])]


def mark_shapes(size):
    """The four shapes of the mark in pixels of a size x size picture: an
    outline box, an upright and a crossing bar above it (the aerial) and a
    dot inside the box, as (left, top, width, height, radius, border), border
    0 for a filled shape. The ground's 13 units are mapped onto the picture,
    then grid-fitted so that the small sizes stay sharp: the box's edges, the
    bars and the dot on whole pixels, the border and the bars one stroke
    thick (1.2 units, at least a pixel), the aerial centred on the box, the
    dot clear of the border."""
    s = size / GROUND
    stroke = max(1, round(1.2 * s))
    left, right, top, bottom = round(1 * s), round(12 * s), round(5 * s), round(12 * s)
    upright_x = (left + right - stroke) // 2
    upright = (upright_x, round(2 * s), stroke, round(6 * s) - round(2 * s), 0, 0)
    reach = round((4 - 1.2) / 2 * s)
    crossbar = (upright_x - reach, round(1.5 * s), stroke + 2 * reach, stroke, 0, 0)
    dot = max(1, round(2 * s))
    # Clear of the box's border below it, as on the ground (0.3 units).
    dot_top = min(round(8.5 * s), bottom - stroke - max(1, round(0.3 * s)) - dot)
    return [(left, top, right - left, bottom - top, 2 * s, stroke), upright, crossbar,
            (round(4 * s), dot_top, dot, dot, dot / 2, 0)]


def spans(y, shapes):
    found = []
    for left, top, width, height, radius, border in shapes:
        if border:
            found += outline_spans(y, left, top, width, height, radius, border)
        else:
            span = rounded_span(y, left, top, width, height, radius)
            if span is not None:
                found.append(span)
    return found


def union(spans):
    merged = []
    for a, b in sorted(s for s in spans if s[1] > s[0]):
        if merged and a <= merged[-1][1]:
            merged[-1] = (merged[-1][0], max(merged[-1][1], b))
        else:
            merged.append((a, b))
    return merged


def coverage(size):
    """The part of each pixel of a size x size picture the mark covers, row
    by row."""
    shapes = mark_shapes(size)
    rows = []
    for py in range(size):
        row = [0.0] * size
        for j in range(SUB_ROWS):
            for a, b in union(spans(py + (j + 0.5) / SUB_ROWS, shapes)):
                for px in range(max(0, int(a)), min(size, math.ceil(b))):
                    row[px] += (min(b, px + 1) - max(a, px)) / SUB_ROWS
        rows.append(row)
    return rows


def alpha_rows(size):
    return [[min(255, round(c * 255)) for c in row] for row in coverage(size)]


def png(size, alphas):
    r, g, b = COLOUR
    raw = b"".join(b"\0" + bytes(v for a in row for v in ((r, g, b, a) if a else (0, 0, 0, 0))) for row in alphas)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(size, alphas):
    """An icon's bitmap: the header (twice the height: colour, then mask),
    BGRA rows bottom-up, then the 1-bit mask (1 where transparent), each mask
    row padded to 32 bits."""
    r, g, b = COLOUR
    colour = b"".join(bytes(v for a in row for v in ((b, g, r, a) if a else (0, 0, 0, 0)))
                      for row in reversed(alphas))
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(alphas):
        bits = bytearray(stride)
        for x, a in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def ico(images):
    """images: (size, bytes) pairs."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    try:
        out, sizes = sys.argv[1], [int(a) for a in sys.argv[2:]]
    except (IndexError, ValueError):
        sizes = []
    if not sizes or any(not 16 <= n <= 256 for n in sizes):
        print("usage: make_receiver_icon.py OUT-DIR SIZE... (each 16 to 256)", file=sys.stderr)
        return 2
    os.makedirs(out, exist_ok=True)
    entries = []
    for size in sizes:
        alphas = alpha_rows(size)
        picture = png(size, alphas)
        with open(os.path.join(out, f"receiver-icon-{size}.png"), "wb") as f:
            f.write(picture)
        entries.append((size, picture if size >= 256 else dib(size, alphas)))
    with open(os.path.join(out, "korvane.ico"), "wb") as f:
        f.write(ico(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
