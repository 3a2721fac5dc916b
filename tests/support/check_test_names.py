#!/usr/bin/env python3
"""Lists the tests of each GoogleTest runner given and fails on any whose name shows a parameter
as raw object bytes ("40-byte object <9E-A1 ...>"): such a parameter type needs a PrintTo or the
suite a name generator, so that names read well and stay the same from build to build.

Usage: check_test_names.py RUNNER...
"""
import re
import subprocess
import sys

RAW_BYTES = re.compile(r"\d+-byte object <")


def main(runners):
    unreadable = []
    listed = 0
    for runner in runners:
        run = subprocess.run([runner, "--gtest_list_tests"], capture_output=True, text=True)
        if run.returncode != 0:
            return f"{runner} --gtest_list_tests failed:\n{run.stderr}"
        suite = ""
        for line in run.stdout.splitlines():
            if not line.startswith(" "):
                suite = line.strip()
                continue
            listed += 1
            if RAW_BYTES.search(line):
                unreadable.append(f"{suite}{line.strip()[:160]}")
    if listed == 0:
        return "no tests listed"
    if unreadable:
        return "parameters shown as raw bytes (give the type a PrintTo):\n" + "\n".join(unreadable)
    print(f"{listed} test names, every parameter printed readably")
    return None


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(sys.argv[1:]))
