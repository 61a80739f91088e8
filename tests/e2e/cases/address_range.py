"""Addresses name what was typed: no field is cut to 16 bits into another node's number."""

import os
import sys

from harness import USAGE_CODE, Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:5020/1\r\n"
RANGE = "not an address (each number 0 to 32767, the zone from 1)"


def usage(name, target):
    """Refused whole: the usage text, and standard error names the address and its range."""
    return Case(name="command line: " + name, args=["poll", target], config=CFG, dirs=["d/out"],
                stdout=USAGE, code=USAGE_CODE,
                stderr=f"vask2: {target}: {RANGE}\n")


def own(name, value, message=None, flow=None):
    """ADDRESS=`value`, then POLL 67 (a node of the own net)."""
    if message is not None:
        return Case(name="ADDRESS=: " + name, args=["poll", "67"],
                    config=f"OUTBOUND=D:\\OUT\r\nADDRESS={value}\r\n", dirs=["d/out"],
                    stdout=[message], code=15)
    return Case(name="ADDRESS=: " + name, args=["poll", "67"],
                config=f"OUTBOUND=D:\\OUT\r\nADDRESS={value}\r\n", dirs=["d/out"],
                stdout=[f"Poll for address {flow[0]} created"], changed={flow[1]: ""})


CASES = [
    usage("node 70000 is not 4464", "2:5020/70000"),
    usage("node 65546 is not 10", "2:5020/65546"),
    usage("zone 65538 is not 2", "65538:5020/10"),
    usage("net 70556 is not 5020", "2:70556/10"),
    usage("point 65541 is not 5", "2:5020/10.65541"),
    usage("hex node $1000A is not 10", "2:5020/$1000A"),
    usage("node 32768", "2:5020/32768"),
    usage("an abbreviated node above 32767", "65546"),
    Case(name="command line: 32767 in every field but the zone", args=["poll", "2:32767/32767.32767"],
         config=CFG, dirs=["d/out"], stdout=["Poll for address 2:32767/32767.32767 created"],
         changed={"d/out/7fff7fff.pnt/": None, "d/out/7fff7fff.pnt/00007fff.flo": ""}),
    own("net 70556 is refused", "2:70556/1", "Incorrect address 2:70556/1"),
    own("node 65536 is refused", "2:5020/65536", "Incorrect address 2:5020/65536"),
    own("zone below -32768 is refused", "-32769:5020/1", "Incorrect address -32769:5020/1"),
    own("hex $10002 is refused", "$10002:5020/1", "Incorrect address $10002:5020/1"),
    own("net 32767 is kept", "2:32767/1", flow=("2:32767/67.0", "d/out/7fff0043.flo")),
]
