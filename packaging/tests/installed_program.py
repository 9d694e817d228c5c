"""Runs the quendal programs of an installation, wherever its prefix is, as a user would:
no QUENDAL_RESOURCE_DIR and no display, so that the programs must find their resources
beside themselves."""

import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

SKIPPED = 77


class Checks:
    """Prints each check as it is made and remembers the failures."""

    def __init__(self):
        self.failures = []

    def check(self, name, condition, detail=""):
        print(("ok    " if condition else "FAIL  ") + name + (f": {detail}" if detail and not condition else ""),
              flush=True)
        if not condition:
            self.failures.append(name)
        return condition

    def status(self):
        if self.failures:
            print(f"{len(self.failures)} check(s) failed: {', '.join(self.failures)}")
        return 1 if self.failures else 0


def require_tools(*tools_and_packages):
    """Exits as skipped, naming the Debian package to install, when a tool is missing."""
    missing = [f"{tool} (package {package})" for tool, package in tools_and_packages if not shutil.which(tool)]
    if missing:
        print("skipped: needs " + ", ".join(missing))
        raise SystemExit(SKIPPED)


def user_environment(config):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUENDAL_RESOURCE_DIR")}
    env.update(XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=config, LC_ALL="C.UTF-8")
    return env


def check_command_line(checks, prefix, version, where):
    """quendal --version and quendal-dmx --help from PREFIX/bin, without a display."""
    with tempfile.TemporaryDirectory() as config:
        env = user_environment(config)
        quendal = subprocess.run([os.path.join(prefix, "bin", "quendal"), "--version"],
                                 env=env, capture_output=True, text=True, timeout=30)
        checks.check(f"quendal --version {where}", quendal.returncode == 0 and quendal.stdout == f"Quendal {version}\n"
                     and quendal.stderr == "", f"status {quendal.returncode}, {quendal.stdout!r}, {quendal.stderr!r}")
        dmx = subprocess.run([os.path.join(prefix, "bin", "quendal-dmx"), "--help"],
                             env=env, capture_output=True, text=True, timeout=30)
        checks.check(f"quendal-dmx --help {where}", dmx.returncode == 0 and dmx.stdout.startswith("Usage:"),
                     f"status {dmx.returncode}, {dmx.stdout[:200]!r}, {dmx.stderr!r}")


def check_desk_starts_with_resources(checks, prefix, where, timeout=60):
    """Starts PREFIX/bin/quendal on Qt's offscreen platform, waits for its window, quits it
    with SIGTERM, and checks it read every picture and text it showed from PREFIX/share/quendal."""
    with tempfile.TemporaryDirectory() as config:
        env = user_environment(config)
        env.update(QT_QPA_PLATFORM="offscreen", QUENDAL_LAUNCH_TIME_NS=str(time.time_ns()))
        desk = subprocess.Popen([os.path.join(prefix, "bin", "quendal")], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = queue.Queue()
        reader = threading.Thread(target=lambda: [lines.put(line) for line in desk.stderr], daemon=True)
        reader.start()
        stderr, shown, deadline = [], False, time.monotonic() + timeout
        while not shown and desk.poll() is None and time.monotonic() < deadline:
            try:
                line = lines.get(timeout=0.5)
            except queue.Empty:
                continue
            stderr.append(line)
            shown = "main window shown" in line
        if desk.poll() is None:
            desk.send_signal(signal.SIGTERM)
        try:
            status = desk.wait(timeout=20)
        except subprocess.TimeoutExpired:
            desk.kill()
            status = "still running"
        reader.join(timeout=5)
        while not lines.empty():
            stderr.append(lines.get())
        unread = [line.strip() for line in stderr if "cannot read" in line]
        checks.check(f"the desk starts {where} and reads its resources beside it",
                     shown and status == 0 and not unread,
                     f"shown {shown}, status {status}, stderr {''.join(stderr)[-800:]!r}")


# What FORTIFY never wraps: the copies and fills the compiler and the standard library emit
# themselves, for objects whose size is known. A program that makes no other libc call
# FORTIFY can check shows as "only unprotected functions found" although it was built with it.
COMPILER_EMITTED = {"memcpy", "memmove", "memset"}


def check_hardening(checks, program):
    """hardening-check (devscripts) on an unstripped PROGRAM: PIE, stack protector, FORTIFY,
    full RELRO and immediate binding, each found. Two of its reports cannot say yes on Debian
    12 and are checked otherwise: stack-clash probes only appear in functions with frames
    larger than a page, so "unknown" passes; and glibc's start-up files carry no IBT/SHSTK
    note, so the linker never marks a program, and instead the program's own main must start
    with the endbr64 that -fcf-protection puts there."""
    name = os.path.basename(program)
    report = subprocess.run(["hardening-check", "--verbose", program], capture_output=True, text=True)
    features, unprotected = {}, set()
    for line in report.stdout.splitlines()[1:]:
        if line.startswith("\tunprotected: "):
            unprotected.add(line.split(": ", 1)[1].strip())
        elif ": " in line and not line.startswith("\t"):
            feature, value = line.strip().split(": ", 1)
            features[feature] = value
    print(f"{name}: " + "; ".join(f"{feature}: {value}" for feature, value in features.items()))

    for feature in ("Position Independent Executable", "Stack protected", "Read-only relocations",
                    "Immediate binding"):
        checks.check(f"{name}: {feature}", features.get(feature, "").startswith("yes"), features.get(feature))
    fortify = features.get("Fortify Source functions", "")
    checks.check(f"{name}: FORTIFY", fortify.startswith("yes") or (
        fortify.startswith("no, only unprotected") and unprotected <= COMPILER_EMITTED), f"{fortify} {sorted(unprotected)}")
    clash = features.get("Stack clash protection", "")
    checks.check(f"{name}: stack clash protection", clash.startswith(("yes", "unknown")), clash)
    main = subprocess.run(["objdump", "--disassemble=main", "--no-show-raw-insn", program],
                          capture_output=True, text=True).stdout.split("<main>:", 1)
    first = main[1].strip().splitlines()[0].split()[-1] if len(main) == 2 and main[1].strip() else ""
    checks.check(f"{name}: control flow protection", features.get("Control flow integrity", "").startswith("yes")
                 or first == "endbr64", f"main starts with {first!r}")
