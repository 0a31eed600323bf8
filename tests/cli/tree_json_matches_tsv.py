#!/usr/bin/env python3
"""tagskop-dump --tree --json against --tree, file by file, over the files in
the folders of a corpus: every JSON line parses strictly (python3's json and
jq), holds its members in the documented order, and lists the IFDs and
entries of the TSV lines with the same offsets, counts and integer values.

Usage: tree_json_matches_tsv.py DUMP FOLDER   (exit 77 when FOLDER is missing)
"""
import json
import sys

from corpus_runs import corpus_paths, jq_parse_problem, report, run

MEMBERS = ["name", "format", "byte_order", "size", "modified", "ifds", "bounds_reached", "error"]
IFD_MEMBERS = ["path", "offset", "next", "entry_count", "truncated", "entries"]
ENTRY_MEMBERS = ["tag", "name", "type", "type_name", "count", "offset", "values", "values_complete"]
INTEGER_TYPES = {1, 3, 4, 6, 7, 8, 9, 13, 16, 17, 18}


def tsv_ifds(text):
    """The IFD and entry lines of the TSV: [(path, offset, count, next, [(tag, type, count, where, values)])]."""
    ifds = []
    for line in text.split("\n"):
        cells = line.split("\t")
        if cells[0] == "ifd":
            next_offset = None if cells[4] == "-" else int(cells[4])
            ifds.append((cells[1], int(cells[2]), int(cells[3]), next_offset, []))
        elif cells[0] == "entry":
            values = cells[9].split("... (")[0].split()
            ifds[-1][4].append((int(cells[2]), int(cells[6]), int(cells[7]), cells[8], values))
    return ifds


def compare(path, record, ifds):
    if list(record) != MEMBERS:
        return f"members {list(record)}"
    if len(record["ifds"]) != len(ifds):
        return f"{len(record['ifds'])} IFDs in JSON, {len(ifds)} in TSV"
    for ifd, (ipath, offset, count, next_offset, entries) in zip(record["ifds"], ifds):
        if list(ifd) != IFD_MEMBERS:
            return f"IFD members {list(ifd)}"
        if (ifd["path"], ifd["offset"], ifd["entry_count"], ifd["next"]) != (ipath, offset, count, next_offset):
            return f"IFD {ifd['path']} differs from {ipath}"
        if len(ifd["entries"]) != len(entries):
            return f"{ipath}: entries differ in number"
        for entry, (tag, kind, number, where, values) in zip(ifd["entries"], entries):
            if [member for member in entry if member != "values_bytes"] != ENTRY_MEMBERS:
                return f"entry members {list(entry)}"
            expected_offset = None if where in ("inline", "-") else int(where)
            if (entry["tag"], entry["type"], entry["count"], entry["offset"]) != (tag, kind, number, expected_offset):
                return f"{ipath} tag {tag}: differs"
            if kind in INTEGER_TYPES and [str(v) for v in entry["values"][:len(values)]] != values:
                return f"{ipath} tag {tag}: values differ"
            if entry["values_complete"] and len(entry["values"]) != number and kind != 2:
                return f"{ipath} tag {tag}: complete with {len(entry['values'])} of {number} values"
    return None


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    paths = corpus_paths(folder)
    if paths is None:
        return 77
    failures = []
    lines = []
    for path in paths:
        tsv, js = run(dump, ["--tree", "--", path]), run(dump, ["--tree", "--json", "--", path])
        if tsv.returncode != js.returncode or tsv.stderr != js.stderr or tsv.returncode not in (0, 1):
            failures.append(f"{path}: exit status or stderr differ")
            continue
        line = js.stdout.decode("utf-8")
        lines.append(line)
        problem = compare(path, json.loads(line, strict=True), tsv_ifds(tsv.stdout.decode("utf-8")))
        if problem:
            failures.append(f"{path}: {problem}")
    problem = jq_parse_problem(lines, ".format")
    if problem:
        failures.append(problem)
    return report(failures, len(paths))


if __name__ == "__main__":
    sys.exit(main())
