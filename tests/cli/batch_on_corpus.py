"""Batches over the corpus: with -j 4 every view and form gives the bytes,
the stderr lines and the exit status of -j 1, with an unreadable file, a
folder, a missing name and an empty name in the middle; the summary's counts
are the tally of the files' own findings; the summaries of a batch run in
three parts, and of a run stopped and gone on with --skip-done, equal that
of the batch run whole. Usage: batch_on_corpus.py DUMP FOLDER; exit 77
where FOLDER is missing."""
import json
import os
import subprocess
import sys
import tempfile
from collections import Counter

from corpus_runs import corpus_paths, report

VIEWS = [[], ["--json"], ["--tree"], ["--tree", "--json"], ["--map"], ["--map", "--json"],
         ["--check"], ["--check", "--json"], ["--check", "--decode", "--json"], ["--map", "--svg"]]
ENVIRONMENT = dict(os.environ, LC_ALL="C", TZ="UTC")


def run(dump, arguments, merged=False):
    """The dump's run; merged: stderr on the pipe of stdout, as a terminal
    or a log shows both."""
    return subprocess.run([dump] + arguments, env=ENVIRONMENT, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT if merged else subprocess.PIPE)


def write_list(folder, name, paths):
    path = os.path.join(folder, name)
    with open(path, "wb") as listing:
        listing.write(b"".join(p.encode() + b"\0" for p in paths))
    return path


def same_for_any_jobs(dump, work, paths, failures):
    """-j 1 and -j 4, each view and form once over the corpus given three
    times and the odd names among them: the same stdout, stderr and status,
    and the same stream where both go to one pipe."""
    listing = write_list(work, "names", paths)
    for view in VIEWS:
        for merged in (False, True):
            one, four = (run(dump, view + ["-j", jobs, f"--files0-from={listing}"], merged) for jobs in ("1", "4"))
            if (one.stdout, one.stderr, one.returncode) != (four.stdout, four.stderr, four.returncode):
                failures.append(f"{view} (stderr {'merged' if merged else 'apart'}): -j 4 differs from -j 1")
            if one.returncode != 1:
                failures.append(f"{view}: exit status {one.returncode} with names that cannot be read")


def odd_names_in_order(dump, work, paths, failures):
    """The messages of the odd names come where their names stand, among
    the files' output, in a -j 4 run with both streams on one pipe."""
    unreadable, missing = os.path.join(work, "loop.tif"), os.path.join(work, "missing.tif")
    names = [paths[0], unreadable, paths[1], work, paths[2], missing, "", paths[3]]
    listing = write_list(work, "odd", names)
    merged = run(dump, ["--check", "-j", "4", f"--files0-from={listing}"], True).stdout.decode()
    lines = merged.splitlines()
    expected = [f"==> {paths[0]} <==",
                f"==> {unreadable} <==",
                f"tagskop-dump: {unreadable}: Too many levels of symbolic links",
                f"==> {paths[1]} <==",
                f"==> {work} <==",
                f"tagskop-dump: {work}: not a regular file",
                f"==> {paths[2]} <==",
                f"==> {missing} <==",
                f"tagskop-dump: {missing}: No such file or directory",
                f"tagskop-dump: {listing}:7: invalid zero-length file name",
                f"==> {paths[3]} <=="]
    marks = [line for line in lines if line.startswith("==> ") or line.startswith("tagskop-dump: ")]
    if marks != expected:
        failures.append(f"odd names: headings and messages out of order: {marks}")


def check_lines(dump, paths):
    done = run(dump, ["--check", "--json", "--summary", "--", *paths])
    lines = done.stdout.decode().splitlines()
    return [json.loads(line) for line in lines[:-1]], json.loads(lines[-1])


def tally(objects):
    """The summary that the files' own lines make, by hand."""
    findings, writers, reasons = Counter(), Counter(), Counter()
    files_with, errors_of = Counter(), Counter()
    results = Counter()
    for o in objects:
        errors = o["summary"]["errors"] if o["error"] is None else max(1, o["summary"]["errors"])
        result = "errors" if errors else "warnings" if o["summary"]["warnings"] else "neither"
        results[result] += 1
        if o["error"] is not None:
            reasons[o["error"]] += 1
        kinds = Counter((f["id"], f["severity"]) for f in o["findings"])
        findings.update(kinds)
        files_with.update(kinds.keys())
        writers[o["writer"]] += 1
        errors_of[o["writer"]] += result == "errors"
    return {
        "files": len(objects),
        "read": sum(1 for o in objects if o["error"] is None),
        "not_read": sorted((r, n) for r, n in reasons.items()),
        "checked": dict(results),
        "findings": sorted((i, s, files_with[(i, s)], n) for (i, s), n in findings.items()),
        "writers": sorted((w or "", n, errors_of[w]) for w, n in writers.items()),
    }


def comparable(summary):
    s = summary["run_summary"]
    return {
        "files": s["files"],
        "read": s["read"],
        "not_read": sorted((r["reason"], r["files"]) for r in s["not_read"]),
        "checked": {k: v for k, v in s["checked"].items() if v},
        "findings": sorted((f["id"], f["severity"], f["files"], f["findings"]) for f in s["findings"]),
        "writers": sorted((w["writer"] or "", w["files"], w["errors"]) for w in s["writers"]),
    }


def summary_is_the_tally(dump, paths, failures):
    objects, summary = check_lines(dump, paths)
    if comparable(summary) != tally(objects):
        failures.append(f"the summary is not the tally of the files' findings:\n{comparable(summary)}\n{tally(objects)}")
    if not summary["run_summary"]["findings"]:
        failures.append("the corpus gave no finding to tally")


def parts_merge(dump, work, paths, failures):
    """Three reports, each of every third name, summarized together, give
    the summary of the whole run, in both forms."""
    reports = []
    for part in range(3):
        report_path = os.path.join(work, f"part{part}.jsonl")
        with open(report_path, "wb") as out:
            subprocess.run([dump, "--check", "--json", "--", *paths[part::3]], env=ENVIRONMENT, stdout=out,
                           stderr=subprocess.DEVNULL)
        reports.append(report_path)
    for form in ([], ["--json"]):
        whole = run(dump, ["--check", "--summary", *form, "--", *paths]).stdout.decode()
        whole_summary = whole[whole.rindex("\n\nsummary\t") + 2:] if not form else whole.splitlines()[-1] + "\n"
        merged = run(dump, ["--summarize", *form, *reports])
        if merged.stdout.decode() != whole_summary or merged.returncode != 0:
            failures.append(f"{form}: the summary of three parts differs from the whole run's:\n"
                            f"{merged.stdout.decode()}\n{whole_summary}")


def stopped_run_goes_on(dump, work, paths, failures):
    """A report cut in the middle of a line, as a stopped run leaves it, is
    gone on with --skip-done: the files after it are appended once each, and
    the report then summarizes as the whole run."""
    whole = run(dump, ["--check", "--json", "--", *paths]).stdout
    lines = whole.splitlines(keepends=True)
    cut = os.path.join(work, "stopped.jsonl")
    kept = len(lines) // 2
    with open(cut, "wb") as out:
        out.write(b"".join(lines[:kept]) + lines[kept][: len(lines[kept]) // 2])
    # The run that goes on appends to the report: its output follows the
    # last whole line.
    with open(cut, "ab") as out:
        subprocess.run([dump, "--check", "--json", "-j", "2", f"--skip-done={cut}", "--", *paths], env=ENVIRONMENT,
                       stdout=out, stderr=subprocess.DEVNULL)
    names = [json.loads(line)["name"] for line in open(cut, "rb").read().splitlines()]
    if Counter(names) != Counter(paths):
        failures.append("the run gone on does not hold every file once")
    full = os.path.join(work, "whole.jsonl")
    with open(full, "wb") as out:
        out.write(whole)
    if run(dump, ["--summarize", cut]).stdout != run(dump, ["--summarize", full]).stdout:
        failures.append("the summary of the run gone on differs from the whole run's")


def main():
    dump, folder = sys.argv[1], sys.argv[2]
    paths = corpus_paths(folder)
    if paths is None:
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        os.symlink("loop.tif", os.path.join(work, "loop.tif"))
        thrice = paths * 3
        middle = len(thrice) // 2
        odd = [os.path.join(work, "loop.tif"), work, os.path.join(work, "missing.tif"), ""]
        same_for_any_jobs(dump, work, thrice[:middle] + odd + thrice[middle:], failures)
        odd_names_in_order(dump, work, paths, failures)
        summary_is_the_tally(dump, paths, failures)
        parts_merge(dump, work, paths, failures)
        stopped_run_goes_on(dump, work, paths, failures)
    return report(failures, len(paths))


if __name__ == "__main__":
    sys.exit(main())
