#!/usr/bin/env python3
"""tagskop-dump --tree's GeoTIFF keys against listgeo's (geotiff-bin), on
files that GDAL (gdal-bin) makes here: geographic, projected and
user-defined systems, GeoTIFF 1.0 and 1.1 keys, doubles and texts in the
params, a BigTIFF in big-endian order; and on every GeoTIFF file of the
corpus that listgeo reads. Every key of the first IFD agrees in name, kind,
count and value, in the TSV and in the JSON.

Usage: geokey_listgeo_test.py DUMP [CORPUS]   (fails where listgeo or GDAL is missing)
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

from corpus_runs import tsv_parts

# The files GDAL makes: name, coordinate system, corners, options.
CASES = [
    ("geographic", "EPSG:4326", "10 50 11 49", []),
    ("geographic-1.1", "EPSG:4326", "10 50 11 49", ["-co", "GEOTIFF_VERSION=1.1"]),
    ("projected", "EPSG:32633", "500000 5000000 500400 4999600", []),
    ("projected-1.1", "EPSG:32633", "500000 5000000 500400 4999600", ["-co", "GEOTIFF_VERSION=1.1"]),
    ("user-defined", "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96 +x_0=0 +y_0=0 +ellps=GRS80 +units=us-ft",
     "0 4 4 0", []),
    ("user-defined-1.1", "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96 +x_0=0 +y_0=0 +ellps=GRS80 +units=us-ft",
     "0 4 4 0", ["-co", "GEOTIFF_VERSION=1.1"]),
    ("towgs84", "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=intl "
     "+towgs84=-87,-98,-121,0,0,0,0 +units=m", "0 4 4 0", []),
    ("vertical-1.1", "EPSG:4326+5773", "10 50 11 49", ["-co", "GEOTIFF_VERSION=1.1"]),
    ("point-bigtiff-mm", "EPSG:2193", "0 4 4 0",
     ["-mo", "AREA_OR_POINT=Point", "-co", "ENDIANNESS=BIG", "-co", "BIGTIFF=YES"]),
]

# The names listgeo gives EPSG codes of GeoTIFF 1.0 keys in the files above
# and the corpus's, from its own tables; those of keys of a later minor
# revision it writes as Code-N.
EPSG_NAMES = {
    "GCS_WGS_84": 4326,
    "PCS_WGS84_UTM_zone_33N": 32633,
    "Ellipse_GRS_1980": 7019,
    "Proj_UTM_zone_32N": 16032,
    "PCS_NAD27_UTM_zone_11N": 26711,
}

KEY_LINE = re.compile(r"^\s+(\w+) \((Short|Double|Ascii),(\d+)\): ?(.*)$")
KINDS = {"Short": 0, "Double": 34736, "Ascii": 34737}


def need(tool, package):
    if shutil.which(tool) is None:
        sys.exit(f"{tool} is missing: install {package} (tools/deps.sh tests) to compare the GeoTIFF keys")


def listgeo_keys(path):
    """[(name, kind, count, value text)] of listgeo's keys, or None where it cannot read the file."""
    run = subprocess.run(["listgeo", "-no_norm", "-no_corners", path], capture_output=True, text=True,
                         errors="replace")
    if run.returncode != 0 or "Keyed_Information:" not in run.stdout:
        return None
    keys = []
    inside = False
    for line in run.stdout.splitlines():
        if "Keyed_Information:" in line:
            inside = True
        elif "End_Of_Keys." in line:
            break
        elif inside:
            match = KEY_LINE.match(line)
            if not match:
                raise SystemExit(f"{path}: listgeo's line not understood: {line!r}")
            keys.append((match[1], match[2], int(match[3]), match[4].rstrip()))
    return keys


def dump(dump_path, arguments, paths):
    """The dump's output of one run over paths; a file it cannot read ends the test."""
    run = subprocess.run([dump_path] + arguments + ["--"] + paths, capture_output=True,
                         env=dict(os.environ, LC_ALL="C", TZ="UTC"))
    if run.returncode != 0:
        raise SystemExit(f"tagskop-dump {' '.join(arguments)}: exit {run.returncode}: {run.stderr!r}")
    return run.stdout.decode("utf-8")


def files_with_geokeys(dump_path, paths):
    """Those of paths in whose IFD0 the dump reads a GeoKeyDirectory, from one run over them all."""
    run = subprocess.run([dump_path, "--tree", "--json", "--"] + paths, capture_output=True,
                         env=dict(os.environ, LC_ALL="C", TZ="UTC"))
    records = [json.loads(line, strict=True) for line in run.stdout.decode("utf-8").splitlines()]
    if len(records) != len(paths):
        raise SystemExit(f"tagskop-dump --tree --json: {len(records)} objects for {len(paths)} files")
    return [path for path, record in zip(paths, records) if record["ifds"] and "geokeys" in record["ifds"][0]]


def json_keys(record):
    """The minor revision and the keys of IFD0 in one file's JSON: [(id, names, location, count, values, meaning)]."""
    geokeys = record["ifds"][0].get("geokeys") if record["ifds"] else None
    if geokeys is None:
        return None, []
    return geokeys["minor_revision"], [
        (k["id"], (k["name"], k["name_1_0"]), k["location"], k["count"], k["values"], k["meaning"])
        for k in geokeys["keys"]]


def tsv_keys(text):
    """The same of IFD0 from one file's geokeys and geokey lines in the TSV."""
    minor, keys = None, []
    for line in text.split("\n"):
        cells = line.split("\t")
        if cells[0] == "geokeys" and cells[1] == "IFD0":
            minor = int(cells[4].split()[1])
        elif cells[0] == "geokey" and cells[1] == "IFD0":
            location = int(cells[5])
            text = cells[7]
            values = [text] if location == 34737 else [float(v) if location else int(v) for v in text.split()]
            keys.append((int(cells[2]), (cells[3] or None, cells[4] or None), location, int(cells[6]), values,
                         cells[8] or None))
    return minor, keys


def short_agrees(listed, value, meaning):
    code = re.match(r"^Code-(\d+)", listed)
    if code:
        return int(code[1]) == value
    if listed == "User-Defined":
        return value == 32767 and meaning == "user-defined"
    if listed in EPSG_NAMES:
        return EPSG_NAMES[listed] == value and meaning == f"EPSG:{value}"
    if re.fullmatch(r"\d+", listed):
        return int(listed) == value
    return listed == meaning


def key_problem(listed, ours, minor):
    name, kind, count, text = listed
    key_id, (name_11, name_10), location, our_count, values, meaning = ours
    # listgeo names the keys of a directory of minor revision 0 by GeoTIFF
    # 1.0's names, those of a later one by 1.1's.
    expected_name = name_11 if minor >= 1 else (name_10 or name_11)
    if name != expected_name:
        return f"name {expected_name}, listgeo {name}"
    if KINDS[kind] != location or count != our_count:
        return f"location {location} count {our_count}, listgeo {kind},{count}"
    if kind == "Ascii":
        if not (text.startswith('"') and text.endswith('"')) or values != [text[1:-1]]:
            return f"text {values}, listgeo {text}"
    elif kind == "Double":
        listed_values = [float(v) for v in text.split()]
        if len(listed_values) != len(values) or not all(
                math.isclose(a, b, rel_tol=1e-13, abs_tol=1e-300) for a, b in zip(listed_values, values)):
            return f"doubles {values}, listgeo {text}"
    elif len(values) != 1 or not short_agrees(text, values[0], meaning):
        return f"value {values} ({meaning}), listgeo {text}"
    return None


def compare(path, forms, failures):
    """Compares the keys of one file in each form with listgeo's; False where listgeo reads none."""
    listed = listgeo_keys(path)
    if listed is None:
        return False
    for form, (minor, ours) in forms:
        if len(ours) != len(listed):
            failures.append(f"{path} ({form}): {len(ours)} keys, listgeo {len(listed)}")
            continue
        for listed_key, our_key in zip(listed, ours):
            problem = key_problem(listed_key, our_key, minor)
            if problem:
                failures.append(f"{path} ({form}) key {our_key[0]}: {problem}")
    return True


def main():
    dump_path = sys.argv[1]
    corpus = sys.argv[2] if len(sys.argv) > 2 else ""
    need("listgeo", "geotiff-bin")
    need("gdal_create", "gdal-bin")
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        made = []
        for name, system, corners, options in CASES:
            path = os.path.join(folder, name + ".tif")
            run = subprocess.run(["gdal_create", "-q", "-of", "GTiff", "-outsize", "4", "4", "-bands", "1",
                                  "-a_srs", system, "-a_ullr"] + corners.split() + options + [path],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"gdal_create could not make {name}: {run.stderr}")
            made.append(path)
        found = []
        if os.path.isdir(corpus):
            found = files_with_geokeys(dump_path, sorted(
                os.path.join(root, name) for root, _, names in os.walk(corpus) for name in names))
        else:
            print(f"no corpus at {corpus!r}: only GDAL's files compared")
        paths = made + found
        records = [json.loads(line, strict=True) for line in dump(dump_path, ["--tree", "--json"], paths).splitlines()]
        parts = tsv_parts(dump(dump_path, ["--tree"], paths), paths)
        if parts is None or len(records) != len(paths):
            sys.exit("tagskop-dump's output does not part into one piece per file")
        compared = 0
        for path, record, part in zip(paths, records, parts):
            if compare(path, (("JSON", json_keys(record)), ("TSV", tsv_keys(part))), failures):
                compared += 1
            elif path in made:
                failures.append(f"{path}: listgeo reads no keys of GDAL's file")
    for failure in failures:
        print(failure)
    print(f"{compared} files compared, {len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
