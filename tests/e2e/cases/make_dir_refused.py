"""Zone and point directories that the host refuses to make, whoever runs Vask."""

import os

from harness import Case, read_only

# /proc takes no new directory, not even from root; fd is a directory there.
PROC = "OUTBOUND=D:\\FD\r\nADDRESS=2:345/1\r\n"
CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"


def refused(name, args, stdout, config=PROC, drives="C={S}/c;D=/proc/self", **kw):
    return Case(name=name, args=args, config=config, drives=drives, stdout=stdout, code=10, **kw)


CASES = [
    refused("zone directory in a directory that takes none", ["poll", "3:345/67"],
            ["Can't create dir D:\\FD.003"]),
    refused("point directory in a directory that takes none", ["poll", "2:345/67.1"],
            ["Can't create dir D:\\FD\\01590043.pnt"]),
    refused("zone directory for a freq", ["freq", "a.zip", "3:345/67"],
            ["Can't create dir D:\\FD.003"]),
]

if os.geteuid() != 0:  # root writes a read-only directory all the same
    CASES += [
        refused("point directory in a read-only outbound", ["poll", "2:345/67.1"],
                ["Can't create dir D:\\OUT\\01590043.pnt"], config=CFG,
                drives="C={S}/c;D={S}/d", dirs=["d/out"], setup=read_only("d/out")),
    ]
