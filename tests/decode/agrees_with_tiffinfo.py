#!/usr/bin/env python3
"""Compares `tagskop-dump --check --decode` with `tiffinfo -D`, IFD by IFD of
the main chain: an IFD has a failing block in ours exactly where tiffinfo
reports an error while reading that IFD's data.

Usage: agrees_with_tiffinfo.py DUMP FILE_OR_FOLDER...   (exit 1 on a disagreement
not listed in KNOWN; 77 when no file was given or found, for ctest's skip)."""
import json
import os
import re
import subprocess
import sys

# Disagreements that are understood: file name -> why.
KNOWN = {
    # libtiff's fax decoder gives up on a strip with a warning alone
    # ("Premature EOL"); tiffinfo prints the warning and stops reading the
    # IFD, we report the strip as failing with that warning as its reason.
    "testfax3_bug54_1dnoEOL.tif": "a strip fails with a warning alone",
    # tiffinfo -D reports nothing of this tiled IFD of separate planes,
    # whose tiles run past the end of the file; libtiff fails each of them
    # when asked for it.
    "sample-get-lzw-stuck.tiff": "tiffinfo reads no tile of it",
    # StripOffsets twice: our reader takes the first entry, whose values lie
    # past the end of the file (values-past-end), so that it names no block;
    # libtiff takes the second.
    "crash-63b1dffefc8c075ddc606c0a2f5fdc15ece78863.tif": "two StripOffsets entries",
    # An uncompressed strip whose byte count is less than its rows need:
    # libtiff reads its rows past the byte count, we report data-short.
    "minimal_tags_in_wrong_order.tif": "an uncompressed strip shorter than its rows",
}

# Messages of reading a directory (the next one, or an EXIF one within),
# not of its data.
NOT_OF_DATA = ("TIFFFetch", "TIFFReadDirectory", "TIFFReadCustomDirectory", "_TIFFVSetField",
               "TIFFAdvanceDirectory", "_TIFFCheckDirNumberAndOffset", "--- ")
# tiffinfo's refusal to read the data of a directory whose rows do not fit
# its buffer as it computes it (subsampled YCbCr tiles): nothing to compare.
UNREAD = "Cannot display data"

DIRECTORY = re.compile(r"^TIFF Directory at offset 0x[0-9a-f]+ \((\d+)\)")
HEADING = re.compile(r"^=== TIFF directory (\d+) ===")


def tiffinfo_failures(path):
    """Indexes of the directories whose data tiffinfo -D reports an error
    for, and of those whose data it does not read."""
    run = subprocess.run(["stdbuf", "-o0", "-e0", "tiffinfo", "-D", path], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=120)
    failing, unread = set(), set()
    current = None
    in_data = False
    for line in run.stdout.decode("latin-1").splitlines():
        heading = HEADING.match(line)
        if heading:
            current, in_data = int(heading.group(1)), False
            continue
        if DIRECTORY.match(line):
            in_data = True
            continue
        if in_data and current is not None and line.startswith(UNREAD):
            unread.add(current)
        elif in_data and current is not None and not line.startswith(" ") and ": " in line \
                and "Warning" not in line and not line.startswith(NOT_OF_DATA):
            failing.add(current)
    return failing, unread


def our_failures(dump, path):
    run = subprocess.run([dump, "--check", "--decode", "--json", path], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=120)
    if run.stderr and b"tagskop-dump:" not in run.stderr:
        raise RuntimeError(f"{path}: stderr holds more than the dump's own lines: {run.stderr[:200]!r}")
    failing = set()
    for line in run.stdout.decode().splitlines():
        for tally in json.loads(line).get("blocks", []):
            chain = re.fullmatch(r"IFD(\d+)", tally["path"])
            if chain and tally["failed"] > 0:
                failing.add(int(chain.group(1)))
    return failing


def main():
    if len(sys.argv) < 3:
        return 77
    dump = sys.argv[1]
    files = []
    for given in sys.argv[2:]:
        if os.path.isdir(given):
            files += sorted(os.path.join(given, name) for name in os.listdir(given))
        elif os.path.isfile(given):
            files.append(given)
    if not files:
        print("no files to compare; skipped")
        return 77
    unexplained = 0
    for path in files:
        theirs, unread = tiffinfo_failures(path)
        ours = our_failures(dump, path) - unread
        if theirs == ours:
            continue
        name = os.path.basename(path)
        why = KNOWN.get(name)
        print(f"{'known' if why else 'DIFFERS'}: {path}: tiffinfo -D {sorted(theirs)}, ours {sorted(ours)}"
              + (f" ({why})" if why else ""))
        unexplained += why is None
    print(f"{len(files)} files compared, {unexplained} unexplained disagreements")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
