#!/usr/bin/env python3
"""tagskop-dump --json against the TSV output, file by file, over the files
in the folders of a corpus: every JSON line parses strictly (python3's json and jq),
holds its members in the documented order, and its facts, rows and status
line equal the TSV ones unescaped.

Usage: json_matches_tsv.py DUMP FOLDER   (exit 77 when FOLDER is missing)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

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


def run(dump, arguments):
    environment = dict(os.environ, LC_ALL="C", TZ="UTC")
    return subprocess.run([dump] + arguments, capture_output=True, env=environment)


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    if not os.path.isdir(folder):
        print(f"no corpus folder at {folder}: skipped")
        return 77
    paths = sorted(os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
                   if root != folder)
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
    if not shutil.which("jq"):
        failures.append("jq is missing (tools/deps.sh tests)")
    else:
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".jsonl") as out:
            out.write("".join(lines))
            out.flush()
            jq = subprocess.run(["jq", "-c", ".status", out.name], capture_output=True)
            if jq.returncode != 0 or jq.stdout.count(b"\n") != len(lines):
                failures.append(f"jq: {jq.stderr.decode()}")
    for failure in failures:
        print(failure)
    print(f"{len(paths)} files, {len(failures)} failures")
    return 1 if failures else 0


sys.exit(main())
