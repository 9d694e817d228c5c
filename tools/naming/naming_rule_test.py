#!/usr/bin/env python3
"""The naming rule in the tree's .clang-tidy reports exactly the names marked "bad" in
naming_fixture.cpp, and lets the given forms (pDMX..., cQZ..., About_Action) through.

Usage: naming_rule_test.py CLANG_TIDY SOURCE_ROOT
"""

import os
import re
import subprocess
import sys


def main():
    clang_tidy, root = sys.argv[1], sys.argv[2]
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "naming_fixture.cpp")
    with open(fixture) as source:
        lines = source.read().splitlines()
    expected = {number for number, line in enumerate(lines, 1) if line.endswith("// bad")}
    done = subprocess.run(
        [clang_tidy, f"--config-file={os.path.join(root, '.clang-tidy')}", fixture, "--", "-std=c++20"],
        capture_output=True, text=True)
    reported = {int(m.group(1)) for m in re.finditer(
        re.escape(fixture) + r":(\d+):\d+: error: .*\[readability-identifier-naming", done.stdout)}
    if done.returncode == 0:
        print("clang-tidy passed a file with names that break the rule")
    for number in sorted(expected - reported):
        print(f"not reported, line {number}: {lines[number - 1].strip()}")
    for number in sorted(reported - expected):
        print(f"reported but allowed, line {number}: {lines[number - 1].strip()}")
    if done.returncode == 0 or expected != reported:
        print(done.stdout + done.stderr)
        return 1
    print(f"the naming rule reports the {len(expected)} names that break it and no other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
