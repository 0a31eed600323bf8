"""What the scripts that run tagskop-dump over the corpus share: the dump run
in the C locale and UTC, once over all the corpus's files, its output and
errors told apart file by file, and the report."""
import os
import shutil
import subprocess
import sys
import tempfile


def run(dump, arguments):
    environment = dict(os.environ, LC_ALL="C", TZ="UTC")
    return subprocess.run([dump] + arguments, capture_output=True, env=environment)


def tsv_parts(text, paths):
    """Each file's part of the TSV of one run over paths, without the
    `==> FILE <==` heading that stands before each part of a run over more
    than one file and the empty line between parts; None where the headings
    are not those of paths in order."""
    if len(paths) == 1:
        return [text]
    parts = []
    rest = text
    for index, path in enumerate(paths):
        heading = ("" if index == 0 else "\n") + f"==> {path} <==\n"
        if not rest.startswith(heading):
            return None
        rest = rest[len(heading):]
        end = rest.find(f"\n==> {paths[index + 1]} <==\n") if index + 1 < len(paths) else len(rest)
        if end < 0:
            return None
        parts.append(rest[:end])
        rest = rest[end:]
    return parts


def errors_by_file(stderr, paths):
    """The error message of each path in the stderr of one run over paths
    (None where it has none), or None where a line is not a file's message."""
    messages = dict.fromkeys(paths)
    for line in stderr.decode("utf-8").splitlines():
        path = next((p for p in paths if line.startswith(f"tagskop-dump: {p}: ")), None)
        if path is None or messages[path] is not None:
            return None
        messages[path] = line[len(f"tagskop-dump: {path}: "):]
    return [messages[path] for path in paths]


def each_file_in_both_forms(dump, options, paths, failures):
    """One run of the dump with options over all paths as TSV and one with
    --json: [(path, its TSV part, its JSON line, its message on stderr, its
    exit status)]. The status of a file with a message is that of a run on it
    alone, in both forms alike; a file without one ends with 0 (the one run's
    status holds for them all). What does not hold is added to failures, and
    where the output is not one part per file the list is empty."""
    tsv, js = run(dump, options + ["--", *paths]), run(dump, options + ["--json", "--", *paths])
    if tsv.returncode != js.returncode or tsv.stderr != js.stderr or tsv.returncode not in (0, 1):
        failures.append(f"{options}: exit status or stderr differ: {tsv.returncode} {js.returncode}")
    texts = tsv_parts(tsv.stdout.decode("utf-8"), paths)
    lines = js.stdout.decode("utf-8").splitlines(keepends=True)
    messages = errors_by_file(tsv.stderr, paths)
    if texts is None or len(lines) != len(paths) or messages is None:
        failures.append(f"{options}: the output or stderr is not one part per file")
        return []
    statuses = []
    for path, message in zip(paths, messages):
        alone = {0} if message is None else {run(dump, options + form + ["--", path]).returncode
                                              for form in ([], ["--json"])}
        if len(alone) != 1:
            failures.append(f"{path}: exit status differs between the forms")
        statuses.append(max(alone))
    if tsv.returncode != max(statuses):
        failures.append(f"{options}: exit status {tsv.returncode} where the files end with {max(statuses)}")
    return list(zip(paths, texts, lines, messages, statuses))


def corpus_paths(folder):
    """Every file in the folders of the corpus, sorted; None where it is absent."""
    if not os.path.isdir(folder):
        print(f"no corpus folder at {folder}: skipped")
        return None
    return sorted(os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
                  if root != folder)


def jq_parse_problem(lines, program):
    """What jq says of JSON Lines that it does not parse one object a line,
    or None; jq is in the tests' packages (tools/deps.sh tests), so its
    absence is a problem too."""
    jq = shutil.which("jq")
    if not jq:
        return "jq is missing (tools/deps.sh tests)"
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".jsonl") as listing:
        listing.write("".join(lines))
        listing.flush()
        parsed = subprocess.run([jq, "-c", program, listing.name], capture_output=True)
        if parsed.returncode != 0 or parsed.stdout.count(b"\n") != len(lines):
            return f"jq: {parsed.stderr.decode()}"
    return None


def report(failures, files):
    for failure in failures:
        print(failure)
    print(f"{files} files, {len(failures)} failures")
    return 1 if failures else 0


def compare_forms_on_corpus(options, jq_program, problem_of):
    """What a script `DUMP FOLDER` that holds the JSON of a view against its
    TSV runs: both forms once over the corpus's files, problem_of(path, TSV
    part, JSON line, message, exit status) of each file (a failure's text, or
    None), jq over the JSON Lines with jq_program; exit 77 where FOLDER is
    missing."""
    dump, folder = sys.argv[1], sys.argv[2]
    paths = corpus_paths(folder)
    if paths is None:
        return 77
    failures = []
    files = each_file_in_both_forms(dump, options, paths, failures)
    for file in files:
        problem = problem_of(*file)
        if problem:
            failures.append(f"{file[0]}: {problem}")
    problem = jq_parse_problem([line for _, _, line, _, _ in files], jq_program)
    if problem:
        failures.append(problem)
    return report(failures, len(paths))
