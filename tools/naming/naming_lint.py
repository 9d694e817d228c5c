#!/usr/bin/python3
"""Runs the naming rule of .clang-tidy over the files the build compiles, as the build
compiles them, and fails on any finding.

Usage: naming_lint.py RUN_CLANG_TIDY BUILD_DIR FILE_PATTERN HEADER_PATTERN [SINCE]

With SINCE (a git revision), only the files that changed since it, committed or not, are
linted: clang-tidy parses each file with all of Qt, which takes seconds a file. A header that
changed brings in every file of its folder that the build compiles. Without SINCE, or when git
cannot say, every file is linted.

The build's compile commands may name GCC's precompiled header of Qt (`-include
.../cmake_pch.hxx`, with its `.gch` beside it), which clang cannot read. The commands are
copied without it: the header only gathers Qt headers that every file includes itself.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile


def without_precompiled_header(arguments):
    kept = []
    skip = False
    for index, argument in enumerate(arguments):
        if skip:
            skip = False
            continue
        if argument == "-include" and index + 1 < len(arguments) and arguments[index + 1].endswith("cmake_pch.hxx"):
            skip = True
            continue
        if argument == "-Winvalid-pch":
            continue
        kept.append(argument)
    return kept


def changed_files(source_dir, since):
    """The absolute paths changed since the revision, or None when git cannot tell."""
    changed = set()
    for arguments in (["diff", "--name-only", since, "--"], ["ls-files", "--others", "--exclude-standard"]):
        result = subprocess.run(["git", "-C", source_dir, *arguments], capture_output=True, text=True)
        if result.returncode != 0:
            return None
        changed.update(os.path.join(source_dir, line) for line in result.stdout.splitlines() if line)
    return changed


def selected(commands, changed):
    """The commands of changed sources, and of every source in the folder of a changed header."""
    folders = {path.split("/include/")[0] if "/include/" in path else os.path.dirname(path)
               for path in changed if path.endswith(".h")}
    def wanted(path):
        return path in changed or any(path.startswith(folder + os.sep) for folder in folders)
    return [entry for entry in commands if wanted(os.path.realpath(entry["file"]))]


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    run_clang_tidy, build_dir, file_pattern, header_pattern = sys.argv[1:5]
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        commands = json.load(f)
    if len(sys.argv) == 6:
        source_dir = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
        changed = changed_files(source_dir, sys.argv[5])
        if changed is not None:
            commands = selected(commands, {os.path.realpath(path) for path in changed})
            linted = [entry["file"] for entry in commands if re.search(file_pattern, entry["file"])]
            print(f"naming_lint: {len(linted)} changed file(s) since {sys.argv[5]}")
            if not linted:
                return 0
    for entry in commands:
        arguments = entry.pop("arguments", None) or shlex.split(entry.pop("command"))
        entry["arguments"] = without_precompiled_header(arguments)
    with tempfile.TemporaryDirectory(prefix="quendal-naming-lint-") as folder:
        with open(os.path.join(folder, "compile_commands.json"), "w") as f:
            json.dump(commands, f)
        result = subprocess.run([run_clang_tidy, "-quiet", "-j", "2", "-p", folder, f"-header-filter={header_pattern}",
                                 "-extra-arg=-Wno-unknown-warning-option", file_pattern])
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
