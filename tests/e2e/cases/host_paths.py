"""One outbound written three ways: as a DOS path, as the host path a Linux tool would use,
and with forward slashes and a trailing one. Every command must see the same outbound, so
each form gives the same output and the same files; a host path that no drive holds is
refused, never used on another drive.
"""

import os
import time

from harness import Case

NODE = "d/outb/0159000a"
FILE_LINE = "C:\\files\\a.txt\r\n"

# form: (OUTBOUND, INBOUND, LOG, SEND's file argument, ADDR's argument, as ADDR shows it)
FORMS = {
    "a DOS path": ("D:\\OUTB", "D:\\IN", "D:\\VASK.LOG", "C:\\files\\a.txt",
            "D:\\OUTB\\0159000A.FLO", "D:\\OUTB\\0159000A.FLO"),
    "a host path": ("{S}/d/outb", "{S}/d/in", "{S}/d/vask.log", "{S}/c/files/a.txt",
                  "{S}/d/outb/0159000a.flo", "D:\\outb\\0159000a.flo"),
    "d:/ and a trailing slash": ("d:/outb/", "d:/in/", "d:/vask.log", "c:/files/a.txt",
                "d:/outb/0159000a.flo", "d:\\outb\\0159000a.flo"),
}


def config(outbound, inbound, log):
    return (f"OUTBOUND={outbound}\r\nINBOUND={inbound}\r\nPROTINBOUND={inbound}\r\n"
            f"LOG={log}\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n")


def logged(sandbox, result):
    """The log the setting names is written where that setting says."""
    path = os.path.join(sandbox, "d", "vask.log")
    return None if os.path.isfile(path) else "no log at d/vask.log"


def stale_flag(sandbox):
    old = time.time() - 72 * 3600 - 600
    os.utime(os.path.join(sandbox, NODE + ".bsy"), (old, old))


def hold_record(content):
    return content.strip().isdigit()


# name: (args with {FILE} and {ADDR} for the form's own, files before, stdout, changed, extra)
COMMANDS = {
    "poll": (["poll", "10"], {}, ["Poll for address 2:345/10.0 created"],
             {NODE + ".flo": ""}, {}),
    "send": (["send", "{FILE}", "10"], {}, ["1 file(s) sent to 2:345/10.0"],
             {NODE + ".flo": FILE_LINE}, {}),
    "freq": (["freq", "readme.txt", "10"], {}, ["1 file(s) requested from 2:345/10.0"],
             {NODE + ".flo": "", NODE + ".req": "readme.txt\r\n", NODE + ".bac": "readme.txt\r\n"},
             {}),
    "kill": (["kill", "10"], {NODE + ".flo": FILE_LINE}, ["File D:\\OUTB\\0159000A.flo deleted"],
             {NODE + ".flo": None}, {}),
    "rest": (["rest"], {NODE + ".bac": "a\r\n", NODE + ".z": "readme.txt 1\r\n"},
             ["Process backup for address 2:345/10.0, restore poll, restore request.", "",
              "Done."],
             {NODE + ".flo": "", NODE + ".req": "a\r\n"}, {}),
    "back": (["back"], {NODE + ".req": "a\r\n"},
             ["Process request for address 2:345/10.0, create from request.", "", "Done."],
             {NODE + ".bac": "a\r\n"}, {}),
    "list": (["list"], {NODE + ".flo": FILE_LINE, "c/files/a.txt": "hi\n"},
             ["2:345/10.0: flow f (1 line(s), 1 to send, 3 byte(s), 0 missing)", "",
              "1 node(s) listed.",
              "Totals: 1 node(s), 1 file(s) to send, 3 byte(s), 0 warning(s)."], {}, {}),
    "hold": (["hold", "3", "10"], {}, None, {NODE + ".hld": hold_record}, {}),
    "unhold": (["unhold", "10"], {NODE + ".hld": "1799028338"},
               ["Hold for address 2:345/10.0 removed"], {NODE + ".hld": None}, {}),
    "unlock": (["unlock", "10"], {NODE + ".bsy": ""},
               ["Stale busy flag for node 2:345/10.0 removed (72 h old)"], {NODE + ".bsy": None},
               {"setup": stale_flag}),
    "addr": (["addr", "{ADDR}"], {}, ["Filename {SHOWN} mean address 2:345/10.0"], {}, {}),
}


def one_outbound_three_ways():
    cases = []
    for form, (outbound, inbound, log, file_arg, addr_arg, shown) in FORMS.items():
        for command, (args, files, stdout, changed, extra) in COMMANDS.items():
            args = [a.replace("{FILE}", file_arg).replace("{ADDR}", addr_arg) for a in args]
            if stdout is not None:
                stdout = [line.replace("{SHOWN}", shown) for line in stdout]
            cases.append(Case(
                name=f"{command}: outbound written as {form}", args=args,
                config=config(outbound, inbound, log), dirs=["d/outb", "d/in"],
                files={"c/files/a.txt": "hi\n", **files}, stdout=stdout, changed=changed,
                unchecked=["d/vask.log"], check=logged, **extra))
    return cases


OUTSIDE = "vask2: {S}/elsewhere/%s: outside every drive of the map\n"
# The current directory on D, where a "/" path once meant D's own root.
ON_D = dict(cwd="d/work", config_path="d/work/vask.cfg", dirs=["d/outb", "d/work", "elsewhere/outb", "d/elsewhere/outb"])
GOOD = "OUTBOUND=D:\\OUTB\r\nADDRESS=2:345/1\r\n"

REFUSED = [
    Case(name="outbound no drive holds: Dir not found, said on stderr", args=["poll", "10"],
         config="OUTBOUND={S}/elsewhere/outb\r\nADDRESS=2:345/1\r\n", **ON_D,
         stdout=["Dir {SU}/ELSEWHERE/OUTB not found"], code=10,
         stderr="vask2: {S}/d/work/vask.cfg:1: OUTBOUND= {S}/elsewhere/outb: outside every drive of the map\n"),
    Case(name="inbound no drive holds: Dir not found, said on stderr", args=["poll", "10"],
         config=GOOD + "INBOUND={S}/elsewhere/outb\r\n", **ON_D,
         stdout=["Dir {SU}/ELSEWHERE/OUTB not found"], code=10,
         stderr="vask2: {S}/d/work/vask.cfg:3: INBOUND= {S}/elsewhere/outb: outside every drive of the map\n"),
    Case(name="a log no drive holds is written nowhere", args=["poll", "10"],
         config=GOOD + "LOG={S}/elsewhere/vask.log\r\n", **ON_D,
         stdout=["Poll for address 2:345/10.0 created"], stderr=OUTSIDE % "vask.log",
         changed={NODE + ".flo": ""}),
    Case(name="send: a file no drive holds is not attached", args=["send", "{S}/elsewhere/a.txt", "10"],
         config=GOOD, **ON_D, files={"elsewhere/a.txt": "x\n", "d/elsewhere/a.txt": "y\n"},
         stdout=["0 file(s) sent to 2:345/10.0"], stderr=OUTSIDE % "a.txt"),
    Case(name="addr: a name no drive holds means no address",
         args=["addr", "{S}/elsewhere/0159000a.flo"], config=GOOD, **ON_D,
         stdout=["Filename {S}/elsewhere/0159000a.flo mean no address"],
         stderr=OUTSIDE % "0159000a.flo"),
]

# Which drive holds a host path: the longest host directory, and ".." taken as the shell does.
DRIVES = [
    Case(name="addr: the drive with the longest host directory names it",
         args=["addr", "{S}/d/outb/0159000a.flo"], drives="C={S};D={S}/d", config=GOOD,
         dirs=["d/outb"], stdout=["Filename D:\\outb\\0159000a.flo mean address 2:345/10.0"]),
    # No VASK_DRIVES at all, as on a plain Linux node: the cron REST finds the failed transfer.
    Case(name="rest: C=/ alone, the outbound a host path", args=["rest"], drives=None,
         config="OUTBOUND={S}/d/outb\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n", dirs=["d/outb"],
         files={NODE + ".bac": "a\r\n", NODE + ".z": "readme.txt 1\r\n"},
         stdout=["Process backup for address 2:345/10.0, restore poll, restore request.", "",
                 "Done."], changed={NODE + ".flo": "", NODE + ".req": "a\r\n"}),
    Case(name="addr: C=/ alone, names as a shell expands a host path",
         args=["addr", "{S}/d/outb/0159000a.flo", "{S}/d/outb/0159000a.bac"], drives=None,
         config="OUTBOUND={S}/d/outb\r\nADDRESS=2:345/1\r\n", dirs=["d/outb"],
         stdout=["Filename {CS}\\d\\outb\\0159000a.flo mean address 2:345/10.0",
                 "Filename {CS}\\d\\outb\\0159000a.bac mean address 2:345/10.0"]),
    Case(name="outbound: '..' in a host path is taken before the drive is found",
         args=["poll", "10"], config="OUTBOUND={S}/c/../d/outb\r\nADDRESS=2:345/1\r\n",
         dirs=["d/outb"], stdout=["Poll for address 2:345/10.0 created"],
         changed={NODE + ".flo": ""}),
    Case(name="send: a host path with a wildcard attaches what it matches",
         args=["send", "{S}/c/files/*.txt", "10"], config=GOOD, dirs=["d/outb"],
         files={"c/files/a.txt": "hi\n", "c/files/b.log": "ho\n"},
         stdout=["1 file(s) sent to 2:345/10.0"], changed={NODE + ".flo": FILE_LINE}),
]

CASES = one_outbound_three_ways() + REFUSED + DRIVES
