#!/usr/bin/env python3
"""tagskop-dump --tree --json against --tree, file by file, over the files in
the folders of a corpus (one run of each form over them all): every JSON
line parses strictly (python3's json and jq), holds its members in the
documented order, and lists the IFDs and entries of the TSV lines with the
same offsets, positions, counts, integer values and meanings; every meaning
is a string or null, and in a well-formed file every entry of the common
enumerated and EXIF tags has one.

Usage: tree_json_matches_tsv.py DUMP FOLDER   (exit 77 when FOLDER is missing)
"""
import json
import sys

from corpus_runs import compare_forms_on_corpus

MEMBERS = ["name", "format", "byte_order", "size", "modified", "ifds", "bounds_reached", "error"]
IFD_MEMBERS = ["path", "offset", "next", "entry_count", "truncated", "entries"]
ENTRY_MEMBERS = ["tag", "name", "type", "type_name", "count", "position", "offset", "values", "values_complete",
                 "meaning"]
# Tags of image and EXIF IFDs whose values every writer stores in a form
# that has a meaning.
MEANT_TAGS = {259, 262, 274, 284, 296, 33434, 33437, 34850, 36864, 37383, 37385, 40960}
INTEGER_TYPES = {1, 3, 4, 6, 7, 8, 9, 13, 16, 17, 18}


def tsv_ifds(text):
    """The IFD and entry lines of the TSV:
    [(path, offset, count, next, [(tag, type, count, where, values, meaning, position)])]."""
    ifds = []
    for line in text.split("\n"):
        cells = line.split("\t")
        if cells[0] == "ifd":
            next_offset = None if cells[4] == "-" else int(cells[4])
            ifds.append((cells[1], int(cells[2]), int(cells[3]), next_offset, []))
        elif cells[0] == "entry":
            values = cells[9].split("... (")[0].split()
            ifds[-1][4].append((int(cells[2]), int(cells[6]), int(cells[7]), cells[8], values, cells[10],
                                int(cells[11])))
    return ifds


def unexpected_members(record):
    """The members of the record, an IFD or an entry where they are not the
    documented ones in order, or None."""
    ifds = record.get("ifds") or []
    entries = [entry for ifd in ifds for entry in ifd.get("entries") or []]
    for kind, objects, members in (("", [record], MEMBERS), ("IFD ", ifds, IFD_MEMBERS),
                                   ("entry ", entries, ENTRY_MEMBERS)):
        for found in objects:
            # values_bytes stands only beside a text that is not UTF-8, and
            # geokeys last, only in an IFD of a GeoKeyDirectory.
            shown = [member for member in found if member != "values_bytes"]
            if kind == "IFD " and shown[-1:] == ["geokeys"]:
                shown.pop()
            if shown != members:
                return f"{kind}members {list(found)}"
    return None


def plain(text):
    """Whether the TSV writes text as it is: no escape applies to it."""
    return all(c not in "\\\t\n\r" and (" " <= c < "\x7f" or c > "\x9f") for c in text)


def compare(record, ifds, well_formed):
    problem = unexpected_members(record)
    if problem:
        return problem
    if len(record["ifds"]) != len(ifds):
        return f"{len(record['ifds'])} IFDs in JSON, {len(ifds)} in TSV"
    for ifd, (ipath, offset, count, next_offset, entries) in zip(record["ifds"], ifds):
        if (ifd["path"], ifd["offset"], ifd["entry_count"], ifd["next"]) != (ipath, offset, count, next_offset):
            return f"IFD {ifd['path']} differs from {ipath}"
        if len(ifd["entries"]) != len(entries):
            return f"{ipath}: entries differ in number"
        for entry, (tag, kind, number, where, values, meaning, position) in zip(ifd["entries"], entries):
            expected_offset = None if where in ("inline", "-") else int(where)
            if (entry["tag"], entry["type"], entry["count"], entry["offset"]) != (tag, kind, number, expected_offset):
                return f"{ipath} tag {tag}: differs"
            if kind in INTEGER_TYPES and [str(v) for v in entry["values"][:len(values)]] != values:
                return f"{ipath} tag {tag}: values differ"
            if entry["values_complete"] and len(entry["values"]) != number and kind != 2:
                return f"{ipath} tag {tag}: complete with {len(entry['values'])} of {number} values"
            if entry["position"] != position:
                return f"{ipath} tag {tag}: position {entry['position']} in JSON, {position} in TSV"
            if entry["meaning"] is not None and not isinstance(entry["meaning"], str):
                return f"{ipath} tag {tag}: meaning {entry['meaning']!r} is neither a string nor null"
            if (entry["meaning"] or "") != meaning and plain(entry["meaning"] or ""):
                return f"{ipath} tag {tag}: meaning {entry['meaning']!r} in JSON, {meaning!r} in TSV"
            named = "/GPS" not in ipath and "/Interop" not in ipath and tag in MEANT_TAGS
            if well_formed and named and entry["values"] and entry["meaning"] is None:
                return f"{ipath} tag {tag}: no meaning for {entry['values']}"
    return None


def problem_of(path, tsv, line, _message, _status):
    return compare(json.loads(line, strict=True), tsv_ifds(tsv), "/wellformed/" in path)


# jq reads every meaning too: a string or null, or the line fails.
JQ_PROGRAM = ('if all(.ifds[].entries[]; .meaning == null or (.meaning | type) == "string") '
              'then .format else error("a meaning that is neither a string nor null") end')

if __name__ == "__main__":
    sys.exit(compare_forms_on_corpus(["--tree"], JQ_PROGRAM, problem_of))
