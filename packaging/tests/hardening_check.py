#!/usr/bin/env python3
"""Checks that the programs carry Debian's hardening, as hardening-check sees it.

  hardening_check.py PROGRAM...

The programs as built are the files the installation copies; the package's are the same
stripped of their symbols, which the control flow check needs.
"""

import sys

from installed_program import Checks, check_hardening, require_tools

require_tools(("hardening-check", "devscripts"), ("objdump", "binutils"))
checks = Checks()
for program in sys.argv[1:]:
    check_hardening(checks, program)
sys.exit(checks.status())
