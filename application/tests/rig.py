"""What the rigs that run the desk from outside have in common.

Imported by the rig tests (PYTHONPATH holds this folder and output/tools/tests, where the
namespace rig of dmx_interop_test.py lives):

  checks     check() prints and counts a named check and lets the run go on; require()
             ends the run with a Failure; outcome() prints the count and gives the status.
  waiting    wait_until() polls a condition; read_line() reads one line within a deadline;
             end_process() ends a process, by force when it does not end when asked.
  figures    percentile() and figures() for the times the rigs print.
  addresses  free_port() on loopback.
  the desk   write_preferences() prepares a configuration; Desk drives quendal_scripted_desk (the whole application on Qt's offscreen
             platform, one command per line, see scripted/DeskScript.h), on this machine's
             loopback or inside a namespace.
  LanBox     LanBoxReceiver keeps every datagram the desk's LanBox output sends, with the
             time the system received it; lanbox_message() is one channel write.
  display    VirtualDisplay is an Xvfb of the rig's own.
"""

import collections
import contextlib
import os
import re
import select
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time

# One Failure and one LanBox channel write for every rig, the namespace rig's among them.
from dmx_interop_test import Failure, lanbox_message  # noqa: F401 (lanbox_message is for the rigs)

SKIP = 77
# The desk answers within a second or two; waiting for a destination takes up to 10 s.
ANSWER_DEADLINE_S = 20
LANBOX_RECEIVER = "127.0.0.2"
PREFERENCES_FILE = "org.quendal.Quendal.xml"
# The desk sends 512 zeroing messages in one go at quit.
RECEIVE_BUFFER_BYTES = 4 << 20
# Linux's values where Python does not name them (x86 and arm alike).
SO_RCVBUFFORCE = getattr(socket, "SO_RCVBUFFORCE", 33)
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)

failures = []


def check(name, condition, detail=""):
    """Prints the check and counts it when it fails; the run goes on."""
    print(("ok    " if condition else "FAIL  ") + name + (f": {detail}" if detail and not condition else ""),
          flush=True)
    if not condition:
        failures.append(name)
    return condition


def require(condition, message):
    """Ends the run (up to whoever catches Failure) when the condition does not hold."""
    if not condition:
        raise Failure(message)


def outcome(started=None):
    """Prints how the checks went (and how long the run took, from started) and gives the
    exit status."""
    took = f" in {time.monotonic() - started:.1f} s" if started is not None else ""
    print((f"{len(failures)} failed: " + ", ".join(failures) if failures else "all passed") + took)
    return 1 if failures else 0


def wait_until(condition, deadline_s=10, interval_s=0.03):
    """The condition's first true value, or its last false one when the deadline passes."""
    deadline = time.monotonic() + deadline_s
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval_s)


def read_line(stream, what, deadline_s=ANSWER_DEADLINE_S):
    """The next line of a pipe without its newline; a Failure when none comes in time. An
    empty string means the writer has ended."""
    if not select.select([stream], [], [], deadline_s)[0]:
        raise Failure(f"no {what} within {deadline_s} s")
    return stream.readline().rstrip("\n")


def end_process(process, deadline_s=10):
    """Asks a process to end with SIGTERM, and kills it when it has not within the deadline."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=deadline_s)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def percentile(values, p):
    """The value at or just above p percent of the ordered values."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def figures(milliseconds, decimals=2):
    """The p50, p99 and largest of a set of times in milliseconds, as the rigs print them."""
    return (f"p50 {percentile(milliseconds, 50):.{decimals}f} ms, p99 {percentile(milliseconds, 99):.{decimals}f} ms, "
            f"max {max(milliseconds):.{decimals}f} ms")


def free_port(address="127.0.0.1", kind=socket.SOCK_DGRAM):
    """A port nothing holds on the address at the moment of asking."""
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind((address, 0))
        return s.getsockname()[1]


def offscreen_environment(config, resources):
    """The environment a desk runs in on Qt's offscreen platform with a configuration of its
    own: no display of the user's is reachable from it."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QUENDAL_RESOURCE_DIR=resources,
               XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=config)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def write_preferences(config, values):
    """A preferences file in the folder holding the values given, as the desk would find
    one a user left."""
    with open(os.path.join(config, PREFERENCES_FILE), "w") as f:
        f.write('<?xml version="1.0"?>\n<prefs>\n')
        for key, value in values.items():
            f.write(f'<value key="{key}">{value}</value>\n')
        f.write("</prefs>\n")


class Desk:
    """quendal_scripted_desk on a configuration folder, started with the options given and
    inside the namespace when one is named; echo prints every command with its answer."""

    def __init__(self, program, resources, config, *options, namespace=None, echo=False, expect_ready=True):
        self.config = config
        self.echo = echo
        # Kept outside the configuration folder, which some rigs compare file by file.
        self.stderr = tempfile.TemporaryFile("w+")
        inside = ["ip", "netns", "exec", namespace] if namespace else []
        self.process = subprocess.Popen([*inside, program, "--config", config, *options], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.stderr, text=True,
                                        env=offscreen_environment(config, resources))
        if expect_ready:
            require(self.read_line() == "ready", f"the desk did not start{self.stderr_tail()}")

    def read_line(self):
        try:
            line = read_line(self.process.stdout, "answer from the desk")
        except Failure as error:
            raise Failure(f"{error}{self.stderr_tail()}") from None
        if not line:
            raise Failure(f"the desk ended (status {self.process.wait()}){self.stderr_tail()}")
        return line

    def do(self, command):
        """Sends one command; answers what follows "ok"."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.read_line()
        if self.echo:
            print(f"  {command} -> {answer}")
        require(answer == "ok" or answer.startswith("ok "), f"'{command}' answered {answer!r}{self.stderr_tail()}")
        return answer[3:]

    def levels(self):
        """The levers as shown, and the lamps, each a list of 24 numbers."""
        levers, lamps = self.do("levels").split(" | ")
        return [int(v) for v in levers.split()], [int(v) for v in lamps.split()]

    def levers(self):
        return self.levels()[0]

    def lever(self, n):
        return self.levers()[n - 1]

    def wait_for_levers(self, condition, deadline_s=5.0):
        """The levers once they meet the condition, or as they are when the deadline passes."""
        end = time.monotonic() + deadline_s
        levers = self.levers()
        while not condition(levers) and time.monotonic() < end:
            time.sleep(0.02)
            levers = self.levers()
        return levers

    def quit(self):
        """Quits through the window; gives the exit status."""
        self.do("quit")
        return self.process.wait(timeout=20)

    def finish(self):
        """Quits through the window and requires the end a user sees: the window closed,
        status 0, and no dialog nobody expected."""
        require(self.do("quit") == "closed", "the window did not close")
        status = self.process.wait(timeout=20)
        require(status == 0, f"the desk ended with status {status}{self.stderr_tail()}")
        unexpected = self.unexpected_dialogs()
        require(not unexpected, f"dialogs nobody expected: {unexpected}")

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=20)

    def preference(self, key):
        """A value as the preferences file holds it, None when it holds none."""
        with open(os.path.join(self.config, PREFERENCES_FILE)) as f:
            found = re.search(r'key="' + re.escape(key) + r'"[^>]*>([^<]*)<', f.read())
        return found.group(1) if found else None

    def stderr_text(self):
        self.stderr.flush()
        self.stderr.seek(0)
        return self.stderr.read()

    def stderr_lines(self, start):
        return [line for line in self.stderr_text().splitlines() if line.startswith(start)]

    def unexpected_dialogs(self):
        return self.stderr_lines("unexpected dialog")

    def stderr_tail(self):
        lines = [line for line in self.stderr_text().splitlines() if "propagateSizeHints" not in line]
        return ("\ndesk's stderr:\n" + "\n".join(lines[-10:])) if lines else ""

    def close(self, quit_first=False):
        """Ends the desk if it still runs: asked to quit first when quit_first, else killed."""
        if self.process.poll() is None and quit_first:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def desk_in_namespaces(rig, program, resources, *options):
    """A desk in the controller's namespace of a dmx_interop_test Rig, on a fresh
    configuration in the rig's own folder, printing its commands."""
    config = tempfile.mkdtemp(prefix="quendal-desk-rig-", dir=rig.workdir)
    return Desk(program, resources, config, *options, namespace=rig.controller, echo=True)


Datagram = collections.namedtuple("Datagram", "when data sender")


class LanBoxReceiver:
    """A UDP socket, made within the context given (a namespace's, say), read by a thread of
    its own so that a burst cannot overflow it. Keeps every datagram with the time the system
    received it: the wall clock as the kernel stamps it, so that a busy test thread does not
    make the desk look slow."""

    def __init__(self, address=LANBOX_RECEIVER, port=0, within=None):
        with within or contextlib.nullcontext():
            self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            self.socket.setsockopt(socket.SOL_SOCKET, SO_RCVBUFFORCE, RECEIVE_BUFFER_BYTES)
        except OSError:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, RECEIVE_BUFFER_BYTES)
        self.socket.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.socket.bind((address, port))
        self.port = self.socket.getsockname()[1]
        self.received = []
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while not self.stopping:
            if not select.select([self.socket], [], [], 0.1)[0]:
                continue
            data, ancillary, _, sender = self.socket.recvmsg(2048, 64)
            when = time.time()
            for level, kind, stamp in ancillary:
                if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
                    seconds, nanoseconds = struct.unpack("qq", stamp[:16])
                    when = seconds + nanoseconds / 1e9
            with self.lock:
                self.received.append(Datagram(when, data, sender))

    def count(self):
        with self.lock:
            return len(self.received)

    def since(self, first):
        """The datagrams from the first-th on (counting from 0)."""
        with self.lock:
            return self.received[first:]

    def messages(self):
        with self.lock:
            return [d.data for d in self.received]

    def write_arrival(self, first, channel, deadline_s):
        """When the first write to the channel from the first-th datagram on arrived, looked for
        closely enough to add little to what it times; None when none comes in time."""
        return wait_until(lambda: next((d.when for d in self.since(first) if len(d.data) == 12 and d.data[9] == channel),
                                       None), deadline_s, 0.0002)

    def wait_for(self, count, deadline_s=5.0, read_on_s=0.0):
        """Every datagram so far once count have come or the deadline passed; read_on_s more
        of reading afterwards lets an extra one show."""
        end = time.monotonic() + deadline_s
        while time.monotonic() < end and self.count() < count:
            time.sleep(0.01)
        time.sleep(read_on_s)
        return self.since(0)

    def close(self):
        self.stopping = True
        self.thread.join(timeout=2)
        self.socket.close()


class VirtualDisplay:
    """Xvfb on a display number it chooses itself (-displayfd), so that no other server's
    number is taken; started in a session of its own."""

    def __init__(self, width, height):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            try:
                number = read_line(numbers, "display number from Xvfb")
            except Failure:
                number = ""
        if not number:
            self.close()
            raise Failure("Xvfb gave no display number")
        self.name = ":" + number

    def close(self):
        end_process(self.server)
