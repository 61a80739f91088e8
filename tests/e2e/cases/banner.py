"""The banner: the first output of every run, printed once, before usage text, reports and errors."""

import os
import re
import sys

from harness import Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

OUT = "OUTBOUND=D:\\OUT\r\n"
MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august",
          "september", "october", "november", "december"]


def banner_once(sandbox, result):
    """The banner appears once, and its date and time are real calendar values."""
    if result.raw_stdout.count(b"Freq/poll/attach utility") != 1:
        return "banner printed more than once"
    m = re.search(rb"compiled on ([a-z]+) ([0-9]+), ([0-9]{4}) at ([0-9]{2}):([0-9]{2}):([0-9]{2})",
                  result.raw_stdout)
    if not m:
        return "no build line"
    day, hours, minutes, seconds = (int(g) for g in m.group(2, 4, 5, 6))
    if m.group(1).decode() not in MONTHS or not 1 <= day <= 31:
        return f"bad build date {m.group(0)!r}"
    if hours > 23 or minutes > 59 or seconds > 59:
        return f"bad build time {m.group(0)!r}"
    return None


def case(name, args, stdout, code=0, **kw):
    return Case(name=name, args=args, stdout=stdout, code=code, check=banner_once, **kw)


CASES = [
    case("before the usage text: no arguments", [], USAGE),
    case("before the usage text: help", ["help"], USAGE),
    case("before the usage text: a wrong command line", ["poll", "x"], USAGE, 64,
         stderr="vask2: x: not an address\n"),
    case("alone for --version", ["--version"], []),
    case("before a configuration error", ["poll", "2:345/67"], ["Unknown keyword BOGUS"], 5,
         config="BOGUS\r\n", stderr='vask2: {S}/c/work/vask.cfg:1: unknown keyword "BOGUS"\n'),
    case("before a bad own address", ["poll", "2:345/67"], ["Incorrect address X"], 15,
         config="ADDRESS=x\r\n"),
    case("before a missing directory", ["poll", "2:345/67"], ["Dir C:\\NOPE not found"], 10,
         config="OUTBOUND=c:\\nope\r\n"),
    case("before a refused command", ["rest"], ["Recover is disabled in config"], 5),
    case("before a report", ["poll", "2:345/67"], ["Poll for address 2:345/67.0 created"],
         config=OUT, dirs=["d/out"], changed={"d/out/01590043.flo": ""}),
    case("before a busy message", ["poll", "2:345/67"], ["Busy flag for node 2:345/67.0 exist."],
         5, config=OUT, dirs=["d/out"], files={"d/out/01590043.bsy": ""}),
    case("before a file error", ["kill", "2:345/67"],
         ["Can't delete file D:\\OUT\\01590043.flo"], 10, config=OUT, dirs=["d/out"]),
    case("before several report lines", ["kill", "-b", "-r", "-c", "2:345/67"],
         ["File D:\\OUT\\01590043.req deleted", "File D:\\OUT\\01590043.Clo deleted"],
         config=OUT, dirs=["d/out"],
         files={"d/out/01590043.req": "", "d/out/01590043.clo": ""},
         changed={"d/out/01590043.req": None, "d/out/01590043.clo": None}),
]
