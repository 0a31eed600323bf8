#!/usr/bin/env python3
"""--check --profile=cog against GDAL's validator of cloud-optimised GeoTIFFs.

Files made by GDAL's COG driver (with overviews, masks, other block sizes,
BigTIFF), by GDAL's GTiff driver, by ImageMagick and by libtiff's tiffcp,
and COGs broken by rewriting one tag or one flag in place: for each, the
file meets "cog" exactly where GDAL's validator finds no error.

Usage: cog_against_gdal.py TAGSKOP_DUMP. Exits 77 where GDAL's tools or its
validator are missing."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77
VALIDATORS = [
    "/usr/lib/python3/dist-packages/osgeo_utils/samples/validate_cloud_optimized_geotiff.py",
    "/usr/share/doc/python3-gdal/examples/validate_cloud_optimized_geotiff.py",
]


def python_with_gdal():
    """A Python that imports GDAL's bindings: this one, or the system's."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and os.path.exists(python) and subprocess.run(
                [python, "-c", "from osgeo import gdal"], capture_output=True).returncode == 0:
            return python
    return None


def run(*command):
    subprocess.run(command, check=True, capture_output=True)


class Tiff:
    """The entries of a file's main chain, read as far as the cases need."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = bytearray(f.read())
        self.order = "<" if self.data[:2] == b"II" else ">"
        self.big = struct.unpack(self.order + "H", self.data[2:4])[0] == 43
        self.ifds = []
        offset = self.unpack("Q" if self.big else "I", 8 if self.big else 4)
        while offset and len(self.ifds) < 64:
            self.ifds.append(offset)
            count = self.unpack("Q" if self.big else "H", offset)
            entry_size = 20 if self.big else 12
            start = offset + (8 if self.big else 2)
            offset = self.unpack("Q" if self.big else "I", start + count * entry_size)

    def unpack(self, form, at):
        return struct.unpack_from(self.order + form, self.data, at)[0]

    def entries(self, ifd):
        count = self.unpack("Q" if self.big else "H", self.ifds[ifd])
        entry_size = 20 if self.big else 12
        start = self.ifds[ifd] + (8 if self.big else 2)
        for i in range(count):
            at = start + i * entry_size
            yield self.unpack("H", at), self.unpack("H", at + 2), at

    def value_at(self, ifd, tag, index=0):
        """Where the index-th value of the tag's entry lies, and its form."""
        for number, kind, at in self.entries(ifd):
            if number != tag:
                continue
            size, form = {3: (2, "H"), 4: (4, "I"), 16: (8, "Q")}[kind]
            count = self.unpack("Q" if self.big else "I", at + 4)
            field = at + (12 if self.big else 8)
            inline = count * size <= (8 if self.big else 4)
            base = field if inline else self.unpack("Q" if self.big else "I", field)
            return base + index * size, form
        raise KeyError(tag)

    def set_value(self, ifd, tag, value, index=0):
        at, form = self.value_at(ifd, tag, index)
        struct.pack_into(self.order + form, self.data, at, value)

    def value(self, ifd, tag, index=0):
        at, form = self.value_at(ifd, tag, index)
        return self.unpack(form, at)

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.data)


def broken(source, target, change):
    tiff = Tiff(source)
    change(tiff)
    tiff.write(target)


def replace_bytes(old, new):
    assert len(old) == len(new)

    def change(tiff):
        at = tiff.data.find(old)
        assert at >= 0, old
        tiff.data[at:at + len(old)] = new
    return change


def make_files(folder):
    """Every case's file, by name."""
    p = lambda name: os.path.join(folder, name)
    run("gdal_create", "-of", "GTiff", "-outsize", "1500", "1200", "-bands", "3", "-burn", "7", "-burn", "90",
        "-burn", "200", "-a_srs", "EPSG:4326", "-a_ullr", "0", "10", "10", "0", p("rgb.tif"))
    run("gdal_create", "-of", "GTiff", "-outsize", "900", "700", "-bands", "4", "-burn", "7", "-burn", "90",
        "-burn", "200", "-burn", "255", "-a_srs", "EPSG:32632", "-a_ullr", "500000", "10000", "509000", "3000",
        p("rgba.tif"))
    files = []
    cog = lambda name, source, *options: (run("gdal_translate", "-q", "-of", "COG", *options, p(source), p(name)),
                                          files.append(name))
    cog("cog.tif", "rgb.tif")
    cog("cog_lzw_256.tif", "rgb.tif", "-co", "COMPRESS=LZW", "-co", "BLOCKSIZE=256")
    cog("cog_bigtiff.tif", "rgb.tif", "-co", "BIGTIFF=YES", "-co", "COMPRESS=DEFLATE")
    cog("cog_mask.tif", "rgba.tif", "-b", "1", "-b", "2", "-b", "3", "-mask", "4")
    cog("cog_small.tif", "rgb.tif", "-outsize", "300", "200")
    cog("cog_no_overviews.tif", "rgb.tif", "-co", "OVERVIEWS=NONE")
    cog("cog_jpeg_mask.tif", "rgba.tif", "-co", "COMPRESS=JPEG", "-b", "1", "-b", "2", "-b", "3", "-mask", "4")
    cog("cog_float.tif", "rgb.tif", "-ot", "Float32")
    run("gdal_translate", "-q", "-of", "GTiff", p("rgb.tif"), p("gtiff_strips.tif"))
    run("gdal_translate", "-q", "-of", "GTiff", "-co", "TILED=YES", p("rgb.tif"), p("gtiff_tiled.tif"))
    shutil.copy(p("gtiff_tiled.tif"), p("gtiff_overviews_added.tif"))
    run("gdaladdo", "-q", p("gtiff_overviews_added.tif"), "2", "4")
    run("gdal_translate", "-q", "-of", "GTiff", "-outsize", "300", "200", p("rgb.tif"), p("gtiff_small.tif"))
    run("gdal_translate", "-q", "-of", "GTiff", "-outsize", "1000", "3000", p("rgb.tif"), p("gtiff_tall_strips.tif"))
    run("gdal_translate", "-q", "-of", "GTiff", "-co", "TILED=YES", "-co", "INTERLEAVE=BAND", p("rgb.tif"),
        p("gtiff_band_interleaved.tif"))
    files += ["gtiff_strips.tif", "gtiff_tiled.tif", "gtiff_overviews_added.tif", "gtiff_small.tif",
              "gtiff_tall_strips.tif", "gtiff_band_interleaved.tif"]
    if shutil.which("convert"):
        run("convert", "-size", "300x200", "gradient:", p("magick.tif"))
        run("convert", "-size", "1400x900", "xc:blue", "-define", "tiff:tile-geometry=256x256", p("magick_tiled.tif"))
        files += ["magick.tif", "magick_tiled.tif"]
    if shutil.which("tiffcp"):
        run("tiffcp", "-t", "-w", "256", "-l", "256", p("cog.tif"), p("tiffcp_tiled.tif"))
        files.append("tiffcp_tiled.tif")

    # COGs broken in place, one tag or flag each.
    edits = {
        "broken_overview_wider.tif": lambda t: t.set_value(1, 256, 1600),
        "broken_first_tile_moved.tif": lambda t: t.set_value(0, 324, t.value(2, 324)),
        "broken_leader.tif": lambda t: t.set_value(0, 325, t.value(0, 325) + 1),
        "broken_edited.tif": replace_bytes(b"KNOWN_INCOMPATIBLE_EDITION=NO\n ", b"KNOWN_INCOMPATIBLE_EDITION=YES\n"),
        "broken_first_ifd.tif": lambda t: struct.pack_into(t.order + "I", t.data, 4, t.ifds[1]),
        "broken_overview_not_reduced.tif": lambda t: t.set_value(1, 254, 0),
        "broken_tile_as_wide_as_image.tif": lambda t: t.set_value(0, 322, 1500),
    }
    for name, change in edits.items():
        broken(p("cog.tif"), p(name), change)
        files.append(name)
    # The mask of the full image (IFD1) with its first block where its second lies.
    broken(p("cog_mask.tif"), p("broken_mask_block_moved.tif"), lambda t: t.set_value(1, 324, t.value(1, 324, 1)))
    files.append("broken_mask_block_moved.tif")
    return files


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    dump = sys.argv[1]
    validator = next((v for v in VALIDATORS if os.path.exists(v)), None)
    python = python_with_gdal()
    missing = [tool for tool in ("gdal_translate", "gdal_create", "gdaladdo") if not shutil.which(tool)]
    if not validator or not python or missing:
        print("skipped: GDAL's tools or validator are missing (gdal-bin, python3-gdal)", missing)
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        files = make_files(folder)
        for name in files:
            path = os.path.join(folder, name)
            gdal = subprocess.run([python, validator, path], capture_output=True, text=True)
            ours = subprocess.run([dump, "--check", "--json", path], capture_output=True, text=True)
            record = json.loads(ours.stdout)
            meets = "cog" in record["profiles"]
            valid = gdal.returncode == 0
            asked = subprocess.run([dump, "--check", "--profile=cog", path], capture_output=True, text=True)
            cog_errors = [line for line in asked.stdout.splitlines() if "\terror\tcog-" in line]
            print(f"{name}: GDAL {'valid' if valid else 'not valid'}, tagskop {'cog' if meets else 'not cog'}")
            if meets != valid:
                failures.append(f"{name}: GDAL says {'valid' if valid else 'not valid'}:\n{gdal.stdout}"
                                f"--profile=cog says:\n{asked.stdout}")
            elif meets == bool(cog_errors):
                failures.append(f"{name}: the profiles list and --profile=cog's errors disagree:\n{asked.stdout}")
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
