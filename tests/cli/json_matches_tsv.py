#!/usr/bin/env python3
"""tagskop-dump --json against the TSV output, file by file, over the files
in the folders of a corpus (one run of each form over them all): every JSON
line parses strictly (python3's json and jq), holds its members in the
documented order, and its facts, rows and status line equal the TSV ones
unescaped.

Usage: json_matches_tsv.py DUMP FOLDER   (exit 77 when FOLDER is missing)
"""
import json
import re
import sys

from corpus_runs import compare_forms_on_corpus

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


def problem_of(path, tsv, line, message, status):
    record = json.loads(line, strict=True)
    expected_keys = ["name", "facts", "rows", "status", "error"]
    if list(record) != expected_keys or list(record["facts"]) != FACTS:
        return f"members {list(record)} {list(record['facts'])}"
    text = tsv.split("\n")
    facts = [unescape(row.split("\t", 1)[1]) for row in text[:5]]
    rows = [[unescape(cell) for cell in row.split("\t")] for row in text[5:-2]]
    status_line = unescape(text[-2].split("\t", 1)[1])
    error = message if status else None
    if ([record["facts"][f] for f in FACTS] != facts or record["rows"] != rows or record["status"] != status_line
            or record["name"] != path or record["error"] != error):
        return "JSON and TSV differ"
    return None


sys.exit(compare_forms_on_corpus([], ".status", problem_of))
