#!/usr/bin/env python3
"""--map, --check and --map --svg on every file of the corpus folder.

--map --json accounts for every byte: regions in file order, each inside the
file or wholly past its end, the referenced and unreferenced bytes tiling the
file. --check --json names only ids that the manual page lists, and a file of
the well-formed folder has no error. --map --svg is well-formed XML and, where
rsvg-convert is installed, renders. Where libtiff's tiffinfo warns that tags
are not sorted, that an IFD loops or that an ASCII value has no NUL, --check
names the matching id.

Usage: audit_on_corpus.py DUMP CORPUS MANPAGE   (exit 77: no corpus folder)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from corpus_runs import corpus_paths, report

# libtiff calls a tag that repeats the one before it unsorted too; --check
# names that a duplicate only.
TIFFINFO_IDS = [
    ("not sorted in ascending order", {"tags-unsorted", "duplicate-tag"}),
    ("IFD looping", {"ifd-loop"}),
    ("Cycle detected", {"ifd-loop"}),
    ("does not end in null byte", {"ascii-no-nul"}),
]


def lines_of(dump, options, files):
    run = subprocess.run([dump, *options, "--", *files], capture_output=True, timeout=600)
    if run.returncode not in (0, 1):
        raise SystemExit(f"{options}: exit {run.returncode}: {run.stderr.decode(errors='replace')}")
    lines = run.stdout.decode().splitlines()
    if len(lines) != len(files):
        raise SystemExit(f"{options}: {len(lines)} lines for {len(files)} files")
    return [json.loads(line) for line in lines]


def check_map(name, size, entry, failures):
    regions = entry["regions"]
    keys = [(r["start"], r["end"]) for r in regions]
    if keys != sorted(keys, key=lambda k: k[0]):
        failures.append(f"{name}: regions not in file order")
    reach = 0
    unreferenced = 0
    for r in regions:
        if r["end"] - r["start"] != r["size"] or r["size"] <= 0:
            failures.append(f"{name}: region {r} has a wrong size")
        past = "past-end" in r["flags"]
        if past != (r["start"] >= size):
            failures.append(f"{name}: region {r} is flagged past-end wrongly")
        if past:
            continue
        if r["end"] > size:
            failures.append(f"{name}: region {r} runs past the end unflagged")
        if r["kind"] == "unreferenced":
            if r["start"] != reach:
                failures.append(f"{name}: unreferenced {r} does not begin where the referenced bytes end")
            unreferenced += r["size"]
        elif r["start"] > reach:
            failures.append(f"{name}: bytes {reach}-{r['start']} are neither referenced nor unreferenced")
        reach = max(reach, r["end"])
    if regions and reach != size and size > 0 and entry["complete"]:
        failures.append(f"{name}: the regions end at {reach}, the file at {size}")
    coverage = entry["coverage"]
    if (entry["complete"] and coverage["referenced"] + coverage["unreferenced"] != size) \
            or coverage["unreferenced"] != unreferenced:
        failures.append(f"{name}: coverage {coverage} does not add up to {size}")


def main():
    dump, corpus, manpage = sys.argv[1:4]
    files = corpus_paths(corpus)
    if files is None:
        return 77
    with open(manpage, encoding="utf-8") as page:
        documented = {name.replace("\\-", "-"): severity
                      for name, severity in re.findall(r'^\.BR ([a-z0-9\\-]+) " \((error|warning|note)\)"$',
                                                       page.read(), re.M)}
    if len(documented) < 25:
        raise SystemExit(f"the manual page lists only {len(documented)} ids")
    failures = []

    for path, entry in zip(files, lines_of(dump, ["--map", "--json"], files)):
        if entry["size"] is not None:
            check_map(path, os.path.getsize(path), entry, failures)

    # tiffinfo and rsvg-convert are in the tests' packages (tools/deps.sh tests).
    tiffinfo = shutil.which("tiffinfo")
    if not tiffinfo:
        failures.append("tiffinfo (libtiff-tools) is missing")
    for path, entry in zip(files, lines_of(dump, ["--check", "--json"], files)):
        ids = {finding["id"] for finding in entry["findings"]}
        for finding in entry["findings"]:
            if documented.get(finding["id"]) != finding["severity"]:
                failures.append(f"{path}: {finding['severity']} {finding['id']} is not in the manual page so")
        if "/wellformed/" in path:
            for finding in entry["findings"]:
                if finding["severity"] == "error":
                    failures.append(f"{path}: an error in a file of a real writer: {finding['text']}")
        if tiffinfo:
            warned = subprocess.run([tiffinfo, path], capture_output=True, timeout=60).stderr.decode(errors="replace")
            for message, wanted in TIFFINFO_IDS:
                if message in warned and not wanted & set(ids):
                    failures.append(f"{path}: tiffinfo warns '{message}', --check has none of {sorted(wanted)}")

    run = subprocess.run([dump, "--map", "--svg", "--", *files], capture_output=True, timeout=600)
    try:
        root = ElementTree.fromstring(run.stdout)
        if len(root.findall("{http://www.w3.org/2000/svg}g")) != len(files) + 1:
            failures.append("the picture has not one band per file")
    except ElementTree.ParseError as error:
        failures.append(f"the picture is not well-formed XML: {error}")
    rsvg = shutil.which("rsvg-convert")
    if rsvg:
        render = subprocess.run([rsvg, "-f", "png"], input=run.stdout, capture_output=True, timeout=600)
        if render.returncode != 0 or not render.stdout.startswith(b"\x89PNG"):
            failures.append(f"rsvg-convert: {render.stderr.decode(errors='replace')}")
    else:
        failures.append("rsvg-convert (librsvg2-bin) is missing")

    return report(failures, len(files))


if __name__ == "__main__":
    sys.exit(main())
