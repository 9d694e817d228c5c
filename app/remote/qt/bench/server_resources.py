#!/usr/bin/python3
"""The remote page's server under a hostile client, measured from outside over loopback.

Usage: server_resources.py PATH/TO/remote_server_host [CASE ...]

Starts a fresh remote_server_host for each case (the server alone, see RemoteServerHost.cpp),
some under `prlimit --nofile`, and prints figures; it checks nothing. The cases:

  descriptors      1,100 idle connections, the server limited to 1,024 descriptors (the usual
                   desktop limit): its descriptors and a sign-in 1 s after they connect, then,
                   once its count of descriptors has settled, its processor time over 2 s while
                   they are held, whether a sign-in is answered meanwhile and 11.5 s later,
                   and how long after they are let go one is.
  descriptors-low  the same with 40 descriptors, so they run out before the server's own limits.
  descriptors-many 1,500 idle connections and 1,024 descriptors.
  body-length      a 100 MB body with Content-Length, to /session;
  body-chunked     the same, chunked;
  header-line      a 100 MB header line;
  headers          a million headers (8 MB): for each, the server's answer, how much it took
                   before it closed the connection, and its peak resident size over its start.
  flood            one page floods lever commands and never reads; another page moves a lever
                   every 50 ms: how long each takes to come back to it as a change (the desk
                   spaces its messages 25 ms apart), first without the flood, then with it.

Every connection goes to 127.0.0.1 (from 127.0.0.x); each case is bounded in bytes and time.
"""

import json
import os
import resource
import select
import socket
import statistics
import subprocess
import sys
import threading
import time

HOST = "127.0.0.1"
CODE = "482915"
TICK = os.sysconf("SC_CLK_TCK")


class Server:
    def __init__(self, program, descriptors=None):
        command = [program, CODE]
        if descriptors:
            command = ["prlimit", f"--nofile={descriptors}:{descriptors}", "--"] + command
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())
        self.pid = self.process.pid

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK

    def status_kib(self, key):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        return 0

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.pid}/fd"))

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()


def sign_in(port, timeout):
    """The sign-in's status and token, or None when no answer came within the time."""
    body = json.dumps({"code": CODE}).encode()
    request = (f"POST /session HTTP/1.1\r\nHost: {HOST}:{port}\r\nContent-Type: application/json\r\n"
               f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode() + body
    deadline = time.monotonic() + timeout
    try:
        with socket.create_connection((HOST, port), timeout=timeout) as s:
            s.sendall(request)
            reply = b""
            while time.monotonic() < deadline:
                s.settimeout(max(0.01, deadline - time.monotonic()))
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
                if b"\r\n\r\n" in reply and reply.rstrip().endswith(b"}"):
                    break
    except socket.timeout:
        return None
    except OSError:
        return "refused", None
    if not reply.startswith(b"HTTP/1.1 "):
        return None if time.monotonic() >= deadline else ("refused", None)
    status = int(reply[9:12])
    token = json.loads(reply.split(b"\r\n\r\n", 1)[1] or b"{}").get("token") if status == 200 else None
    return status, token


def descriptors_case(program, limit, connections=1100):
    server = Server(program, descriptors=limit)
    held = []
    for i in range(connections):
        s = socket.socket()
        s.bind((f"127.0.0.{2 + i // 15}", 0))
        s.setblocking(False)
        s.connect_ex((HOST, server.port))
        held.append(s)
    opened = time.monotonic()
    time.sleep(1.0)
    early = server.descriptors(), sign_in(server.port, 3.0)
    # Until the server has taken what it will take.
    counts = []
    while time.monotonic() - opened < 40 and (len(counts) < 16 or len(set(counts[-16:])) > 1):
        counts.append(server.descriptors())
        time.sleep(0.5)
    opened = time.monotonic()
    before = server.cpu_seconds()
    time.sleep(2.0)
    cpu = (server.cpu_seconds() - before) / 2.0 * 100
    open_descriptors = server.descriptors()
    answer = sign_in(server.port, 3.0)
    # Still held, past the time a connection may stay silent.
    time.sleep(max(0.0, 11.5 - (time.monotonic() - opened)))
    later = sign_in(server.port, 3.0)
    for s in held:
        s.close()
    released = time.monotonic()
    recovered = None
    while time.monotonic() - released < 20:
        result = sign_in(server.port, 1.0)
        if result and result[0] == 200:
            recovered = time.monotonic() - released
            break
        time.sleep(0.05)
    before = server.cpu_seconds()
    time.sleep(1.0)
    cpu_after = (server.cpu_seconds() - before) * 100
    print(f"descriptors (limit {limit}, {connections} idle connections): 1 s after connecting {early[0]} descriptors "
          f"open in the server, a sign-in: {early[1][0] if early[1] else 'no answer in 3 s'}; once it has settled "
          f"{open_descriptors} descriptors, "
          f"{cpu:.0f} % of a core while held; sign-in meanwhile: "
          f"{answer[0] if answer else 'no answer in 3 s'}; 11.5 s later, still held: "
          f"{later[0] if later else 'no answer in 3 s'}; after letting go a sign-in works in "
          f"{f'{recovered:.2f} s' if recovered is not None else 'not within 20 s'}, then {cpu_after:.0f} % of a core")
    server.close()


def oversized_case(program, name, head, unit, total, tail=b""):
    server = Server(program)
    start_kib = server.status_kib("VmRSS")
    block = unit * (65536 // len(unit) + 1)
    s = socket.create_connection((HOST, server.port))
    s.sendall(head.replace(b"PORT", str(server.port).encode()))
    s.setblocking(False)
    sent = 0
    reply = b""
    closed = False
    deadline = time.monotonic() + 60
    while sent < total and not closed and time.monotonic() < deadline:
        readable, writable, _ = select.select([s], [s], [], 1.0)
        if readable:
            try:
                chunk = s.recv(65536)
                reply += chunk
                closed = not chunk
            except OSError:
                closed = True
        if writable and not closed:
            try:
                sent += s.send(block[: min(len(block), total - sent)])
            except OSError:
                closed = True
    if sent >= total and tail and not closed:
        s.setblocking(True)
        s.sendall(tail)
        s.setblocking(False)
    # The server's answer, if the request was whole and it has one.
    end = time.monotonic() + 5
    while not closed and time.monotonic() < end:
        if select.select([s], [], [], 0.2)[0]:
            try:
                chunk = s.recv(65536)
                reply += chunk
                closed = not chunk
            except OSError:
                closed = True
    peak = server.status_kib("VmHWM")
    s.close()
    status = reply.split(b"\r\n", 1)[0].decode(errors="replace") if reply else "no answer"
    print(f"{name}: {status!r}; {sent / 1e6:.1f} MB of {total / 1e6:.0f} MB taken before "
          f"{'the server closed' if closed else 'the client stopped'}; peak resident size "
          f"{(peak - start_kib) / 1024:.1f} MB over the start")
    server.close()


class Page:
    """A page's WebSocket on a plain socket: masked frames up, the server's frames read back."""

    def __init__(self, port, token, source):
        self.socket = socket.socket()
        self.socket.bind((source, 0))
        self.socket.connect((HOST, port))
        self.socket.sendall((f"GET /ws?token={token} HTTP/1.1\r\nHost: {HOST}:{port}\r\nUpgrade: websocket\r\n"
                             f"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                             f"Sec-WebSocket-Version: 13\r\nOrigin: http://{HOST}:{port}\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.socket.recv(4096)
        self.buffer = self.buffer.split(b"\r\n\r\n", 1)[1]

    @staticmethod
    def frame(text):
        payload = text.encode()
        assert len(payload) < 126
        return bytes([0x81, 0x80 | len(payload), 0, 0, 0, 0]) + payload  # a mask of zeros

    def message(self, deadline):
        while True:
            if len(self.buffer) >= 2:
                length = self.buffer[1] & 0x7F
                at = 2
                if length == 126:
                    length, at = int.from_bytes(self.buffer[2:4], "big"), 4
                elif length == 127:
                    length, at = int.from_bytes(self.buffer[2:10], "big"), 10
                if len(self.buffer) >= at + length:
                    payload = self.buffer[at:at + length]
                    self.buffer = self.buffer[at + length:]
                    return payload
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.socket], [], [], remaining)[0]:
                return None
            chunk = self.socket.recv(65536)
            if not chunk:
                return None
            self.buffer += chunk


def lever_delays(page, samples):
    delays = []
    for i in range(samples):
        level = 10 + i % 200
        page.socket.sendall(Page.frame(json.dumps({"cmd": "lever", "n": 5, "level": level}, separators=(",", ":"))))
        start = time.monotonic()
        while True:
            payload = page.message(start + 5)
            if payload is None:
                delays.append(float("inf"))
                break
            message = json.loads(payload)
            if message.get("type") == "changes" and message.get("levers", {}).get("5") == level:
                delays.append((time.monotonic() - start) * 1000)
                break
        time.sleep(0.05)
    return delays


def figures(delays):
    ordered = sorted(delays)
    return (f"p50 {statistics.median(ordered):.1f} ms, p99 {ordered[int(0.99 * (len(ordered) - 1))]:.1f} ms, "
            f"max {ordered[-1]:.1f} ms")


def flood_case(program, seconds=5.0):
    server = Server(program)
    player = Page(server.port, sign_in(server.port, 3)[1], "127.0.0.2")
    player.message(time.monotonic() + 3)  # the snapshot
    quiet = lever_delays(player, 40)
    flooder = Page(server.port, sign_in(server.port, 3)[1], "127.0.0.3")
    start_kib = server.status_kib("VmRSS")
    block = Page.frame('{"cmd":"lever","n":1,"level":7}') * 2000
    stop = threading.Event()
    flooded = [0]

    def flood():
        flooder.socket.settimeout(0.5)
        while not stop.is_set():
            try:
                flooded[0] += flooder.socket.send(block)
            except socket.timeout:
                continue
            except OSError:
                break

    thread = threading.Thread(target=flood)
    thread.start()
    time.sleep(0.5)
    cpu_before = server.cpu_seconds()
    busy = lever_delays(player, int(seconds / 0.06))
    cpu = server.cpu_seconds() - cpu_before
    stop.set()
    thread.join()
    peak = server.status_kib("VmHWM")
    print(f"flood: the other page's lever without a flood: {figures(quiet)}; with a page flooding and never "
          f"reading ({flooded[0] / 1e6:.0f} MB sent): {figures(busy)}; the server used {cpu:.1f} s of processor "
          f"time, peak resident size {(peak - start_kib) / 1024:.1f} MB over the start of the flood")
    flooder.socket.close()
    player.socket.close()
    server.close()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))  # for our own 1,100 connections
    program = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or ["descriptors", "descriptors-low", "body-length", "body-chunked", "header-line",
                             "headers", "flood"]
    hundred = 100 * 1000 * 1000
    for case in cases:
        if case == "descriptors":
            descriptors_case(program, 1024)
        elif case == "descriptors-low":
            descriptors_case(program, 40)
        elif case == "descriptors-many":
            descriptors_case(program, 1024, 1500)
        elif case == "body-length":
            oversized_case(program, case, b"POST /session HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                           b"Content-Length: %d\r\n\r\n" % hundred, b"a", hundred)
        elif case == "body-chunked":
            oversized_case(program, case, b"POST /session HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n"
                           b"Transfer-Encoding: chunked\r\n\r\n", b"4000\r\n" + b"a" * 0x4000 + b"\r\n", hundred)
        elif case == "header-line":
            oversized_case(program, case, b"GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nX-Pad: ", b"a", hundred,
                           b"\r\n\r\n")
        elif case == "headers":
            oversized_case(program, case, b"GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n", b"X-A: 1\r\n", 8 * 1000 * 1000,
                           b"\r\n")
        elif case == "flood":
            flood_case(program)
        else:
            print(f"unknown case {case}")
            return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
