"""Runs build/vask2 in a sandbox of drives and compares stdout, exit code and the file tree."""

from __future__ import annotations

import contextlib
import dataclasses
import errno
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from typing import Callable, Optional, Union

Content = Union[str, bytes]

# The exit code of every run that shows the usage text.
USAGE_CODE = 64  # EX_USAGE: a wrong command line; help asked for ends with 0

BANNER_RE = re.compile(
    rb"\AVask/2 0\.31/alfa \xfe Freq/poll/attach utility\r\n"
    rb"This program compiled on (january|february|march|april|may|june|july|august|"
    rb"september|october|november|december) [1-9][0-9]?, [0-9]{4} at "
    rb"[0-9]{2}:[0-9]{2}:[0-9]{2}\r\n\r\n"
)


# The exit codes whose end tells standard error why in one line; a busy node
# and the other refusals with 5 tell it only when their rows say so.
FAILURE_CODES = (10, 15, 71, 200, 201, 203)
FAILURE_LINE = re.compile(rb"vask2: [^\n]+: [^\n]+\n")


def to_bytes(content: Content) -> bytes:
    return content.encode("latin-1") if isinstance(content, str) else content


def dos_sandbox(sandbox: str) -> bytes:
    """The sandbox as a DOS path under the default map C=/: what `{CS}` stands for."""
    return b"C:" + sandbox.encode().replace(b"/", b"\\")


def lines(*texts: str) -> str:
    """Text lines as Vask writes them, each ended by CR LF."""
    return "".join(t + "\r\n" for t in texts)


def limit_file_size(limit: int) -> Callable[[], None]:
    """A preexec: writes beyond `limit` bytes fail with EFBIG instead of killing the child."""
    def preexec():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return preexec


def stdout_lost(how: str) -> Callable[[], None]:
    """A preexec: standard output is /dev/full (`full`: ENOSPC) or a pipe whose reader is
    gone (`closed`: EPIPE, since the program ignores SIGPIPE)."""
    def preexec():
        if how == "full":
            fd = os.open("/dev/full", os.O_WRONLY)
        else:
            reader, fd = os.pipe()
            os.close(reader)
        os.dup2(fd, 1)
        os.close(fd)
    return preexec


def read_only(*paths: str) -> Callable[[str], None]:
    """A setup: the sandbox-relative paths lose every write bit (refused also for root)."""
    def setup(sandbox):
        for p in paths:
            host = os.path.join(sandbox, p)
            os.chmod(host, os.stat(host).st_mode & ~0o222)
    return setup


@dataclasses.dataclass
class Case:
    """One run. Host paths are relative to the sandbox; drive C is `c/`, D is `d/`.

    files/dirs: the tree before the run. config: written as `c/work/vask.cfg`
    (the current directory) unless `config_path` says otherwise; `{S}` in it is the sandbox.
    stdout: the lines after the banner, each ended by CR LF by the harness;
    None skips the comparison. In config and stdout, `{CS}` is the sandbox as a
    DOS path for drives="C=/"; in stdout, `{CSU}` is that path upper-cased and `{SU}` the sandbox's host path. changed: what the run changes in the tree
    (a file's new content, None for a deleted file, "path/" for a new
    directory, or a predicate on the new content); every other entry must stay as it was. `tree`, when given,
    is the whole expected tree instead. `unchecked` lists entries left out of
    the tree comparison (a log whose lines `check` looks at).
    """

    name: str
    args: list
    files: dict = dataclasses.field(default_factory=dict)
    dirs: list = dataclasses.field(default_factory=list)
    config: Optional[Content] = None
    config_path: str = "c/work/vask.cfg"
    cwd: str = "c/work"
    drives: Optional[str] = "C={S}/c;D={S}/d"
    program_dir: Optional[str] = None  # copy vask2 here (sandbox-relative) and run that copy
    program_link: Optional[str] = None  # a symbolic link to that copy, run instead of it
    stdout: Optional[list] = None
    code: int = 0
    changed: dict = dataclasses.field(default_factory=dict)
    tree: Optional[dict] = None
    unchecked: list = dataclasses.field(default_factory=list)
    env: dict = dataclasses.field(default_factory=dict)
    setup: Optional[Callable[[str], None]] = None  # gets the sandbox path
    check: Optional[Callable[[str, "Result"], Optional[str]]] = None  # returns a fault or None
    preexec: Optional[Callable[[], None]] = None  # runs in the child before exec
    timeout: float = 30.0
    banner: bool = True  # False: the run prints no banner (list -j)
    # What standard error must hold ({S}: the sandbox); a pattern it must match
    # whole; None: one line of FAILURE_LINE's form for a failure's exit code
    # (FAILURE_CODES), nothing at all for any other.
    stderr: Optional[Union[Content, re.Pattern]] = None


@dataclasses.dataclass
class Result:
    code: int
    stdout: bytes  # after the banner
    stderr: bytes
    raw_stdout: bytes


def snapshot(root: str) -> dict:
    tree = {}
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        for d in dirnames:
            tree[os.path.normpath(os.path.join(rel, d)) + "/"] = None
        for f in filenames:
            path = os.path.join(dirpath, f)
            key = os.path.normpath(os.path.join(rel, f))
            if os.path.islink(path):
                tree[key] = ("link", os.readlink(path))
            elif stat.S_ISFIFO(os.lstat(path).st_mode):
                tree[key] = ("fifo",)
            else:
                try:
                    with open(path, "rb") as fh:
                        tree[key] = fh.read()
                except PermissionError:  # a mode 000 of the case, the runner not root
                    tree[key] = ("unreadable", os.lstat(path).st_mode)
    return tree


def _ensure_parent(path: str) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)


def as_nobody(*modes) -> dict:
    """Case settings that run the program as user nobody, which a directory's missing read bit
    stops as it does not stop root: the sandbox is opened to that user, each (path, mode) of
    `modes` is set, and the program runs from a copy in the sandbox, since the build tree may
    lie in a home directory that user cannot enter."""
    def setup(sandbox):
        for dirpath, dirnames, _ in os.walk(sandbox):
            for d in [dirpath] + [os.path.join(dirpath, n) for n in dirnames]:
                os.chmod(d, 0o777)
        for rel, mode in modes:
            os.chmod(os.path.join(sandbox, rel), mode)

    def preexec():
        if os.geteuid() == 0:
            os.setgid(65534)
            os.setuid(65534)
    return {"setup": setup, "preexec": preexec, "program_dir": "prog"}


def build_sandbox(case: Case, sandbox: str, binary: str) -> str:
    for d in ["c", "d", case.cwd] + list(case.dirs):
        os.makedirs(os.path.join(sandbox, d), exist_ok=True)
    for rel, content in case.files.items():
        path = os.path.join(sandbox, rel)
        _ensure_parent(path)
        with open(path, "wb") as fh:
            fh.write(to_bytes(content))
    if case.config is not None:
        path = os.path.join(sandbox, case.config_path)
        _ensure_parent(path)
        with open(path, "wb") as fh:
            text = to_bytes(case.config).replace(b"{CS}", dos_sandbox(sandbox))
            fh.write(text.replace(b"{S}", sandbox.encode()))
    program = binary
    if case.program_dir is not None:
        os.makedirs(os.path.join(sandbox, case.program_dir), exist_ok=True)
        program = os.path.join(sandbox, case.program_dir, "vask2")
        shutil.copy2(binary, program)
        if case.program_link is not None:
            link = os.path.join(sandbox, case.program_link)
            _ensure_parent(link)
            os.symlink(program, link)
            program = link
    if case.setup is not None:
        case.setup(sandbox)
    return program


def expected_tree(case: Case, before: dict) -> dict:
    if case.tree is not None:
        return {k: (None if k.endswith("/") else to_bytes(v)) for k, v in case.tree.items()}
    tree = dict(before)
    for rel, content in case.changed.items():
        if callable(content):
            continue  # judged against the tree after the run
        if rel.endswith("/"):
            tree[rel] = None
        elif content is None:
            tree.pop(rel, None)
        else:
            tree[rel] = to_bytes(content)
    return tree


def _run_copied_program(argv: list, **kwargs) -> subprocess.CompletedProcess:
    # A program copied into a sandbox can be "busy" for a moment: a child that
    # another case's thread forked meanwhile still holds the copy's write end.
    for attempt in range(50):
        try:
            return subprocess.run(argv, **kwargs)
        except OSError as error:
            if error.errno != errno.ETXTBSY or attempt == 49:
                raise
            time.sleep(0.02)
    raise AssertionError("unreachable")


def run_program(program: str, args: list, sandbox: str, case: Case) -> Result:
    env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
    if case.drives is not None:
        env["VASK_DRIVES"] = case.drives.replace("{S}", sandbox)
    env.update({k: v.replace("{S}", sandbox) for k, v in case.env.items()})
    argv = [program] + [a.replace("{S}", sandbox) if isinstance(a, str) else a for a in args]
    proc = _run_copied_program(
        argv,
        cwd=os.path.join(sandbox, case.cwd),
        env=env,
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=case.timeout,
        preexec_fn=case.preexec,
    )
    match = BANNER_RE.match(proc.stdout)
    rest = proc.stdout[match.end():] if match else proc.stdout
    return Result(proc.returncode, rest, proc.stderr, proc.stdout)


def describe_tree_diff(want: dict, got: dict) -> str:
    lines = []
    for key in sorted(set(want) | set(got)):
        if key not in got:
            lines.append(f"  missing: {key}")
        elif key not in want:
            lines.append(f"  unexpected: {key} = {got[key]!r}")
        elif want[key] != got[key]:
            lines.append(f"  differs: {key}\n    want {want[key]!r}\n    got  {got[key]!r}")
    return "\n".join(lines)


def remove_sandbox(sandbox: str) -> None:
    """Removes the sandbox, also where a case took a directory's write or search bit away:
    that stops its owner, unless the owner is root."""
    def open_up(path):
        if not os.path.islink(path):  # a link's target lies outside the case's reach
            with contextlib.suppress(OSError):
                os.chmod(path, os.lstat(path).st_mode | 0o700)

    open_up(sandbox)
    for dirpath, dirnames, _ in os.walk(sandbox):
        for name in dirnames:
            open_up(os.path.join(dirpath, name))
    shutil.rmtree(sandbox, ignore_errors=True)


def stderr_fault(case: Case, got: bytes, sandbox: str) -> Optional[str]:
    want = case.stderr
    if want is None:
        want = FAILURE_LINE if case.code in FAILURE_CODES else ""
    if isinstance(want, re.Pattern):
        if want.fullmatch(got):
            return None
        return f"stderr\n    want /{want.pattern!r}/\n    got  {got[:300]!r}"
    want_bytes = to_bytes(want).replace(b"{S}", sandbox.encode())
    if got == want_bytes:
        return None
    return f"stderr\n    want {want_bytes!r}\n    got  {got[:300]!r}"


def run_case(case: Case, binary: str) -> Optional[str]:
    """Returns None when the case passes, otherwise what went wrong."""
    sandbox = tempfile.mkdtemp(prefix="vask-e2e-")
    try:
        program = build_sandbox(case, sandbox, binary)
        before = snapshot(sandbox)
        result = run_program(program, case.args, sandbox, case)
        faults = []
        if case.banner and not BANNER_RE.match(result.raw_stdout):
            faults.append(f"no banner at the start of stdout: {result.raw_stdout[:200]!r}")
        if not case.banner and BANNER_RE.match(result.raw_stdout):
            faults.append("a banner, where none belongs")
        if result.code != case.code:
            faults.append(f"exit code {result.code}, want {case.code}")
        fault = stderr_fault(case, result.stderr, sandbox)
        if fault:
            faults.append(fault)
        if case.stdout is not None:
            want = b"".join(to_bytes(line) + b"\r\n" for line in case.stdout)
            want = want.replace(b"{S}", sandbox.encode()).replace(b"{CS}", dos_sandbox(sandbox))
            want = want.replace(b"{CSU}", dos_sandbox(sandbox).upper())
            want = want.replace(b"{SU}", sandbox.encode().upper())
            if result.stdout != want:
                faults.append(f"stdout\n    want {want!r}\n    got  {result.stdout!r}")
        after = snapshot(sandbox)
        if program != binary:
            after.pop(os.path.relpath(program, sandbox), None)
            before.pop(os.path.relpath(program, sandbox), None)
        want_tree = expected_tree(case, before)
        for rel in case.unchecked:
            after.pop(rel, None)
            want_tree.pop(rel, None)
        for rel, judge in case.changed.items():
            if callable(judge):
                if rel not in after or not judge(after[rel]):
                    faults.append(f"{rel}: {after.get(rel)!r} is not what the run should leave")
                want_tree[rel] = after.get(rel)
        if after != want_tree:
            faults.append("tree\n" + describe_tree_diff(want_tree, after))
        if case.check is not None:
            fault = case.check(sandbox, result)
            if fault:
                faults.append(fault)
        return "\n  ".join(faults) if faults else None
    finally:
        remove_sandbox(sandbox)


def run_tables(tables, run, k: Optional[str], kind: str, times: bool = False) -> int:
    """Runs the cases of [(topic, cases)] in parallel, `run(topic, case)` giving
    None or the fault, and prints each failure. Case names are unique within a
    table; `k` keeps the cases whose name contains it. Returns the exit code."""
    jobs = []
    for topic, cases in tables:
        names = set()
        for case in cases:
            assert case.name not in names, f"{topic}: duplicate case name {case.name!r}"
            names.add(case.name)
            if not k or k in case.name:
                jobs.append((topic, case))

    def timed(job):
        start = time.monotonic()
        return run(*job), time.monotonic() - start

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(timed, jobs))
    failed = 0
    for (topic, case), (fault, seconds) in zip(jobs, results):
        if times:
            print(f"{seconds:7.2f}s {topic}: {case.name}")
        if fault:
            failed += 1
            print(f"FAIL {topic}: {case.name}\n  {fault}")
    print(f"{len(jobs) - failed} of {len(jobs)} {kind} cases passed")
    return 1 if failed else 0
