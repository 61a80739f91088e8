#!/usr/bin/env python3
"""Standard output on a terminal: a UTF-8 one shows the code page's bytes as their characters.

Each run goes to a pseudo-terminal, a pipe or a file, under one locale or another. A
terminal whose locale is UTF-8 gets every byte of standard output as its character
(the banner's 0xFE as U+25A0); anything else gets the bytes themselves, and so does the log.
"""

import argparse
import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile
import termios
import tty

CFG = b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nLOG=C:\\vask.log\r\n"
# A request for a name with the code page's bytes: the log keeps them as given.
ARGS = [b"freq", b"\xa0\xe0\xfe.zip", b"2:345/67"]
LOCALE_VARS = ("LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE")


@dataclasses.dataclass
class Row:
    name: str
    to: str  # "pty", "pipe" or "file"
    env: dict
    utf8: bool  # shown as UTF-8, not as the bytes


ROWS = [
    Row("a UTF-8 terminal", "pty", {"LANG": "C.UTF-8"}, True),
    Row("a UTF-8 terminal by LC_CTYPE", "pty", {"LANG": "C", "LC_CTYPE": "C.UTF-8"}, True),
    Row("a UTF-8 locale the C library lacks", "pty", {"LANG": "xx_YY.UTF-8"}, True),
    Row("a terminal of the C locale", "pty", {"LANG": "C"}, False),
    Row("a terminal of no locale at all", "pty", {}, False),
    Row("LC_ALL=C over a UTF-8 LANG", "pty", {"LANG": "C.UTF-8", "LC_ALL": "C"}, False),
    Row("a UTF-8 locale, piped", "pipe", {"LANG": "C.UTF-8"}, False),
    Row("a UTF-8 locale, to a file", "file", {"LANG": "C.UTF-8"}, False),
]


def sandbox_env(sandbox, extra):
    env = {k: v for k, v in os.environ.items()
           if k not in LOCALE_VARS and not k.startswith("LC_") and not k.startswith("VASK_")}
    env["VASK_DRIVES"] = f"C={sandbox}/c;D={sandbox}/d"
    env.update(extra)
    return env


def read_all(fd):
    """What a pseudo-terminal's master reads until the other side is closed."""
    got = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # EIO: the last holder of the terminal ended
            return got
        if not chunk:
            return got
        got += chunk


def run(binary, sandbox, row):
    """Standard output's bytes as the reader got them, and the run's exit code."""
    argv = [binary.encode()] + ARGS
    cwd = os.path.join(sandbox, "c/work")
    env = sandbox_env(sandbox, row.env)
    if row.to == "pipe":
        proc = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30)
        return proc.stdout, proc.returncode
    if row.to == "file":
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=30).returncode
            out.seek(0)
            return out.read(), code
    master, slave = os.openpty()
    tty.setraw(slave, termios.TCSANOW)  # CR LF as written, no line discipline of its own
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=subprocess.DEVNULL)
    os.close(slave)
    got = read_all(master)
    os.close(master)
    return got, proc.wait(timeout=30)


def build(sandbox):
    shutil.rmtree(sandbox, ignore_errors=True)
    os.makedirs(os.path.join(sandbox, "c/work"))
    os.makedirs(os.path.join(sandbox, "d/out"))
    with open(os.path.join(sandbox, "c/work/vask.cfg"), "wb") as fh:
        fh.write(CFG)


def check_row(binary, root, row, design):
    """A fault of the row, or None."""
    sandbox = os.path.join(root, "s")
    build(sandbox)
    got, code = run(binary, sandbox, row)
    if code != 0:
        return f"exit code {code}"
    want = design.decode("cp866").encode("utf-8") if row.utf8 else design
    if got != want:
        return f"standard output\n    want {want[:120]!r}\n    got  {got[:120]!r}"
    if row.utf8 and "\u25a0".encode() not in got.split(b"\r\n")[0]:
        return f"the banner's mark is not U+25A0: {got[:80]!r}"
    with open(os.path.join(sandbox, "c/vask.log"), "rb") as fh:
        log = fh.read()
    if b" ".join(ARGS) not in log or b"\xe2\x96\xa0" in log:
        return f"the log lost the bytes as given: {log[:200]!r}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("-k", help="run only rows whose name contains this text")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    try:
        for end in os.openpty():
            os.close(end)
    except OSError as why:
        # A chroot or container without /dev/pts has no terminal to give.
        print(f"skipped: no pseudo-terminal here ({why})")
        return 0
    failed = 0
    with tempfile.TemporaryDirectory() as root:
        # The design's bytes: what a pipe gets with no locale set.
        sandbox = os.path.join(root, "s")
        build(sandbox)
        design, _ = run(binary, sandbox, Row("design", "pipe", {}, False))
        if b"\xfe" not in design:
            print(f"FAIL: no 0xFE in the banner: {design[:80]!r}")
            return 1
        for row in ROWS:
            if args.k and args.k not in row.name:
                continue
            fault = check_row(binary, root, row, design)
            print(f"{'FAIL' if fault else 'ok  '}: {row.name}" + (f": {fault}" if fault else ""))
            failed += fault is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
