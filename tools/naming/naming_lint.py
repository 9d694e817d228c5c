#!/usr/bin/python3
"""Runs the naming rule of .clang-tidy over the files the build compiles, as the build
compiles them, and fails on any finding.

Usage: naming_lint.py RUN_CLANG_TIDY BUILD_DIR FILE_PATTERN HEADER_PATTERN

The build's compile commands may name GCC's precompiled header of Qt (`-include
.../cmake_pch.hxx`, with its `.gch` beside it), which clang cannot read. The commands are
copied without it: the header only gathers Qt headers that every file includes itself.
"""

import json
import os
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


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    run_clang_tidy, build_dir, file_pattern, header_pattern = sys.argv[1:]
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        commands = json.load(f)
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
