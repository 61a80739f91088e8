#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own, or a folder that has no floor yet,
or when a file outside the platform includes the platform's inside (platform/posix/)."""

import argparse
import os
import re
import sys

# From the ground up; a folder may include its own floor and those below it.
FLOORS = [
    "platform/dos",    # pure DOS rules: paths, wildcards, drive map text, times, attributes
    "platform",        # the layer's face: host.h, text_file.h, io_error.h and the other headers
    "platform/posix",  # what calls the host
    "support",
    "run",
    "address",
    "config",
    "outbound",
    "recovery",
    "commands",
    "driver",
]

# Reached only through the face: the host calls stay behind platform/'s headers.
BASEMENT = "platform/posix"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path: str) -> str:
    return os.path.dirname(path).replace(os.sep, "/")


def violations(src: str):
    floor = {name: i for i, name in enumerate(FLOORS)}
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")
            own = folder_of(rel)
            if own not in floor:
                yield f"{rel}: folder {own}/ has no floor in {os.path.basename(__file__)}"
                continue
            with open(os.path.join(dirpath, name), encoding="latin-1") as fh:
                text = fh.read()
            for target in INCLUDE.findall(text):
                other = folder_of(target)
                if other not in floor:
                    yield f"{rel}: includes {target}, whose folder has no floor"
                elif floor[other] > floor[own]:
                    yield f"{rel}: includes {target}, a floor above {own}/"
                elif other == BASEMENT and not own.startswith("platform"):
                    yield f"{rel}: includes {target}, the platform's inside; use its face"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the src/ folder")
    found = list(violations(parser.parse_args().source))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
