#!/usr/bin/env python3
"""Times REST and BACK over generated outbounds and counts system calls per visited node.

Usage: walk_bench.py --binary build/vask2 [--runs 7] [--dir DIR] [--sizes 1000,10000]
                     [--no-bars] [--syscalls] [--trace-dir DIR] [--watched-floor]

The trees lie in DIR, by default /dev/shm where it exists: in memory, the
figures are those of the program and the kernel, not of a disk's journal.
`--dir /var/tmp` measures on a disk; the floor walk (build/bench/minimal_walk)
shows there what any walk that takes a busy flag per node must pay.

With --watched-floor the floor walks are also timed with the watches that a
walk keeping its case-insensitive index current by the kernel's reports sets
(minimal_walk --watch): what share of the time above the floor they take.

BACK has a floor walk of its own (minimal_walk --back). Before timing, REST
and BACK each run once on a copy of every tree beside their floor walks, and
the trees they leave must be the same: each floor does its command's work.

Exits 1 when a bar is missed (unless --no-bars):
  - REST or BACK on 10,000 nodes takes at most 11 times as long as on 1,000
    (for other sizes, 1.1 times the ratio of the sizes);
  - REST on 10,000 nodes takes at most 40 times as long as `find` listing that tree;
  - REST and BACK on the larger tree take at most 1.25 times their floor walks.
"""

import argparse
import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CONFIG = b"RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
REQUEST = b"files.lst\r\nnodelist.zip !secret\r\n"
FAILED = b"01590043.mo0 1024\r\nreadme.txt 300\r\n"  # a mail line, then one that is not mail
POINTS_PER_BOSS = 10


def node_places(count):
    """(directory, base name) of `count` nodes: 60% in the main outbound, 20% in a
    zone directory, 20% as points of a few boss nodes in the main outbound."""
    places = []
    for i in range(count):
        kind = i % 5
        if kind < 3:
            places.append(("out", f"{i // 256 + 1:04x}{i % 256:04x}"))
        elif kind == 3:
            places.append(("out.003", f"{i // 256 + 1:04x}{i % 256:04x}"))
        else:
            boss, point = divmod(i // 5, POINTS_PER_BOSS)
            places.append((f"out/7000{boss:04x}.pnt", f"0000{point + 1:04x}"))
    return places


def generate(root, count, kinds=None):
    """The drive's tree under `root`. Every node has a backup; by default every
    second one a request and every tenth a .z file with a non-mail line.
    `kinds`, when given, makes every node the same: "deleted", "kept", "restored"
    (for REST), or "backed": a request and no backup (for BACK)."""
    os.makedirs(os.path.join(root, "work"), exist_ok=True)
    for d in ("out", "out.003"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    with open(os.path.join(root, "work", "vask.cfg"), "wb") as f:
        f.write(CONFIG)
    for i, (d, base) in enumerate(node_places(count)):
        path = os.path.join(root, d)
        os.makedirs(path, exist_ok=True)
        stem = os.path.join(path, base)
        if kinds != "backed":
            with open(stem + ".bac", "wb") as f:
                f.write(REQUEST)
        want_request = (i % 2 == 0) if kinds is None else kinds in ("kept", "backed")
        want_z = (i % 10 == 0) if kinds is None else kinds == "restored"
        if want_request:
            with open(stem + ".req", "wb") as f:
                f.write(REQUEST)
        if want_z:
            with open(stem + ".z", "wb") as f:
                f.write(FAILED)


def output_of(argv, tree, **options):
    """Standard output of `argv`, kept in a file beside `tree`, as find's goes
    to /dev/null: a pipe would time the reader too."""
    with tempfile.TemporaryFile(dir=os.path.dirname(tree)) as out:
        subprocess.run(argv, stdout=out, stderr=subprocess.DEVNULL, **options)
        out.seek(0)
        return out.read()


def run_vask(binary, tree, command, prefix=()):
    env = dict(os.environ, VASK_DRIVES=f"C={tree};D={tree}")
    stdout = output_of([*prefix, binary, command], tree, cwd=os.path.join(tree, "work"), env=env)
    if not stdout.rstrip().endswith(b"Done."):
        sys.exit(f"{command} did not finish: {stdout[-300:]!r}")


@contextlib.contextmanager
def fresh_copy(master):
    """A copy of `master` beside it, removed afterwards."""
    scratch = tempfile.mkdtemp(prefix="vask-walk-", dir=os.path.dirname(master))
    tree = os.path.join(scratch, "t")
    shutil.copytree(master, tree, symlinks=True)
    try:
        yield tree
    finally:
        shutil.rmtree(scratch)


def timed_once(master, action):
    """Seconds of `action(tree)` on a fresh copy of `master`."""
    with fresh_copy(master) as tree:
        subprocess.run(["sync"])
        start = time.perf_counter()
        action(tree)
        return time.perf_counter() - start


def timed_rounds(masters, runs, actions):
    """{(name, master): median seconds}. Every round runs each action once on
    each master, so a busy spell of the host slows all of them alike instead
    of one action or one tree size."""
    times = {(name, master): [] for name in actions for master in masters}
    for _ in range(runs):
        for master in masters:
            for name, (repeat, action) in actions.items():
                times[(name, master)].extend(timed_once(master, action) for _ in range(repeat))
    return {key: statistics.median(values) for key, values in times.items()}


def time_find(tree):
    subprocess.run(["find", tree], stdout=subprocess.DEVNULL, check=True)


def floor_walk(binary, command="rest", watch=False):
    """The walk that makes only the calls REST (or BACK) cannot do without;
    with `watch`, plus the watches that keep a big directory's index current."""
    path = os.path.join(os.path.dirname(binary), "bench", "minimal_walk")
    if not os.access(path, os.X_OK):
        sys.exit(f"{path} is missing: build the minimal_walk target")
    options = (["--back"] if command == "back" else []) + (["--watch"] if watch else [])
    return lambda tree: output_of([path, *options, tree], tree, check=True)


def tree_contents(tree):
    """{relative path: bytes} of every file below `tree`."""
    contents = {}
    for top, _, files in os.walk(tree):
        for name in files:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                contents[os.path.relpath(path, tree)] = f.read()
    return contents


def check_same_effects(master, binary, floor, command="rest"):
    """Exits when the command and its floor walk leave different trees."""
    left = {}
    for name, action in ((command, lambda tree: run_vask(binary, tree, command)), ("floor", floor)):
        with fresh_copy(master) as tree:
            action(tree)
            left[name] = tree_contents(tree)
    if left[command] != left["floor"]:
        differ = sorted(set(left[command].items()) ^ set(left["floor"].items()))[:5]
        sys.exit(f"{command.upper()} and its floor walk leave different trees, e.g. {differ}")


def file_system_of(path):
    """The type of the file system holding `path`, from /proc/mounts."""
    best, kind = "", "unknown"
    with open("/proc/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[1]
            if (path == point or path.startswith(point.rstrip("/") + "/")) and len(point) > len(best):
                best, kind = point, fields[2]
    return kind


def strace_counts(argv, tree, **options):
    """{syscall: calls} of one run under strace -c -f."""
    out = os.path.join(tree, "..", "strace.txt")
    output_of(["strace", "-c", "-f", "-o", out, *argv], tree, **options)
    counts = {}
    with open(out) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                counts[fields[-1]] = int(fields[3])
    return counts


def syscalls_per_node(binary, nodes):
    """{kind: (calls per visited node of the command, of its floor walk)}, each
    above a run that visits nothing."""
    floor = os.path.join(os.path.dirname(binary), "bench", "minimal_walk")

    def counts(kinds, count, command, of_floor):
        scratch = tempfile.mkdtemp(prefix="vask-strace-")
        tree = os.path.join(scratch, "t")
        generate(tree, count, kinds)
        if of_floor:
            result = strace_counts([floor, *(["--back"] if command == "back" else []), tree], tree)
        else:
            env = dict(os.environ, VASK_DRIVES=f"C={tree};D={tree}")
            result = strace_counts([binary, command], tree, cwd=os.path.join(tree, "work"), env=env)
        shutil.rmtree(scratch)
        return result

    table = {}
    for kind, command in (("deleted", "rest"), ("kept", "rest"), ("restored", "rest"),
                          ("backed", "back")):
        table[kind] = []
        for of_floor in (False, True):
            base = counts(kind, 0, command, of_floor)
            got = counts(kind, nodes, command, of_floor)
            per = {name: (got.get(name, 0) - base.get(name, 0)) / nodes for name in set(got) | set(base)}
            table[kind].append({k: v for k, v in per.items() if abs(v) >= 0.005})
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None,
                        help="where the trees are made (default /dev/shm, else the system's temp)")
    parser.add_argument("--sizes", default="1000,10000",
                        help="the small and the large tree, in nodes (default 1000,10000)")
    parser.add_argument("--no-bars", action="store_true", help="report only, never exit 1")
    parser.add_argument("--syscalls", action="store_true", help="also count calls per node (needs strace)")
    parser.add_argument("--syscall-nodes", type=int, default=200)
    parser.add_argument("--trace-dir", help="keep an strace -f log of a 3-node REST run here")
    parser.add_argument("--watched-floor", action="store_true",
                        help="also time the floor walks with the watches of the big directories")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    small, large = (int(n) for n in args.sizes.split(","))

    floor = floor_walk(binary)
    floor_back = floor_walk(binary, "back")
    watched = {}
    if args.watched_floor:
        watched = {"floorwatch": (floor_walk(binary, watch=True), "rest"),
                   "floorbackwatch": (floor_walk(binary, "back", watch=True), "back")}
    work = tempfile.mkdtemp(prefix="vask-bench-", dir=args.dir)
    print(f"trees in {work} ({file_system_of(os.path.realpath(work))})")
    medians = {}
    try:
        masters = {}
        for count in (small, large):
            masters[count] = os.path.join(work, f"m{count}")
            generate(masters[count], count)
            check_same_effects(masters[count], binary, floor)
            check_same_effects(masters[count], binary, floor_back, "back")
            for walk, command in watched.values():
                check_same_effects(masters[count], binary, walk, command)
        actions = {
            # A run of find is short and jittery: more of them steady its median.
            "find": (3, time_find),
            "floor": (1, floor),
            "rest": (1, lambda tree: run_vask(binary, tree, "rest")),
            "back": (1, lambda tree: run_vask(binary, tree, "back")),
            "floorback": (1, floor_back),
        }
        actions.update({name: (1, walk) for name, (walk, _) in watched.items()})
        timed = timed_rounds(list(masters.values()), args.runs, actions)
        for count, master in masters.items():
            for name in actions:
                medians[(name, count)] = timed[(name, master)]
        if args.trace_dir:
            os.makedirs(args.trace_dir, exist_ok=True)
            tree = os.path.join(work, "trace", "t")
            generate(tree, 3)
            run_vask(binary, tree, "rest",
                     prefix=("strace", "-f", "-o", os.path.join(args.trace_dir, "rest-3-nodes.strace")))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"median of {args.runs} runs, seconds")
    print(f"{'':15}{f'{small:,} nodes':>12}{f'{large:,} nodes':>14}{'ratio':>8}")
    for what in ("find", "floor", "rest", "floorback", "back", "floorwatch", "floorbackwatch"):
        if (what, small) not in medians:
            continue
        a, b = medians[(what, small)], medians[(what, large)]
        print(f"{what:15}{a:12.4f}{b:14.4f}{b / a:8.2f}")
    missed = []
    scaling_bar = 1.1 * large / small
    for command in ("rest", "back"):
        ratio = medians[(command, large)] / medians[(command, small)]
        if ratio > scaling_bar:
            missed.append(f"{command}: {large:,} nodes take {ratio:.1f} times {small:,} "
                          f"(bar {scaling_bar:g})")
    versus_find = medians[("rest", large)] / medians[("find", large)]
    print(f"on {large:,} nodes: rest / find {versus_find:.1f}, floor / find "
          f"{medians[('floor', large)] / medians[('find', large)]:.1f}, rest / floor "
          f"{medians[('rest', large)] / medians[('floor', large)]:.2f}")
    if versus_find > 40:
        missed.append(f"rest on {large:,} nodes takes {versus_find:.1f} times find (bar 40)")
    for command, floor_name in (("rest", "floor"), ("back", "floorback")):
        ratio = medians[(command, large)] / medians[(floor_name, large)]
        print(f"on {large:,} nodes: {command} / its floor walk {ratio:.2f}")
        if ratio > 1.25:
            missed.append(f"{command} on {large:,} nodes takes {ratio:.2f} times its floor walk (bar 1.25)")
        if (floor_name + "watch", large) in medians:
            with_watches = medians[(floor_name + "watch", large)]
            print(f"on {large:,} nodes: its floor walk with watches / without "
                  f"{with_watches / medians[(floor_name, large)]:.2f}, {command} / that walk "
                  f"{medians[(command, large)] / with_watches:.2f}")

    if args.syscalls:
        table = syscalls_per_node(binary, args.syscall_nodes)
        print(f"\nsystem calls per visited node ({args.syscall_nodes} nodes of each kind; "
              "backed: BACK, the others REST), and the floor walk's")
        for kind, (per, floor_per) in table.items():
            total, floor_total = sum(per.values()), sum(floor_per.values())
            detail = ", ".join(f"{k} {v:g}" for k, v in sorted(per.items(), key=lambda kv: -kv[1]))
            print(f"{kind:10}{total:8.1f}  floor {floor_total:5.1f}  {detail}")

    for line in missed:
        print("BAR MISSED: " + line)
    return 1 if missed and not args.no_bars else 0


if __name__ == "__main__":
    sys.exit(main())
