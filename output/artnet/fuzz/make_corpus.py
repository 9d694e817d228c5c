#!/usr/bin/env python3
"""Writes the seed corpus of the Art-Net fuzzer (record format: see ArtNetReceiveFuzzer.cpp)."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent / "corpus"


def datagram(packet, sender=0, other_port=False):
    op = (sender << 3) | (0x80 if other_port else 0)
    return bytes([op]) + struct.pack("<H", len(packet)) + packet


def reply(last_octet, port_types, sw_out, net=0, sub=0, size=239):
    p = bytearray(239)
    p[0:8] = b"Art-Net\0"
    p[8:10] = b"\x00\x21"
    p[10:14] = bytes([2, 0, 0, last_octet])
    p[14:16] = b"\x36\x19"
    p[18], p[19] = net, sub
    p[26:30] = b"Node"
    p[44:53] = b"Long name"
    p[174:178] = bytes(port_types)
    p[190:194] = bytes(sw_out)
    return bytes(p[:size])


def advance_ms(ms):
    return bytes([3, ms // 16])


def advance_us(us):
    return bytes([4]) + struct.pack("<H", us)


def write(start, values):
    return bytes([5]) + struct.pack("<h", start) + bytes([len(values) // 3]) + bytes(values)


# Lifecycle commands past connect, disconnect and the failures (see ArtNetReceiveFuzzer.cpp).
KEEP_ALIVE, SEND, START_ADDRESS, FLOOD = 4, 5, 6, 7


def lifecycle(argument, command):
    return bytes([7, (argument << 3) | command])


POLL = b"Art-Net\0\x00\x20\x00\x0e\x02\x00"
OLD_POLL = b"Art-Net\0\x00\x20\x00\x0d"
DMX = b"Art-Net\0\x00\x50\x00\x0e\x01\x00\x00\x00\x02\x00" + bytes(range(256)) * 2

seeds = {
    "poll": datagram(POLL, sender=3),
    "old-poll-then-lax": datagram(OLD_POLL, sender=3) + bytes([6, 5]) + datagram(OLD_POLL, sender=3),
    "reply-with-ports": datagram(reply(12, [0x80, 0x80, 0x40, 0x00], [0x21, 0x02, 0x03, 0x04], net=1, sub=0x12))
    + bytes([6, 0x1E]) + write(1, [255, 128, 64]) + advance_us(5000) + write(2, [1, 2, 3]) + advance_ms(32),
    "dmx": datagram(DMX, sender=1),
    "short-reply": datagram(reply(10, [0x80] * 4, [9, 9, 9, 9], size=193)) + advance_ms(4000),
    "timeout-reselect": bytes([6, 0x0E]) + datagram(reply(13, [0x80, 0, 0, 0], [0, 0, 0, 0]))
    + advance_ms(2000) + datagram(reply(13, [0x80, 0, 0, 0], [0, 0, 0, 0])) + advance_ms(2400),
    "junk": bytes([0, 9, 0]) + b"Art-Net\x01\x00\x20\x00" + bytes([2, 4, 0]) + b"\xff\xfe\xfd\xfc",
    "reconnect": bytes([7, 1]) + write(1, [9] * 6) + bytes([7, 0]) + datagram(reply(11, [0x80, 0, 0, 0], [0] * 4))
    + bytes([7, 0x83]) + write(1, [7] * 3) + bytes([6, 0x27, 7, 3]),
    # 80 new nodes past the cap, then a start-address rewrite, keep-alive every 100 ms, a
    # direct send, and the sweeps that let the flood fall quiet.
    "flood-keepalive": lifecycle(10, FLOOD) + advance_ms(300) + lifecycle(4, START_ADDRESS)
    + lifecycle(10, KEEP_ALIVE) + advance_ms(1000) + lifecycle(0, SEND) + advance_ms(4000),
}

HERE.mkdir(exist_ok=True)
for name, data in seeds.items():
    (HERE / name).write_bytes(data)
