#!/usr/bin/env python3
"""A member of the node's group swaps a zone or point directory for a link, and back, in a loop.

Another process exchanges the directory with a link to a directory outside the
outbound (renameat2 with RENAME_EXCHANGE, as fast as it can) while the walks
and the direct commands run over it, again and again. Whatever a run reports,
nothing outside the outbound may be read, written, created or deleted: the
directory the link leads to is watched with inotify for the whole stress, and
its files must be as they were.
"""

import argparse
import ctypes
import ctypes.util
import dataclasses
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

AT_FDCWD = -100
RENAME_EXCHANGE = 2
IN_ALL_EVENTS = 0x00000FFF
IN_NONBLOCK = 0o4000
libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)

CFG = b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
# What someone else keeps outside the outbound, under the names a run would use.
SECRETS = ["00000001.bac", "00000001.req", "00000001.flo", "00000001.hld", "00000001.bsy",
           "00010002.bac", "00010002.req", "00010002.flo", "00010002.hld", "00010002.bsy"]


@dataclasses.dataclass
class Swap:
    name: str
    real: str  # the directory that is swapped, sandbox-relative
    link: str  # the link it is swapped with
    node: str  # the node's base path inside `real`
    address: str


SWAPS = [
    Swap("a point directory", "d/out/01590043.pnt", "d/out/swap", "00000001", "2:345/67.1"),
    Swap("a zone directory", "d/out.003", "d/swap.003", "00010002", "3:1/2"),
]


def commands(address):
    """Every command that visits the node: the walks, and each direct command."""
    return [["rest"], ["back"], ["list"], ["unlock"], ["freq", "a.zip", address],
            ["send", "C:\\work\\a.txt", address], ["poll", address], ["kill", "-r", address],
            ["kill", address], ["hold", "1", address], ["unhold", address],
            ["unlock", address], ["list", address]]


def build(sandbox, swap):
    os.makedirs(os.path.join(sandbox, "c/work"))
    with open(os.path.join(sandbox, "c/work/vask.cfg"), "wb") as fh:
        fh.write(CFG)
    with open(os.path.join(sandbox, "c/work/a.txt"), "wb") as fh:
        fh.write(b"A")
    node = os.path.join(sandbox, swap.real, swap.node)
    os.makedirs(os.path.join(sandbox, "d/out"), exist_ok=True)
    os.makedirs(os.path.dirname(node), exist_ok=True)
    for ext, text in [(".req", b"x.zip\r\n"), (".bac", b"x.zip\r\n"), (".flo", b"")]:
        with open(node + ext, "wb") as fh:
            fh.write(text)
    private = os.path.join(sandbox, "d/private")
    os.makedirs(private)
    for name in SECRETS:
        with open(os.path.join(private, name), "wb") as fh:
            fh.write(b"secret\r\n")
    # Absolute, and within drive D: the kernel's own beneath-check refuses it,
    # a check against the drive's directory does not.
    os.symlink(private, os.path.join(sandbox, swap.link))
    return private


def snapshot(path):
    tree = {}
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as fh:
            tree[name] = fh.read()
    return tree


def swapper(a, b):
    """A child that exchanges `a` and `b` until it is killed."""
    pid = os.fork()
    if pid == 0:
        ba, bb = a.encode(), b.encode()
        while True:
            libc.renameat2(AT_FDCWD, ba, AT_FDCWD, bb, RENAME_EXCHANGE)
    return pid


def watch(path):
    fd = libc.inotify_init1(IN_NONBLOCK)
    if fd < 0 or libc.inotify_add_watch(fd, path.encode(), IN_ALL_EVENTS) < 0:
        raise OSError(ctypes.get_errno(), "inotify")
    return fd


def events(fd):
    """The names of what happened in the watched directory so far."""
    seen = []
    while select.select([fd], [], [], 0)[0]:
        data = os.read(fd, 65536)
        at = 0
        while at + 16 <= len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode("latin-1")
            seen.append(f"{name or '.'} (mask {mask:#x})")
            at += 16 + length
    return seen


def stress(binary, swap, runs):
    sandbox = tempfile.mkdtemp(prefix="vask-swap-")
    child = 0
    try:
        private = build(sandbox, swap)
        before = snapshot(private)
        fd = watch(private)
        env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        env["VASK_DRIVES"] = f"C={sandbox}/c;D={sandbox}/d"
        child = swapper(os.path.join(sandbox, swap.real), os.path.join(sandbox, swap.link))
        table = commands(swap.address)
        for i in range(runs):
            args = table[i % len(table)]
            subprocess.run([binary] + args, cwd=os.path.join(sandbox, "c/work"), env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
            seen = events(fd)
            if seen:
                return f"run {i} ({' '.join(args)}) reached outside the outbound: {seen[:5]}"
        after = snapshot(private)
        if after != before:
            return f"the files outside the outbound changed: {sorted(set(before) ^ set(after))}"
        return None
    finally:
        if child:
            os.kill(child, 9)
            os.waitpid(child, 0)
        shutil.rmtree(sandbox, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=1000, help="runs per kind of directory")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    failed = 0
    for swap in SWAPS:
        started = time.monotonic()
        fault = stress(binary, swap, args.runs)
        took = time.monotonic() - started
        if fault:
            failed += 1
            print(f"FAIL swap: {swap.name}: {fault}")
        else:
            print(f"ok   swap: {swap.name}: {args.runs} runs in {took:.1f} s, nothing outside touched")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
