#!/usr/bin/env python3
"""Writes the seed corpus of the OSC fuzzer: one datagram per file, as a sender would send it."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent / "corpus"


def padded(text):
    data = text.encode() + b"\0"
    return data + b"\0" * (-len(data) % 4)


def message(path, *args):
    tags, data = ",", b""
    for arg in args:
        if isinstance(arg, bool):
            tags += "T" if arg else "F"
        elif isinstance(arg, int):
            tags, data = tags + "i", data + struct.pack(">i", arg)
        elif isinstance(arg, float):
            tags, data = tags + "f", data + struct.pack(">f", arg)
        else:
            tags, data = tags + "s", data + padded(arg)
    return padded(path) + padded(tags) + data


def bundle(*elements, when=1):
    body = b"".join(struct.pack(">i", len(e)) + e for e in elements)
    return padded("#bundle") + struct.pack(">Q", when) + body


SEEDS = {
    "level-float": message("/quendal/dimmer/3/level", 0.5),
    "level-int": message("/quendal/dimmer/24/level", 255),
    "turn": message("/quendal/wheel/grandmaster/turn", 12.5),
    "clutch": message("/quendal/bank/2/clutch", "up"),
    "contactor": message("/quendal/dimmer/7/contactor", "off"),
    "bank-contactor": message("/quendal/bank/4/contactor", "off"),
    "blackout": message("/quendal/blackout", True),
    "state": message("/quendal/state"),
    "subscribe": message("/quendal/subscribe"),
    "pattern": message("/quendal/dimmer/[1-4]/level", 1.0),
    "pattern-choice": message("/quendal/{dimmer,bank}/*/contactor", "on"),
    "bundle": bundle(message("/quendal/bank/1/clutch", "up"), message("/quendal/wheel/red/turn", -3.0)),
    "nested": bundle(bundle(message("/quendal/dimmer/1/level", 9)), message("/quendal/blackout", 0)),
    "subscribe-echo": message("/quendal/subscribe", "0123456789abcdef"),
    # Patterns that make a backtracking matcher try every way of cutting the text.
    "pattern-backtrack": message("/" + "*?" * 17 + "Z"),
    "pattern-backtrack-long": message("/" + "*?" * 120 + "Z", 1.0),
    "pattern-widest-part": message("/quendal/*/" + "*?" * 110 + "/*", 1.0),
    "pattern-every-part": message("/" + "*?" * 30 + "*/" + "*?" * 30 + "*/" + "*?" * 30 + "*/*e*", "on"),
    "pattern-words": message("/quendal/dimmer/{" + "1," * 100 + "2}/level", 0.5),
    "pattern-set": message("/quendal/dimmer/[!" + "0-9" * 60 + "]/level", 0.5),
    "pattern-too-long": message("/quendal/dimmer/*/level" + " " * 240, 0.5),
    "pattern-bundle": bundle(*[message("/quendal/*/" + "*?" * 110 + "/*", 1.0) for _ in range(40)]),
}

if __name__ == "__main__":
    HERE.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (HERE / name).write_bytes(data)
