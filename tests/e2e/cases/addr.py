"""ADDR: the address an outbound file name stands for, decoded from the name alone."""

import os
import sys

from harness import Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from list import output_lost  # noqa: E402

CFG = "OUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
OUT = "d/bbs/echo/out"

# A path whose directory part is longer than 67 characters and whose file
# paths still fit in 79: no 8.3 cut may make it name another directory.
LONG_HOST = "d/" + "/".join(["fidonet-node-outbound"] * 3) + "/out"
LONG_DOS = "D:\\" + "\\".join(["FIDONET-NODE-OUTBOUND"] * 3) + "\\OUT"
assert len(LONG_DOS) + 1 > 67


def means(text, address=None):
    return f"Filename {text} mean address {address}" if address else f"Filename {text} mean no address"


def addr(name, pairs, config=CFG, dirs=(OUT,), cwd="c/work", config_path="c/work/vask.cfg",
         extra_args=()):
    """ADDR of each name in `pairs`: (name, address or None), or (name, text shown, address)
    for a bare name; `extra_args` go first and print nothing."""
    rows = [p if len(p) == 3 else (p[0], p[0], p[1]) for p in pairs]
    return Case(name=name, args=["addr", *extra_args, *[r[0] for r in rows]], config=config,
                dirs=list(dirs), cwd=cwd, config_path=config_path,
                stdout=[means(shown, address) for _, shown, address in rows])


CASES = [
    # Main outbound, zone directories and point files; the file need not exist.
    addr("main outbound", [("d:\\bbs\\echo\\out\\01590043.flo", "2:345/67.0")]),
    addr("main outbound in capitals", [("D:\\BBS\\ECHO\\OUT\\01590043.FLO", "2:345/67.0")]),
    addr("the extension is not looked at",
         [("d:\\bbs\\echo\\out\\01590043.req", "2:345/67.0"),
          ("d:\\bbs\\echo\\out\\01590043.bsy", "2:345/67.0"),
          ("d:\\bbs\\echo\\out\\01590043.xyz", "2:345/67.0"),
          ("d:\\bbs\\echo\\out\\01590043", "2:345/67.0")]),
    addr("zone directory beside the outbound", [("d:\\bbs\\echo\\out.003\\01590043.flo", "3:345/67.0")]),
    addr("any directory with a zone extension", [("c:\\other\\place.003\\01590043.flo", "3:345/67.0")]),
    addr("zone extension in hex", [("d:\\bbs\\echo\\out.0fF\\00010002.flo", "255:1/2.0")]),
    addr("point file in the main outbound",
         [("d:\\bbs\\echo\\out\\01590043.pnt\\0000002a.flo", "2:345/67.42")]),
    addr("point file in a zone directory, upper-case point directory",
         [("d:\\bbs\\echo\\out.003\\01590043.PNT\\0000002A.req", "3:345/67.42")]),
    addr("point file: the first four digits of its name are not read",
         [("d:\\bbs\\echo\\out\\01590043.pnt\\ABCD0001.flo", "2:345/67.1")]),
    addr("point directory: its extension counts as 8.3, four characters",
         [("d:\\bbs\\echo\\out\\01590043.pntx\\0000002a.flo", "2:345/67.42")]),
    addr("point 00000000 is point 0 and valid",
         [("d:\\bbs\\echo\\out\\01590043.pnt\\00000000.flo", "2:345/67.0")]),
    addr("the outbound compares as text: a trailing backslash makes it another directory",
         [("d:\\bbs\\echo\\out\\\\01590043.flo", None)]),
    # Refused names.
    addr("node file in a directory without extension",
         [("c:\\temp\\01590043.flo", None), ("d:\\bbs\\echo\\01590043.flo", None)]),
    addr("zone directory .000", [("d:\\bbs\\echo\\out.000\\01590043.flo", None)]),
    addr("net of 8000 hex or more is negative",
         [("d:\\bbs\\echo\\out\\80000001.flo", None), ("d:\\bbs\\echo\\out\\7FFF0001.flo", "2:32767/1.0")]),
    addr("node of 8000 hex is negative", [("d:\\bbs\\echo\\out\\0001FFFF.flo", None)]),
    addr("point of 8000 hex is negative", [("d:\\bbs\\echo\\out\\00010001.pnt\\00008000.flo", None)]),
    addr("own zone 0: every file of the main outbound is refused",
         [("d:\\bbs\\echo\\out\\01590043.flo", None), ("d:\\bbs\\echo\\out.003\\01590043.flo", "3:345/67.0")],
         config="OUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=0:345/1\r\n"),
    # Names are not validated.
    addr("non-hex digit G counts 16", [("d:\\bbs\\echo\\out\\0159004G.flo", "2:345/80.0")]),
    addr("short names: missing digits read as nothing",
         [("d:\\bbs\\echo\\out\\159.flo", "2:345/0.0"), ("d:\\bbs\\echo\\out\\0001002.flo", "2:1/2.0"),
          ("d:\\bbs\\echo\\out\\01590043.pnt\\12.flo", "2:345/67.0")]),
    # Options are skipped, the other names keep their order.
    addr("options print nothing",
         [("d:\\bbs\\echo\\out\\00010002.flo", "2:1/2.0"), ("d:\\bbs\\echo\\out\\00010001.flo", "2:1/1.0")],
         extra_args=("-c", "-B")),
    Case(name="options between names", config=CFG, dirs=[OUT],
         args=["addr", "d:\\bbs\\echo\\out\\00010002.flo", "-hold", "d:\\bbs\\echo\\out\\00010001.flo", "-n"],
         stdout=[means("d:\\bbs\\echo\\out\\00010002.flo", "2:1/2.0"),
                 means("d:\\bbs\\echo\\out\\00010001.flo", "2:1/1.0")]),
    Case(name="with SLASH on, a dash is a name, put in the current directory", dirs=[OUT],
         config=CFG + "SLASH YES\r\n", args=["addr", "-c", "/c", "d:\\bbs\\echo\\out\\00010002.flo"],
         stdout=[means("C:\\work\\-c"), means("d:\\bbs\\echo\\out\\00010002.flo", "2:1/2.0")]),
    # Bare names get the current directory in front.
    addr("bare name run inside the outbound",
         [("01590043.flo", "D:\\bbs\\echo\\out\\01590043.flo", "2:345/67.0")], cwd=OUT, config_path=OUT + "/vask.cfg"),
    Case(name="bare name is shown with the current directory as the host stores it",
         args=["addr", "01590043.flo", "01590043.pnt\\00000001.flo"], cwd="d/BBS/echo/Out",
         config=CFG, config_path="d/BBS/echo/Out/vask.cfg",
         stdout=[means("D:\\BBS\\echo\\Out\\01590043.flo", "2:345/67.0"),
                 means("01590043.pnt\\00000001.flo")]),
    addr("bare name in a zone directory", [("00010002.flo", "D:\\bbs\\echo\\out.003\\00010002.flo", "3:1/2.0")],
         cwd="d/bbs/echo/out.003",
         dirs=(OUT, "d/bbs/echo/out.003"), config_path="d/bbs/echo/out.003/vask.cfg"),
    addr("bare name at a drive's root: no doubled backslash", [("00010002.flo", "D:\\00010002.flo", None)],
         cwd="d", config_path="d/vask.cfg"),
    addr("bare name elsewhere", [("00010002.flo", "C:\\work\\00010002.flo", None)]),
    # A name with a directory part is used unchanged, not made absolute.
    addr("relative path is not resolved", [("out\\01590043.flo", None), ("..\\out\\01590043.flo", None)],
         cwd="d/bbs/echo", config_path="d/bbs/echo/vask.cfg"),
    addr("drive and name only", [("d:01590043.flo", None)], cwd=OUT, config_path=OUT + "/vask.cfg"),
    # The output holds only the Filename lines, exit code 0 even when none decodes.
    addr("nothing decodes", [("x", "C:\\work\\x", None), ("c:\\y.z", None)]),
    # Control bytes are echoed in caret notation: a name can't print a report line of its own.
    # Its "/" separates as "\" does, as in every name ADDR decodes.
    addr("control bytes in a name are shown as ^M, ^J",
         [("d:\\bbs\\echo\\out\\01590043.flo\r\nFilename x mean address 1:1/1.0",
           "d:\\bbs\\echo\\out\\01590043.flo^M^JFilename x mean address 1:1\\1.0", None),
          ("d:\\bbs\\echo\\out\\01590043.\n", "d:\\bbs\\echo\\out\\01590043.^J", "2:345/67.0"),
          ("a\x1b[2J\tb\x7f", "C:\\work\\a^[[2J^Ib^?", None),
          ("d:\\x\\\x01\x1a", "d:\\x\\^A^Z", None)]),
    # The answer is all ADDR makes: one that no one gets is a failure.
    *[output_lost(f"output lost: {how}", ["addr", "d:\\bbs\\echo\\out\\01590043.flo"], how,
                  reason, config=CFG, files={}, dirs=[OUT])
      for how, reason in (("full", "No space left on device"), ("closed", "Broken pipe"))],
    # Long paths are decoded whole.
    addr("outbound path longer than the 8.3 limits",
         [(LONG_DOS + "\\01590043.flo", "2:345/67.0"),
          (LONG_DOS + "\\01590043.pnt\\00000007.flo", "2:345/67.7"),
          (LONG_DOS + ".003\\01590043.pnt\\00000007.flo", "3:345/67.7"),
          (LONG_DOS + "\\159.flo", "2:345/0.0")],
         config=f"OUTBOUND={LONG_DOS}\r\nADDRESS=2:345/1\r\n", dirs=(LONG_HOST,)),
]
