#!/usr/bin/python3
"""quendal-dmx sacn-send against an independent sACN receiver (OLA's E1.31 plugin).

Usage: sacn_interop_test.py PATH/TO/quendal-dmx

The namespace pair of dmx_interop_test.py, with olad running only its E1.31 plugin on the
node side and an input port patched to the universe driven. The levels go out as multicast
from the controller's veth, named with --interface, and then to olad's address by unicast;
olad must hold them exactly. A capture on olad's side is read by tshark's E1.31 dissector,
which must find no malformed packet. Exits 77 (skipped) only when namespaces cannot be
created, for example without root.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from dmx_interop_test import (Failure, Rig, check, run_on_rig, wait_for, wait_for_levels)

SACN_PORT = 5568
UNIVERSE = 7
# The E1.31 plugin takes multicast on the address it is given and joins each patched
# universe's group there.
E131_CONFIG = "enabled = true\nip = {ip}\ninput_ports = 1\noutput_ports = 0\nrevision = 0.46\n"


def e131_device(rig):
    text = rig.in_node("ola_dev_info").stdout
    found = re.search(r"^Device (\d+): E1\.31", text, re.M)
    return int(found.group(1)) if found else None


def start_capture(rig, folder):
    if shutil.which("tshark") is None:
        raise Failure("tshark is not installed (Debian package tshark)")
    # Not in the rig's folder: that one is handed to olad's user, and dumpcap, which drops
    # root's privileges, could no longer write there.
    path = os.path.join(folder, "sacn.pcapng")
    capture = subprocess.Popen(
        ["ip", "netns", "exec", rig.node, "tshark", "-i", rig.veth_node, "-f", f"udp port {SACN_PORT}",
         "-w", path, "-q"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # tshark says "Capturing on ..." once it listens.
    deadline = time.monotonic() + 10
    line = b""
    while time.monotonic() < deadline and b"Capturing on" not in line:
        line = capture.stderr.readline()
        if not line and capture.poll() is not None:
            raise Failure("tshark ended before capturing")
    return capture, path


def dissect(path, *options):
    return subprocess.run(["tshark", "-r", path, "--enable-heuristic", "acn", "-o", "acn.dmx_enable:TRUE",
                           *options], capture_output=True, text=True, timeout=30)


def test_sacn_send(rig, tool, folder):
    capture, path = start_capture(rig, folder)
    rig.start_olad({"e131": E131_CONFIG.format(ip=rig.network.node)})
    device = wait_for("olad's E1.31 device", lambda: e131_device(rig), 10, 0.2)
    rig.in_node("ola_patch", "--device", str(device), "--port", "0", "--input", "--universe", str(UNIVERSE))

    wanted = [0] * 512
    wanted[0], wanted[1], wanted[511] = 255, 128, 9
    result = rig.quendal_dmx(tool, "sacn-send", "--interface", rig.veth_controller, "--universe", str(UNIVERSE),
                             "1=255", "2=128", "512=9")
    check(result.returncode == 0, f"sacn-send by multicast exited {result.returncode}: {result.stderr.strip()}")
    print(result.stdout, end="")
    check(f"239.255.0.{UNIVERSE}" in result.stdout, f"multicast group not named in {result.stdout!r}")
    wait_for_levels(rig, UNIVERSE, wanted)

    # A second source while the first is still live: the receiver follows the higher
    # priority alone, where equal priorities would be merged highest-takes-precedence.
    wanted[0], wanted[1] = 10, 0
    result = rig.quendal_dmx(tool, "sacn-send", "--unicast", rig.network.node, "--universe", str(UNIVERSE),
                             "--priority", "150", "1=10", "512=9")
    check(result.returncode == 0, f"sacn-send by unicast exited {result.returncode}: {result.stderr.strip()}")
    wait_for_levels(rig, UNIVERSE, wanted)

    time.sleep(0.5)  # the capture's last packets reach its file
    capture.send_signal(signal.SIGINT)
    capture.wait(timeout=10)
    check(os.path.exists(path), "tshark wrote no capture: " + capture.stderr.read().decode(errors="replace")[-300:])
    fields = dissect(path, "-Y", "acn", "-T", "fields", "-e", "acn.dmx.universe", "-e", "acn.dmx.priority")
    data = [tuple(int(v) for v in line.split()) for line in fields.stdout.splitlines() if line.strip()]
    check(data == [(UNIVERSE, 100), (UNIVERSE, 150)],
          f"tshark's E1.31 dissector read {data} as (universe, priority), expected one frame of each run")
    malformed = dissect(path, "-Y", "_ws.malformed || _ws.expert.severity >= warning")
    check(malformed.stdout.strip() == "", f"tshark flags packets as malformed:\n{malformed.stdout}")
    # This tshark does not dissect universe discovery; each run sent one, 120 + 2 bytes.
    lengths = dissect(path, "-Y", "udp.port == 5568 && !acn", "-T", "fields", "-e", "udp.length").stdout.split()
    check(lengths == ["130", "130"], f"expected two discovery packets of 122 bytes, UDP lengths {lengths}")
    count = len(data) + len(lengths)
    print(f"tshark read {count} sACN packets, none malformed")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(sys.argv[1])

    folder = tempfile.mkdtemp(prefix="quendal-sacn-capture-")

    def tests(rig):
        test_sacn_send(rig, tool, folder)
        print("PASS")

    try:
        return run_on_rig(Rig(), tests)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
