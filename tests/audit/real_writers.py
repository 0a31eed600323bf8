#!/usr/bin/env python3
"""--check on files that real writers make here: ImageMagick, libtiff's
tiffcp, GDAL and Pillow, each writer where it is installed. No file gets an
error, and each meets the baseline class it is written in (or none, where it
is compressed or stored in a way baseline does not allow).

Usage: real_writers.py DUMP   (exit 77: none of the writers is installed)
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PILLOW = "/usr/bin/python3"
BASELINE_NAMES = {"baseline-bilevel", "baseline-grey", "baseline-palette", "baseline-rgb", "ycbcr", "fax"}
RESOLUTION = ["-density", "300", "-units", "PixelsPerInch"]


def run(*command):
    subprocess.run(command, check=True, capture_output=True, timeout=120)


def imagemagick(folder):
    """The files ImageMagick writes, each with the class it is in."""
    if not shutil.which("convert"):
        return []
    rgb = ["-size", "64x48", "gradient:red-blue", "-type", "TrueColor", "-depth", "8"]
    bilevel = ["-size", "64x48", "pattern:checkerboard", "-monochrome", "-depth", "1"]
    cases = [
        ("im-grey.tif", ["-size", "64x48", "gradient:", "-type", "Grayscale", "-depth", "8"], "baseline-grey"),
        ("im-rgb.tif", rgb, "baseline-rgb"),
        ("im-palette.tif", [*rgb, "-colors", "16", "-type", "Palette", "-depth", "8"], "baseline-palette"),
        ("im-bilevel.tif", bilevel, "baseline-bilevel"),
        ("im-g4.tif", [*bilevel, "-compress", "Group4"], "fax"),
        ("im-packbits.tif", [*rgb, "-compress", "RLE"], "baseline-rgb"),
        ("im-lzw.tif", [*rgb, "-compress", "LZW"], None),
        ("im-16.tif", [*rgb[:-1], "16"], None),
        ("im-tiled.tif", [*rgb, "-define", "tiff:tile-geometry=16x16"], None),
        ("im-planar.tif", [*rgb, "-interlace", "plane"], None),
    ]
    made = []
    for name, arguments, expected in cases:
        run("convert", *arguments, *RESOLUTION, str(folder / name))
        made.append((name, expected))
    return made


def libtiff(folder, source):
    """tiffcp's rewrites of a bilevel and an RGB file by ImageMagick."""
    if not shutil.which("tiffcp") or not source:
        return []
    cases = [
        ("tc-g3.tif", ["-c", "g3"], "im-bilevel.tif", "fax"),
        ("tc-rows.tif", ["-r", "7"], "im-rgb.tif", "baseline-rgb"),
        ("tc-tiled.tif", ["-t", "-w", "16", "-l", "16"], "im-rgb.tif", None),
        ("tc-zip.tif", ["-c", "zip"], "im-rgb.tif", None),
    ]
    for name, arguments, original, _ in cases:
        run("tiffcp", *arguments, str(folder / original), str(folder / name))
    return [(name, expected) for name, _, _, expected in cases]


def gdal(folder, source):
    if not shutil.which("gdal_translate") or not source:
        return []
    rgb = str(folder / "im-rgb.tif")
    cases = [
        ("gd-strips.tif", [], "baseline-rgb"),
        ("gd-cog.tif", ["-of", "COG"], None),
        ("gd-ycbcr.tif", ["-co", "TILED=YES", "-co", "COMPRESS=JPEG", "-co", "PHOTOMETRIC=YCBCR"], None),
        ("gd-bigtiff.tif", ["-co", "BIGTIFF=YES"], None),
    ]
    for name, arguments, _ in cases:
        run("gdal_translate", "-q", *arguments, rgb, str(folder / name))
    return [(name, expected) for name, _, expected in cases]


PILLOW_SCRIPT = """
import sys
from PIL import Image
folder = sys.argv[1]
grey = Image.linear_gradient("L").resize((64, 48))
rgb = Image.merge("RGB", (grey, grey.transpose(Image.Transpose.ROTATE_90).resize((64, 48)), grey))
for name, image, compression in [
    ("pil-rgb.tif", rgb, None),
    ("pil-palette.tif", rgb.convert("P", palette=Image.Palette.ADAPTIVE, colors=16), None),
    ("pil-g4.tif", grey.convert("1"), "group4"),
    ("pil-lzw.tif", rgb, "tiff_lzw"),
    ("pil-float.tif", grey.convert("F"), None),
]:
    image.save(folder + "/" + name, compression=compression, dpi=(300, 300))
"""


def pillow(folder):
    if not Path(PILLOW).exists() or subprocess.run([PILLOW, "-c", "import PIL"], capture_output=True).returncode:
        return []
    run(PILLOW, "-c", PILLOW_SCRIPT, str(folder))
    return [("pil-rgb.tif", "baseline-rgb"), ("pil-palette.tif", "baseline-palette"), ("pil-g4.tif", "fax"),
            ("pil-lzw.tif", None), ("pil-float.tif", None)]


def main():
    dump = sys.argv[1]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        made = imagemagick(folder)
        made += libtiff(folder, made) + gdal(folder, made) + pillow(folder)
        if not made:
            print("none of ImageMagick, tiffcp, gdal_translate and Pillow is installed")
            return 77
        files = [str(folder / name) for name, _ in made]
        check = subprocess.run([dump, "--check", "--json", "--", *files], capture_output=True, timeout=300)
        objects = [json.loads(line) for line in check.stdout.decode().splitlines()]
        failures = []
        for (name, expected), verdict in zip(made, objects):
            errors = [f"{f['id']}: {f['text']}" for f in verdict["findings"] if f["severity"] == "error"]
            if errors:
                failures.append(f"{name}: errors {errors}")
            classes = [p for p in verdict.get("profiles", []) if p in BASELINE_NAMES]
            if classes != ([expected] if expected else []):
                failures.append(f"{name}: meets {classes}, written as {expected}")
        if len(objects) != len(made):
            failures.append(f"{len(objects)} objects for {len(made)} files: {check.stderr.decode()}")
        for failure in failures:
            print(failure)
        print(f"{len(made)} files, {len(failures)} failures")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
