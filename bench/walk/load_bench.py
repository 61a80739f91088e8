#!/usr/bin/env python3
"""Vask under a heavy user's load: long merges, POLL against touch, a busy outbound, RSS.

Usage: load_bench.py --binary build/vask2 [--runs 7] [--dir DIR] [--only merge,poll,busy,rss]
                     [--no-bars] [--small]

Each benchmark times its runs in rounds, each round running every variant once,
so a busy spell of the host slows them alike; the figures are medians.

Exits 1 when a bar is missed (unless --no-bars):
  - merge: BACK and REST of a request of 16,000 lines at most 12 times the same of 1,600;
  - poll:  POLL at most 1.1 times `touch` of the flow file, peak RSS at most 2 MB above touch's;
  - busy:  REST on an outbound of 100,000 entries while another process creates and
           removes a file in it every millisecond at most 2 times REST on the quiet one;
  - rss:   peak RSS of REST at most 6 MB on 10,000 nodes and 8 MB on 100,000.
--small runs every benchmark on small inputs, with no bars: the smoke test.
"""

import argparse
import contextlib
import multiprocessing
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walk_bench  # noqa: E402

CONFIG = b"RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "out/01590043"
POLL_BAR = 1.1  # times touch
TIME = "/usr/bin/time"  # GNU time, for peak RSS; without it RSS reads 0


def env_of(tree):
    return dict(os.environ, VASK_DRIVES=f"C={tree};D={tree}")


def run_measured(argv, tree, cwd=None, rss=False):
    """(seconds, peak RSS in KB or 0, standard output) of one run, the output kept in
    a file as walk_bench keeps it. A child of this interpreter starts with its
    pages, so the RSS is taken by /usr/bin/time, whose own start is small."""
    with tempfile.TemporaryFile(dir=os.path.dirname(tree)) as out, \
            tempfile.NamedTemporaryFile(dir=os.path.dirname(tree)) as peak:
        rss = rss and os.access(TIME, os.X_OK)
        prefix = [TIME, "-f", "%M", "-o", peak.name] if rss else []
        start = time.perf_counter()
        subprocess.run([*prefix, *argv], stdout=out, stderr=subprocess.DEVNULL, cwd=cwd, env=env_of(tree))
        seconds = time.perf_counter() - start
        out.seek(0)
        kb = int(open(peak.name).read().split()[-1]) if rss else 0
        return seconds, kb, out.read()


def vask(binary, tree, *args, rss=False):
    seconds, kb, text = run_measured([binary, *args], tree, cwd=os.path.join(tree, "work"), rss=rss)
    if not (text.rstrip().endswith(b"Done.") or b"created" in text):
        sys.exit(f"{args} did not finish: {text[-300:]!r}")
    return seconds, kb


def make_tree(root):
    os.makedirs(os.path.join(root, "work"))
    os.makedirs(os.path.join(root, "out"))
    with open(os.path.join(root, "work", "vask.cfg"), "wb") as f:
        f.write(CONFIG)


def write(root, rel, data):
    with open(os.path.join(root, rel), "wb") as f:
        f.write(data)


def request_of(lines):
    return b"".join(b"file%06d.zip !pw\r\n" % i for i in range(lines))


def rounds(runs, variants):
    """{name: (median seconds, max RSS)} over `runs` rounds of every variant."""
    times = {name: [] for name in variants}
    rss = {name: 0 for name in variants}
    for _ in range(runs):
        for name, once in variants.items():
            seconds, peak = once()
            times[name].append(seconds)
            rss[name] = max(rss[name], peak)
    return {name: (statistics.median(times[name]), rss[name]) for name in variants}


@contextlib.contextmanager
def scratch(base):
    path = tempfile.mkdtemp(prefix="vask-load-", dir=base)
    try:
        yield path
    finally:
        shutil.rmtree(path, ignore_errors=True)


def merge_bench(args, base, missed):
    """BACK (request into a missing backup) and REST (backup into a missing request)."""
    small, large = (16, 160) if args.small else (1600, 16000)

    def once(command, lines):
        def run():
            with scratch(base) as root:
                make_tree(root)
                if command == "back":
                    write(root, NODE + ".req", request_of(lines))
                else:
                    write(root, NODE + ".bac", request_of(lines))
                    write(root, NODE + ".z", b"readme.txt 300\r\n")
                subprocess.run(["sync"])
                result = vask(args.binary, root, command)
                got = open(os.path.join(root, NODE + (".bac" if command == "back" else ".req")), "rb").read()
                if got != request_of(lines):
                    sys.exit(f"{command} of {lines} lines left a wrong target")
                return result
        return run

    variants = {f"{c} {n}": once(c, n) for c in ("back", "rest") for n in (small, large)}
    got = rounds(args.runs, variants)
    for command in ("back", "rest"):
        a, b = got[f"{command} {small}"][0], got[f"{command} {large}"][0]
        print(f"merge  {command}: {small:,} lines {a:.4f} s, {large:,} lines {b:.4f} s, ratio {b / a:.2f}")
        if b / a > 12:
            missed.append(f"{command} of {large:,} lines takes {b / a:.1f} times {small:,} (bar 12)")


def poll_bench(args, base, missed):
    with scratch(base) as root:
        make_tree(root)
        flow = os.path.join(root, NODE + ".flo")

        def fresh(run):
            def once():
                with contextlib.suppress(FileNotFoundError):
                    os.remove(flow)
                return run()
            return once

        def poll(rss=False):
            return vask(args.binary, root, "poll", "67", rss=rss)

        def touch(rss=False):
            return run_measured(["touch", flow], root, rss=rss)[:2]

        runs = args.runs * (3 if args.small else 30)
        got = rounds(runs, {"poll": fresh(poll), "touch": fresh(touch)})
        (p, _), (t, _) = got["poll"], got["touch"]
        prss, trss = fresh(lambda: poll(rss=True))()[1], fresh(lambda: touch(rss=True))()[1]
    print(f"poll   {p * 1000:.3f} ms, touch {t * 1000:.3f} ms, ratio {p / t:.2f}; "
          f"peak RSS {prss} KB against {trss} KB ({prss - trss:+} KB)")
    if p / t > POLL_BAR:
        missed.append(f"poll takes {p / t:.2f} times touch (bar {POLL_BAR:g})")
    if prss - trss > 2048:
        missed.append(f"poll's peak RSS is {prss - trss} KB above touch's (bar 2048)")


def churn(directory, stop):
    """Creates and removes a file in `directory` every millisecond until `stop` is set."""
    name = os.path.join(directory, "churn.tmp")
    while not stop.is_set():
        with open(name, "wb"):
            pass
        time.sleep(0.0005)
        os.remove(name)
        time.sleep(0.0005)


def busy_bench(args, base, missed):
    entries = 2000 if args.small else 100000
    nodes = entries // 50
    with scratch(base) as work:
        master = os.path.join(work, "m")
        walk_bench.generate(master, nodes)
        out = os.path.join(master, "out")
        present = len(os.listdir(out))
        for i in range(entries - present):
            write(master, f"out/{i:08x}.pkt", b"")

        def rest(with_churn):
            def once():
                with walk_bench.fresh_copy(master) as tree:
                    subprocess.run(["sync"])
                    stop = multiprocessing.Event()
                    helper = None
                    if with_churn:
                        helper = multiprocessing.Process(target=churn, args=(os.path.join(tree, "out"), stop))
                        helper.start()
                        time.sleep(0.05)
                    try:
                        return vask(args.binary, tree, "rest")
                    finally:
                        if helper:
                            stop.set()
                            helper.join()
            return once

        got = rounds(args.runs, {"quiet": rest(False), "busy": rest(True)})
    q, b = got["quiet"][0], got["busy"][0]
    print(f"busy   REST on {entries:,} entries ({nodes:,} nodes): quiet {q:.4f} s, "
          f"under changes {b:.4f} s, ratio {b / q:.2f}")
    if b / q > 2:
        missed.append(f"REST under foreign changes takes {b / q:.2f} times the quiet one (bar 2)")


def rss_bench(args, base, missed):
    sizes = ((200, 6144), (2000, 8192)) if args.small else ((10000, 6144), (100000, 8192))
    for nodes, bar in sizes:
        with scratch(base) as work:
            tree = os.path.join(work, "t")
            walk_bench.generate(tree, nodes)
            seconds, rss = vask(args.binary, tree, "rest", rss=True)
        print(f"rss    REST on {nodes:,} nodes: peak RSS {rss} KB, {seconds:.3f} s")
        if rss > bar:
            missed.append(f"REST on {nodes:,} nodes peaks at {rss} KB (bar {bar})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("--only", default="merge,poll,busy,rss")
    parser.add_argument("--no-bars", action="store_true")
    parser.add_argument("--small", action="store_true", help="small inputs, no bars: the smoke test")
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    if args.small:
        args.runs, args.no_bars = 1, True
    print(f"in {args.dir} ({walk_bench.file_system_of(os.path.realpath(args.dir or tempfile.gettempdir()))}), "
          f"medians of {args.runs} rounds")
    missed = []
    benches = {"merge": merge_bench, "poll": poll_bench, "busy": busy_bench, "rss": rss_bench}
    for name in args.only.split(","):
        benches[name](args, args.dir, missed)
    for line in missed:
        print("BAR MISSED: " + line)
    return 1 if missed and not args.no_bars else 0


if __name__ == "__main__":
    sys.exit(main())
