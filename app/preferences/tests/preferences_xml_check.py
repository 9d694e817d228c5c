#!/usr/bin/python3
"""The preferences file, read back by an XML parser that is not the store's own.

Usage: preferences_xml_check.py PATH/TO/preferences_store_tool

Python's xml.etree (expat) refuses anything that is not well-formed XML 1.0, where pugixml,
which the store reads with, is lenient. Each case hands the store values through the tool,
lets it save, and parses the result with xml.etree: the file must parse, and every value
must read back as the store promises, exactly when XML can hold it and under the one
replacement rule when it cannot, which is restated here independently: decode as UTF-8
with U+FFFD for every maximal invalid run (Python's own "replace"), then U+FFFD for every
character XML 1.0 forbids.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

FILE_NAME = "org.quendal.Quendal.xml"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def xml_allows(character):
    code = ord(character)
    if code < 0x20:
        return character in "\t\n\r"
    return code not in (0xFFFE, 0xFFFF) and not 0xD800 <= code <= 0xDFFF


def stored(raw):
    return "".join(c if xml_allows(c) else "\ufffd" for c in raw.decode("utf-8", "replace"))


def save_with_tool(tool, folder, pairs):
    lines = "".join(f"{key.hex()} {value.hex()}\n" for key, value in pairs)
    result = subprocess.run([tool, folder], input=lines.encode(), capture_output=True, timeout=20)
    check(result.returncode == 0, f"the tool exited {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stderr.decode(errors="replace")


def parse_saved(folder):
    path = os.path.join(folder, FILE_NAME)
    with open(path, "rb") as f:
        data = f.read()
    try:
        return ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        raise Failure(f"xml.etree refuses the saved file: {error}\n{data!r}") from None


def values_by_key(root):
    found = {}
    for element in root.iter("value"):
        found.setdefault(element.get("key"), element.text or "")
    return found


# Values as a caller might hand them over, with what the file must hold for each.
VALUE_CASES = [
    ("plain address", b"192.168.1.77"),
    ("markup characters", b"<a & 'b' \"c\">]]>"),
    ("carriage return", b"a\rb"),
    ("CRLF line ends", b"one\r\ntwo\r\n"),
    ("tab and line feed", b"a\tb\nc"),
    ("leading and trailing spaces", b"  padded  "),
    ("non-ASCII text", "B\u00fchne \u2713 \U0001F3AD".encode()),
    ("NUL inside", b"ab\x00cd"),
    ("control characters", b"\x01\x08\x0b\x0c\x1b[31m\x7f"),
    ("stray continuation byte", b"x\x80y"),
    ("byte 0xFF", b"\xff"),
    ("truncated sequence", b"\xe2\x82"),
    ("overlong slash", b"\xc0\xaf"),
    ("encoded surrogate", b"\xed\xa0\x80"),
    ("above U+10FFFF", b"\xf4\x90\x80\x80"),
    ("noncharacter U+FFFE", "\ufffe".encode("utf-8", "surrogatepass")),
    ("empty", b""),
]

# Keys that XML can hold exactly, whitespace in attribute values included.
KEY_CASES = [
    ("window.main.left", b"20"),
    ("key with\ttab", b"1"),
    ("key with\nline feed", b"2"),
    ("key with\rcarriage return", b"3"),
    ("key with \"quotes\" & 'apostrophes'", b"4"),
]


def test_values_and_keys(tool, folder):
    pairs = [(f"case.{i}".encode(), value) for i, (_, value) in enumerate(VALUE_CASES)]
    pairs += [(key.encode(), value) for key, value in KEY_CASES]
    messages = save_with_tool(tool, folder, pairs)
    check(messages == "", f"the store complained: {messages}")
    root = parse_saved(folder)
    check(root.tag == "prefs" and root.get("version") == "1.0", f"root is {root.tag} {root.attrib}")
    found = values_by_key(root)
    for i, (name, value) in enumerate(VALUE_CASES):
        wanted = stored(value)
        got = found.get(f"case.{i}")
        check(got == wanted, f"{name}: the file holds {got!r}, expected {wanted!r}")
    for key, value in KEY_CASES:
        check(found.get(key) == value.decode(), f"key {key!r}: {found.get(key)!r}; keys {list(found)}")


def test_refused_key(tool, folder):
    messages = save_with_tool(tool, folder, [(b"lanbox.port", b"4777"), (b"lanbox.port\x00x", b"1"),
                                             (b"bad\x01key", b"2")])
    check(messages.count("Key cannot be stored in XML") == 2, f"messages: {messages!r}")
    found = values_by_key(parse_saved(folder))
    check(found == {"lanbox.port": "4777"}, f"the file holds {found}")


# A hand-edited file that pugixml takes but other readers refuse; the store must write it
# back well-formed, keeping what it can.
HAND_EDITED = (b'<?xml version="1.0" encoding="UTF-8"?>\n'
               b'<!DOCTYPE prefs [<!ENTITY shout "LOUD">]>\n'
               b'<!-- tuned -- by hand -->\n'
               b'<prefs version="1.0">'
               b'<value key="ref">a&#1;b</value>'
               b'<value key="bytes">\xff\xfe</value>'
               b'<value key="cdata"><![CDATA[x < y]]></value>'
               b'<value key="twice" key="second">kept</value>'
               b'<odd\xc3\x97name/>'
               b'</prefs>')

LATIN1_FILE = (b'<?xml version="1.0" encoding="ISO-8859-1"?>'
               b'<prefs version="1.0"><value key="lanbox.ip.address">caf\xe9</value></prefs>')


def test_loaded_files(tool, folder):
    path = os.path.join(folder, FILE_NAME)
    with open(path, "wb") as f:
        f.write(HAND_EDITED)
    save_with_tool(tool, folder, [(b"artnet.net", b"2")])
    found = values_by_key(parse_saved(folder))
    wanted = {"ref": "a\ufffdb", "bytes": "\ufffd\ufffd", "cdata": "x < y", "twice": "kept", "artnet.net": "2"}
    check(found == wanted, f"hand-edited file: {found}, expected {wanted}")

    with open(path, "wb") as f:
        f.write(LATIN1_FILE)
    save_with_tool(tool, folder, [])
    found = values_by_key(parse_saved(folder))
    check(found == {"lanbox.ip.address": "caf\u00e9"}, f"file declared Latin-1: {found}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    tool = os.path.abspath(sys.argv[1])
    failures = 0
    for test in (test_values_and_keys, test_refused_key, test_loaded_files):
        with tempfile.TemporaryDirectory(prefix="quendal-prefs-xml-") as folder:
            try:
                test(tool, folder)
                print(f"ok   {test.__name__}")
            except (Failure, OSError, subprocess.SubprocessError) as error:
                failures += 1
                print(f"FAIL {test.__name__}: {error}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
