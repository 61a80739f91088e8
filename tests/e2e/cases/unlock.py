"""UNLOCK: a flag whose process is gone, or that is older than 12 hours, goes; a live holder's stays."""

import datetime
import os
import re
import subprocess
import sys
import time
import zoneinfo

from harness import USAGE_CODE, Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
SHOWN = "D:\\out\\01590043"
DEAD = 999999999  # above every pid_max: no process has it
MIN = 60
HOUR = 3600


def aged(ages):
    """Flags whose last change lies that many seconds back."""
    def setup(sandbox):
        for rel, age in ages.items():
            when = time.time() - age
            os.utime(os.path.join(sandbox, rel), (when, when))
    return setup


class Holder:
    """A child process that holds the flag: its PID is written into it, as binkd does."""

    def __init__(self, flag, age):
        self.flag, self.age, self.proc = flag, age, None

    def setup(self, sandbox):
        self.proc = subprocess.Popen(["sleep", "30"])
        path = os.path.join(sandbox, self.flag)
        with open(path, "w") as fh:
            fh.write(f"{self.proc.pid}\n")
        when = time.time() - self.age
        os.utime(path, (when, when))

    def check(self, lines):
        def check(sandbox, result):
            pid = self.proc.pid
            self.proc.kill()
            self.proc.wait()
            want = "".join(line.format(pid=pid) + "\r\n" for line in lines).encode()
            return None if result.stdout == want else f"stdout {result.stdout!r}, want {want!r}"
        return check


class DeadYoung:
    """A dead holder's young flag, dated to the second: kept, with the first whole minute of the
    local clock (`tz`) from which it is more than 5 minutes old. `age_text` None: some seconds."""

    def __init__(self, age, age_text, tz):
        self.age, self.age_text, self.tz, self.when = age, age_text, tz, None

    def setup(self, sandbox):
        self.when = int(time.time()) - self.age
        os.utime(os.path.join(sandbox, NODE + ".bsy"), (self.when, self.when))

    def check(self, sandbox, result):
        at = -(-(self.when + 5 * MIN + 1) // MIN) * MIN
        clock = datetime.datetime.fromtimestamp(at, zoneinfo.ZoneInfo(self.tz)).strftime("%H:%M")
        # The seconds of the age depend on when the run starts; the minute does not.
        age = r"\d+ s" if self.age_text is None else re.escape(self.age_text)
        want = (re.escape(f"Busy flag for node 2:345/67.0 kept (process {DEAD} not running, ")
                + age + re.escape(f" old, removable after {clock})\r\n"))
        if re.fullmatch(want, result.stdout.decode()):
            return None
        return f"stdout {result.stdout!r}, want {want!r}"


def dead_young(name, age, age_text, tz):
    young = DeadYoung(age, age_text, tz)
    return Case(name=name, args=["unlock", "67"], config=CFG, dirs=["d/out"],
                files={NODE + ".bsy": f"{DEAD}\n"}, setup=young.setup, check=young.check,
                env={"TZ": tz}, code=5)


def unlock(name, args, files, ages, stdout, code=0, changed=None, **kw):
    return Case(name=name, args=args, config=CFG, dirs=["d/out"], files=files, setup=aged(ages),
                stdout=stdout, code=code, changed=changed or {}, **kw)


def held(name, args, age, lines, code, changed=None):
    holder = Holder(NODE + ".bsy", age)
    return Case(name=name, args=args, config=CFG, dirs=["d/out"], setup=holder.setup,
                check=holder.check(lines), code=code, changed=changed or {})


CASES = [
    # One node named: exit 5 when its flag stays.
    held("a live holder keeps its flag", ["unlock", "67"], 10 * MIN,
         ["Busy flag for node 2:345/67.0 kept (process {pid} running)"], 5),
    held("a live holder's flag older than 12 hours goes: the number may be reused",
         ["unlock", "67"], 13 * HOUR,
         ["Stale busy flag for node 2:345/67.0 removed (13 h old)"], 0,
         changed={NODE + ".bsy": None}),
    unlock("a dead process's flag goes", ["unlock", "67"], {NODE + ".bsy": f"{DEAD}\n"},
           {NODE + ".bsy": 10 * MIN},
           [f"Stale busy flag for node 2:345/67.0 removed (process {DEAD} not running)"],
           changed={NODE + ".bsy": None}),
    # A dead process's young flag stays (its holder may be on another machine) until the minute
    # the report names, on the local clock.
    dead_young("a dead process's young flag stays: when it may go", 150, "2 min", "UTC"),
    dead_young("a dead holder's flag 22 s old: when it may go", 22, None, "UTC"),
    dead_young("when it may go, on a clock 5:45 ahead", 22, None, "Asia/Kathmandu"),
    unlock("an old empty flag goes", ["unlock", "67"], {NODE + ".bsy": ""},
           {NODE + ".bsy": 13 * HOUR}, ["Stale busy flag for node 2:345/67.0 removed (13 h old)"],
           changed={NODE + ".bsy": None}),
    unlock("a young empty flag stays", ["unlock", "67"], {NODE + ".bsy": ""},
           {NODE + ".bsy": 30 * MIN}, ["Busy flag for node 2:345/67.0 kept (30 min old)"], 5),
    unlock("garbage in place of a number counts as none", ["unlock", "67"],
           {NODE + ".bsy": "binkd -1\n"}, {NODE + ".bsy": 3 * HOUR},
           ["Busy flag for node 2:345/67.0 kept (3 h old)"], 5),
    unlock("busy and call flag, each judged", ["unlock", "67"],
           {NODE + ".bsy": "", NODE + ".CSY": f"{DEAD}\r\n"},
           {NODE + ".bsy": 20 * MIN, NODE + ".CSY": 20 * MIN},
           ["Busy flag for node 2:345/67.0 kept (20 min old)",
            f"Stale call flag for node 2:345/67.0 removed (process {DEAD} not running)"], 5,
           changed={NODE + ".CSY": None}),
    unlock("a node without flags", ["unlock", "67"], {NODE + ".flo": ""}, {},
           ["No busy or call flag for node 2:345/67.0"]),
    unlock("a point's flag", ["unlock", "67.42"], {NODE + ".pnt/0000002a.bsy": ""},
           {NODE + ".pnt/0000002a.bsy": 13 * HOUR},
           ["Stale busy flag for node 2:345/67.42 removed (13 h old)"],
           changed={NODE + ".pnt/0000002a.bsy": None}),
    Case(name="a read-only stale flag is refused, not deleted", args=["unlock", "67"],
         config=CFG, dirs=["d/out"], files={NODE + ".bsy": ""},
         setup=lambda s: (aged({NODE + ".bsy": 13 * HOUR})(s),
                          os.chmod(os.path.join(s, NODE + ".bsy"), 0o444)),
         stdout=[f"Can't delete file {SHOWN}.bsy"], code=10),
    Case(name="a link named as a flag is no flag: left alone", args=["unlock", "67"], config=CFG,
         dirs=["d/out"], files={"c/victim": "x"},
         setup=lambda s: os.symlink(os.path.join(s, "c/victim"), os.path.join(s, NODE + ".bsy")),
         stdout=["No busy or call flag for node 2:345/67.0"]),
    # The whole outbound: reports in address order, then Done.; exit 0 whatever stayed.
    unlock("every node", ["unlock"],
           {NODE + ".bsy": f"{DEAD}\n", "d/out/01590044.bsy": "", "d/out/01590044.flo": "",
            "d/out.003/00010002.csy": "", NODE + ".pnt/0000002a.bsy": "1\n"},
           {NODE + ".bsy": 6 * MIN, "d/out/01590044.bsy": 11 * HOUR,
            "d/out.003/00010002.csy": 12 * HOUR + 10 * MIN, NODE + ".pnt/0000002a.bsy": 10 * MIN},
           [f"Stale busy flag for node 2:345/67.0 removed (process {DEAD} not running)",
            "Busy flag for node 2:345/67.42 kept (process 1 running)",
            "Busy flag for node 2:345/68.0 kept (11 h old)",
            "Stale call flag for node 3:1/2.0 removed (12 h old)", "", "Done."],
           changed={NODE + ".bsy": None, "d/out.003/00010002.csy": None}),
    unlock("every node, none with a flag", ["unlock"], {NODE + ".flo": ""}, {}, ["Done."]),
    # Wrong command lines.
    unlock("usage: two addresses", ["unlock", "67", "68"], {}, {}, USAGE, USAGE_CODE,
           stderr="vask2: 68: unlock takes at most one address\n"),
    unlock("usage: -j", ["unlock", "-j"], {}, {}, USAGE, USAGE_CODE,
           stderr="vask2: -j: option -j is not taken by unlock\n"),
]
