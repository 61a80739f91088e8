#!/usr/bin/env python3
"""Times REST and BACK over generated outbounds and counts system calls per visited node.

Usage: walk_bench.py --binary build/vask2 [--runs 7] [--dir DIR[,DIR...]] [--sizes 10000,100000]
                     [--shapes lower,upper] [--no-bars] [--syscalls] [--trace-dir DIR]
                     [--watched-floor]

The trees lie in each DIR, by default /dev/shm (tmpfs: the figures are those
of the program and the kernel) and /tmp (on this host ext4: a disk's journal
too), where they exist. The floor walk (build/bench/minimal_walk) shows on
each what any walk that takes a busy flag per node must pay. Every run of one
invocation, on every DIR, shape and size, is interleaved in rounds.

The "lower" shape is the walk mix as Vask and mailers write it; "upper"
names every file and directory as DOS tools do (0100000A.BAC), so REST and
BACK take the case-insensitive path. Its figures are reported beside the
lower ones, against the same floor walks (which name their files exactly, as
they are on the lower shape), with no bar of their own.

With --watched-floor the floor walks are also timed with the watches that a
walk keeping its case-insensitive index current by the kernel's reports sets
(minimal_walk --watch): what share of the time above the floor they take.

BACK has a floor walk of its own (minimal_walk --back). Before timing, REST
and BACK each run once on a copy of every lower tree beside their floor walks,
and the trees they leave must be the same: each floor does its command's work.

Exits 1 when a bar is missed (unless --no-bars), on the lower shape:
  - REST and BACK on 100,000 nodes take at most 10.5 times as long as on 10,000
    (for other sizes, 1.05 times the ratio of the sizes), in every DIR;
  - REST and BACK on the larger tree take at most 1.25 times their floor walks
    on tmpfs, 1.15 on any other file system;
  - on tmpfs, REST on the larger tree takes at most 40 times as long as `find`
    listing that tree.
The peak RSS and POLL bars are load_bench.py's; the counted ones instruction_bench.py's.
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
    second one a request with its poll and every tenth a .z file with a non-mail line.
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
            if kinds != "backed":  # its poll, as FREQ leaves it: REST keeps such a node as it is
                open(stem + ".flo", "wb").close()
        if want_z:
            with open(stem + ".z", "wb") as f:
                f.write(FAILED)


def upper_case(tree):
    """Every name below the drive's outbound as DOS tools write it."""
    for dirpath, dirnames, filenames in os.walk(tree, topdown=False):
        if os.path.relpath(dirpath, tree).startswith("work"):
            continue
        for name in filenames + dirnames:
            if dirpath == tree and name == "work":
                continue
            os.rename(os.path.join(dirpath, name), os.path.join(dirpath, name.upper()))


def make_tree(root, count, shape="lower", kinds=None):
    """generate's tree, on the "upper" shape renamed by upper_case."""
    generate(root, count, kinds)
    if shape == "upper":
        upper_case(root)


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
    # cp copies a tree of 100,000 nodes several times faster than shutil.
    subprocess.run(["cp", "-a", master, tree], check=True)
    try:
        yield tree
    finally:
        shutil.rmtree(scratch)


def timed_once(master, action, fresh=True):
    """Seconds of `action(tree)` on a fresh copy of `master`, or on `master`
    itself for an action that only reads."""
    if not fresh:
        start = time.perf_counter()
        action(master)
        return time.perf_counter() - start
    with fresh_copy(master) as tree:
        subprocess.run(["sync"])
        start = time.perf_counter()
        action(tree)
        return time.perf_counter() - start


def timed_rounds(jobs, runs):
    """{key: median seconds} of jobs {key: (master, repeat, action, fresh)}.
    Every round runs each job, so a busy spell of the host slows all of them
    alike instead of one action, tree size or file system."""
    times = {key: [] for key in jobs}
    for _ in range(runs):
        for key, (master, repeat, action, fresh) in jobs.items():
            times[key].extend(timed_once(master, action, fresh) for _ in range(repeat))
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


def default_dirs():
    return ",".join(d for d in ("/dev/shm", tempfile.gettempdir()) if os.path.isdir(d))


FLOOR_BARS = {"tmpfs": 1.25}  # any other file system: OTHER_FLOOR_BAR
OTHER_FLOOR_BAR = 1.15


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--dir", default=default_dirs(),
                        help="where the trees are made, comma-separated (default /dev/shm and "
                             "the system's temp, those that exist)")
    parser.add_argument("--sizes", default="10000,100000",
                        help="the small and the large tree, in nodes (default 10000,100000)")
    parser.add_argument("--shapes", default="lower,upper",
                        help="lower (bars) and upper (reported beside); default both")
    parser.add_argument("--no-bars", action="store_true", help="report only, never exit 1")
    parser.add_argument("--syscalls", action="store_true", help="also count calls per node (needs strace)")
    parser.add_argument("--syscall-nodes", type=int, default=200)
    parser.add_argument("--trace-dir", help="keep an strace -f log of a 3-node REST run here")
    parser.add_argument("--watched-floor", action="store_true",
                        help="also time the floor walks with the watches of the big directories")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    small, large = (int(n) for n in args.sizes.split(","))
    sizes = (small, large)
    shapes = args.shapes.split(",")
    roots = list(dict.fromkeys(os.path.realpath(d) for d in args.dir.split(",")))

    floor = floor_walk(binary)
    floor_back = floor_walk(binary, "back")
    watched = {}
    if args.watched_floor:
        watched = {"floorwatch": (floor_walk(binary, watch=True), "rest"),
                   "floorbackwatch": (floor_walk(binary, "back", watch=True), "back")}
    # name: (repeat, action, fresh copy, shapes it runs on)
    actions = {
        # A run of find is short and jittery: more of them steady its median.
        "find": (3, time_find, False, ("lower",)),
        "floor": (1, floor, True, ("lower",)),
        "rest": (1, lambda tree: run_vask(binary, tree, "rest"), True, ("lower", "upper")),
        "back": (1, lambda tree: run_vask(binary, tree, "back"), True, ("lower", "upper")),
        "floorback": (1, floor_back, True, ("lower",)),
    }
    actions.update({name: (1, walk, True, ("lower",)) for name, (walk, _) in watched.items()})
    works = {root: tempfile.mkdtemp(prefix="vask-bench-", dir=root) for root in roots}
    systems = {root: file_system_of(works[root]) for root in roots}
    print("trees in " + ", ".join(f"{works[r]} ({systems[r]})" for r in roots))
    try:
        jobs = {}
        for root in roots:
            for shape in shapes:
                for count in sizes:
                    master = os.path.join(works[root], f"{shape}{count}")
                    make_tree(master, count, shape)
                    if shape == "lower":
                        check_same_effects(master, binary, floor)
                        check_same_effects(master, binary, floor_back, "back")
                        for walk, command in watched.values():
                            check_same_effects(master, binary, walk, command)
                    for name, (repeat, action, fresh, on) in actions.items():
                        if shape in on:
                            jobs[(root, shape, name, count)] = (master, repeat, action, fresh)
        medians = timed_rounds(jobs, args.runs)
        if args.trace_dir:
            os.makedirs(args.trace_dir, exist_ok=True)
            tree = os.path.join(works[roots[0]], "trace", "t")
            generate(tree, 3)
            run_vask(binary, tree, "rest",
                     prefix=("strace", "-f", "-o", os.path.join(args.trace_dir, "rest-3-nodes.strace")))
    finally:
        for work in works.values():
            shutil.rmtree(work, ignore_errors=True)

    missed = []
    for root in roots:
        missed += report(root, systems[root], medians, shapes, sizes, args.runs)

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


def report(root, system, medians, shapes, sizes, runs):
    """Prints the medians of one scratch root; returns the bars missed there."""
    small, large = sizes
    print(f"\n{root} ({system}): median of {runs} runs, seconds")
    print(f"{'':21}{f'{small:,} nodes':>14}{f'{large:,} nodes':>15}{'ratio':>8}")
    for shape in shapes:
        for what in ("find", "floor", "rest", "floorback", "back", "floorwatch", "floorbackwatch"):
            if (root, shape, what, small) not in medians:
                continue
            a, b = medians[(root, shape, what, small)], medians[(root, shape, what, large)]
            print(f"{shape + ' ' + what:21}{a:14.4f}{b:15.4f}{b / a:8.2f}")
    missed = []
    where = f"on {root} ({system})"
    scaling_bar = 1.05 * large / small
    floor_bar = FLOOR_BARS.get(system, OTHER_FLOOR_BAR)
    for shape in shapes:
        barred = shape == "lower"
        bar_of = "bar" if barred else "no bar; lower's"
        for command, floor_name in (("rest", "floor"), ("back", "floorback")):
            ratio = medians[(root, shape, command, large)] / medians[(root, shape, command, small)]
            print(f"{shape} {command}: {large:,} nodes / {small:,} nodes {ratio:.2f} "
                  f"({bar_of} {scaling_bar:g})")
            if barred and ratio > scaling_bar:
                missed.append(f"{shape} {command} {where}: {large:,} nodes take {ratio:.2f} times "
                              f"{small:,} (bar {scaling_bar:g})")
            if (root, "lower", floor_name, large) not in medians:
                continue
            floor_time = medians[(root, "lower", floor_name, large)]
            ratio = medians[(root, shape, command, large)] / floor_time
            print(f"{shape} {command}: {large:,} nodes / its floor walk {ratio:.2f} "
                  f"({bar_of} {floor_bar:g})")
            if barred and ratio > floor_bar:
                missed.append(f"{shape} {command} {where}: {large:,} nodes take {ratio:.2f} times "
                              f"its floor walk (bar {floor_bar:g})")
            if barred and (root, shape, floor_name + "watch", large) in medians:
                with_watches = medians[(root, shape, floor_name + "watch", large)]
                print(f"{shape} {command}: its floor walk with watches / without "
                      f"{with_watches / floor_time:.2f}, {command} / that walk "
                      f"{medians[(root, shape, command, large)] / with_watches:.2f}")
    if (root, "lower", "find", large) in medians:
        find_time = medians[(root, "lower", "find", large)]
        versus_find = medians[(root, "lower", "rest", large)] / find_time
        print(f"lower rest: {large:,} nodes / find {versus_find:.1f}, floor / find "
              f"{medians[(root, 'lower', 'floor', large)] / find_time:.1f}"
              + (" (bar 40)" if system == "tmpfs" else ""))
        if system == "tmpfs" and versus_find > 40:
            missed.append(f"lower rest {where}: {large:,} nodes take {versus_find:.1f} times find (bar 40)")
    return missed


if __name__ == "__main__":
    sys.exit(main())
