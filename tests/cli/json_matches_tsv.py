#!/usr/bin/env python3
"""tagskop-dump --json against the TSV output, file by file, over the files
in the folders of a corpus: every JSON line parses strictly (python3's json and jq),
holds its members in the documented order, and its facts, rows and status
line equal the TSV ones unescaped.

Usage: json_matches_tsv.py DUMP FOLDER   (exit 77 when FOLDER is missing)
"""
import json
import re
import sys

from corpus_runs import corpus_paths, jq_parse_problem, report, run

FACTS = ["Pfad", "Datei", "Größe", "Flags", "Datum"]
NAMED = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}


def unescape(cell):
    """A TSV cell back to its text. \\u00HH stands for a C1 control, \\xHH
    for a control character below 0x80 and for a byte that is not UTF-8
    above, which JSON shows as U+FFFD."""
    def one(match):
        escape = match.group(1)
        if escape in NAMED:
            return NAMED[escape]
        code = int(escape[-2:], 16)
        return chr(code) if escape[0] == "u" or code < 0x80 else "\uFFFD"
    return re.sub(r"\\(\\|t|n|r|x[0-9A-F]{2}|u00[89][0-9A-F])", one, cell)


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    paths = corpus_paths(folder)
    if paths is None:
        return 77
    failures = []
    lines = []
    for path in paths:
        tsv, js = run(dump, ["--", path]), run(dump, ["--json", "--", path])
        if tsv.returncode != js.returncode or tsv.stderr != js.stderr:
            failures.append(f"{path}: exit status or stderr differ")
            continue
        line = js.stdout.decode("utf-8")
        lines.append(line)
        record = json.loads(line, strict=True)
        expected_keys = ["name", "facts", "rows", "status", "error"]
        if list(record) != expected_keys or list(record["facts"]) != FACTS:
            failures.append(f"{path}: members {list(record)} {list(record['facts'])}")
            continue
        text = tsv.stdout.decode("utf-8").split("\n")
        facts = [unescape(row.split("\t", 1)[1]) for row in text[:5]]
        rows = [[unescape(cell) for cell in row.split("\t")] for row in text[5:-2]]
        status = unescape(text[-2].split("\t", 1)[1])
        error = tsv.stderr.decode("utf-8").rstrip("\n").split(": ", 2)[2] if tsv.returncode else None
        if ([record["facts"][f] for f in FACTS] != facts or record["rows"] != rows or record["status"] != status
                or record["name"] != path or record["error"] != error):
            failures.append(f"{path}: JSON and TSV differ")
    problem = jq_parse_problem(lines, ".status")
    if problem:
        failures.append(problem)
    return report(failures, len(paths))


sys.exit(main())
