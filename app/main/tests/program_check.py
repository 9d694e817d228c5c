#!/usr/bin/env python3
"""Checks the quendal program itself, as a user or a session manager starts and ends it.

  program_check.py PROGRAM RESOURCE_FOLDER

Cases:
  a termination signal takes the Quit path: SIGTERM, SIGINT and SIGHUP each end a running
      desk with status 0 and its window position in the preferences file;
  no display: without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM it says in one line how to
      get one and ends with status 1, instead of Qt's abort.
The desk runs on Qt's offscreen platform; it waits for the program's own report that its
window is shown rather than for a fixed time.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM, RESOURCES = sys.argv[1], sys.argv[2]
failures = []


def check(name, condition, detail=""):
    print(("ok    " if condition else "FAIL  ") + name + (f": {detail}" if detail and not condition else ""))
    if not condition:
        failures.append(name)


def desk_environment(config):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=config,
               QUENDAL_RESOURCE_DIR=RESOURCES, QUENDAL_LAUNCH_TIME_NS=str(time.time_ns()))
    return env


for signal_name in ("SIGTERM", "SIGINT", "SIGHUP"):
    with tempfile.TemporaryDirectory() as config:
        desk = subprocess.Popen([PROGRAM], env=desk_environment(config), stderr=subprocess.PIPE, text=True)
        shown = any("main window shown" in line for line in iter(desk.stderr.readline, ""))
        if not shown:
            check(f"{signal_name} takes the Quit path", False, "the window was never shown")
            continue
        desk.send_signal(getattr(signal, signal_name))
        try:
            status = desk.wait(timeout=20)
        except subprocess.TimeoutExpired:
            desk.kill()
            status = "still running"
        preferences = os.path.join(config, "org.quendal.Quendal.xml")
        text = open(preferences).read() if os.path.exists(preferences) else ""
        check(f"{signal_name} takes the Quit path", status == 0 and 'key="window.main.left"' in text,
              f"status {status}, preferences {text!r}")

with tempfile.TemporaryDirectory() as config:
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=config)
    result = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=20)
    lines = result.stderr.strip().splitlines()
    check("without a display it says how to get one", result.returncode == 1 and len(lines) == 1
          and "xvfb-run" in lines[0] and "package xvfb" in lines[0], f"status {result.returncode}, {lines}")

sys.exit(1 if failures else 0)
