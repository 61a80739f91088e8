"""Counts are not 16-bit: 65,536 and more files or arguments are written and reported."""

import atexit
import os
import shutil
import tempfile
import threading

from harness import Case, lines

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:5020/1\r\n"
FLOW = "d/out/139c000a.flo"
REQ = "d/out/139c000a.req"
ZIPS = [f"f{i:05d}.zip" for i in range(40_000)]

# The 40,000 files lie outside the sandbox, on a drive of their own, made once for
# the whole run and in memory where there is room: the sandbox's before-and-after
# comparison and a disk would cost seconds.
SHARED = tempfile.mkdtemp(prefix="vask-e2e-files-",
                          dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
atexit.register(shutil.rmtree, SHARED, True)
_made = threading.Lock()


def shared_files(_sandbox):
    with _made:
        folder = os.path.join(SHARED, "files")
        if not os.path.isdir(folder):
            os.makedirs(folder)
            for name in ZIPS:
                open(os.path.join(folder, name), "wb").close()


def freq(count):
    names = [f"F{i}" for i in range(count)]
    return Case(name=f"freq with {count:,} file arguments", args=["freq", *names, "10"],
                config=CFG, dirs=["d/out"], stdout=[f"{count} file(s) requested from 2:5020/10.0"],
                changed={REQ: lines(*names), FLOW: ""}, timeout=120)


CASES = [
    Case(name="send over 40,000 files: every line written and reported, the flag given back",
         args=["send", "E:\\files\\*.zip", "10"], config=CFG, dirs=["d/out"],
         drives="C={S}/c;D={S}/d;E=" + SHARED, setup=shared_files,
         changed={FLOW: lines(*("E:\\files\\" + name for name in ZIPS))},
         stdout=["40000 file(s) sent to 2:5020/10.0"], timeout=120),
    freq(40_000),
    freq(65_536),
]
