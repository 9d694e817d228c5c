#!/usr/bin/python3
"""The desk itself against OLA's Art-Net node and a LanBox receiver, worked through its widgets.

Usage: desk_rig_test.py PATH/TO/quendal_scripted_desk RESOURCE_FOLDER

quendal_scripted_desk is the whole application (the real sockets, the Connect tab, the desk's
levers and switches) on Qt's offscreen platform, taking one command per line and answering
each (see scripted/DeskScript.h). It runs in the controller's namespace of the rig that
dmx_interop_test.py builds, with olad in the node's namespace:

  Art-Net: choose start address 100, connect, confirm the warning, pick OLA's port 0 in the
      list, move levers and switches; olad must hold each level on its channel while the
      neighbouring port's universe stays dark; moving the start address moves the levels;
      quitting leaves all 512 channels at 0, and the settings name OLA's port.
  LanBox: type the port and address into the fields, connect, move a lever and switches; a
      receiver on the namespace's loopback must get the exact 12-byte messages, and the 512
      zeroing messages when the desk quits.
  Network: on the 10.x rig of dmx_network_test.py, choose the veth's interface in the
      Network pop-up, connect and pick OLA's port; the levels must arrive.

Nothing leaves the namespaces. Exits 77 (skipped) only when namespaces cannot be created.
"""

import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from dmx_interop_test import (DRIVEN_PORT, NODE_LONG_NAME, NODE_NET, NODE_SUBNET, PATCHES, UNREACHABLE_BROADCAST,
                              Failure, Rig, lanbox_message, run_on_rig,
                              check, inside, ola_levels, start_patched_node, wait_for_levels)
from dmx_network_test import TEN_NET

LANBOX_PORT = 47770
LANBOX_RECEIVER = "127.0.0.2"
LANBOX_BIND = "127.0.0.1"
# Answers come within a second or two; waiting for a destination takes up to 10 s.
ANSWER_DEADLINE_S = 20
# The desk sends 512 zeroing messages in one go at quit.
RECEIVE_BUFFER_BYTES = 4 << 20
SO_RCVBUFFORCE = getattr(socket, "SO_RCVBUFFORCE", 33)


class Desk:
    """quendal_scripted_desk in the controller's namespace, with a fresh configuration."""

    def __init__(self, rig, program, resources, *options):
        self.config = tempfile.mkdtemp(prefix="quendal-desk-rig-", dir=rig.workdir)
        os.chmod(self.config, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QUENDAL_RESOURCE_DIR=resources,
                   XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.config)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.stderr = open(os.path.join(self.config, "stderr.txt"), "w+")
        self.process = subprocess.Popen(
            ["ip", "netns", "exec", rig.controller, program, "--config", self.config, *options],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, text=True, env=env)
        check(self.read_line() == "ready", "the desk did not start")

    def read_line(self):
        ready = select.select([self.process.stdout], [], [], ANSWER_DEADLINE_S)[0]
        if not ready:
            raise Failure(f"the desk did not answer within {ANSWER_DEADLINE_S} s{self.stderr_tail()}")
        line = self.process.stdout.readline()
        if not line:
            raise Failure(f"the desk ended (status {self.process.wait()}){self.stderr_tail()}")
        return line.rstrip("\n")

    def do(self, command):
        """Sends one command; answers what follows "ok"."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.read_line()
        print(f"  {command} -> {answer}")
        check(answer == "ok" or answer.startswith("ok "), f"'{command}' answered {answer!r}{self.stderr_tail()}")
        return answer[3:]

    def quit(self):
        check(self.do("quit") == "closed", "the window did not close")
        status = self.process.wait(timeout=20)
        check(status == 0, f"the desk ended with status {status}{self.stderr_tail()}")
        unexpected = [line for line in self.stderr_text().splitlines() if line.startswith("unexpected dialog")]
        check(not unexpected, f"dialogs nobody expected: {unexpected}")

    def preference(self, key):
        with open(os.path.join(self.config, "org.quendal.Quendal.xml")) as f:
            found = re.search(r'key="' + re.escape(key) + r'"[^>]*>([^<]*)<', f.read())
        return found.group(1) if found else None

    def stderr_text(self):
        self.stderr.flush()
        self.stderr.seek(0)
        return self.stderr.read()

    def stderr_tail(self):
        lines = [line for line in self.stderr_text().splitlines() if "propagateSizeHints" not in line]
        return ("\ndesk's stderr:\n" + "\n".join(lines[-10:])) if lines else ""

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def driven_levels(levels):
    """The 512 levels of a universe in which only the channels given are lit."""
    wanted = [0] * 512
    for channel, level in levels.items():
        wanted[channel - 1] = level
    return wanted


def test_artnet(rig, program, resources):
    driven_universe = PATCHES[DRIVEN_PORT]
    dark_universe = next(u for p, u in PATCHES.items() if p != DRIVEN_PORT)
    desk = Desk(rig, program, resources, "--artnet-broadcast", rig.network.broadcast)
    try:
        desk.do("tab Connect")
        check(desk.do("start-address 100") == "100", "start address 100 not chosen")
        check(desk.do("connect artnet") == "Disconnect", "Art-Net is not shown live")
        row = desk.do(f"wait-row {rig.network.node} {DRIVEN_PORT}").split("\t")
        check(row[1] == NODE_LONG_NAME, f"the row names the node {row[1]!r}")

        full = int(desk.do("lever 1 full"))
        wheeled = int(desk.do("lever 2 wheel 10"))
        check(full == 255 and 0 < wheeled < 255, f"levers read {full} and {wheeled}")
        desk.do("switch on 24")
        # Dimmer d on channel d + 99.
        wait_for_levels(rig, driven_universe, driven_levels({100: 255, 101: wheeled, 123: 255}))
        dark = ola_levels(rig, dark_universe)
        check(not any(dark), f"the neighbouring universe {dark_universe} got levels: {dark[:30]}")

        desk.do("switch off 25")  # the Red shaft off: dimmers 1 to 4 dark
        wait_for_levels(rig, driven_universe, driven_levels({123: 255}))
        desk.do("switch on 25")
        desk.do("switch off 24")
        check(desk.do("start-address 1") == "1", "start address 1 not chosen")
        wait_for_levels(rig, driven_universe, driven_levels({1: 255, 2: wheeled}))
        print(f"art-net: levels on channels 100, 101, 123 and then 1, 2 of OLA universe {driven_universe}; "
              f"universe {dark_universe} dark")

        desk.quit()
        wait_for_levels(rig, driven_universe, [0] * 512)
        stored = [desk.preference(k) for k in ("artnet.net", "artnet.subnet", "artnet.universe")]
        announced = [str(NODE_NET), str(NODE_SUBNET), str(driven_universe & 0x0F)]
        check(stored == announced, f"stored port address {stored}, OLA's port is {announced}")
        print("art-net: quitting left all 512 channels at 0; the port address is stored")
    finally:
        desk.close()


class Receiver:
    """A UDP socket on the controller namespace's loopback, read by a thread of its own so
    that a burst cannot overflow it."""

    def __init__(self, rig):
        with inside(rig.controller):
            self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            self.socket.setsockopt(socket.SOL_SOCKET, SO_RCVBUFFORCE, RECEIVE_BUFFER_BYTES)
        except OSError:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, RECEIVE_BUFFER_BYTES)
        self.socket.bind((LANBOX_RECEIVER, LANBOX_PORT))
        self.received = []
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while not self.stopping:
            if select.select([self.socket], [], [], 0.1)[0]:
                data, sender = self.socket.recvfrom(2048)
                with self.lock:
                    self.received.append((data, sender))

    def wait_for(self, count, deadline_s=5):
        deadline = time.monotonic() + deadline_s
        while time.monotonic() < deadline:
            with self.lock:
                if len(self.received) >= count:
                    break
            time.sleep(0.02)
        # Read on briefly, so that an extra message shows.
        time.sleep(0.3)
        with self.lock:
            return list(self.received)

    def close(self):
        self.stopping = True
        self.thread.join(timeout=2)
        self.socket.close()


def test_lanbox(rig, program, resources):
    receiver = Receiver(rig)
    desk = None
    try:
        desk = Desk(rig, program, resources, "--artnet-broadcast", rig.network.broadcast,
                    "--lanbox-bind", LANBOX_BIND)
        desk.do("tab Connect")
        check(desk.do(f"field port {LANBOX_PORT}") == str(LANBOX_PORT), "port not typed")
        check(desk.do(f"field address {LANBOX_RECEIVER}") == LANBOX_RECEIVER, "address not typed")
        check(desk.do("connect lanbox") == "Disconnect", "the LanBox is not shown live")
        check(desk.do("lever 3 full") == "255", "lever 3 not at full")
        desk.do("switch off 3")
        desk.do("switch dim 3")
        expected = [lanbox_message(1, 3, 255), lanbox_message(2, 3, 0), lanbox_message(3, 3, 255)]
        got = receiver.wait_for(len(expected))
        check([d for d, _ in got] == expected, "LanBox messages differ:\n  got      "
              + " | ".join(d.hex(" ") for d, _ in got) + "\n  expected "
              + " | ".join(d.hex(" ") for d in expected))
        check(all(sender == (LANBOX_BIND, LANBOX_PORT) for _, sender in got),
              f"messages came from {set(s for _, s in got)}, expected the bound port")

        desk.quit()
        expected += [lanbox_message(4 + c - 1, c, 0) for c in range(1, 513)]
        got = receiver.wait_for(len(expected))
        wrong = [i for i, (d, _) in enumerate(got[:len(expected)]) if d != expected[i]]
        check(len(got) == len(expected) and not wrong,
              f"{len(got)} messages, {len(expected)} expected; first wrong "
              + (f"#{wrong[0]}: {got[wrong[0]][0].hex(' ')} not {expected[wrong[0]].hex(' ')}" if wrong else "none"))
        print(f"lanbox: {len(got)} exact 12-byte messages, the last 512 zeroing channels 1 to 512")
    finally:
        if desk is not None:
            desk.close()
        receiver.close()


def test_network_choice(program, resources):
    rig = Rig(TEN_NET)
    desk = None
    try:
        unavailable = rig.create_namespaces()
        check(unavailable is None, f"the 10.x namespaces could not be made: {unavailable}")
        start_patched_node(rig)
        # The primary row points where this rig has no route, so only the interface chosen in
        # the pop-up can find the node.
        desk = Desk(rig, program, resources, "--artnet-broadcast", UNREACHABLE_BROADCAST)
        desk.do("tab Connect")
        chosen = desk.do(f"network {rig.veth_controller}")
        check(chosen == f"{rig.veth_controller} ({rig.network.controller}/{rig.network.prefix})",
              f"the pop-up's row reads {chosen!r}")
        desk.do("connect artnet")
        desk.do(f"wait-row {rig.network.node} {DRIVEN_PORT}")
        desk.do("lever 1 full")
        wait_for_levels(rig, PATCHES[DRIVEN_PORT], driven_levels({1: 255}))
        desk.quit()
        wait_for_levels(rig, PATCHES[DRIVEN_PORT], [0] * 512)
        check(desk.preference("artnet.network") == rig.veth_controller, "the network chosen was not stored")
        print(f"network: {chosen} chosen in the pop-up; OLA on {rig.network.node} found and driven")
    finally:
        if desk is not None:
            desk.close()
        rig.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, resources = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    started = time.monotonic()

    def tests(rig):
        start_patched_node(rig)
        test_artnet(rig, program, resources)
        test_lanbox(rig, program, resources)
        rig.close()
        test_network_choice(program, resources)
        print(f"PASS in {time.monotonic() - started:.1f} s")

    return run_on_rig(Rig(), tests)


if __name__ == "__main__":
    sys.exit(main())
