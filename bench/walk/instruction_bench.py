#!/usr/bin/env python3
"""Instructions and system calls per visited node of REST and BACK, counted, not timed.

Usage: instruction_bench.py --binary build/vask2 [--nodes 1000,3000] [--shapes lower,upper]
                            [--floor build/bench/minimal_walk] [--no-bars]

callgrind counts the instructions of a run, and strace -c its system calls;
both are the same for the same binary and tree whatever the machine is doing,
so these bars may run anywhere. Each figure is the difference between two tree
sizes divided by the difference of their node counts: start-up and the end of
the process fall out. The trees are the walk benchmark's mix; the "upper" shape
writes every node name and extension as DOS tools do (0100000A.BAC), so a walk
over it takes the case-insensitive path.

Exits 1 when a bar is missed (unless --no-bars): REST at most 11,000
instructions per node and BACK at most 6,500, on every shape; with --floor,
system calls of each kind per node at most the floor walk's (on the lower-case
shape) plus 1.5.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import walk_bench  # noqa: E402

BARS = {"rest": 11000, "back": 6500}
CALLS_ABOVE_FLOOR = 1.5


def env_of(tree):
    return dict(os.environ, VASK_DRIVES=f"C={tree};D={tree}")


def instructions(binary, tree, command):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", binary,
                        command], cwd=os.path.join(tree, "work"), env=env_of(tree),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out) as fh:
            for line in fh:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return int(line.split()[1])
    raise RuntimeError("callgrind wrote no total")


def syscalls(argv, tree):
    """System calls of `argv` by name."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "trace")
        subprocess.run(["strace", "-f", "-c", "-o", out, *argv], cwd=os.path.join(tree, "work"),
                       env=env_of(tree), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        counts = collections.Counter()
        with open(out) as fh:
            for line in fh:
                fields = line.split()
                if len(fields) >= 5 and re.fullmatch(r"[0-9.]+", fields[0]) and fields[-1] != "total":
                    counts[fields[-1]] = int(fields[3])
        return counts


def per_node(measure, nodes, shape, kinds=None):
    """(measure(tree) on the larger tree - on the smaller) / the node difference."""
    small, large = nodes
    figures = []
    for count in nodes:
        scratch = tempfile.mkdtemp(prefix="vask-count-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        try:
            tree = os.path.join(scratch, "t")
            walk_bench.make_tree(tree, count, shape, kinds)
            figures.append(measure(tree))
        finally:
            shutil.rmtree(scratch)
    return figures, large - small


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--nodes", default="1000,3000")
    parser.add_argument("--shapes", default="lower,upper")
    parser.add_argument("--floor", help="the floor walk (minimal_walk), for the system-call bar")
    parser.add_argument("--no-bars", action="store_true")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    nodes = tuple(int(n) for n in args.nodes.split(","))
    missed = []
    for shape in args.shapes.split(","):
        for command in ("rest", "back"):
            kinds = None
            (a, b), diff = per_node(lambda t: instructions(binary, t, command), nodes, shape, kinds)
            each = (b - a) / diff
            bar = BARS[command]
            print(f"{shape:5} {command}: {each:8.0f} instructions per node (bar {bar})")
            if each > bar:
                missed.append(f"{shape} {command}: {each:.0f} instructions per node, bar {bar}")
            if args.floor:
                floor = os.path.abspath(args.floor)
                floor_args = [floor, "--back"] if command == "back" else [floor]
                (va, vb), _ = per_node(lambda t: syscalls([binary, command], t), nodes, shape, kinds)
                # The floor names its files exactly, as they are on the lower-case shape.
                (fa, fb), _ = per_node(lambda t: syscalls(floor_args + [t], t), nodes, "lower", kinds)
                for call in sorted(set(vb) | set(fb)):
                    mine = (vb[call] - va[call]) / diff
                    theirs = (fb[call] - fa[call]) / diff
                    if mine > 0.05 or theirs > 0.05:
                        print(f"      {call:16} {mine:6.2f} per node (floor {theirs:.2f})")
                    if mine > theirs + CALLS_ABOVE_FLOOR:
                        missed.append(f"{shape} {command}: {call} {mine:.2f} per node, floor {theirs:.2f}")
    for line in missed:
        print("missed: " + line)
    return 1 if missed and not args.no_bars else 0


if __name__ == "__main__":
    sys.exit(main())
