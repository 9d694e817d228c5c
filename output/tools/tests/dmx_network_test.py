#!/usr/bin/python3
"""quendal-dmx on a lighting network other than 2.x.x.x, and Art-Net keep-alive on the wire.

Usage: dmx_network_test.py PATH/TO/quendal-dmx

The namespace pair of dmx_interop_test.py, with the veth on 10.77.0.0/16 instead: the
controller side is 10.77.0.1, olad's side 10.77.0.10, and neither namespace has a route to
2.x.x.x. With --interface naming its end of the veth, quendal-dmx must poll 10.77.255.255,
give 10.77.0.1 in its poll replies, discover olad and deliver levels. With --hold it must
keep the levels on the wire: a capture on olad's side counts the ArtDmx frames while
nothing changes, checks that they are the same frame with the next sequence number each
time about once a second, and prints the rate measured. Exits 77 (skipped) only when
namespaces cannot be created, for example without root.
"""

import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time

from dmx_interop_test import (ARTNET_PORT, DRIVEN_PORT, NODE_NET, NODE_SUBNET, PATCHES, run_on_rig,
                              Failure, Network, Rig, check, inside, ola_levels, start_patched_node,
                              test_artnet_send, test_discover, wait_for_levels)

TEN_NET = Network("10.77.0.1", "10.77.0.10", 16, "10.77.255.255")
HOLD_SECONDS = 4
HELD_LEVELS = {1: 255, 2: 128, 24: 64, 512: 1}
# Art-Net's keep-alive sends again once a second; a frame must never come sooner than that
# (bar the capture's own jitter), and a late one shows a resend that did not happen.
RESEND_GAP_S = (0.9, 1.5)
# Asks for the address a datagram was sent to; Linux's value, for Pythons that lack the name.
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)


def ipv4_bytes(dotted):
    return bytes(int(part) for part in dotted.split("."))


def test_primary_network_is_out_of_reach(rig, tool):
    """Without --interface the poll goes to 2.255.255.255, which this network cannot reach."""
    result = rig.quendal_dmx(tool, "artnet-discover", "--seconds", "1")
    check(result.returncode == 1 and "Runtime exception" in result.stderr,
          f"polling 2.255.255.255 without a route there should exit 1 with the socket's message, "
          f"got {result.returncode} {result.stderr!r}")


def test_unknown_interface(rig, tool):
    result = rig.quendal_dmx(tool, "artnet-discover", "--seconds", "1", "--interface", "eth9")
    usable = f"{rig.veth_controller} ({rig.network.controller}/{rig.network.prefix})"
    check(result.returncode == 1 and "no interface 'eth9'" in result.stderr and usable in result.stderr,
          f"an interface that is not there should exit 1 naming the usable one ({usable}), got "
          f"{result.returncode} {result.stderr!r}")


def receive_with_destination(sock, deadline):
    """The next datagram as (data, sender address, the address it was sent to)."""
    remaining = deadline - time.monotonic()
    check(remaining > 0 and select.select([sock], [], [], remaining)[0], "nothing arrived in time")
    data, ancillary, _, sender = sock.recvmsg(2048, socket.CMSG_SPACE(12))
    destination = None
    for level, kind, payload in ancillary:
        if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
            destination = socket.inet_ntoa(payload[8:12])  # in_pktinfo.ipi_addr
    return data, sender[0], destination


def test_polls_and_replies_on_the_chosen_network(rig, tool):
    """Before olad holds the port: the poll goes to the interface's directed broadcast, and
    the reply to another controller's poll gives the interface's address."""
    with inside(rig.node):
        listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    with listener:
        listener.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
        listener.bind(("0.0.0.0", ARTNET_PORT))
        with inside(rig.controller):
            discover = subprocess.Popen([tool, "artnet-discover", "--seconds", "2", "--interface",
                                         rig.veth_controller], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 5
            while True:
                data, sender, destination = receive_with_destination(listener, deadline)
                if data[:10] == b"Art-Net\x00\x00\x20":
                    break
            check((sender, destination) == (rig.network.controller, rig.network.broadcast),
                  f"ArtPoll from {sender} to {destination}, expected {rig.network.controller} to "
                  f"{rig.network.broadcast}")
            listener.sendto(b"Art-Net\x00" + b"\x00\x20" + b"\x00\x0e" + b"\x00\x10",  # ArtPoll
                            (rig.network.controller, ARTNET_PORT))
            while True:
                data, sender, destination = receive_with_destination(listener, deadline)
                if data[:10] == b"Art-Net\x00\x00\x21" and sender == rig.network.controller:
                    break
            check(destination == rig.network.broadcast,
                  f"ArtPollReply went to {destination}, expected {rig.network.broadcast}")
            check(data[10:14] == ipv4_bytes(rig.network.controller),
                  f"ArtPollReply gives {'.'.join(map(str, data[10:14]))}, expected {rig.network.controller}")
            out, err = discover.communicate(timeout=10)
        finally:
            if discover.poll() is None:
                discover.kill()
                discover.wait()
    check(discover.returncode == 0, f"artnet-discover exited {discover.returncode}: {err.strip()}")
    print(f"poll to {rig.network.broadcast}; our ArtPollReply gives {rig.network.controller}")


class Capture:
    """tcpdump on olad's end of the veth, writing Art-Net datagrams to a file."""

    def __init__(self, rig):
        self.path = os.path.join(rig.workdir, "artnet.pcap")
        # -Z root: the file is in a folder only root may write to. Immediate mode hands each
        # packet over as it arrives; otherwise those of the last second or so can still be in
        # the kernel's buffer when tcpdump is stopped, and are lost.
        self.process = subprocess.Popen(
            ["ip", "netns", "exec", rig.node, "tcpdump", "-i", rig.veth_node, "-n", "--immediate-mode", "-U",
             "-Z", "root", "-w", self.path, "udp", "port", str(ARTNET_PORT)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 10
        said = ""
        while "listening on" not in said:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.process.stderr], [], [], remaining)[0]:
                self.stop()
                raise Failure(f"tcpdump did not start listening: {said.strip()}")
            line = self.process.stderr.readline()
            if not line:
                self.stop()
                raise Failure(f"tcpdump ended: {said.strip()}")
            said += line

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def udp_datagrams(self):
        """(time in seconds, source, destination, payload) of each IPv4 UDP datagram."""
        with open(self.path, "rb") as f:
            content = f.read()
        check(len(content) >= 24, "the capture file has no header")
        magic = struct.unpack("<I", content[:4])[0]
        order = "<" if magic in (0xA1B2C3D4, 0xA1B23C4D) else ">"
        fraction = 1e-9 if magic in (0xA1B23C4D, 0x4D3CB2A1) else 1e-6
        link_type = struct.unpack(order + "I", content[20:24])[0]
        check(link_type == 1, f"expected an Ethernet capture, link type {link_type}")
        offset = 24
        while offset + 16 <= len(content):
            seconds, part, length, _ = struct.unpack(order + "IIII", content[offset:offset + 16])
            frame = content[offset + 16:offset + 16 + length]
            offset += 16 + length
            if len(frame) < 14 + 20 or frame[12:14] != b"\x08\x00":
                continue
            ip = frame[14:]
            header = (ip[0] & 0x0F) * 4
            if ip[9] != 17:
                continue
            yield (seconds + part * fraction, socket.inet_ntoa(ip[12:16]), socket.inet_ntoa(ip[16:20]),
                   ip[header + 8:])


def next_sequence(sequence):
    return 1 if sequence == 255 else sequence + 1


def test_hold_keeps_the_levels_alive(rig, tool):
    driven_universe = PATCHES[DRIVEN_PORT]
    wanted = [0] * 512
    for channel, level in HELD_LEVELS.items():
        wanted[channel - 1] = level
    capture = Capture(rig)
    try:
        result = rig.quendal_dmx(tool, "artnet-send", "--interface", rig.veth_controller, "--seconds", "5",
                                 "--hold", str(HOLD_SECONDS), "--net", str(NODE_NET), "--subnet",
                                 str(NODE_SUBNET), "--universe", str(driven_universe & 0x0F),
                                 *[f"{c}={v}" for c, v in HELD_LEVELS.items()], timeout=30)
    finally:
        capture.stop()
    check(result.returncode == 0, f"artnet-send --hold exited {result.returncode}: {result.stderr.strip()}")
    check(f"Held the levels for {HOLD_SECONDS} s" in result.stdout, f"no word of the hold in {result.stdout!r}")
    wait_for_levels(rig, driven_universe, wanted)

    frames = [(when, payload) for when, source, destination, payload in capture.udp_datagrams()
              if source == rig.network.controller and destination == rig.network.node
              and payload[:10] == b"Art-Net\x00\x00\x50"]
    # The first frame, then one a second until the hold ends; the last may race its end.
    check(HOLD_SECONDS <= len(frames) <= HOLD_SECONDS + 1,
          f"{len(frames)} ArtDmx frames reached olad's side in a {HOLD_SECONDS} s hold")
    first = frames[0][1]
    check(len(first) == 530 and list(first[18:]) == wanted, "the first frame does not carry the levels sent")
    for (earlier, before), (later, frame) in zip(frames, frames[1:]):
        check(frame[:12] == before[:12] and frame[13:] == before[13:],
              "a resent frame differs from the frame before it in more than its sequence number")
        check(frame[12] == next_sequence(before[12]),
              f"sequence {frame[12]} after {before[12]}: a resend takes the next number")
        gap = later - earlier
        check(RESEND_GAP_S[0] <= gap <= RESEND_GAP_S[1],
              f"{gap:.3f} s between frames while nothing changed, expected about 1 s")
    span = frames[-1][0] - frames[0][0]
    print(f"keep-alive: {len(frames)} ArtDmx frames on olad's side in {span:.3f} s with nothing changing, "
          f"{(len(frames) - 1) / span:.3f} frames/s")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(sys.argv[1])
    if shutil.which("tcpdump") is None:
        print("FAIL: tcpdump is not installed (tools/quendal-dev installs it)", file=sys.stderr)
        return 1

    def tests(rig):
        test_primary_network_is_out_of_reach(rig, tool)
        test_unknown_interface(rig, tool)
        # Before olad starts, so that nothing else in its namespace holds the Art-Net port.
        test_polls_and_replies_on_the_chosen_network(rig, tool)
        ports, announced = start_patched_node(rig)
        on_veth = ("--interface", rig.veth_controller)
        test_discover(rig, tool, ports, announced, *on_veth)
        test_artnet_send(rig, tool, *on_veth)
        test_hold_keeps_the_levels_alive(rig, tool)
        print("PASS")

    return run_on_rig(Rig(TEN_NET), tests)


if __name__ == "__main__":
    sys.exit(main())
