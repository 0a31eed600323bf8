"""What the scripts that run tagskop-dump over the corpus share: the dump run
in the C locale and UTC, the corpus's files, and the report."""
import os
import shutil
import subprocess
import tempfile


def run(dump, arguments):
    environment = dict(os.environ, LC_ALL="C", TZ="UTC")
    return subprocess.run([dump] + arguments, capture_output=True, env=environment)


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
