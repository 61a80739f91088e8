"""What others do to a node while a run is held at a known point.

The run is held: its standard output is a one-page pipe that is filled up to
exactly the bytes the run writes before its action's report. The report's
write then blocks; while /proc shows the run inside write(1, ..., len(report)),
the case acts (by default it removes the flag the run holds), and the pipe is
drained. Every action prints its report before it gives the flag back, so the
release finds the flag gone. A walk prints a node's head line before it takes
the node's flag, so a case held there acts between the search and the flag.
"""

import dataclasses
import fcntl
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time
from typing import Callable, Optional

import harness
from harness import Case

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
RECOVER_CFG = CFG + "RECOVER YES\r\n"
NODE = "d/out/01590043"
PAGE = 4096
F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)
SYS_WRITE = "1"  # x86-64


@dataclasses.dataclass
class BusyCase(Case):
    before_report: str = ""  # printed between the banner and the report
    report: str = ""
    flag_held: bool = True  # the run holds the node's flag while it is held
    flag: str = NODE + ".bsy"  # that flag
    remove: str = NODE + ".bsy"  # what the case removes at the hold
    signal: int = 0  # sent at the hold instead; the run must end by it
    # Looks at the sandbox at the hold instead, and answers a fault or None; the run goes on.
    look: Optional[Callable[[str], Optional[str]]] = None


def removed(name, args, before_report, report, message, files=None, config=CFG, changed=None):
    """`message`: the failure line that follows the report."""
    return BusyCase(name=name, args=args, config=config, dirs=["d/out"], files=files or {},
                    stdout=[before_report + report, message], code=10, changed=changed or {},
                    before_report=before_report, report=report + "\r\n")


FLAG_GONE = "Can't delete file D:\\OUT\\01590043.bsy"
WALK_FLAG_GONE = "Can't delete file D:\\out\\01590043.bsy"

CASES = [
    removed("poll", ["poll", "2:345/67"], "", "Poll for address 2:345/67.0 created", FLAG_GONE,
            changed={NODE + ".flo": ""}),
    removed("send", ["send", "a.txt", "2:345/67"], "", "1 file(s) sent to 2:345/67.0", FLAG_GONE,
            files={"c/work/a.txt": "A"}, changed={NODE + ".flo": "C:\\work\\a.txt\r\n"}),
    removed("freq", ["freq", "a.zip", "2:345/67"], "", "1 file(s) requested from 2:345/67.0",
            FLAG_GONE, changed={NODE + ".flo": "", NODE + ".req": "a.zip\r\n"}),
    removed("kill", ["kill", "2:345/67"], "", "File D:\\OUT\\01590043.flo deleted", FLAG_GONE,
            files={NODE + ".flo": "x\r\n"}, changed={NODE + ".flo": None}),
    removed("rest", ["rest"], "Process backup for address 2:345/67.0, ", "restore request.",
            WALK_FLAG_GONE, config=RECOVER_CFG,
            files={NODE + ".z": "readme.txt 1\r\n", NODE + ".flo": "", NODE + ".bac": "a.zip\r\n"},
            changed={NODE + ".req": "a.zip\r\n"}),
    removed("back", ["back"], "Process request for address 2:345/67.0, ", "create from request.",
            WALK_FLAG_GONE, config=RECOVER_CFG, files={NODE + ".req": "a.zip\r\n"},
            changed={NODE + ".bac": "a.zip\r\n"}),
]

def ended_by(signal_number, name, args, before_report, report, changed, files=None,
             config=CFG):
    """A signal while the run holds the flag: the flag goes, the run ends by the signal."""
    return BusyCase(name=name, args=args, config=config, dirs=["d/out"], files=files or {},
                    stdout=[], code=-signal_number, changed=changed, before_report=before_report,
                    report=report + "\r\n", signal=signal_number)


# Every signal whose default action ends the process, but SIGKILL and SIGSTOP, which can't be
# caught, and SIGPIPE and SIGXFSZ, which are ignored so that a write fails instead.
END_SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGALRM,
               signal.SIGUSR1, signal.SIGUSR2, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
               signal.SIGPWR, signal.SIGSTKFLT, signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU,
               signal.SIGBUS, signal.SIGSEGV, signal.SIGFPE, signal.SIGILL, signal.SIGABRT,
               *range(signal.SIGRTMIN, signal.SIGRTMAX + 1)]


def signal_name(sig):
    if sig >= signal.SIGRTMIN:
        return f"SIGRTMIN+{sig - signal.SIGRTMIN}"
    return signal.Signals(sig).name


def signal_cases():
    cases = []
    for sig in END_SIGNALS:
        name = signal_name(sig)
        cases += [
            ended_by(sig, f"{name} during poll", ["poll", "2:345/67"], "",
                     "Poll for address 2:345/67.0 created", {NODE + ".flo": ""}),
            ended_by(sig, f"{name} during rest", ["rest"], "Process backup for address 2:345/67.0, ",
                     "restore request.", {NODE + ".req": "a.zip\r\n"}, config=RECOVER_CFG,
                     files={NODE + ".z": "readme.txt 1\r\n", NODE + ".flo": "",
                            NODE + ".bac": "a.zip\r\n"}),
        ]
    return cases


def taken_now(sandbox):
    """The held run's flag was made at the run, whatever older temporaries lie beside it."""
    age = time.time() - os.stat(os.path.join(sandbox, NODE + ".bsy")).st_mtime
    return None if age < 600 else f"the flag held is {age:.0f} s old"


def two_days_old(rel):
    def setup(sandbox):
        when = time.time() - 2 * 86400
        os.utime(os.path.join(sandbox, rel), (when, when))
    return setup


FLAG_TAKEN_NOW = BusyCase(
    name="a flag's time is the moment it was taken, beside an older run's temporary",
    args=["poll", "2:345/67"], config=CFG, dirs=["d/out"], files={NODE + ".$$$": ""},
    setup=two_days_old(NODE + ".$$$"), stdout=["Poll for address 2:345/67.0 created"],
    changed={NODE + ".flo": ""}, report="Poll for address 2:345/67.0 created\r\n",
    look=taken_now)


def gone_before_the_flag(name, args, head, gone_line, files, removed):
    """Another run deals with the file between the walk's search and its flag."""
    return BusyCase(name=name, args=args, config=RECOVER_CFG, dirs=["d/out"], files=files,
                    stdout=[head + gone_line, "", "Done."], changed={removed: None},
                    before_report="", report=head, flag_held=False, remove=removed)


# The flag held at the signal is the second of the run, with a shorter path
# than the first: the path the handler removes is the second's alone.
SHORTER_SECOND_FLAG = BusyCase(
    name="SIGTERM during rest, at a flag of a shorter path than the one before",
    args=["rest"], config=RECOVER_CFG, dirs=["d/out", "d/out/01590042.pnt", "d/out.003"],
    files={"d/out/01590042.pnt/00000001.bac": "a.zip\r\n", "d/out.003/00010002.bac": "b.zip\r\n",
           "d/out.003/00010002.z": "readme.txt 1\r\n", "d/out.003/00010002.flo": ""},
    stdout=[], code=-signal.SIGTERM,
    changed={"d/out/01590042.pnt/00000001.bac": None, "d/out.003/00010002.req": "b.zip\r\n"},
    before_report="Process backup for address 2:345/66.1, delete old backup.\r\n"
                  "Process backup for address 3:1/2.0, ",
    report="restore request.\r\n", flag="d/out.003/00010002.bsy", signal=signal.SIGTERM)

CASES += [
    *signal_cases(),
    SHORTER_SECOND_FLAG,
    FLAG_TAKEN_NOW,
    gone_before_the_flag("rest: the backup is gone once the flag is taken", ["rest"],
                         "Process backup for address 2:345/67.0, ", "backup already gone.",
                         {NODE + ".bac": "a.zip\r\n", NODE + ".z": "readme.txt 1\r\n"},
                         NODE + ".bac"),
    gone_before_the_flag("back: the request is gone once the flag is taken", ["back"],
                         "Process request for address 2:345/67.0, ", "request already gone.",
                         {NODE + ".req": "a.zip\r\n"}, NODE + ".req"),
]


def no_core_dump():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


_banner = {}


def banner_of(binary):
    if binary not in _banner:
        out = subprocess.run([binary], capture_output=True, stdin=subprocess.DEVNULL).stdout
        match = harness.BANNER_RE.match(out)
        _banner[binary] = match.group(0) if match else b""
    return _banner[binary]


def blocked_in_report_write(pid, length):
    try:
        with open(f"/proc/{pid}/syscall") as fh:
            fields = fh.read().split()
    except OSError:
        return False
    return fields[:2] == [SYS_WRITE, "0x1"] and len(fields) > 3 and int(fields[3], 16) == length


def start_held(case, binary, sandbox, write_end, filler, preexec=None):
    """Starts the run with `filler` already in its standard output, a pipe of one page, so
    that the run blocks in the write that overflows the page while nothing is read."""
    fcntl.fcntl(write_end, F_SETPIPE_SZ, PAGE)
    os.write(write_end, filler)
    env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
    env["VASK_DRIVES"] = case.drives.replace("{S}", sandbox)
    return subprocess.Popen([binary] + case.args, cwd=os.path.join(sandbox, case.cwd), env=env,
                            stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.PIPE,
                            preexec_fn=preexec)


def drain(proc, read_end, timeout):
    """All that the held run wrote, its standard error and its exit code, once it is over."""
    chunks = []
    while chunk := os.read(read_end, 65536):
        chunks.append(chunk)
    stderr = proc.stderr.read()
    return b"".join(chunks), stderr, proc.wait(timeout=timeout)


def run_case(case, binary):
    before_report = harness.to_bytes(case.before_report)
    report = harness.to_bytes(case.report)
    banner = banner_of(binary)
    if not banner:
        return "no banner from a run without arguments"
    sandbox = tempfile.mkdtemp(prefix="vask-busy-")
    read_end, write_end = os.pipe()
    try:
        harness.build_sandbox(case, sandbox, binary)
        before = harness.snapshot(sandbox)
        filler = b"#" * (PAGE - len(banner) - len(before_report))
        proc = start_held(case, binary, sandbox, write_end, filler, preexec=no_core_dump)
        os.close(write_end)
        write_end = -1
        flag = os.path.join(sandbox, case.flag)
        deadline = time.monotonic() + 20
        while not (blocked_in_report_write(proc.pid, len(report))
                   and os.path.exists(flag) == case.flag_held):
            if proc.poll() is not None or time.monotonic() > deadline:
                proc.kill()
                proc.wait()
                return "the run was never held in the report's write as the case needs"
            time.sleep(0.005)
        faults = []
        if case.signal:
            os.kill(proc.pid, case.signal)
            # Drained only once it is over, or the report might get through first.
            try:
                proc.wait(timeout=case.timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
        elif case.look:
            faults += filter(None, [case.look(sandbox)])
        else:
            os.remove(os.path.join(sandbox, case.remove))
        out, stderr, code = drain(proc, read_end, case.timeout)
        want = filler + banner + b"".join(harness.to_bytes(s) + b"\r\n" for s in case.stdout)
        if case.signal:
            want = filler + banner + before_report  # the report's write never got through
        if out != want:
            faults.append(f"stdout\n    want {want[len(filler):]!r}\n    got  {out[len(filler):]!r}")
        if code != case.code:
            faults.append(f"exit code {code}, want {case.code}")
        fault = harness.stderr_fault(case, stderr, sandbox)
        if fault:
            faults.append(fault)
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
