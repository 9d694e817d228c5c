#!/usr/bin/python3
"""quendal-dmx against an independent Art-Net node (OLA's olad) and a LanBox-style receiver.

Usage: dmx_interop_test.py PATH/TO/quendal-dmx

The rig (namespaces, veth, olad) and the helpers here are also used by
dmx_network_test.py, which puts the same pair on another network.

Two network namespaces joined by a veth pair stand in for the lighting network: the
controller side (2.0.0.1/8) runs quendal-dmx, the node side (2.0.0.10/8) runs olad with
only its Art-Net plugin. Neither namespace has a route anywhere else, so the Art-Net
broadcasts and the LanBox datagrams cannot leave them. Before olad starts, the node side
also stands in for a large rig whose 200 nodes answer one poll at once. Exits 77
(skipped) only when namespaces cannot be created, for example without root.
"""

import collections
import contextlib
import ctypes
import json
import os
import pwd
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77

CONTROLLER_ADDRESS = "2.0.0.1"
NODE_ADDRESS = "2.0.0.10"
BROADCAST_ADDRESS = "2.255.255.255"
ARTNET_PORT = 6454

# The addresses the veth's two ends get: the controller's, the node's, the prefix length
# and the broadcast address of their network.
Network = collections.namedtuple("Network", "controller node prefix broadcast")
ARTNET_PRIMARY = Network(CONTROLLER_ADDRESS, NODE_ADDRESS, 8, BROADCAST_ADDRESS)

# What the node announces: its Net and Sub-Net come from the plugin config, the Universe of
# each port from the low four bits of the OLA universe the port is patched to.
NODE_NET = 3
NODE_SUBNET = 5
NODE_LONG_NAME = "Quendal interop node"
NODE_SHORT_NAME = "qz-interop"
# OLA port -> OLA universe. Port 1 is a neighbour that must stay dark while port 0 is driven.
PATCHES = {0: 7, 1: 18}
DRIVEN_PORT = 0

OLA_HTTP_PORT = 9090
OLA_RPC_PORT = 9010
# Every plugin this olad might load besides Art-Net, each switched off by its own file so
# that nothing else probes devices or opens sockets.
OTHER_OLA_PLUGINS = (
    "dummy e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc "
    "pathport renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial").split()

LANBOX_PORT = 47770
# One poll of a large rig: this many nodes answer at once, from addresses 2.0.1.1 up.
BURST_NODES = 200
# Routed nowhere inside the namespaces, so a poll sent there cannot go out.
UNREACHABLE_BROADCAST = "10.255.255.255"
DISCOVER_HEADER = "IP Address\tName\tO/P\tNet\tSubnet\tUniverse"

CLONE_NEWNET = 0x40000000
_libc = ctypes.CDLL(None, use_errno=True)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, timeout=10, check_rc=True):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
    if check_rc and result.returncode != 0:
        raise Failure(f"{' '.join(command)} exited {result.returncode}: "
                      f"{result.stderr.strip() or result.stdout.strip()}")
    return result


def wait_for(what, attempt, deadline_s, interval_s=0.1):
    """Polls attempt() until it returns something other than None, for at most deadline_s."""
    deadline = time.monotonic() + deadline_s
    last_error = None
    while True:
        try:
            value = attempt()
            if value is not None:
                return value
        except (OSError, subprocess.SubprocessError, ValueError) as error:
            last_error = error
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {deadline_s} s waiting for {what}"
                          + (f" (last error: {last_error})" if last_error else ""))
        time.sleep(interval_s)


def _setns(fd):
    if _libc.setns(fd, CLONE_NEWNET) != 0:
        errno = ctypes.get_errno()
        raise OSError(errno, os.strerror(errno))


@contextlib.contextmanager
def inside(namespace):
    """Sockets created in this block belong to the namespace and keep to it afterwards."""
    home = os.open("/proc/thread-self/ns/net", os.O_RDONLY)
    target = None
    try:
        target = os.open(f"/run/netns/{namespace}", os.O_RDONLY)
        _setns(target)
        try:
            yield
        finally:
            _setns(home)
    finally:
        if target is not None:
            os.close(target)
        os.close(home)


class Rig:
    """The two namespaces, the veth between them and olad; torn down by close() in any case."""

    def __init__(self, network=ARTNET_PRIMARY):
        tag = os.getpid()
        self.network = network
        self.controller = f"qzdmx{tag}c"
        self.node = f"qzdmx{tag}n"
        # The veth's ends, as each namespace names them.
        self.veth_controller = f"qzc{tag}"
        self.veth_node = f"qzn{tag}"
        self.namespaces = []
        self.olad = None
        self.olad_log = None
        self.workdir = tempfile.mkdtemp(prefix="quendal-dmx-interop-")

    def create_namespaces(self):
        """Returns an explanation when namespaces are not available here, None when made."""
        for name in (self.controller, self.node):
            try:
                result = run(["ip", "netns", "add", name], check_rc=False)
            except FileNotFoundError as error:
                return str(error)
            if result.returncode != 0:
                return result.stderr.strip() or f"ip netns add exited {result.returncode}"
            self.namespaces.append(name)
        veth_c, veth_n = self.veth_controller, self.veth_node
        # Made inside the namespaces, so neither end ever exists on the host's network.
        run(["ip", "-n", self.controller, "link", "add", veth_c, "type", "veth", "peer", "name",
             veth_n, "netns", self.node])
        for namespace, device, address in ((self.controller, veth_c, self.network.controller),
                                           (self.node, veth_n, self.network.node)):
            run(["ip", "-n", namespace, "addr", "add", f"{address}/{self.network.prefix}", "broadcast",
                 self.network.broadcast, "dev", device])
            run(["ip", "-n", namespace, "link", "set", "lo", "up"])
            run(["ip", "-n", namespace, "link", "set", device, "up"])
        return None

    def start_olad(self, plugins=None):
        """plugins: {name: config text} of the plugins olad runs; Art-Net alone by default."""
        config = os.path.join(self.workdir, "ola")
        os.mkdir(config)
        for plugin in OTHER_OLA_PLUGINS + ["artnet"]:
            with open(os.path.join(config, f"ola-{plugin}.conf"), "w") as f:
                f.write("enabled = false\n")
        # OLA input ports take data from the network; they are what its ArtPollReply
        # announces as DMX outputs. No OLA output ports, so it never sends ArtDmx itself.
        artnet = (f"enabled = true\nip = {self.network.node}\nnet = {NODE_NET}\n"
                  f"subnet = {NODE_SUBNET}\nlong_name = {NODE_LONG_NAME}\n"
                  f"short_name = {NODE_SHORT_NAME}\noutput_ports = 0\n"
                  "always_broadcast = false\nuse_limited_broadcast = false\n"
                  "use_loopback = false\n")
        for plugin, text in (plugins or {"artnet": artnet}).items():
            with open(os.path.join(config, f"ola-{plugin}.conf"), "w") as f:
                f.write(text)
        try:
            account = pwd.getpwnam("olad")  # olad refuses to run as root
        except KeyError:
            raise Failure("no 'olad' user: Debian's ola package creates it") from None
        for path in (self.workdir, config, *[os.path.join(config, n) for n in os.listdir(config)]):
            os.chown(path, account.pw_uid, account.pw_gid)
        self.olad_log = open(os.path.join(self.workdir, "olad.log"), "w")
        self.olad = subprocess.Popen(
            ["ip", "netns", "exec", self.node, "setpriv", f"--reuid={account.pw_uid}",
             f"--regid={account.pw_gid}", "--clear-groups", "olad", "--config-dir", config,
             "--http-port", str(OLA_HTTP_PORT), "--rpc-port", str(OLA_RPC_PORT),
             "--no-register-with-dns-sd", "--log-level", "3"],
            stdout=self.olad_log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def olad_log_tail(self):
        try:
            with open(os.path.join(self.workdir, "olad.log")) as f:
                return "".join(f.readlines()[-15:])
        except OSError:
            return ""

    def in_node(self, *command, timeout=10):
        return run(["ip", "netns", "exec", self.node, *command], timeout=timeout)

    def quendal_dmx(self, tool, *args, timeout=20):
        return run(["ip", "netns", "exec", self.controller, tool, *args], timeout=timeout,
                   check_rc=False)

    def close(self):
        if self.olad is not None:
            self.olad.terminate()
            try:
                self.olad.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.olad.kill()
                self.olad.wait(timeout=5)
        if self.olad_log is not None:
            self.olad_log.close()
        # Deleting a namespace takes its end of the veth, and so the whole pair, with it.
        for name in reversed(self.namespaces):
            subprocess.run(["ip", "netns", "del", name], capture_output=True, timeout=10)
        shutil.rmtree(self.workdir, ignore_errors=True)


def ola_ports(rig):
    """OLA's own account of its Art-Net device, or None before the device exists:
    (device id, its input port numbers, {patched port: (net, subnet, universe)})."""
    text = rig.in_node("ola_dev_info").stdout
    device = re.search(r"^Device (\d+): ArtNet \[" + re.escape(rig.network.node) + r"\]", text, re.M)
    if not device:
        return None
    ports = [int(p) for p in re.findall(r"port (\d+), IN\b", text)]
    patched = {}
    for port, net, subnet, sub_uni in re.findall(
            r"port (\d+), IN ArtNet Universe (\d+):(\d+):(\d+)", text):
        patched[int(port)] = (int(net), int(subnet), int(sub_uni) & 0x0F)
    return int(device.group(1)), ports, patched


def ola_levels(rig, universe):
    # No proxy: a proxy from the environment would try to leave the namespace.
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with inside(rig.node):
        with opener.open(f"http://127.0.0.1:{OLA_HTTP_PORT}/get_dmx?u={universe}",
                         timeout=2) as response:
            return json.loads(response.read().decode())["dmx"]


def wait_for_levels(rig, universe, wanted, deadline_s=5):
    seen = []

    def arrived():
        seen[:] = ola_levels(rig, universe)
        return True if seen == wanted else None

    try:
        wait_for(f"OLA universe {universe} to hold the levels sent", arrived, deadline_s)
    except Failure as error:
        differences = [f"ch {c + 1}: {seen[c] if c < len(seen) else 'missing'} not {wanted[c]}"
                       for c in range(len(wanted)) if c >= len(seen) or seen[c] != wanted[c]]
        raise Failure(f"{error}; {len(seen)} channels, "
                      + ", ".join(differences[:8])) from None


def start_patched_node(rig):
    """Starts olad and patches its ports; answers its input ports and what it announces."""
    rig.start_olad()
    device = wait_for("olad's Art-Net device", lambda: ola_ports(rig), 10, 0.2)[0]
    for port, universe in PATCHES.items():
        rig.in_node("ola_patch", "--device", str(device), "--port", str(port), "--input",
                    "--universe", str(universe))
    _, ports, announced = ola_ports(rig)
    return ports, announced


def parse_discover_lines(stdout):
    lines = stdout.splitlines()
    check(lines and lines[0] == DISCOVER_HEADER, f"header line missing in:\n{stdout}")
    rows = []
    for line in lines[1:]:
        fields = line.split("\t")
        check(len(fields) == 6, f"expected six tab-separated fields in {line!r}")
        ip, name, output, net, subnet, universe = fields
        rows.append((ip, name, int(output), int(net), int(subnet), int(universe)))
    return rows


def test_discover(rig, tool, ports, announced, *options):
    result = rig.quendal_dmx(tool, "artnet-discover", "--seconds", "2", *options)
    check(result.returncode == 0,
          f"artnet-discover exited {result.returncode}: {result.stderr.strip()}")
    print("artnet-discover printed:\n" + result.stdout, end="")
    rows = [row for row in parse_discover_lines(result.stdout) if row[0] == rig.network.node]
    outputs = [row[2] for row in rows]
    check(outputs == ports, f"expected OLA's ports {ports} in port order, got {outputs}")
    for ip, name, output, net, subnet, universe in rows:
        check(name == NODE_LONG_NAME, f"port {output}: name {name!r}, configured {NODE_LONG_NAME!r}")
        check((net, subnet) == (NODE_NET, NODE_SUBNET),
              f"port {output}: Net {net} Sub-Net {subnet}, configured {NODE_NET} {NODE_SUBNET}")
        if output in PATCHES:
            configured = (NODE_NET, NODE_SUBNET, PATCHES[output] & 0x0F)
            check(announced.get(output) == configured,
                  f"OLA reports port {output} as {announced.get(output)}, configured {configured}")
            check((net, subnet, universe) == configured,
                  f"port {output}: listed {net}:{subnet}:{universe}, OLA announces {configured}")


def burst_reply(index):
    """A standard 239-byte ArtPollReply of node 2.0.1.<index + 1> with one DMX output."""
    packet = bytearray(239)
    packet[0:8] = b"Art-Net\x00"
    packet[8:10] = b"\x00\x21"                          # OpPollReply
    packet[10:14] = bytes([2, 0, 1, index + 1])          # the node's IP address
    packet[14:16] = ARTNET_PORT.to_bytes(2, "little")
    name = f"Burst node {index + 1}".encode()
    packet[44:44 + len(name)] = name                     # LongName
    packet[174] = 0x80                                   # port 0 outputs DMX
    packet[190] = index % 16                             # its Universe
    return bytes(packet)


def controller_socket_memory(rig):
    """The receive buffer (rb) and drop count (d) of the controller's Art-Net socket, as ss
    reports them; {} when ss shows nothing."""
    text = run(["ip", "netns", "exec", rig.controller, "ss", "-uamn", f"sport = :{ARTNET_PORT}"]).stdout
    found = re.search(r"skmem:\(([^)]*)\)", text)
    if not found:
        return {}
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"([a-z]+)(\d+)", found.group(1))}


def test_reply_burst(rig, tool):
    """Every node of a large rig answers one poll at once. quendal-dmx is stopped while the
    replies arrive, as the desk's UI thread may be busy painting: its receive buffer alone
    must hold the whole burst, and every node must then be listed."""
    with inside(rig.node):
        responder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    with responder:
        responder.bind(("0.0.0.0", ARTNET_PORT))
        with inside(rig.controller):
            discover = subprocess.Popen([tool, "artnet-discover", "--seconds", "2"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        try:
            poller = None
            deadline = time.monotonic() + 5
            while poller is None:
                remaining = deadline - time.monotonic()
                check(remaining > 0 and select.select([responder], [], [], remaining)[0],
                      "no ArtPoll from artnet-discover within 5 s")
                data, sender = responder.recvfrom(2048)
                if data[:10] == b"Art-Net\x00\x00\x20":
                    poller = sender[0]
            os.kill(discover.pid, signal.SIGSTOP)
            try:
                for index in range(BURST_NODES):
                    responder.sendto(burst_reply(index), (poller, ARTNET_PORT))
                memory = controller_socket_memory(rig)
            finally:
                os.kill(discover.pid, signal.SIGCONT)
            out, err = discover.communicate(timeout=20)
        finally:
            if discover.poll() is None:
                discover.kill()
                discover.wait()
    check(discover.returncode == 0, f"artnet-discover exited {discover.returncode}: {err.strip()}")
    listed = {row[0] for row in parse_discover_lines(out)}
    missing = [f"2.0.1.{i + 1}" for i in range(BURST_NODES) if f"2.0.1.{i + 1}" not in listed]
    check(not missing, f"{len(missing)} of {BURST_NODES} nodes missing from the list (receive buffer "
          f"{memory.get('rb')} bytes, {memory.get('d')} datagrams dropped), first {missing[:5]}")
    print(f"reply burst: all {BURST_NODES} nodes listed; receive buffer granted "
          f"{memory.get('rb')} bytes, {memory.get('d')} dropped")


def test_discover_network_failure(rig, tool):
    result = rig.quendal_dmx(tool, "artnet-discover", "--seconds", "1", "--broadcast", UNREACHABLE_BROADCAST)
    check(result.returncode == 1 and "Runtime exception" in result.stderr,
          f"a poll that cannot be sent should exit 1 with the socket's message, got "
          f"{result.returncode} {result.stderr!r}")


def test_artnet_send(rig, tool, *options):
    driven_universe = PATCHES[DRIVEN_PORT]
    dark_universe = next(u for p, u in PATCHES.items() if p != DRIVEN_PORT)

    # A first frame lights every channel, so the second one shows that the tool sends
    # the whole universe with zeros, not just the channels it was given.
    every_channel = [f"{c}=200" for c in range(1, 513)]
    pairs = ["1=255", "24=128", "100=17", "256=1", "512=42"]
    expected = [0] * 512
    for pair in pairs:
        channel, level = map(int, pair.split("="))
        expected[channel - 1] = level

    for levels, wanted in ((every_channel, [200] * 512), (pairs, expected)):
        result = rig.quendal_dmx(tool, "artnet-send", "--seconds", "5", *options, "--net", str(NODE_NET),
                                 "--subnet", str(NODE_SUBNET), "--universe",
                                 str(driven_universe & 0x0F), *levels)
        check(result.returncode == 0,
              f"artnet-send exited {result.returncode}: {result.stderr.strip()}")
        check(f'{rig.network.node} "{NODE_LONG_NAME}" output {DRIVEN_PORT}' in result.stdout,
              f"artnet-send did not name the port it sent to: {result.stdout!r}")
        wait_for_levels(rig, driven_universe, wanted)
    print("artnet-send printed: " + result.stdout.strip())

    dark = ola_levels(rig, dark_universe)
    check(not any(dark), f"universe {dark_universe} on the neighbouring port got levels: {dark}")

    absent = rig.quendal_dmx(tool, "artnet-send", "--seconds", "1", *options, "--net", str(NODE_NET),
                             "--subnet", str(NODE_SUBNET), "--universe", "15", "1=1")
    check(absent.returncode == 1 and absent.stderr.strip(),
          f"a port address nobody announces should exit 1 with a message, got "
          f"{absent.returncode} {absent.stderr!r}")


def test_port_in_use(rig, tool):
    # Without SO_REUSEADDR on this socket no other socket can share the port.
    for port, command in ((ARTNET_PORT, ["artnet-discover", "--seconds", "1"]),
                          (LANBOX_PORT, ["lanbox-send", "--address", NODE_ADDRESS, "--port",
                                         str(LANBOX_PORT), "1=1"])):
        with inside(rig.controller):
            blocker = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        with blocker:
            blocker.bind(("0.0.0.0", port))
            result = rig.quendal_dmx(tool, *command)
        check(result.returncode == 1 and result.stderr.strip(),
              f"{command[0]} on a taken port should exit 1 with the socket's message, got "
              f"{result.returncode} {result.stderr!r}")


def lanbox_message(sequence, channel, level):
    return bytes([
        0xC0, 0xB7,                      # packet header
        sequence >> 8, sequence & 0xFF,  # sequence number, big-endian
        0xCA, 0xFE,                      # channel-write message code
        0x00, 0x07,                      # length from the code to the level byte
        channel >> 8, channel & 0xFF,    # channel, big-endian
        level,                           # level
        0x00,                            # padding
    ])


def test_lanbox_send(rig, tool):
    with inside(rig.node):
        receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    with receiver:
        receiver.bind((NODE_ADDRESS, LANBOX_PORT))
        result = rig.quendal_dmx(tool, "lanbox-send", "--address", NODE_ADDRESS, "--port",
                                 str(LANBOX_PORT), "5=200", "1=0", "512=255")
        check(result.returncode == 0,
              f"lanbox-send exited {result.returncode}: {result.stderr.strip()}")
        expected = [lanbox_message(1, 5, 200), lanbox_message(2, 1, 0),
                    lanbox_message(3, 512, 255)]
        received = []
        deadline = time.monotonic() + 3
        # Read on briefly after the last expected message so that an extra one shows up.
        while len(received) <= len(expected):
            remaining = deadline - time.monotonic()
            if len(received) == len(expected):
                remaining = min(remaining, 0.3)
            if remaining <= 0 or not select.select([receiver], [], [], remaining)[0]:
                break
            data, sender = receiver.recvfrom(2048)
            received.append(data)
            check(sender == (CONTROLLER_ADDRESS, LANBOX_PORT),
                  f"LanBox message came from {sender}, expected the bound port {LANBOX_PORT}")
        check(received == expected, "LanBox messages differ:\n  got      "
              + " | ".join(d.hex(" ") for d in received) + "\n  expected "
              + " | ".join(d.hex(" ") for d in expected))


def run_on_rig(rig, tests):
    """Runs tests(rig) in the rig's namespaces, which are removed afterwards whatever happens.
    Returns the exit status: 0, SKIP where namespaces cannot be made here, or 1 after printing
    the failure with the end of olad's log."""
    try:
        unavailable = rig.create_namespaces()
        if unavailable:
            print(f"SKIP: cannot create network namespaces: {unavailable}")
            return SKIP
        tests(rig)
        return 0
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        tail = rig.olad_log_tail()
        if tail:
            print("olad log (last lines):\n" + tail, file=sys.stderr)
        return 1
    finally:
        rig.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(sys.argv[1])

    def tests(rig):
        # Before olad starts, so that nothing else in the node namespace holds the Art-Net port.
        test_reply_burst(rig, tool)
        test_discover_network_failure(rig, tool)
        ports, announced = start_patched_node(rig)
        test_discover(rig, tool, ports, announced)
        test_artnet_send(rig, tool)
        test_lanbox_send(rig, tool)
        test_port_in_use(rig, tool)
        print("PASS")

    return run_on_rig(Rig(), tests)


if __name__ == "__main__":
    sys.exit(main())
