"""Paths handed over by CTest, and helpers shared by the package and document tests."""

from __future__ import annotations

import argparse
import re
import subprocess
import sys

BANNER_RE = re.compile(
    rb"\AVask/2 0\.31/alfa \xfe Freq/poll/attach utility\r\n"
    rb"This program compiled on (january|february|march|april|may|june|july|august|"
    rb"september|october|november|december) [1-9][0-9]?, [0-9]{4} at "
    rb"[0-9]{2}:[0-9]{2}:[0-9]{2}\r\n\r\n"
)

USAGE = b"".join(
    line + b"\r\n"
    for line in [
        b"Usage: Vask send|freq [-flavour] file {file} address",
        b"       Vask rest|back|help",
        b"       Vask kill [-flavour] [-n] [-r] address",
        b"       Vask poll [-flavour] address",
        b"       Vask hold hours address | unhold address",
        b"       Vask list [-j] [address] | unlock [address]",
        b"       Vask config [-j]",
        b"",
        b"Where: kill - delete ?lo or netmail (if -n used) or request (if -r).",
        b"       rest - try to recover bad transmit requests.",
        b"       back - create backup for requests, which wasn't made by Vask.",
        b"       flavour = {c, d, f, h, i}",
        b"       address - correct 4D fidonet address. You can use, of course,",
        b"       short address, defaults from your address will be used.",
        b"       files - filename(s) to send or freq, wildcards allowed, if if",
        b'       prefixed by "+", then kill/sent status will be added.',
    ]
)


class Paths:
    source = ""
    build = ""
    binary = ""


def parse_args() -> list:
    """Takes --source, --build and --binary off argv; returns the rest for unittest."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", default="")
    parser.add_argument("--binary", default="")
    known, rest = parser.parse_known_args(sys.argv[1:])
    Paths.source, Paths.build, Paths.binary = known.source, known.build, known.binary
    return [sys.argv[0]] + rest


def run(cmd: list, **kwargs) -> subprocess.CompletedProcess:
    return subprocess.run(cmd, capture_output=True, timeout=kwargs.pop("timeout", 300), **kwargs)
