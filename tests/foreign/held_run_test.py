#!/usr/bin/env python3
"""Another process changes the outbound while a run is held between two nodes.

The run is held as in the busy-flag fault cases: its standard output is a
one-page pipe filled up to exactly the bytes it writes before one node's
report, so the report's write blocks. While /proc shows the run inside that
write, the case changes the outbound as another tool would; then the pipe is
drained and the run goes on to the next node, which must see the change. One
case ends the run by a signal instead, after it gave its flag back and the
mailer took the flag.
"""

import argparse
import dataclasses
import os
import shutil
import signal
import sys
import tempfile
import time
from typing import Callable

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "faults"))

import harness  # noqa: E402
from busy import PAGE, banner_of, blocked_in_report_write, drain, start_held  # noqa: E402
from harness import Case  # noqa: E402

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
OUT = "d/out"
FIRST = OUT + "/01590042"  # 2:345/66, visited first
NEXT = OUT + "/01590043"  # 2:345/67
HEAD = "Process request for address "


@dataclasses.dataclass
class HeldCase(Case):
    before_report: str = ""  # printed between the banner and the held report
    report: str = ""
    act: Callable[[str, int], None] = None  # gets the sandbox and the run's pid while it is held


def create(rel, text):
    def act(sandbox, pid):
        with open(os.path.join(sandbox, rel), "wb") as fh:
            fh.write(text.encode("latin-1"))
    return act


def remove(rel):
    return lambda sandbox, pid: os.remove(os.path.join(sandbox, rel))


def rename(rel, to):
    return lambda sandbox, pid: os.rename(os.path.join(sandbox, rel), os.path.join(sandbox, to))


def take_flag_and_end(rel):
    """The mailer takes the flag the run gave back, and the run is told to end."""
    def act(sandbox, pid):
        create(rel, "4711\r\n")(sandbox, pid)
        os.kill(pid, signal.SIGTERM)
    return act


def back(name, act, rest, changed, files=None):
    """BACK over two nodes, held in the first one's report; `rest`: the lines after it."""
    first = HEAD + "2:345/66.0, "
    return HeldCase(name=name, args=["back"], config=CFG, dirs=[OUT],
                    files={FIRST + ".req": "x.zip\r\n", NEXT + ".req": "a.zip\r\n", **(files or {})},
                    stdout=[first + "create from request.", *rest], code=0,
                    changed={FIRST + ".bac": "x.zip\r\n", **changed},
                    before_report=first, report="create from request.\r\n", act=act)


def ended_after_the_flag(name):
    """BACK over one node, held in the write of its last line, when the flag is given back.
    The run may defer the signal until that line is out, so its output is not compared."""
    report = HEAD + "2:345/66.0, create from request."
    return HeldCase(name=name, args=["back"], config=CFG, dirs=[OUT],
                    files={FIRST + ".req": "x.zip\r\n"}, stdout=None,
                    code=-signal.SIGTERM,
                    changed={FIRST + ".bac": "x.zip\r\n", FIRST + ".bsy": "4711\r\n"},
                    before_report=report + "\r\n\r\n", report="Done.\r\n",
                    act=take_flag_and_end(FIRST + ".bsy"))


CASES = [
    back("a backup made in another case is the node's backup",
         create(NEXT + ".BAC", "a.zip\r\n"),
         [HEAD + "2:345/67.0, backup already created.", "", "Done."],
         {NEXT + ".BAC": "a.zip\r\n"}),
    back("a backup made in another case gets the missing line",
         create(NEXT + ".BAC", "old.zip\r\n"),
         [HEAD + "2:345/67.0, create from request.", "", "Done."],
         {NEXT + ".BAC": "old.zip\r\na.zip\r\n"}),
    back("a flag that another tool took in upper case keeps the node busy",
         create(NEXT + ".BSY", ""),
         [HEAD + "2:345/67.0, Busy flag for node 2:345/67.0 exist.", "", "Done."],
         {NEXT + ".BSY": ""}),
    back("a backup deleted meanwhile is made anew",
         remove(NEXT + ".bac"),
         [HEAD + "2:345/67.0, create from request.", "", "Done."],
         {NEXT + ".bac": "a.zip\r\n"}, files={NEXT + ".bac": "a.zip\r\n"}),
    back("a backup renamed to another case meanwhile is the one that grows",
         rename(NEXT + ".bac", NEXT + ".BAC"),
         [HEAD + "2:345/67.0, create from request.", "", "Done."],
         {NEXT + ".bac": None, NEXT + ".BAC": "old.zip\r\na.zip\r\n"},
         files={NEXT + ".bac": "old.zip\r\n"}),
    ended_after_the_flag("a signal after the flag was given back leaves the mailer's flag"),
]


def run_case(case, binary):
    before_report = harness.to_bytes(case.before_report)
    report = harness.to_bytes(case.report)
    banner = banner_of(binary)
    if not banner:
        return "no banner from a run without arguments"
    sandbox = tempfile.mkdtemp(prefix="vask-held-")
    read_end, write_end = os.pipe()
    try:
        harness.build_sandbox(case, sandbox, binary)
        filler = b"#" * (PAGE - len(banner) - len(before_report))
        proc = start_held(case, binary, sandbox, write_end, filler)
        os.close(write_end)
        write_end = -1
        deadline = time.monotonic() + 20
        while not blocked_in_report_write(proc.pid, len(report)):
            if proc.poll() is not None or time.monotonic() > deadline:
                proc.kill()
                proc.wait()
                return "the run was never held in the report's write"
            time.sleep(0.005)
        case.act(sandbox, proc.pid)
        before = harness.snapshot(sandbox)
        out, stderr, code = drain(proc, read_end, case.timeout)
        faults = []
        want = filler + banner + b"".join(harness.to_bytes(s) + b"\r\n" for s in case.stdout or [])
        if case.stdout is not None and out != want:
            faults.append(f"stdout\n    want {want[len(filler):]!r}\n    got  {out[len(filler):]!r}")
        if code != case.code:
            faults.append(f"exit code {code}, want {case.code}")
        if stderr:
            faults.append(f"stderr not empty: {stderr[:300]!r}")
        # The tree as the other process left it, with the first node's flag given
        # back and the run's own changes made.
        before.pop(FIRST + ".bsy", None)
        before.pop(FIRST + ".bac", None)
        want_tree = harness.expected_tree(case, before)
        after = harness.snapshot(sandbox)
        if after != want_tree:
            faults.append("tree\n" + harness.describe_tree_diff(want_tree, after))
        return "\n  ".join(faults) if faults else None
    finally:
        if write_end >= 0:
            os.close(write_end)
        os.close(read_end)
        shutil.rmtree(sandbox, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("-k", help="run only cases whose name contains this text")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    return harness.run_tables([("held", CASES)], lambda topic, case: run_case(case, binary),
                              args.k, "held-run")


if __name__ == "__main__":
    sys.exit(main())
