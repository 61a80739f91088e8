"""LIST tells why the mailer will not send what waits, how long it has waited, and the totals."""

import json
import os
import time
from typing import NamedTuple, Optional

from harness import Case

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
DEAD_PID = 999999999  # above every pid_max: no process has it
ENV = {"TZ": "UTC"}
NO_FLOW = "no flow file: the mailer will not call"


def aged(seconds, *paths):
    """A setup: the sandbox-relative paths last changed `seconds` ago."""
    def setup(sandbox):
        old = time.time() - seconds
        for p in paths:
            os.utime(os.path.join(sandbox, p), (old, old))
    return setup


def mailer_may_not_read(path):
    """A setup: the outbound's owner, whom the mailer runs as, may not read `path`, though others
    may. Run as root, the outbound is nobody's and the file root's; otherwise both are the
    runner's, and the file's owner bits, which alone count for its owner, grant nothing."""
    def setup(sandbox):
        host = os.path.join(sandbox, path)
        if os.geteuid() == 0:
            os.chown(os.path.join(sandbox, "d/out"), 65534, 65534)
            os.chmod(host, 0o600)
        else:
            os.chmod(host, 0o044)
    return setup


class Row(NamedTuple):
    name: str
    files: dict
    line: str  # the node's line
    warnings: list
    pending: int = 0  # the totals: files to send and their bytes
    size: int = 0
    setup: Optional[object] = None
    fields: dict = {}  # what -j must show besides the warnings, field by field


HOURS_3 = 3 * 3600 + 1800


class About:
    """An age in seconds that only has to be within a minute of `seconds`."""

    def __init__(self, seconds):
        self.seconds = seconds

    def __repr__(self):
        return f"about {self.seconds} s"


def matches(want, got):
    if isinstance(want, About):
        return isinstance(got, int) and abs(got - want.seconds) < 60
    return want == got and type(want) is type(got)


# Each problem in a tree of its own, and what is no problem beside it.
PROBLEMS = [
    Row("a request without any flow file", {NODE + ".req": "FILES\r\n"},
        "2:345/67.0: request (1 line(s))", [NO_FLOW]),
    Row("netmail without any flow file", {NODE + ".out": "mail"},
        "2:345/67.0: netmail f (4 byte(s))", [NO_FLOW]),
    Row("a request beside a poll of another flavour",
        {NODE + ".req": "FILES\r\n", NODE + ".clo": ""},
        "2:345/67.0: flow c (0 line(s), 0 to send, 0 byte(s), 0 missing), request (1 line(s))", []),
    Row("an attached file the outbound's owner may not read; a sent one is not counted",
        {"c/files/secret.bin": "12345", "c/files/open.bin": "ab",
         NODE + ".flo": "C:\\files\\secret.bin\r\n~:\\files\\secret.bin\r\n^C:\\files\\open.bin\r\n"},
        "2:345/67.0: flow f (3 line(s), 2 to send, 7 byte(s), 0 missing)",
        ["1 file(s) the mailer cannot read"], 2, 7, mailer_may_not_read("c/files/secret.bin"),
        {"unreadable_files": ["C:\\files\\secret.bin"], "missing_files": []}),
    Row("a missing file is named, not warned of",
        {NODE + ".flo": "C:\\files\\gone.txt\r\n#C:\\files\\lost.txt\r\n"},
        "2:345/67.0: flow f (2 line(s), 2 to send, 0 byte(s), 2 missing)", [], 2,
        fields={"missing_files": ["C:\\files\\gone.txt", "C:\\files\\lost.txt"],
                "unreadable_files": []}),
    Row("a busy flag of a holder gone for 10 minutes",
        {NODE + ".flo": "", NODE + ".bsy": f"{DEAD_PID}\n"},
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        f"busy (10 min old, process {DEAD_PID} not running)",
        [f"stale busy flag (process {DEAD_PID} not running)"], setup=aged(630, NODE + ".bsy")),
    Row("a busy flag of a holder gone for 2 minutes is not stale yet",
        {NODE + ".flo": "", NODE + ".bsy": f"{DEAD_PID}\n"},
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        f"busy (2 min old, process {DEAD_PID} not running)", [], setup=aged(150, NODE + ".bsy")),
    Row("a call flag 13 hours old, its holder running",
        {NODE + ".flo": "", NODE + ".csy": "1\n"},  # init runs on every machine
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        "call (13 h old, process 1 running)",
        ["stale call flag (13 h old)"], setup=aged(13 * 3600 + 1800, NODE + ".csy")),
    Row("a hold until a time to come", {NODE + ".flo": "", NODE + ".hld": "1999999999"},
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        "hold until 2033-05-18 03:33", ["on hold"]),
    Row("a hold that is past", {NODE + ".flo": "", NODE + ".hld": "1000000000"},
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        "hold until 2001-09-09 01:46 (past)", []),
    Row("every problem of a node, in the order of its items",
        {NODE + ".req": "FILES\r\n", NODE + ".bsy": f"{DEAD_PID}\n", NODE + ".hld": "1999999999"},
        f"2:345/67.0: request (1 line(s)), busy (3 h old, process {DEAD_PID} not running), "
        "hold until 2033-05-18 03:33",
        [NO_FLOW, f"stale busy flag (process {DEAD_PID} not running)", "on hold"],
        setup=aged(HOURS_3, NODE + ".bsy")),
    # How long it has waited: told once it is a minute, of what still has a line to send.
    Row("a flow file with a line to send, 3 hours old",
        {"c/files/a.txt": "12345", NODE + ".flo": "C:\\files\\a.txt\r\n"},
        "2:345/67.0: flow f (1 line(s), 1 to send, 5 byte(s), 0 missing, 3 h old)", [], 1, 5,
        aged(HOURS_3, NODE + ".flo"),
        {"pending_age": About(HOURS_3), "flow": [About(HOURS_3)]}),
    Row("a request 25 minutes old", {NODE + ".flo": "", NODE + ".req": "FILES\r\n"},
        "2:345/67.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        "request (1 line(s), 25 min old)", [], setup=aged(25 * 60 + 30, NODE + ".req"),
        fields={"request": About(25 * 60 + 30), "pending_age": None}),
    Row("a flow file whose lines are all sent tells no wait",
        {"c/files/a.txt": "12345", NODE + ".flo": "~:\\files\\a.txt\r\n"},
        "2:345/67.0: flow f (1 line(s), 0 to send, 0 byte(s), 0 missing)", [],
        setup=aged(HOURS_3, NODE + ".flo"), fields={"pending_age": None, "flow": [About(HOURS_3)]}),
    Row("the oldest flow file with a line to send is the node's wait",
        {"c/files/a.txt": "12345", NODE + ".flo": "C:\\files\\a.txt\r\n",
         NODE + ".hlo": "C:\\files\\a.txt\r\n", NODE + ".clo": ""},
        "2:345/67.0: flow c (0 line(s), 0 to send, 0 byte(s), 0 missing), "
        "flow f (1 line(s), 1 to send, 5 byte(s), 0 missing, 2 h old), "
        "flow h (1 line(s), 1 to send, 5 byte(s), 0 missing, 5 h old)", [], 2, 10,
        lambda sandbox: [aged(s, p)(sandbox) for s, p in
                         ((2 * 3600, NODE + ".flo"), (5 * 3600, NODE + ".hlo"),
                          (9 * 3600, NODE + ".clo"))],
        {"pending_age": About(5 * 3600)}),
]


def totals_line(nodes, pending, size, warnings):
    return f"Totals: {nodes} node(s), {pending} file(s) to send, {size} byte(s), {warnings} warning(s)."


def text_case(row):
    warned = [f"  warning: {w}" for w in row.warnings]
    return Case(name=f"text: {row.name}", args=["list"], config=CFG, dirs=["d/out", "c/files"],
                files=row.files, setup=row.setup, env=ENV,
                stdout=[row.line, *warned, "", "1 node(s) listed.",
                        totals_line(1, row.pending, row.size, len(row.warnings))])


def field_fault(name, want, got):
    """`flow` and `request` are judged by their ages alone."""
    if name == "flow":
        ages = [f.get("age") for f in got] if isinstance(got, list) else got
        ok = isinstance(ages, list) and len(ages) == len(want) and all(map(matches, want, ages))
        return None if ok else f"flow ages {ages!r}, want {want!r}"
    if name == "request":
        age = got.get("age") if isinstance(got, dict) else got
        return None if matches(want, age) else f"request age {age!r}, want {want!r}"
    return None if matches(want, got) else f"{name}: {got!r}, want {want!r}"


def json_case(row):
    def check(sandbox, result):
        rows = result.raw_stdout.decode("ascii").split("\r\n")
        if rows[-1] != "" or len(rows) != 2:
            return f"want one node, ended by CR LF: {result.raw_stdout!r}"
        node = json.loads(rows[0])
        faults = []
        for name, want in {"warnings": row.warnings, **row.fields}.items():
            fault = field_fault(name, want, node.get(name))
            if fault:
                faults.append(fault)
        return "; ".join(faults) or None
    return Case(name=f"-j: {row.name}", args=["list", "-j"], config=CFG, dirs=["d/out", "c/files"],
                files=row.files, setup=row.setup, env=ENV, banner=False, check=check)


# One outbound with a problem per node: each told after its own node, all counted at the end.
TREE = {
    "c/files/a.txt": "12345",
    "c/files/secret.bin": "123",
    "d/out/01590043.req": "FILES\r\n",
    "d/out/01590044.flo": "C:\\files\\a.txt\r\nC:\\files\\secret.bin\r\nC:\\files\\gone.txt\r\n",
    "d/out/01590045.flo": "",
    "d/out/01590045.hld": "1999999999",
    "d/out/01590046.flo": "C:\\files\\a.txt\r\n",
}

TREE_LINES = [
    "2:345/67.0: request (1 line(s))",
    f"  warning: {NO_FLOW}",
    "2:345/68.0: flow f (3 line(s), 3 to send, 8 byte(s), 1 missing)",
    "  warning: 1 file(s) the mailer cannot read",
    "2:345/69.0: flow f (0 line(s), 0 to send, 0 byte(s), 0 missing), hold until 2033-05-18 03:33",
    "  warning: on hold",
    "2:345/70.0: flow f (1 line(s), 1 to send, 5 byte(s), 0 missing)",
    "",
    "4 node(s) listed.",
    totals_line(4, 4, 13, 3),
]


def tree_json_check(sandbox, result):
    rows = result.raw_stdout.decode("ascii").split("\r\n")
    got = [json.loads(r) for r in rows[:-1]]
    warnings = [(o.get("address"), o.get("warnings")) for o in got]
    want = [("2:345/67.0", [NO_FLOW]), ("2:345/68.0", ["1 file(s) the mailer cannot read"]),
            ("2:345/69.0", ["on hold"]), ("2:345/70.0", [])]
    return None if warnings == want else f"warnings {warnings!r}, want {want!r}"


def tree_case(name, args, **kw):
    return Case(name=name, args=args, config=CFG, dirs=["d/out", "c/files"], files=TREE, env=ENV,
                setup=mailer_may_not_read("c/files/secret.bin"), **kw)


CASES = [
    *[text_case(row) for row in PROBLEMS],
    *[json_case(row) for row in PROBLEMS],
    tree_case("text: a problem per node, the totals of all", ["list"], stdout=TREE_LINES),
    tree_case("-j: a problem per node, one object each", ["list", "-j"], banner=False,
              check=tree_json_check),
    tree_case("one node: the totals are its own", ["list", "68"],
              stdout=[TREE_LINES[2], TREE_LINES[3], "", "1 node(s) listed.",
                      totals_line(1, 3, 8, 1)]),
]
