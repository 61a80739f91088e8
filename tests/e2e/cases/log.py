"""LOG=: each run appends its command line, what it printed, and why a failure or a busy node happened."""

import os
import re
import sys

from harness import Case, as_nobody, lines

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

LOG = "c/vask.log"
CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nLOG=C:\\vask.log\r\n"
NODE = "d/out/01590043"
LINE_RE = re.compile(
    r"([-+?!]) ([0-3][0-9]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    r"([0-2][0-9]):([0-5][0-9]):([0-5][0-9]) \[([0-9]+)\] (.*)")
RUNNING_PID = os.getpid()  # this runner: alive while the cases run
GONE_PID = 99999999  # above any pid_max


def logged(want, before=b""):
    """A check: the log holds `before`, then one line per (mark, text) of `want`, in order,
    each in binkd's form, all of one process; a text may be a compiled regex."""
    def check(sandbox, result):
        path = os.path.join(sandbox, LOG)
        if not os.path.exists(path):
            return "no log written"
        with open(path, "rb") as fh:
            raw = fh.read()
        if not raw.startswith(before):
            return f"the log lost what it held before: {raw[:200]!r}"
        text = raw[len(before):].decode("latin-1")
        if not text.endswith("\n") or "\r" in text:
            return f"log lines must end with LF alone: {text[-80:]!r}"
        got = text[:-1].split("\n")
        pids = set()
        for number, line in enumerate(got):
            m = LINE_RE.fullmatch(line)
            if not m:
                return f"log line {number + 1} not in binkd's form: {line!r}"
            pids.add(m.group(7))
        if len(pids) != 1:
            return f"lines of several processes: {pids}"
        shown = [(m.group(1), m.group(8)) for m in map(LINE_RE.fullmatch, got)]
        want_all = [(mark, t.replace("{S}", sandbox) if isinstance(t, str) else t)
                    for mark, t in want]
        if len(shown) != len(want_all) or not all(
                m == wm and (wt.fullmatch(t) if isinstance(wt, re.Pattern) else t == wt)
                for (m, t), (wm, wt) in zip(shown, want_all)):
            return f"log\n    want {want_all!r}\n    got  {shown!r}"
        return None
    return check


def logs(name, args, stdout, code, want, config=CFG, dirs=("d/out",), **kw):
    """A run with LOG= set: stdout and exit code as without it, the log as `want`."""
    return Case(name=name, args=args, config=config, dirs=list(dirs), stdout=stdout, code=code,
                unchecked=[LOG], check=logged(want, kw.pop("before", b"")), **kw)


def start(*args):
    return ("+", " ".join(["vask2", *args]))


def end(code):
    return ("+", f"exit code {code}")


def unlogged(name, log_line, told, setup=None, files=None, dirs=("d/out",), drives=None):
    """A log that can't be written: the run does and prints what it does without LOG=, and
    standard error tells `told` of the log once."""
    kw = {} if drives is None else {"drives": drives}
    stderr = None if told is None else "vask2: " + told + " (writing the log)\n"
    return Case(name=name, args=["poll", "2:345/67"], config=CFG.replace("LOG=C:\\vask.log", log_line),
                dirs=list(dirs), files=files or {}, setup=setup,
                stdout=["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""},
                stderr=stderr or "", **kw)


def aged(rel, seconds):
    def setup(sandbox):
        path = os.path.join(sandbox, rel)
        then = os.stat(path).st_mtime - seconds
        os.utime(path, (then, then))
    return setup


def fifo(rel):
    def setup(sandbox):
        os.mkfifo(os.path.join(sandbox, rel))
    return setup


def link(rel, target):
    def setup(sandbox):
        os.symlink(os.path.join(sandbox, target), os.path.join(sandbox, rel))
    return setup


def log_mode(name, mask, want, files=None, setup=None):
    """A run under umask `mask`: the log it writes has the mode `want`."""
    def check(sandbox, result):
        got = os.stat(os.path.join(sandbox, LOG)).st_mode & 0o7777
        return None if got == want else f"log mode {got:04o}, want {want:04o}"
    return Case(name=name, args=["poll", "2:345/67"], config=CFG, dirs=["d/out"], files=files or {},
                setup=setup, preexec=lambda: os.umask(mask),
                stdout=["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""},
                unchecked=[LOG], check=check)


# Every member of the node's group appends to the log, whoever made it under whatever umask.
LOG_MODE_ROWS = [
    log_mode("a new log under umask 022 is 0660", 0o022, 0o660),
    log_mode("a new log under umask 027 is 0660", 0o027, 0o660),
    log_mode("a new log under umask 077 is 0660", 0o077, 0o660),
    log_mode("a log already there keeps its mode", 0o000, 0o640, files={LOG: ""},
             setup=lambda s: os.chmod(os.path.join(s, LOG), 0o640)),
]


UNLISTABLE = as_nobody(("d/out", 0o333))

LONG_DIR = "d/" + "x" * 240  # D:\xxx...\01590043.bsy passes the name limit of 255
LONG_FLAG = "D:\\" + "X" * 240 + "\\01590043.bsy"

CASES = LOG_MODE_ROWS + [
    # A success: the command line, what was printed, the end.
    logs("poll", ["poll", "2:345/67"], ["Poll for address 2:345/67.0 created"], 0,
         [start("poll", "2:345/67"), ("-", "Poll for address 2:345/67.0 created"), end(0)],
         changed={NODE + ".flo": ""}),
    logs("an existing log is appended to", ["poll", "2:345/67"],
         ["Poll for address 2:345/67.0 created"], 0,
         [start("poll", "2:345/67"), ("-", "Poll for address 2:345/67.0 created"), end(0)],
         files={LOG: "- 23 Dec 10:00:00 [1] earlier\n"}, before=b"- 23 Dec 10:00:00 [1] earlier\n",
         changed={NODE + ".flo": ""}),
    logs("a relative LOG= is created in lower case in the current directory", ["poll", "2:345/67"],
         ["Poll for address 2:345/67.0 created"], 0,
         [start("poll", "2:345/67"), ("-", "Poll for address 2:345/67.0 created"), end(0)],
         config=CFG.replace("LOG=C:\\vask.log", "LOG=..\\Vask.Log"), changed={NODE + ".flo": ""}),
    logs("rest: a line printed in parts is one log line", ["rest"],
         ["Process backup for address 2:345/67.0, restore poll, restore request.", "", "Done."], 0,
         [start("rest"),
          ("-", "Process backup for address 2:345/67.0, restore poll, restore request."),
          ("-", ""), ("-", "Done."), end(0)],
         config=CFG + "RECOVER YES\r\n", files={NODE + ".bac": "a.zip\r\n", NODE + ".z": "x 1\r\n"},
         changed={NODE + ".req": "a.zip\r\n", NODE + ".flo": ""}),
    logs("control bytes of an argument are shown, not written", ["poll", "2:345/67\r\nX"], USAGE,
         64, [start("poll", "2:345/67^M^JX"), *[("-", u) for u in USAGE], end(64)],
         stderr="vask2: 2:345/67^M^JX: not an address\n"),
    logs("the usage text", ["poll", "-z", "10"], USAGE, 64,
         [start("poll", "-z", "10"), *[("-", u) for u in USAGE], end(64)],
         stderr="vask2: -z: option -z is not taken by poll\n"),
    # Failures: the message, then the host path and the reason.
    logs("a file that is not there", ["kill", "2:345/67"],
         ["Can't delete file D:\\OUT\\01590043.flo"], 10,
         [start("kill", "2:345/67"), ("!", "Can't delete file D:\\OUT\\01590043.flo"),
          ("!", "D:\\OUT\\01590043.flo ({S}/d/out/01590043.flo): not found"), end(10)]),
    logs("the system's reason", ["poll", "2:345/67"], ["Internal error"], 203,
         [start("poll", "2:345/67"), ("!", "Internal error"),
          ("!", "D:\\OUT\\01590043.bsy ({S}/d/out/01590043.bsy): Permission denied"), end(203)],
         stderr="vask2: {S}/d/out/01590043.bsy: Permission denied "
                "(making the busy flag D:\\OUT\\01590043.bsy)\n",
         **as_nobody(("d/out", 0o555))),
    logs("a read-only file", ["kill", "-r", "2:345/67"],
         ["Can't delete file D:\\OUT\\01590043.req"], 10,
         [start("kill", "-r", "2:345/67"), ("!", "Can't delete file D:\\OUT\\01590043.req"),
          ("!", "D:\\OUT\\01590043.req ({S}/d/out/01590043.req): "
                "refused: read-only, a directory, or the name is taken"), end(10)],
         files={NODE + ".req": "a\r\n"},
         setup=lambda s: os.chmod(os.path.join(s, NODE + ".req"), 0o444)),
    logs("the built-in outbound on an unmapped drive", ["poll", "67"], ["Internal error"], 203,
         [start("poll", "67"), ("!", "Internal error"),
          ("!", "d:\\bbs\\echo\\out\\139C0043.bsy: drive D: is not mapped (VASK_DRIVES)"),
          end(203)],
         config="LOG=C:\\vask.log\r\n", dirs=(), drives="C={S}/c",
         stderr="vask2: d:\\bbs\\echo\\out\\139C0043.bsy: drive D: is not mapped (VASK_DRIVES) "
                "(making the busy flag d:\\bbs\\echo\\out\\139C0043.bsy)\n"),
    logs("a path too long", ["poll", "2:345/67"], ["Internal error"], 203,
         [start("poll", "2:345/67"), ("!", "Internal error"),
          ("!", re.compile(r"D:\\X{240}\\01590043\.bsy: name too long: 256 characters, "
                           r"at most 255")), end(203)],
         config=CFG.replace("D:\\OUT", "D:\\" + "x" * 240), dirs=(LONG_DIR,),
         stderr=f"vask2: {LONG_FLAG}: name too long: 256 characters, at most 255 "
                f"(making the busy flag {LONG_FLAG})\n"),
    logs("a configuration that fails after LOG=", ["poll", "2:345/67"], ["Dir C:\\NOPE not found"],
         10, [start("poll", "2:345/67"), ("!", "Dir C:\\NOPE not found"),
              ("!", "C:\\NOPE ({S}/c/NOPE): not found"), end(10)],
         config=CFG + "INBOUND=c:\\nope\r\n"),
    logs("a directory that can't be listed", ["rest"], ["Can't read dir D:\\out"], 10,
         [start("rest"), ("!", "Can't read dir D:\\out"),
          ("!", re.compile(r"D:\\out\\.* \(.*/d/out\): Permission denied")), end(10)],
         config=CFG + "RECOVER YES\r\n", **UNLISTABLE),
    # The failing call names its own file, not the one the call before it named.
    logs("rest: a backup that is a link, opened after the request was made", ["rest"],
         ["Process backup for address 2:345/67.0, restore poll, "
          "Can't open file D:\\out\\01590043.bac"], 10,
         [start("rest"),
          ("!", "Process backup for address 2:345/67.0, restore poll, "
                "Can't open file D:\\out\\01590043.bac"),
          ("!", "D:\\out\\01590043.bac ({S}/d/out/01590043.bac): Too many levels of symbolic links"),
          end(10)],
         config=CFG + "RECOVER YES\r\n", files={"d/out/real.bac": "a.zip\r\n", NODE + ".z": "x 1\r\n"},
         setup=lambda s: os.symlink("real.bac", os.path.join(s, NODE + ".bac")),
         changed={NODE + ".req": "", NODE + ".flo": ""}),
    logs("a refusal has no host reason", ["rest"], ["Recover is disabled in config"], 5,
         [start("rest"), ("!", "Recover is disabled in config"), end(5)]),
    # A busy node: the flag, its age and the process named in it.
    logs("busy: binkd's flag of a running process", ["poll", "2:345/67"],
         ["Busy flag for node 2:345/67.0 exist."], 5,
         [start("poll", "2:345/67"), ("?", "Busy flag for node 2:345/67.0 exist."),
          ("?", f"busy flag D:\\OUT\\01590043.bsy ({{S}}/d/out/01590043.bsy), 2 h old, "
                f"process {RUNNING_PID}, running"), end(5)],
         files={NODE + ".bsy": f"{RUNNING_PID}\n"}, setup=aged(NODE + ".bsy", 7300)),
    logs("busy: a stale flag", ["poll", "2:345/67"], ["Busy flag for node 2:345/67.0 exist."], 5,
         [start("poll", "2:345/67"), ("?", "Busy flag for node 2:345/67.0 exist."),
          ("?", re.compile(r"busy flag D:\\OUT\\01590043\.bsy \(.*/d/out/01590043\.bsy\), "
                           rf"[0-9]+ s old, process {GONE_PID}, not running: the flag is stale")),
          end(5)],
         files={NODE + ".bsy": f"{GONE_PID}\n"}),
    logs("busy: a flag naming no process", ["poll", "2:345/67"],
         ["Busy flag for node 2:345/67.0 exist."], 5,
         [start("poll", "2:345/67"), ("?", "Busy flag for node 2:345/67.0 exist."),
          ("?", re.compile(r"busy flag .*, 3 min old, no process named in it")), end(5)],
         files={NODE + ".bsy": ""}, setup=aged(NODE + ".bsy", 200)),
    # A log that can't be written changes nothing.
    unlogged("LOG= naming a directory", "LOG=C:\\logs", "{S}/c/logs: Is a directory",
             dirs=("d/out", "c/logs")),
    unlogged("LOG= in a missing directory", "LOG=C:\\nope\\vask.log",
             "{S}/c/NOPE/VASK.LOG: a directory on the way does not exist"),
    unlogged("LOG= on an unmapped drive", "LOG=X:\\vask.log",
             "X:\\VASK.LOG: drive X: is not mapped (VASK_DRIVES)"),
    unlogged("LOG= naming a read-only file", "LOG=C:\\vask.log",
             "{S}/c/vask.log: refused: read-only, a directory, or the name is taken",
             files={LOG: "old\n"}, setup=lambda s: os.chmod(os.path.join(s, LOG), 0o444)),
    unlogged("LOG= naming a FIFO without a reader", "LOG=C:\\vask.log",
             "{S}/c/vask.log: No such device or address", setup=fifo(LOG)),
    unlogged("LOG= naming a link is not followed", "LOG=C:\\vask.log",
             "{S}/c/vask.log: Too many levels of symbolic links", files={"d/real.log": ""},
             setup=link(LOG, "d/real.log")),
    unlogged("LOG= empty", "LOG=", None),
]
