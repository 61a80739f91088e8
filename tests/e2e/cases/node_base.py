"""Node base names in the outbound: zone directories, point directories and what blocks them."""

from harness import Case

CFG = "OUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
OUT = "d/bbs/echo/out"


def poll(name, target, created, config=CFG, dirs=(OUT,), files=None, address=None):
    """POLL `target`: `created` lists the new directories (ending in "/") and the flow file."""
    address = address or target + ('' if '.' in target else '.0')
    return Case(name=name, args=["poll", target], config=config, dirs=list(dirs),
                files=dict(files or {}),
                stdout=[f"Poll for address {address} created"],
                changed={path: (None if path.endswith("/") else "") for path in created})


def kill_missing(name, target, shown, created, config=CFG, dirs=(OUT,)):
    """KILL of a missing flow file: the message shows the node base as built."""
    return Case(name=name, args=["kill", target], config=config, dirs=list(dirs),
                stdout=[f"Can't delete file {shown}"], code=10,
                changed={path: None for path in created})


CASES = [
    # The worked example.
    poll("own zone, no point: nothing created", "2:345/67", [OUT + "/01590043.flo"]),
    poll("own zone, point", "2:345/67.42",
         [OUT + "/01590043.pnt/", OUT + "/01590043.pnt/0000002a.flo"]),
    poll("foreign zone", "3:345/67", ["d/bbs/echo/out.003/", "d/bbs/echo/out.003/01590043.flo"]),
    poll("foreign zone, point", "3:345/67.42",
         ["d/bbs/echo/out.003/", "d/bbs/echo/out.003/01590043.pnt/",
          "d/bbs/echo/out.003/01590043.pnt/0000002a.flo"]),
    kill_missing("names as built: upper-case hex digits", "3:345/67.42",
                 "D:\\BBS\\ECHO\\OUT.003\\01590043.pnt\\0000002A.flo",
                 ["d/bbs/echo/out.003/", "d/bbs/echo/out.003/01590043.pnt/"]),
    kill_missing("names as built: own zone", "2:4095/171",
                 "D:\\BBS\\ECHO\\OUT\\0FFF00AB.flo", []),
    # Zone directory names.
    poll("outbound with an extension loses it", "3:1/2",
         ["d/fido/mail.003/", "d/fido/mail.003/00010002.flo"],
         config="OUTBOUND=D:\\FIDO\\MAIL.BSO\r\nADDRESS=2:345/1\r\n", dirs=("d/fido/mail.bso",)),
    poll("zone 4095", "4095:1/2", ["d/bbs/echo/out.fff/", "d/bbs/echo/out.fff/00010002.flo"]),
    poll("zone 4100 uses the directory of zone 4", "4100:1/2",
         ["d/bbs/echo/out.004/", "d/bbs/echo/out.004/00010002.flo"]),
    poll("zone 4100 finds zone 4's directory", "4100:1/2", ["d/bbs/echo/out.004/00010002.flo"],
         dirs=(OUT, "d/bbs/echo/out.004")),
    poll("zone 1", "1:0/0", ["d/bbs/echo/out.001/", "d/bbs/echo/out.001/00000000.flo"]),
    poll("relative outbound: zone directory beside it in the current directory", "3:1/2",
         ["c/work/out.003/", "c/work/out.003/00010002.flo"],
         config="OUTBOUND=out\r\nADDRESS=2:345/1\r\n", dirs=("c/work/out",)),
    poll("net and node 0", "2:0/0", [OUT + "/00000000.flo"]),
    poll("largest net and node", "2:32767/32767", [OUT + "/7fff7fff.flo"]),
    # Existing directories are used.
    poll("existing zone directory", "3:345/67", ["d/bbs/echo/out.003/01590043.flo"],
         dirs=(OUT, "d/bbs/echo/out.003")),
    poll("existing zone directory in upper case", "3:345/67", ["d/bbs/echo/OUT.003/01590043.flo"],
         dirs=(OUT, "d/bbs/echo/OUT.003")),
    poll("existing point directory", "2:345/67.1", [OUT + "/01590043.pnt/00000001.flo"],
         dirs=(OUT, OUT + "/01590043.pnt")),
    # Directories that cannot be created: the default outbound is not checked.
    Case(name="zone directory whose parent is missing", args=["poll", "3:345/67"],
         stdout=["Can't create dir d:\\bbs\\echo\\out.003"], code=10),
    Case(name="point directory in a missing outbound", args=["poll", "2:345/67.1"],
         stdout=["Can't create dir d:\\bbs\\echo\\out\\01590043.pnt"], code=10),
    Case(name="zone directory on a drive that is not mapped", args=["poll", "3:345/67"],
         drives="C={S}/c", stdout=["Can't create dir d:\\bbs\\echo\\out.003"], code=10),
    Case(name="point directory in a zone directory that cannot be created: zone first",
         args=["poll", "3:345/67.1"], stdout=["Can't create dir d:\\bbs\\echo\\out.003"], code=10),
    # A plain file in place of a directory: accepted, the first file inside it fails.
    Case(name="plain file as zone directory: it is no directory, none can be made",
         args=["poll", "3:345/67"], config=CFG, dirs=[OUT], files={"d/bbs/echo/out.003": "x"},
         stdout=["Can't create dir D:\\BBS\\ECHO\\OUT.003"], code=10),
    Case(name="plain file as point directory, no busy flag", args=["poll", "-b", "2:345/67.1"],
         config=CFG, dirs=[OUT], files={OUT + "/01590043.pnt": "x"},
         stdout=["Can't create dir D:\\BBS\\ECHO\\OUT\\01590043.pnt"], code=10),
]
