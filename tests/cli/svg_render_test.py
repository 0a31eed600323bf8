#!/usr/bin/env python3
"""--map --svg of a small file built here, rendered by rsvg-convert: the
document is well-formed, every box carries its map row as its title, and
in the picture each box of a known kind has its kind's colour at its centre,
an overlapping box a red bar above it, and a part past the end red stripes.
The lane to scale holds every region in the file.

Usage: svg_render_test.py DUMP   (exit 77: rsvg-convert is missing)
"""
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

SVG = "{http://www.w3.org/2000/svg}"
COLOURS = {"header": (0x1F, 0x4E, 0x9C), "ifd": (0xF2, 0x8E, 0x2B), "values": (0x3A, 0x9A, 0x3A),
           "strips": (0x5F, 0xB7, 0xD4), "unreferenced": (0xC8, 0xC8, 0xC8)}
RED = (0xD0, 0x00, 0x00)


def grey_image():
    """A classic little-endian file: a 100-byte strip at 8, 10 bytes of which
    nothing references the first 6, the IFD, a second strip of 16 bytes
    that overlaps the last 4 of them and the IFD, and a description whose
    values run past the end."""
    strip = bytes(range(100))
    garbage = b"old value!"
    ifd_at = 8 + len(strip) + len(garbage)
    entries = 11
    areas_at = ifd_at + 2 + 12 * entries + 4

    def entry(tag, kind, count, value):
        return struct.pack("<HHII", tag, kind, count, value)

    offsets_at, counts_at = areas_at, areas_at + 8
    description_at = areas_at + 16
    ifd = struct.pack("<H", entries) + b"".join([
        entry(256, 3, 1, 10), entry(257, 3, 1, 10), entry(258, 3, 1, 8), entry(259, 3, 1, 1),
        entry(262, 3, 1, 1), entry(270, 2, 64, description_at), entry(273, 4, 2, offsets_at),
        entry(277, 3, 1, 1), entry(278, 3, 1, 5), entry(279, 4, 2, counts_at), entry(284, 3, 1, 1),
    ]) + struct.pack("<I", 0)
    areas = struct.pack("<IIII", 8, ifd_at - 4, 100, 16) + b"a description cut short"
    return b"II*\0" + struct.pack("<I", ifd_at) + strip + garbage + ifd + areas


def read_png(data):
    """The pixels of an 8-bit RGBA or RGB PNG as rows of tuples."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def near(colour, wanted):
    return all(abs(a - b) <= 8 for a, b in zip(colour, wanted))


def main():
    dump = sys.argv[1]
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        print("skipped: rsvg-convert (librsvg2-bin) is missing")
        return 77
    with tempfile.NamedTemporaryFile(suffix=".tif") as tiff:
        tiff.write(grey_image())
        tiff.flush()
        svg = subprocess.run([dump, "--map", "--svg", tiff.name], capture_output=True, timeout=60, check=True).stdout
    root = ElementTree.fromstring(svg)
    pixels = read_png(subprocess.run([rsvg, "-f", "png"], input=svg, capture_output=True, timeout=60,
                                     check=True).stdout)
    failures, seen = [], set()
    band = root.findall(f"{SVG}g")[1]
    boxes = []
    for rect in band.iter(f"{SVG}rect"):
        title = rect.find(f"{SVG}title")
        row = title.text.split("\t") if title is not None else []
        if len(row) == 8:  # not the legend's or the past-end mark's
            boxes.append((title.text, row, *(float(rect.get(name)) for name in ("x", "y", "width", "height"))))
    # The lane to scale is the top row of boxes, where overlapping regions
    # cover each other; the colours are checked in the lane in file order.
    scale_y = min(box[3] for box in boxes)
    to_scale = [box for box in boxes if box[3] == scale_y]
    in_order = [box for box in boxes if box[3] > scale_y]
    if len(to_scale) != len([box for box in in_order if "past-end" not in box[1][7]]):
        failures.append("the lane to scale has not every region in the file")
    for text, row, x, y, width, height in in_order:
        kind, flags = row[3], row[7].split(",")
        if kind not in COLOURS:
            continue
        centre = pixels[int(y + height / 2)][int(x + width / 2)]
        if "past-end" in flags:
            box = [pixels[int(y + height / 2)][int(x + dx)] for dx in range(int(width))]
            if not any(near(p, RED) for p in box):
                failures.append(f"{text!r}: no red stripes past the end")
        elif not near(centre, COLOURS[kind]):
            failures.append(f"{text!r}: {centre} at its centre, not the colour of {kind}")
        if "overlap" in flags and not near(pixels[int(y) - 3][int(x + width / 2)], RED):
            failures.append(f"{text!r}: no red bar above an overlap")
        seen.add((kind, "overlap" in flags, "past-end" in flags))
    for wanted in [("header", False, False), ("ifd", True, False), ("strips", True, False),
                   ("values", False, False), ("values", False, True), ("unreferenced", False, False)]:
        if wanted not in seen:
            failures.append(f"no box of {wanted} was checked")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
