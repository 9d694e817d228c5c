#!/usr/bin/python3
"""A MIDI control surface playing the whole program through JACK.

Usage: midi_rig_test.py PATH/TO/quendal_scripted_desk RESOURCE_FOLDER PATH/TO/quendal

The rig starts a JACK server of its own (the dummy driver, no real time, 256 frames at 48 kHz
and 64 while it takes the figures, under a server name nobody else uses), a JACK client with
a MIDI output and a MIDI input as the surface, and quendal_scripted_desk (the whole
application on Qt's offscreen platform, worked one command per line, see scripted/DeskScript.h)
with a prepared preferences file: MIDI on, through JACK, the surface's ports by name, the
Generic profile, and the LanBox output to a receiver at 127.0.0.2. Nothing leaves loopback.

  Level: CC 1 moves lever 1 over its travel, the LanBox receiver gets the exact channel write,
      and the surface hears no echo of what it sent.
  Feedback: notes lock two levers and come back at velocity 127; the shaft wheel's relative CC
      and the grand master's (with the clutch up) move them, and the surface hears each lever's
      level as the desk shows it.
  Figures: a CC to its LanBox datagram, and a grand-master turn on the desk to the feedback at
      the surface, p50 and p99 (printed, not checked).
  Unplug: the surface's client goes and comes back under the same names; the desk logs one
      line each way for each port, and plays again once it is back.
  Flood: 10,000 messages in about a second (good CCs, CCs outside the profile, system
      exclusive, broken), while levers moved on the desk reach the wire; the last good value
      wins on the lever and the wire, the status line's tool tip counts what was set aside, and
      neither the log nor the standard error grows with the messages.
  Idle: the program itself (PATH/TO/quendal) with the same surface connected and nothing
      moving; its threads' wake-ups are printed, not checked.
"""

import collections
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import rig
from rig import LANBOX_RECEIVER, Failure, LanBoxReceiver, check, figures, lanbox_message, require

PROGRAM, RESOURCES, QUENDAL = sys.argv[1], sys.argv[2], sys.argv[3]
SURFACE = "surface"
SURFACE_OUT, SURFACE_IN = f"{SURFACE}:out", f"{SURFACE}:in"
# The figures are taken at a small period; the rest plays at a larger one, where a machine
# that is busy overruns the server's cycles (and loses what they carry) far less often.
SAMPLE_RATE, PERIOD_FRAMES, PLAYING_PERIOD_FRAMES = 48000, 64, 256
PERIOD_MS = PERIOD_FRAMES / SAMPLE_RATE * 1000
CC, NOTE = 0xB0, 0x90
# What the desk sends a surface as the lever's level, 0-127 over its travel.
FEEDBACK_STEPS = 127


def cc(number, value):
    return bytes([CC, number, value])


def feedback_matches(value, level):
    """Whether a CC value the desk sent is the nearest to the lever's level on 0-127."""
    return abs(value - level * FEEDBACK_STEPS / 255) <= 0.5


def ends_with_parent():
    """In a child about to start: it is sent SIGTERM when the process that started it ends."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class JackServer:
    """jackd on the dummy driver under a name of the rig's own; the rig, its clients and the
    desk find it through JACK_DEFAULT_SERVER."""

    def __init__(self):
        self.name = f"quendal-midi-rig-{os.getpid()}"
        os.environ["JACK_DEFAULT_SERVER"] = self.name
        os.environ["JACK_NO_AUDIO_RESERVATION"] = "1"
        self.output = tempfile.TemporaryFile("w+")
        # A generous client time-out: on a busy machine a slow client must not be thrown out.
        # The server goes with the rig even when the rig is killed (a time-out) before it can
        # stop it: a server left behind wakes every period for good.
        self.process = subprocess.Popen(
            ["jackd", "--no-realtime", "--name", self.name, "--timeout", "5000", "-d", "dummy", "-r", str(SAMPLE_RATE),
             "-p", str(PLAYING_PERIOD_FRAMES)], stdout=self.output, stderr=subprocess.STDOUT, start_new_session=True,
            preexec_fn=ends_with_parent)

    def client(self, name):
        """A client of this server, once it answers (it takes a moment to start)."""
        import jack
        # libjack reports every probe of a server still starting.
        jack.set_error_function(lambda message: None)
        end = time.monotonic() + 10
        while True:
            try:
                return jack.Client(name, servername=self.name, no_start_server=True)
            except jack.JackOpenError:
                require(self.process.poll() is None and time.monotonic() < end, f"jackd did not start{self.tail()}")
                time.sleep(0.02)

    def tail(self):
        self.output.flush()
        self.output.seek(0)
        lines = [line for line in self.output.read().splitlines() if "XRun" not in line]
        return ("\njackd's output:\n" + "\n".join(lines[-10:])) if lines else ""

    def close(self):
        rig.end_process(self.process)
        self.output.close()


class Surface:
    """The control surface: a JACK client playing on its output "out" and hearing the desk on
    its input "in". Its process callback writes what is queued (at most per_cycle events a
    cycle, and no more than the port's buffer takes), noting when each went, and keeps what it
    hears with the time of the cycle that brought it."""

    def __init__(self, server):
        import jack
        self.full = jack.JackError
        self.client = server.client(SURFACE)
        self.out = self.input = None
        self.lock = threading.Lock()
        self.queue = collections.deque()
        self.sent = []
        self.heard = []
        self.per_cycle = 1
        self.xruns = 0
        self.client.set_process_callback(self.process)
        self.client.set_xrun_callback(self.xrun)
        # Up before its ports, as the bridge a plugged-in device appears through is: JACK
        # connects no port of a client that has not activated, and the desk, which opens a
        # port once it is listed, would take the refusal for a connection.
        self.client.activate()
        self.out = self.client.midi_outports.register("out")
        self.input = self.client.midi_inports.register("in")

    def process(self, frames):
        cycle = time.time()
        if self.out is None or self.input is None:
            return
        self.out.clear_buffer()
        with self.lock:
            for _, data in self.input.incoming_midi_events():
                self.heard.append((cycle, bytes(data)))
            for _ in range(self.per_cycle):
                if not self.queue:
                    break
                try:
                    self.out.write_midi_event(0, self.queue[0])
                except self.full:
                    break
                self.sent.append((time.time(), self.queue.popleft()))

    def xrun(self, delay):
        with self.lock:
            self.xruns += 1

    def xrun_count(self):
        """Cycles the server could not finish in time, in which what was written may be lost."""
        with self.lock:
            return self.xruns

    def send(self, *messages):
        with self.lock:
            self.queue.extend(messages)

    def sent_count(self):
        with self.lock:
            return len(self.sent)

    def sent_at(self, index):
        with self.lock:
            return self.sent[index][0] if index < len(self.sent) else None

    def wait_sent(self, count, deadline_s=10):
        return rig.wait_until(lambda: self.sent_count() >= count, deadline_s, 0.002)

    def heard_since(self, first):
        with self.lock:
            return self.heard[first:]

    def heard_count(self):
        with self.lock:
            return len(self.heard)

    def connected(self):
        """Whether the desk's ports are connected to both of the surface's."""
        return bool(self.client.get_all_connections(self.out)) and bool(self.client.get_all_connections(self.input))

    def close(self):
        self.client.deactivate()
        self.client.close()


def last_ccs(heard):
    """The last value heard for each controller."""
    return {data[1]: data[2] for _, data in heard if len(data) == 3 and data[0] == CC}


def heard_levels(surface, first, levers, dimmers, deadline_s=5):
    """The feedback heard since first, once the last CC of each dimmer matches its lever."""
    matched = lambda: all(d in last_ccs(surface.heard_since(first)) and
                          feedback_matches(last_ccs(surface.heard_since(first))[d], levers[d - 1]) for d in dimmers)
    rig.wait_until(matched, deadline_s, 0.01)
    return last_ccs(surface.heard_since(first))


def carried_check(surface):
    """check() for what the server's cycles carry, from now on: a miss while the server overran
    a cycle (which may drop what the cycle carried) is reported, not counted."""
    since = surface.xrun_count()

    def judged(name, condition, detail=""):
        overruns = surface.xrun_count() - since
        if condition or not overruns:
            return check(name, condition, detail)
        print(f"not judged  {name}: the server overran {overruns} cycles meanwhile ({detail})", flush=True)
        return False
    return judged


def case_level(desk, surface, receiver):
    """CC 1 moves lever 1; gives the level that CC value 77 gives a lever."""
    carried = carried_check(surface)
    first = surface.heard_count()
    surface.send(cc(1, 77))
    levers = desk.wait_for_levers(lambda l: l[0] != 0, 2)
    if levers[0] == 0:
        # Lost in a cycle the server overran, the level is asked for again: it is the same.
        surface.send(cc(1, 77))
        levers = desk.wait_for_levers(lambda l: l[0] != 0)
    level = levers[0]
    carried("level: CC 1 at 77 moves lever 1 to its share of the travel", abs(level - 77 * 255 / 127) <= 1,
            f"levers {levers}")
    got = [d.data for d in receiver.wait_for(1, read_on_s=0.1)]
    carried("level: the LanBox receiver gets the exact message", got == [lanbox_message(1, 1, level)],
            " | ".join(d.hex(" ") for d in got))
    time.sleep(0.1)
    echo = [data.hex(" ") for _, data in surface.heard_since(first)]
    check("level: the surface hears no echo of its own move", echo == [], f"{echo}")
    return level


def case_feedback(desk, surface):
    carried = carried_check(surface)
    first = surface.heard_count()
    surface.send(bytes([NOTE, 1, 127]), bytes([NOTE, 2, 127]))
    rig.wait_until(lambda: len(surface.heard_since(first)) >= 2, 5, 0.01)
    notes = [data for _, data in surface.heard_since(first)]
    carried("feedback: the lock notes come back at velocity 127", bytes([NOTE, 1, 127]) in notes and
            bytes([NOTE, 2, 127]) in notes, " ".join(n.hex() for n in notes))

    # Five steps clockwise on bank 1's shaft wheel; then, the clutch up, thirty steps
    # counter-clockwise on the grand master, whose gearing to the shaft is finer.
    for wheel, message in (("the shaft wheel's CC", cc(26, 5)), ("the grand master's CC", cc(25, 128 - 30))):
        if message[1] == 25:
            check("feedback: bank 1's clutch goes up", desk.do("clutch 1 up") == "up")
        before = desk.levers()
        first = surface.heard_count()
        surface.send(message)
        levers = desk.wait_for_levers(lambda l: l[0] != before[0] and l[1] != before[1])
        carried(f"feedback: {wheel} moves the locked levers and no other",
                levers[0] != before[0] and levers[1] != before[1] and levers[2:] == before[2:],
                f"{before} -> {levers}")
        heard = heard_levels(surface, first, levers, (1, 2))
        carried(f"feedback: after {wheel}, the surface hears both levers' levels as the desk shows them",
                all(d in heard and feedback_matches(heard[d], levers[d - 1]) for d in (1, 2)),
                f"{heard} for {levers[:2]}")


def report_times(what, times, count, overruns, note):
    """Checks that every probe was timed but those the server's overruns may have dropped, and
    prints the figures."""
    check(f"figures: every probe timed, {what}, but for those the server's overruns dropped",
          len(times) >= count - overruns, f"{len(times)} of {count}, {overruns} overruns")
    if times:
        print(f"figure: {what}, {len(times)} of {count} probes ({overruns} overruns): {figures(times, 3)}; {note}")


def case_midi_to_wire(surface, receiver, count=200):
    """A CC per few milliseconds on lever 20, each timed from the surface's cycle that carried
    it to the LanBox datagram's arrival."""
    times = []
    xruns = surface.xrun_count()
    for k in range(count):
        seen = receiver.count()
        index = surface.sent_count()
        surface.send(cc(20, 40 + k % 2 * 40))
        surface.wait_sent(index + 1)
        sent = surface.sent_at(index)
        arrived = receiver.write_arrival(seen, 20, 0.5)
        if arrived is not None and sent is not None:
            times.append((arrived - sent) * 1000)
        time.sleep(0.002)
    report_times("MIDI CC to LanBox datagram, from the JACK cycle that carried it", times, count,
                 surface.xrun_count() - xruns,
                 f"a message from hardware first waits up to one period for that cycle ({PERIOD_FRAMES} frames at "
                 f"{SAMPLE_RATE} Hz: {PERIOD_MS:.2f} ms, {PERIOD_MS / 2:.2f} ms on average)")


def case_turn_to_feedback(desk, surface, count=60):
    """The grand master turned a notch on the desk (each way in turn) with levers 1 and 2
    locked and the clutch up, timed from the command to the first CC 1 the surface hears."""
    times = []
    xruns = surface.xrun_count()
    for k in range(count):
        first = surface.heard_count()
        sent = time.time()
        desk.do(f"wheel master {1 if k % 2 else -1}")
        arrived = rig.wait_until(
            lambda: next((when for when, data in surface.heard_since(first) if data[:2] == bytes([CC, 1])), None), 0.5,
            0.0002)
        if arrived is not None:
            times.append((arrived - sent) * 1000)
        # Past the spacing the desk keeps between two messages to one control.
        time.sleep(0.03)
    report_times("grand-master turn on the desk to its feedback CC at the surface", times, count,
                 surface.xrun_count() - xruns,
                 f"the desk's output waits for the next JACK cycle, up to {PERIOD_MS:.2f} ms")


def log_lines(desk, text=""):
    """The event log's lines holding the text (every line when there is none)."""
    return desk.do(f"log {text}").split("\t")[1:]


def case_unplug(server, surface, desk, level77):
    carried = carried_check(surface)
    surface.close()
    rig.wait_until(lambda: len(log_lines(desk, "gone")) >= 2, 5, 0.05)
    gone = log_lines(desk, "gone")
    check("unplug: the desk logs one line for each port that went",
          sorted(gone) == [f"MIDI {SURFACE_IN}: output gone, opened again when it returns",
                           f"MIDI {SURFACE_OUT}: input gone, opened again when it returns"], f"{gone}")
    status = desk.do("shown LabelMidiRowStatus").split("\t")[0]
    check("unplug: the status line waits for the input", status == f"Waiting for {SURFACE_OUT}", status)

    surface = Surface(server)
    rig.wait_until(lambda: len(log_lines(desk, "back")) >= 2, 5, 0.05)
    back = log_lines(desk, "back")
    check("return: the desk logs one line for each port that came back",
          sorted(back) == [f"MIDI {SURFACE_IN}: output back", f"MIDI {SURFACE_OUT}: input back"], f"{back}")
    check("return: the desk's ports are connected to the surface again", rig.wait_until(surface.connected, 5))
    # The first cycles of a new connection may carry nothing; the desk tells the surface
    # everything again once the connection has settled.
    rig.wait_until(lambda: len(last_ccs(surface.heard_since(0))) >= 24, 3, 0.02)
    told = last_ccs(surface.heard_since(0))
    shown = desk.levers()
    carried("return: the surface is told every lever's level again",
            sorted(told) == list(range(1, 25)) and all(feedback_matches(told[d], shown[d - 1]) for d in told),
            f"{len(told)} of the 24 levers: {told}; the desk shows {shown}")
    surface.send(cc(3, 77))
    levers = desk.wait_for_levers(lambda l: l[2] == level77)
    carried("return: a CC plays the desk again", levers[2] == level77, f"levers {levers}")
    first = surface.heard_count()
    desk.do("lever 4 full")
    heard = heard_levels(surface, first, desk.levers(), (4,))
    carried("return: and the desk's feedback reaches the surface again", heard.get(4) == 127, f"{heard}")
    ports = [line for line in log_lines(desk, "MIDI surface") if re.search(r": (in|out)put ", line)]
    check("unplug: nothing more was logged about the ports", ports == gone + back, f"{ports}")
    return surface


def set_aside(desk):
    """The status line's tool tip as numbers: played, not in the profile, system exclusive,
    broken, other (zeros for what it does not name)."""
    tip = desk.do("shown LabelMidiRowStatus").split("\t")[1]
    played = re.search(r"MIDI messages played: (\d+)", tip)
    aside = re.search(r"set aside: (\d+) not in the profile, (\d+) system exclusive, (\d+) broken, (\d+) other", tip)
    require(played is not None, f"no count in the tool tip {tip!r}")
    return (int(played.group(1)),) + (tuple(int(n) for n in aside.groups()) if aside else (0, 0, 0, 0))


# What the desk may log during the flood: the levers moved, and the wheels turned before it
# once they have come to rest.
LOGGED_IN_FLOOD = r"(MIDI surface:out: )?(Dimmer [57] set to \d+|(Red shaft|Grand master): rotated -?\.\d+ turns)"


def case_flood(desk, surface, receiver, level77, count=10_000):
    carried = carried_check(surface)
    good = [cc(5, 1 + k % 120) for k in range(count // 4 - 1)] + [cc(5, 77)]
    outside = cc(100, 10)
    sysex = bytes([0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7])
    # A status cut short by the next one.
    broken = bytes([CC])
    messages = [m for k in range(count // 4) for m in (outside, sysex, broken, good[k])]
    counts_before = set_aside(desk)
    xruns_before = surface.xrun_count()
    log_before = len(log_lines(desk))
    stderr_before = len(desk.stderr_text().splitlines())
    desk.do("lever 7 full")
    index = surface.sent_count()
    # Spread over the cycles of a second, as far as the port's buffer takes them.
    surface.per_cycle = -(-count // int(SAMPLE_RATE / surface.client.blocksize))
    surface.send(*messages)
    answers, lever_times = [], []
    while surface.sent_count() < index + count and len(answers) < 200:
        seen = receiver.count()
        sent = time.time()
        desk.do("lever 7 wheel 1")
        answers.append((time.time() - sent) * 1000)
        arrived = receiver.write_arrival(seen, 7, 2.0)
        if arrived is not None:
            lever_times.append((arrived - sent) * 1000)
        time.sleep(0.01)
    surface.wait_sent(index + count, 20)
    # What the server dropped in cycles it could not finish, at most a cycle's worth each.
    lost = (surface.xrun_count() - xruns_before) * surface.per_cycle
    surface.per_cycle = 1
    took = surface.sent_at(index + count - 1) - surface.sent_at(index)
    check("flood: the desk answered every lever move during it, and each reached the wire",
          answers and len(lever_times) == len(answers), f"{len(lever_times)} of {len(answers)}")
    levers = desk.wait_for_levers(lambda l: l[4] == level77)
    carried("flood: the last good value wins on the lever", levers[4] == level77, f"lever 5 at {levers[4]}")
    time.sleep(0.1)
    last = [d.data for d in receiver.since(0) if len(d.data) == 12 and d.data[9] == 5][-1:]
    # The sequence number aside.
    carried("flood: and on the wire", [d[4:] for d in last] == [lanbox_message(0, 5, level77)[4:]],
            f"{[d.hex(' ') for d in last]}")
    share = count // 4
    grown = tuple(after - before for after, before in zip(set_aside(desk), counts_before))
    if lost:
        # A cycle the server could not finish may lose or repeat what it carried.
        check("flood: the tool tip counts every message that arrived, played or set aside",
              all(abs(n - share) <= lost for n in grown[:4]) and grown[4] == 0,
              f"{grown} more than {counts_before}, with up to {lost} lost or repeated in the server's overruns")
    else:
        check("flood: the tool tip counts every message, played or set aside", grown == (share, share, share, share, 0),
              f"{grown} more than {counts_before}")
    # The log's last line is the empty one after the last line feed.
    added = [line for line in log_lines(desk)[log_before - 1:] if line]
    log_grown = len(added)
    stderr_grown = len(desk.stderr_text().splitlines()) - stderr_before
    # A lever set from outside is logged as a gesture is, when it ends in another tenth of the
    # travel: at most once for each batch the desk takes, and nothing for what is set aside.
    check("flood: the log does not grow with the messages, only with the levers' tenths",
          log_grown < share / 4 and all(re.fullmatch(LOGGED_IN_FLOOD, l) for l in added),
          f"{log_grown} lines: {[l for l in added if not re.fullmatch(LOGGED_IN_FLOOD, l)][:5]}")
    check("flood: nor the standard error", stderr_grown < 10, f"{stderr_grown} lines")
    print(f"flood: {count:,} messages (a quarter good, a quarter outside the profile, a quarter system exclusive, "
          f"a quarter broken) in {took:.2f} s; the log grew by {log_grown} lines")
    print(f"figure: during the flood, the desk's answer to a lever move, {len(answers)} moves: {figures(answers, 3)}")
    if lever_times:
        print(f"figure: during the flood, a lever moved on the desk to its LanBox datagram, {len(lever_times)} moves: "
              f"{figures(lever_times, 3)}")


def switches_by_thread(pid):
    """Each thread's name and context switches (each a wake-up or a preemption)."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as comm, open(f"/proc/{pid}/task/{task}/status") as status:
                name, text = comm.read().strip(), status.read()
        except FileNotFoundError:
            continue
        counts[task] = (name, sum(int(n) for n in re.findall(r"(?:non)?voluntary_ctxt_switches:\s+(\d+)", text)))
    return counts


class IdleProgram:
    """The program itself, started beside the scripted desk on the same surface, measured while
    nothing moves and then ended with SIGTERM, which takes its Quit path."""

    def __init__(self):
        self.config = tempfile.mkdtemp(prefix="quendal-midi-idle-")
        rig.write_preferences(self.config, {"midi.enabled": "1", "midi.api": "jack", "midi.input": SURFACE_OUT,
                                            "midi.output": SURFACE_IN, "midi.profile": "Generic"})
        env = rig.offscreen_environment(self.config, RESOURCES)
        env.update(XDG_STATE_HOME=self.config, QUENDAL_LAUNCH_TIME_NS=str(time.time_ns()))
        self.stderr = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen([QUENDAL], env=env, stdout=subprocess.DEVNULL, stderr=self.stderr)

    def shown_ms(self):
        """When the program says its window was shown, in ms after launch; None before."""
        self.stderr.flush()
        self.stderr.seek(0)
        shown = re.search(r"main window shown ([\d.]+) ms after launch", self.stderr.read())
        return float(shown.group(1)) if shown else None

    def measure(self, surface, seconds=2.0):
        """Wake-ups per thread with the surface connected and nothing arriving, printed."""
        shown = rig.wait_until(self.shown_ms, 20)
        require(shown is not None, "the program did not show its window")
        # Both desks on each of the surface's ports.
        both = lambda: all(len(surface.client.get_all_connections(p)) >= 2 for p in (surface.out, surface.input))
        require(rig.wait_until(both, 10), "the program did not connect to the surface")
        # The surface's first feedback and the first paints settle.
        time.sleep(0.3)
        heard = surface.heard_count()
        before = switches_by_thread(self.process.pid)
        time.sleep(seconds)
        after = switches_by_thread(self.process.pid)
        check("idle: the surface hears nothing while nothing moves", surface.heard_count() == heard)
        ui = after[str(self.process.pid)][1] - before[str(self.process.pid)][1]
        others = sorted((n - before.get(task, ("", 0))[1] for task, (_, n) in after.items()
                         if task != str(self.process.pid)), reverse=True)
        busy = [n for n in others if n]
        print(f"figure: idle with a surface connected and nothing moving, {seconds:.0f} s, quendal itself "
              f"(window shown {shown:.0f} ms after launch): UI thread {ui} wake-ups; "
              f"{len(busy)} of {len(others)} other threads woke, {', '.join(map(str, busy)) or 'none'} times "
              f"(JACK wakes a client's process thread every period, {SAMPLE_RATE / PLAYING_PERIOD_FRAMES:.0f} a "
              f"second at {PLAYING_PERIOD_FRAMES} frames)")

    def close(self):
        rig.end_process(self.process, 20)
        self.stderr.close()
        shutil.rmtree(self.config, ignore_errors=True)


def main():
    if shutil.which("jackd") is None:
        print("skipped: jackd (package jackd2) is not installed")
        return rig.SKIP
    started = time.monotonic()
    config = tempfile.mkdtemp(prefix="quendal-midi-")
    server = surface = receiver = desk = idle = None
    try:
        server = JackServer()
        surface = Surface(server)
        rig.write_preferences(config, {"midi.enabled": "1", "midi.api": "jack", "midi.input": SURFACE_OUT,
                                       "midi.output": SURFACE_IN, "midi.profile": "Generic", "desk.resume": "0"})
        receiver = LanBoxReceiver()
        desk = rig.Desk(PROGRAM, RESOURCES, config, "--artnet-broadcast", LANBOX_RECEIVER, "--lanbox-bind", "127.0.0.1")
        # Started once the desk is up, so that its start overlaps the desk's first commands.
        idle = IdleProgram()
        desk.do("tab Connect")
        desk.do(f"field port {receiver.port}")
        desk.do(f"field address {LANBOX_RECEIVER}")
        check("the LanBox output is live", desk.do("connect lanbox") == "Disconnect")
        check("the Log tab records", desk.do("tick CheckBoxLog on") == "on")
        require(rig.wait_until(surface.connected, 5), "the desk did not connect to the surface's ports")
        status = desk.do("shown LabelMidiRowStatus").split("\t")[0]
        check("the status line names the input", status == f"Playing from {SURFACE_OUT}", status)
        took = []

        def timed(name, case, *arguments):
            begun = time.monotonic()
            result = case(*arguments)
            took.append(f"{name} {time.monotonic() - begun:.1f} s")
            return result

        timed("idle", idle.measure, surface)
        idle.close()
        idle = None
        # Its ports gone from the graph before the surface plays.
        alone = lambda: all(len(surface.client.get_all_connections(p)) == 1 for p in (surface.out, surface.input))
        require(rig.wait_until(alone, 5), "the program's ports stayed connected after it quit")
        time.sleep(0.05)
        level77 = timed("level", case_level, desk, surface, receiver)
        timed("feedback", case_feedback, desk, surface)
        surface.client.blocksize = PERIOD_FRAMES
        timed("MIDI to wire", case_midi_to_wire, surface, receiver)
        timed("turn to feedback", case_turn_to_feedback, desk, surface)
        surface.client.blocksize = PLAYING_PERIOD_FRAMES
        surface = timed("unplug", case_unplug, server, surface, desk, level77)
        timed("flood", case_flood, desk, surface, receiver, level77)
        # The log was recorded: cleared, the desk quits without asking to save it.
        desk.do("tab Log")
        desk.do("click ClearButtonLog")
        timed("quit", desk.finish)
        desk = None
        print("took: " + ", ".join(took))
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as error:
        check("the run", False, f"{error}{server.tail() if server else ''}")
    finally:
        if idle is not None:
            idle.close()
        if desk is not None:
            desk.close(quit_first=True)
        if receiver is not None:
            receiver.close()
        if surface is not None:
            surface.close()
        if server is not None:
            server.close()
        shutil.rmtree(config, ignore_errors=True)
    return rig.outcome(started)


if __name__ == "__main__":
    sys.exit(main())
