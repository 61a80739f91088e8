#!/usr/bin/env python3
"""The least a REST walk must ask of the host: a reference for walk_bench.py.

Does, per backup, only the calls the walk cannot do without (the entry stat,
the busy flag taken by create and rename, the request and .z lookups, the
restore or delete, the flag released), with exact host names and no case
folding. Usage: minimal_walk.py TREE (a tree made by walk_bench.generate).
"""
import os, sys, time
root = sys.argv[1]
t0 = time.perf_counter()
n = 0
for d in ["out", "out.003"] + [os.path.join("out", x) for x in sorted(os.listdir(os.path.join(root, "out"))) if x.endswith(".pnt")]:
    p = os.path.join(root, d)
    for name in sorted(os.listdir(p)):
        if not name.endswith(".bac"): continue
        base = os.path.join(p, name[:-4])
        os.stat(base + ".bac")
        fd = os.open(base + ".$$$", os.O_CREAT | os.O_RDWR, 0o666); os.close(fd)
        os.rename(base + ".$$$", base + ".bsy")
        req = os.path.exists(base + ".req"); z = os.path.exists(base + ".z")
        if z:
            with open(base + ".z", "rb") as f: f.read()
            fd = os.open(base + ".flo", os.O_CREAT | os.O_RDWR, 0o666); os.close(fd)
            with open(base + ".req", "ab") as f: f.write(b"")
        elif not req:
            os.unlink(base + ".bac")
        os.unlink(base + ".bsy")
        n += 1
print(n, "nodes, minimal calls:", round(time.perf_counter() - t0, 3), "s")
