#!/usr/bin/env python3
"""The layer check itself: each rule on a small tree that breaks it, and one that keeps them."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# (name, file, the include it holds, the line the check must print; None: no complaint)
ROWS = [
    ("a folder includes one below it", "commands/list.cpp", "outbound/busy_flag.h", None),
    ("the platform includes its inside", "platform/posix/a.cpp", "platform/posix/b.h", None),
    ("the face includes its inside", "platform/text_file.h", "platform/posix/layer_state.h",
     "platform/text_file.h: includes platform/posix/layer_state.h, a floor above platform/"),
    ("a folder includes one above it", "support/text.cpp", "run/run.h",
     "support/text.cpp: includes run/run.h, a floor above support/"),
    ("a command includes the platform's inside", "commands/list.cpp",
     "platform/posix/layer_state.h",
     "commands/list.cpp: includes platform/posix/layer_state.h, the platform's inside; use its face"),
    ("support includes the platform's inside", "support/path.cpp", "platform/posix/dir_handles.h",
     "support/path.cpp: includes platform/posix/dir_handles.h, the platform's inside; use its face"),
    ("a folder without a floor", "extra/x.cpp", "support/text.h",
     "extra/x.cpp: folder extra/ has no floor in check_layers.py"),
]


def main():
    faults = 0
    for name, path, include, want in ROWS:
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.join(src, os.path.dirname(path)))
            with open(os.path.join(src, path), "w") as fh:
                fh.write(f'#include "{include}"\n')
            run = subprocess.run([sys.executable, CHECK, "--source", src],
                                 capture_output=True, text=True)
            got = run.stdout.strip() or None
            if got != want or run.returncode != (1 if want else 0):
                faults += 1
                print(f"FAIL {name}: exit {run.returncode}, printed {got!r}, want {want!r}")
            else:
                print(f"ok   {name}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
