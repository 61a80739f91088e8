"""LIST: one line per node in address order, or JSON Lines, over an outbound with every kind of file."""

import json
import os
import struct
import sys
import time

from harness import USAGE_CODE, Case, as_nobody, stdout_lost

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
POINT = "d/out/01590043.pnt/0000002a"
DEAD_PID = 999999999  # above every pid_max: no process has it
HOURS_3 = 3 * 3600 + 1800
ENV = {"TZ": "UTC"}


def binkd_try(good, bad, text):
    """NodeBase.try as binkd 1.1a writes it: two little-endian 16-bit counts, a length, the text."""
    return struct.pack("<HHB", good, bad, len(text)) + text


def fixture(sandbox):
    """What the table cannot write as plain content: a host path, flag ages, a link."""
    host = os.path.join(sandbox, "c/files/b.bin")
    with open(os.path.join(sandbox, NODE + ".flo"), "ab") as fh:
        fh.write(b"#" + host.encode() + b"\r\n")
    old = time.time() - HOURS_3
    for waiting in (NODE + ".bsy", NODE + ".csy", NODE + ".flo", NODE + ".req", POINT + ".hlo"):
        os.utime(os.path.join(sandbox, waiting), (old, old))
    os.symlink(os.path.join(sandbox, "c/files/a.txt"), os.path.join(sandbox, "d/out/01590044.flo"))


def aged(*paths):
    def setup(sandbox):
        old = time.time() - HOURS_3
        for p in paths:
            os.utime(os.path.join(sandbox, p), (old, old))
    return setup


FILES = {
    "c/files/a.txt": "12345",
    "c/files/b.bin": "abc",
    # A line sent (binkd's "~"), one still to send, one whose file is gone; the
    # fixture adds a host path with its "#". An empty line names nothing.
    NODE + ".flo": "C:\\files\\a.txt\r\n~:\\files\\sent.txt\r\n\r\n^C:\\files\\gone.txt\r\n",
    NODE + ".OUT": "0123456789",
    NODE + ".req": "FILES !pw\r\nNODELIST.*\r\n",
    NODE + ".bac": "FILES !pw\r\n",
    NODE + ".z": "readme.txt 1024\r\n",
    NODE + ".bsy": f"{DEAD_PID}\n",
    NODE + ".csy": "1\n",  # init runs on every machine
    NODE + ".hld": "1999999999",
    NODE + ".try": binkd_try(2, 5, b"Connection refused"),
    POINT + ".hlo": "C:\\files\\none.zip\r\n",
    "d/out/01590045.hld": "1000000000\n",
    "d/out.003/00010002.CLO": "",
    # Not a node's own: another extension, another name, a temporary flag.
    NODE + ".pkt": "x",
    "d/out/readme.txt": "x",
    "d/out/01590046.$$$": "",
}

LINES = [
    "2:345/67.0: flow f (4 line(s), 3 to send, 8 byte(s), 1 missing, 3 h old), "
    "netmail f (10 byte(s)), request (2 line(s), 3 h old), backup, failed transfer, "
    f"busy (3 h old, process {DEAD_PID} not running), call (3 h old, process 1 running), "
    "hold until 2033-05-18 03:33, tries (2 good, 5 bad, last: Connection refused)",
    "2:345/67.42: flow h (1 line(s), 1 to send, 0 byte(s), 1 missing, 3 h old)",
    "2:345/69.0: hold until 2001-09-09 01:46 (past)",
    "3:1/2.0: flow c (0 line(s), 0 to send, 0 byte(s), 0 missing)",
]

# The warnings after the first node's line: its dead holder's flag and its hold.
WARNINGS = [f"  warning: stale busy flag (process {DEAD_PID} not running)", "  warning: on hold"]


def end(nodes, files=0, size=0, warnings=0):
    """The lines that end a text list: the count of nodes, then the totals."""
    return ["", f"{nodes} node(s) listed.",
            f"Totals: {nodes} node(s), {files} file(s) to send, {size} byte(s), {warnings} warning(s)."]


class About:
    """An age in seconds that only has to be within a minute of `seconds`."""

    def __init__(self, seconds):
        self.seconds = seconds

    def __repr__(self):
        return f"about {self.seconds} s"


AGED = About(HOURS_3)
FRESH = About(0)
# What a node with no file to send and nothing wrong has besides its files.
QUIET = {"pending_age": None, "missing_files": [], "unreadable_files": [], "warnings": []}

OUT = "D:\\out\\"  # the zone directory as the search found it

JSON_NODES = [
    {"address": "2:345/67.0",
     "flow": [{"flavour": "f", "file": OUT + "01590043.flo", "lines": 4, "pending": 3, "bytes": 8,
               "missing": 1, "age": AGED}],
     "netmail": [{"flavour": "f", "file": OUT + "01590043.OUT", "bytes": 10}],
     "request": {"file": OUT + "01590043.req", "lines": 2, "age": AGED},
     "backup": True, "failed_transfer": True,
     "busy": {"file": OUT + "01590043.bsy", "age": None, "pid": DEAD_PID, "running": False},
     "call": {"file": OUT + "01590043.csy", "age": None, "pid": 1, "running": True},
     "hold": {"until": 1999999999, "past": False},
     "tries": {"good": 2, "bad": 5, "text": "Connection refused"},
     "pending_age": AGED, "missing_files": ["C:\\files\\gone.txt"], "unreadable_files": [],
     "warnings": [f"stale busy flag (process {DEAD_PID} not running)", "on hold"]},
    {"address": "2:345/67.42",
     "flow": [{"flavour": "h", "file": OUT + "01590043.pnt\\0000002a.hlo", "lines": 1,
               "pending": 1, "bytes": 0, "missing": 1, "age": AGED}],
     "netmail": [], "request": None, "backup": False, "failed_transfer": False,
     "busy": None, "call": None, "hold": None, "tries": None,
     "pending_age": AGED, "missing_files": ["C:\\files\\none.zip"], "unreadable_files": [],
     "warnings": []},
    {"address": "2:345/69.0", "flow": [], "netmail": [], "request": None, "backup": False,
     "failed_transfer": False, "busy": None, "call": None,
     "hold": {"until": 1000000000, "past": True}, "tries": None, **QUIET},
    {"address": "3:1/2.0",
     "flow": [{"flavour": "c", "file": "D:\\out.003\\00010002.CLO", "lines": 0, "pending": 0,
               "bytes": 0, "missing": 0, "age": FRESH}],
     "netmail": [], "request": None, "backup": False, "failed_transfer": False,
     "busy": None, "call": None, "hold": None, "tries": None, **QUIET},
]


def field_faults(want, got, where):
    """Each field that differs, by its path; an age of None only has to be about 3 hours."""
    if isinstance(want, dict) and isinstance(got, dict):
        faults = [f"{where}: fields {sorted(got)} want {sorted(want)}"] if set(want) != set(got) else []
        for key in want:
            if key in got:
                faults += field_faults(want[key], got[key], f"{where}.{key}")
        return faults
    if isinstance(want, list) and isinstance(got, list) and len(want) == len(got):
        return [f for i, (w, g) in enumerate(zip(want, got)) for f in field_faults(w, g, f"{where}[{i}]")]
    if isinstance(want, About):
        near = isinstance(got, int) and abs(got - want.seconds) < 60
        return [] if near else [f"{where}: {got!r}, want {want!r}"]
    if want is None and where.endswith(".age"):
        return [] if isinstance(got, int) and abs(got - HOURS_3) < 60 else [f"{where}: {got!r}"]
    return [] if want == got and type(want) is type(got) else [f"{where}: want {want!r}, got {got!r}"]


def json_check(nodes):
    """The nodes field by field, one JSON line each."""
    def check(sandbox, result):
        text = result.raw_stdout.decode("ascii")
        rows = text.split("\r\n")
        if rows[-1] != "":
            return "the last JSON line has no CR LF"
        got = [json.loads(row) for row in rows[:-1]]
        if len(got) != len(nodes):
            return f"{len(got)} JSON lines, want {len(nodes)}"
        faults = [f for i, (w, g) in enumerate(zip(nodes, got)) for f in field_faults(w, g, f"node {i}")]
        return "; ".join(faults) or None
    return check


def output_lost(name, args, how, reason, config=CFG, files=None, dirs=("d/out",)):
    """Standard output that takes nothing: exit code 10, and the log tells why."""
    def check(sandbox, result):
        path = os.path.join(sandbox, "c/vask.log")
        if not os.path.exists(path):
            return "no log"
        with open(path, "rb") as fh:
            log = fh.read().decode("latin-1")
        want = ["! ", "Can't write to standard output", f"standard output: {reason}\n",
                "exit code 10\n"]
        missing = [w for w in want if w not in log]
        return f"the log lacks {missing}: {log!r}" if missing else None
    return Case(name=name, args=args, config="LOG=C:\\vask.log\r\n" + config, dirs=list(dirs),
                files={NODE + ".flo": ""} if files is None else files, code=10, banner=False,
                preexec=stdout_lost(how), unchecked=["c/vask.log"], check=check)


def json_exact(nodes):
    """JSON Lines equal to `nodes`, every field as given (None is null, never an age)."""
    def check(sandbox, result):
        got = [json.loads(row) for row in result.raw_stdout.decode("ascii").split("\r\n")[:-1]]
        return None if got == nodes else f"JSON {got!r}\n    want {nodes!r}"
    return check


def json_failure(nodes, error, code):
    """JSON Lines that still parse line by line: the nodes listed, then the failure as one object."""
    def check(sandbox, result):
        rows = result.raw_stdout.decode("ascii").split("\r\n")
        if rows[-1] != "":
            return "the last line has no CR LF"
        try:
            got = [json.loads(row) for row in rows[:-1]]
        except ValueError as fault:
            return f"a line that is no JSON: {fault}: {result.raw_stdout!r}"
        want_end = {"error": error, "code": code}
        if not got or got[-1] != want_end:
            return f"last object {got[-1] if got else None!r}, want {want_end!r}"
        addresses = [node.get("address") for node in got[:-1]]
        return None if addresses == nodes else f"nodes {addresses!r}, want {nodes!r}"
    return check


def listing(name, args, stdout=None, code=0, files=FILES, **kw):
    return Case(name=name, args=args, config=CFG, dirs=["d/out", "d/out.003"], files=files,
                setup=kw.pop("setup", fixture), env=ENV, stdout=stdout, code=code, **kw)


def as_json(name, args, nodes):
    return listing(name, args, banner=False, check=json_check(nodes))


CASES = [
    listing("every node in address order, every kind of item", ["list"],
            [LINES[0], *WARNINGS, *LINES[1:], *end(4, 4, 8, 2)]),
    listing("command word and option in any case", ["LiSt"],
            [LINES[0], *WARNINGS, *LINES[1:], *end(4, 4, 8, 2)]),
    listing("one node by its abbreviated address", ["list", "67"],
            [LINES[0], *WARNINGS, *end(1, 3, 8, 2)]),
    listing("a point of the own node", ["list", ".42"], end(0)),
    listing("a point of another node: abbreviated", ["list", "67.42"], [LINES[1], *end(1, 1)]),
    listing("a node of another zone", ["list", "3:1/2"], [LINES[3], *end(1)]),
    listing("a node with no file is not listed", ["list", "2:345/70"], end(0)),
    listing("a link in the outbound is passed over", ["list", "68"], end(0)),
    Case(name="an empty outbound", args=["list"], config=CFG, dirs=["d/out"], stdout=end(0)),
    Case(name="a flow file holding a huge line and no line end",
         args=["list"], config=CFG, dirs=["d/out"],
         files={NODE + ".flo": "C:\\" + "x" * 300_000},
         stdout=["2:345/67.0: flow f (1 line(s), 1 to send, 0 byte(s), 1 missing)", *end(1, 1)]),
    # JSON Lines.
    as_json("-j: every node, field by field", ["list", "-j"], JSON_NODES),
    as_json("-j with an address", ["list", "-J", "2:345/69"], [JSON_NODES[2]]),
    as_json("-j: option after the address", ["list", "67.42", "-json"], [JSON_NODES[1]]),
    Case(name="-j: code page 866 text comes as \\u escapes", args=["list", "-j"], config=CFG,
         dirs=["d/out"], files={NODE + ".try": binkd_try(0, 1, b"\x8d\xa5\xe2 \"\\\x01")},
         banner=False, check=json_check([
             {"address": "2:345/67.0", "flow": [], "netmail": [], "request": None,
              "backup": False, "failed_transfer": False, "busy": None, "call": None,
              "hold": None, "tries": {"good": 0, "bad": 1, "text": "\u041d\u0435\u0442 \"\\\x01"},
              **QUIET}])),
    # Records that are cut or garbage.
    Case(name="cut or garbage records: what can be read is shown, the rest as unreadable",
         args=["list"], config=CFG, dirs=["d/out"], setup=aged(NODE + ".bsy", "d/out/01590044.bsy"),
         files={NODE + ".try": b"\x01\x00", NODE + ".hld": "soon", NODE + ".bsy": "binkd\n",
                "d/out/01590044.try": binkd_try(1, 0, b"")[:5] + b"",
                "d/out/01590044.bsy": "12" * 40},
         stdout=["2:345/67.0: busy (3 h old), hold (unreadable), tries (unreadable)",
                 "2:345/68.0: busy (3 h old), tries (1 good, 0 bad)", *end(2)]),
    Case(name="a .hld of 32 bytes is read; one longer is unreadable", args=["list"],
         config=CFG, dirs=["d/out"],
         files={NODE + ".hld": "1999999999" + " " * 22, "d/out/01590044.hld": "1999999999" + " " * 23},
         stdout=["2:345/67.0: hold until 2033-05-18 03:33", "  warning: on hold",
                 "2:345/68.0: hold (unreadable)", *end(2, warnings=1)]),
    Case(name="a .try's text of 255 bytes, the most its length tells, is shown whole",
         args=["list"], config=CFG, dirs=["d/out"],
         files={NODE + ".try": binkd_try(3, 4, b"x" * 254 + b"!")},
         stdout=[f"2:345/67.0: tries (3 good, 4 bad, last: {'x' * 254}!)", *end(1)]),
    # A node is listed whenever any of its files is there: an odd record alone is shown as such.
    *[Case(name=f"a node whose only file is {what}", args=["list"], config=CFG, dirs=["d/out"],
           files={NODE + ext: content}, env=ENV,
           stdout=[f"2:345/67.0: {item}", *end(1)])
      for what, ext, content, item in (
          ("a .hld beyond 9999-12-31", ".hld", "999999999999999999", "hold (unreadable)"),
          ("a .hld one second beyond 9999-12-31", ".hld", "253402300800", "hold (unreadable)"),
          ("an empty .hld", ".hld", "", "hold (unreadable)"),
          ("a negative .hld", ".hld", "-5", "hold (unreadable)"),
          ("a binary .hld", ".hld", b"\x00\xff\x01\x02", "hold (unreadable)"),
          ("a .hld that is no number", ".hld", "soon", "hold (unreadable)"),
          ("a 2-byte .try", ".try", b"\x01\x00", "tries (unreadable)"),
          ("an empty .try", ".try", "", "tries (unreadable)"))],
    Case(name="-j: an unreadable hold and tries are null, never 1970", args=["list", "-j"],
         config=CFG, dirs=["d/out"], banner=False,
         files={NODE + ".hld": "999999999999999999", NODE + ".try": b"\x01\x00"},
         check=json_check([{"address": "2:345/67.0", "flow": [], "netmail": [], "request": None,
                            "backup": False, "failed_transfer": False, "busy": None,
                            "call": None, "hold": {"until": None, "past": None},
                            "tries": {"good": None, "bad": None, "text": None}, **QUIET}])),
    Case(name="files that can't be read are listed as unreadable", args=["list"], config=CFG,
         dirs=["d/out"], files={NODE + ".out": "mail", NODE + ".bsy": "4711\n",
                                "d/out/01590044.hld": "1999999999"},
         stdout=["2:345/67.0: netmail f (unreadable), busy (unreadable)",
                 "  warning: no flow file: the mailer will not call",
                 "2:345/68.0: hold (unreadable)", *end(2, warnings=1)],
         **as_nobody((NODE + ".out", 0), (NODE + ".bsy", 0), ("d/out/01590044.hld", 0))),
    Case(name="-j: files that can't be read are null", args=["list", "-j"], config=CFG,
         dirs=["d/out"], files={NODE + ".out": "mail", NODE + ".bsy": "4711\n"}, banner=False,
         check=json_exact([{"address": "2:345/67.0", "flow": [],
                            "netmail": [{"flavour": "f", "file": OUT + "01590043.out",
                                         "bytes": None}],
                            "request": None, "backup": False, "failed_transfer": False,
                            "busy": {"file": OUT + "01590043.bsy", "age": None, "pid": None,
                                     "running": None},
                            "call": None, "hold": None, "tries": None, **QUIET,
                            "warnings": ["no flow file: the mailer will not call"]}]),
         **as_nobody((NODE + ".out", 0), (NODE + ".bsy", 0))),
    # With -j a failure is one JSON object on a line of its own, and the exit code tells it.
    Case(name="-j: a directory that can't be read", args=["list", "-j"], config=CFG,
         dirs=["d/out", "d/out.003"], files={NODE + ".flo": "", "d/out.003/00010002.flo": ""},
         code=10, banner=False, check=json_failure([], "Can't read dir D:\\out.003", 10),
         **as_nobody(("d/out.003", 0o000))),
    Case(name="-j: a file that can't be read after a node was listed", args=["list", "-j"],
         config=CFG, dirs=["d/out"], files={NODE + ".flo": "", "d/out/01590044.flo": "x\r\n"},
         code=10, banner=False,
         check=json_failure(["2:345/67.0"], "Can't open file D:\\out\\01590044.flo", 10),
         **as_nobody(("d/out/01590044.flo", 0o000))),
    Case(name="-j: a configuration that fails", args=["list", "-j"],
         config="OUTBOUND=D:\\NOPE\r\n", code=10, banner=False,
         check=json_failure([], "Dir D:\\NOPE not found", 10)),
    Case(name="-j: a wrong command line: the usage text in one object", args=["list", "-j", "x"],
         config=CFG, dirs=["d/out"], code=USAGE_CODE, banner=False,
         check=json_failure([], "".join(line + "\r\n" for line in USAGE), USAGE_CODE),
         stderr="vask2: x: not an address\n"),
    # Output that no one gets is a failure: the list is all LIST makes.
    *[output_lost(f"output lost: {' '.join(args)}, {how}", args, how, reason)
      for args in (["list"], ["list", "-j"], ["list", "67"])
      for how, reason in (("full", "No space left on device"), ("closed", "Broken pipe"))],
    # Wrong command lines.
    listing("a flavour option is not LIST's", ["list", "-c"], USAGE, USAGE_CODE,
            stderr="vask2: -c: option -c is not taken by list\n"),
    listing("two addresses", ["list", "67", "68"], USAGE, USAGE_CODE,
            stderr="vask2: 68: list takes at most one address\n"),
    listing("not an address", ["list", "x"], USAGE, USAGE_CODE,
            stderr="vask2: x: not an address\n"),
    listing("-j is LIST's only", ["poll", "-j", "67"], USAGE, USAGE_CODE,
            stderr="vask2: -j: option -j is not taken by poll\n"),
]
