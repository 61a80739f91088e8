"""HOLD and UNHOLD: binkd's NodeBase.hld written as binkd writes it, replaced and removed, under the flag."""

import os
import re
import sys
import time

from harness import USAGE_CODE, Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
ENV = {"TZ": "UTC"}


def until_in(hours):
    """A .hld of digits alone, no line end, that many hours from now."""
    def judge(content):
        return re.fullmatch(rb"[0-9]+", content) is not None and \
            abs(int(content) - time.time() - hours * 3600) < 120
    return judge


def report_matches_file(rel, address):
    """The report's local time is the minute of the UNIX time in the file."""
    def check(sandbox, result):
        with open(os.path.join(sandbox, rel), "rb") as fh:
            until = int(fh.read())
        want = f"Hold for address {address} until " + time.strftime("%Y-%m-%d %H:%M",
                                                                   time.gmtime(until))
        got = result.stdout.decode("latin-1")
        return None if got == want + "\r\n" else f"report {got!r}, want {want!r}"
    return check


def second_link(rel, link, mode):
    """A setup: the file gets `mode` and a second name, which keeps what the run leaves of it."""
    def setup(sandbox):
        os.chmod(os.path.join(sandbox, rel), mode)
        os.link(os.path.join(sandbox, rel), os.path.join(sandbox, link))
    return setup


def mode_is(rel, mode):
    def check(sandbox, result):
        got = os.stat(os.path.join(sandbox, rel)).st_mode & 0o777
        return None if got == mode else f"{rel}: mode {got:o}, want {mode:o}"
    return check


def both(*checks):
    def check(sandbox, result):
        return next((f for f in (c(sandbox, result) for c in checks) if f), None)
    return check


def hold(name, args, hld, address, hours, files=None, dirs=("d/out",), **kw):
    return Case(name=name, args=args, config=CFG, dirs=list(dirs), files=files or {}, env=ENV,
                changed={hld: until_in(hours), **kw.pop("changed", {})},
                check=kw.pop("check", report_matches_file(hld, address)), **kw)


CASES = [
    hold("hold a node for a day", ["hold", "24", "67"], NODE + ".hld", "2:345/67.0", 24),
    hold("the longest hold", ["HOLD", "87600", "67"], NODE + ".hld", "2:345/67.0", 87600),
    hold("an earlier hold is replaced, whatever it held", ["hold", "1", "67"], NODE + ".hld",
         "2:345/67.0", 1, files={NODE + ".hld": "9999999999\r\nand more"}),
    hold("an upper-case .HLD is the one replaced", ["hold", "2", "67"], NODE + ".HLD",
         "2:345/67.0", 2, files={NODE + ".HLD": "1"}),
    hold("a point: its directory is made", ["hold", "5", "67.42"],
         NODE + ".pnt/0000002a.hld", "2:345/67.42", 5, changed={NODE + ".pnt/": None}),
    hold("a foreign zone", ["hold", "5", "3:1/2"], "d/out.003/00010002.hld", "3:1/2.0", 5,
         changed={"d/out.003/": None}),
    hold("-b: no flag, a present flag does not stop it", ["hold", "-b", "3", "67"],
         NODE + ".hld", "2:345/67.0", 3, files={NODE + ".bsy": "4711\n"}),
    # A new file renamed over the old hold: binkd, reading the hold meanwhile, finds the old
    # one whole (here through a second link to it), never an empty one.
    hold("the old hold is replaced by a new file with its mode", ["hold", "4", "67"],
         NODE + ".hld", "2:345/67.0", 4, files={NODE + ".hld": "1999999999"},
         setup=second_link(NODE + ".hld", "c/seen.hld", 0o640), changed={"c/seen.hld": "1999999999"},
         check=both(report_matches_file(NODE + ".hld", "2:345/67.0"),
                    mode_is(NODE + ".hld", 0o640))),
    Case(name="a busy node is not held", args=["hold", "3", "67"], config=CFG, dirs=["d/out"],
         files={NODE + ".bsy": "4711\n"}, stdout=["Busy flag for node 2:345/67.0 exist."],
         code=5),
    Case(name="a link in place of the .hld is not written through", args=["hold", "3", "67"],
         config=CFG, dirs=["d/out"], files={"c/target": "keep"},
         setup=lambda s: os.symlink(os.path.join(s, "c/target"), os.path.join(s, NODE + ".hld")),
         stdout=["Can't open file D:\\OUT\\01590043.hld"], code=10),
    # UNHOLD.
    Case(name="unhold removes the hold", args=["unhold", "67"], config=CFG, dirs=["d/out"],
         files={NODE + ".hld": "1999999999"}, stdout=["Hold for address 2:345/67.0 removed"],
         changed={NODE + ".hld": None}),
    Case(name="unhold of a node not on hold", args=["unhold", "67"], config=CFG, dirs=["d/out"],
         stdout=["Address 2:345/67.0 is not on hold"]),
    Case(name="unhold of a busy node changes nothing", args=["unhold", "67"], config=CFG,
         dirs=["d/out"], files={NODE + ".hld": "1", NODE + ".bsy": ""},
         stdout=["Busy flag for node 2:345/67.0 exist."], code=5),
    # Wrong command lines.
    *[Case(name=f"usage: {name}", args=args, config=CFG, dirs=["d/out"], stdout=USAGE,
           code=USAGE_CODE, stderr=f"vask2: {why}\n")
      for name, args, why in [
          ("no hours", ["hold", "67"], "hold: needs hours before the address"),
          ("zero hours", ["hold", "0", "67"], "0: hours must be 1 to 87600"),
          ("zero hours before a node number", ["hold", "0", "2"], "0: hours must be 1 to 87600"),
          ("beyond ten years", ["hold", "87601", "67"], "87601: hours must be 1 to 87600"),
          ("hours not a number", ["hold", "1h", "67"], "1h: hours must be 1 to 87600"),
          ("a sign", ["hold", "+5", "67"], "+5: hours must be 1 to 87600"),
          ("two numbers", ["hold", "1", "2", "67"], "2: hold takes only hours and an address"),
          ("hold alone", ["hold"], "hold: needs hours and an address"),
          ("unhold with hours", ["unhold", "5", "67"],
           "5: unhold takes only options and an address"),
          ("unhold without an address", ["unhold"], "unhold: needs an address"),
          ("-j", ["hold", "-j", "5", "67"], "-j: option -j is not taken by hold"),
      ]],
]
