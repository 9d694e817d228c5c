#!/usr/bin/env python3
"""Checks the desktop entry and the AppStream metadata before anything is installed.

  desktop_metadata_check.py SOURCE_DIR PROJECT_VERSION

  desktop-file-validate and appstreamcli validate --no-net report neither errors nor
      warnings, nor notes (nothing goes on the network);
  the desktop entry, the metadata's id and launchable, the icon and the program's own
      application id are one name, and the entry has the menu category and keywords;
  the newest release in the metadata and in the Debian changelog is the project's version;
  each screenshot is one of the pictures in docs/, at the size the metadata gives.
"""

import configparser
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from installed_program import Checks, require_tools

SOURCE, VERSION = sys.argv[1], sys.argv[2]
PACKAGING = os.path.join(SOURCE, "packaging")
checks = Checks()

require_tools(("desktop-file-validate", "desktop-file-utils"), ("appstreamcli", "appstream"))


def application_id():
    header = open(os.path.join(SOURCE, "app/preferences/include/quendal/app/PreferencesFolder.h")).read()
    return re.search(r'kApplicationIdentifier\s*=\s*"([^"]+)"', header).group(1)


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


ident = application_id()
desktop_file = os.path.join(PACKAGING, f"{ident}.desktop")
metainfo_file = os.path.join(PACKAGING, f"{ident}.metainfo.xml")
checks.check("the desktop entry and the metadata are named after the application id",
             os.path.exists(desktop_file) and os.path.exists(metainfo_file), ident)
if checks.failures:
    sys.exit(checks.status())

result = subprocess.run(["desktop-file-validate", desktop_file], capture_output=True, text=True)
print(f"desktop-file-validate: status {result.returncode}, output {result.stdout + result.stderr!r}")
checks.check("desktop-file-validate finds nothing", result.returncode == 0 and not (result.stdout + result.stderr).strip())

result = subprocess.run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo_file],
                        capture_output=True, text=True)
output = result.stdout + result.stderr
print(f"appstreamcli validate --no-net: status {result.returncode}\n{output.strip()}")
# Errors, warnings and notes all count; only the pedantic remarks may stay (the id's capitals,
# which are the program's own application id).
issues = [line for line in output.splitlines() if re.match(r"\s*[EWI]:", line)]
checks.check("appstreamcli finds no error, warning or note",
             result.returncode == 0 and "Validation was successful" in output and not issues, "; ".join(issues))

entry = configparser.ConfigParser(interpolation=None, delimiters=("=",))
entry.optionxform = str
entry.read(desktop_file)
group = entry["Desktop Entry"]
checks.check("the entry shows the application's icon and starts quendal",
             group.get("Icon") == ident and group.get("Exec", "").split()[0] == "quendal", dict(group))
checks.check("the entry is in the AudioVideo menu",
             "AudioVideo" in group.get("Categories", "").split(";"), group.get("Categories"))
keywords = group.get("Keywords", "").split(";")
checks.check("the entry's keywords include Lighting, DMX and Art-Net",
             all(word in keywords for word in ("Lighting", "DMX", "Art-Net")), keywords)

component = ElementTree.parse(metainfo_file).getroot()
checks.check("the metadata's id and launchable are the application's",
             component.findtext("id") == ident
             and component.findtext("launchable[@type='desktop-id']") == f"{ident}.desktop")
releases = component.findall("releases/release")
checks.check("the newest release in the metadata is the project's version",
             bool(releases) and releases[0].get("version") == VERSION,
             [release.get("version") for release in releases])
changelog = open(os.path.join(PACKAGING, "debian/changelog")).readline()
checks.check("the newest Debian changelog entry is the project's version",
             changelog.startswith(f"quendal ({VERSION}) "), changelog.strip())

screenshots = component.findall("screenshots/screenshot/image")
checks.check("the metadata shows two screenshots", len(screenshots) == 2, len(screenshots))
for image in screenshots:
    picture = os.path.join(SOURCE, "docs", image.text.strip().rsplit("/", 1)[-1])
    size = png_size(picture) if os.path.exists(picture) else None
    checks.check(f"screenshot {os.path.basename(picture)} is in docs/ at {image.get('width')}x{image.get('height')}",
                 size is not None and size == (int(image.get("width")), int(image.get("height"))), size)

sys.exit(checks.status())
