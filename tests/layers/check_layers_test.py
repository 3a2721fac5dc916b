#!/usr/bin/env python3
"""Runs scripts/check_layers on the fixture tree and holds it to the planted crossings: each line
marked `// crossing: WHAT` must be reported (as FILE:LINE: ... reaches WHAT; ...), no other line may
be, and the exit status must be 1. A tree with no sources must give 2, not a pass.

Usage: check_layers_test.py CHECK_LAYERS FIXTURE_ROOT
"""
import os
import re
import subprocess
import sys
import tempfile

MARKER = re.compile(r"//\s*crossing:\s*(.+?)\s*$")
REPORT = re.compile(r"^(\S+):(\d+): (.*)$")


def planted_crossings(root):
    planted = {}
    for directory, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = MARKER.search(line)
                    if match:
                        planted[(os.path.relpath(path, root), number)] = match.group(1)
    return planted


def main(check, root):
    failures = []
    planted = planted_crossings(root)
    if not planted:
        return f"no planted crossings found under {root}"

    run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode} on the fixture tree, expected 1")
    reported = {}
    for line in run.stdout.splitlines():
        match = REPORT.match(line)
        if not match:
            failures.append(f"report line not in FILE:LINE: form: {line}")
            continue
        reported[(match.group(1), int(match.group(2)))] = match.group(3)

    for place, what in sorted(planted.items()):
        if place not in reported:
            failures.append("not reported: {}:{} (reaches {})".format(*place, what))
        elif f"reaches {what};" not in reported[place]:
            failures.append("{}:{} reported as '{}', expected it to name {}".format(*place, reported[place], what))
    for place, report in sorted(reported.items()):
        if place not in planted:
            failures.append("reported an allowed include: {}:{}: {}".format(*place, report))

    with tempfile.TemporaryDirectory() as empty:
        nothing = subprocess.run([sys.executable, check, empty], capture_output=True, text=True)
        if nothing.returncode != 2:
            failures.append(f"exit status {nothing.returncode} on a tree with no sources, expected 2")

    if failures:
        return "\n".join(failures + ["--- check_layers said:", run.stdout + run.stderr])
    print(f"{len(planted)} planted crossings reported, nothing else")
    return None


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1], sys.argv[2]))
