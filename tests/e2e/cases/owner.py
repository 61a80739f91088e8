"""Run as root in an outbound of another user's, as Debian's binkd has it (ftn:ftn, group
writable): what each command creates there takes the directory's owner and group and keeps
the group's write under a umask of 022, so the mailer running as that user can send and
delete it."""

import os
import sys

from harness import Case

OWNER = 65534  # uid and gid
OUT = "d/out"
NODE = OUT + "/0159000a"
PNT = OUT + "/0159000a.pnt"
CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"


def outbound_of_another(mode):
    """A setup: the outbound and what the case put there become OWNER's, the outbound `mode`."""
    def setup(sandbox):
        out = os.path.join(sandbox, OUT)
        for dirpath, dirnames, filenames in os.walk(out):
            for name in [dirpath, *(os.path.join(dirpath, n) for n in dirnames + filenames)]:
                os.chown(name, OWNER, OWNER)
        os.chmod(out, mode)
    return setup


def umask_022():
    os.umask(0o022)


def owned_and_group_writable(made):
    def check(sandbox, result):
        faults = []
        for rel in made:
            info = os.lstat(os.path.join(sandbox, rel))
            if (info.st_uid, info.st_gid) != (OWNER, OWNER) or not info.st_mode & 0o020:
                faults.append(f"{rel} is {info.st_uid}:{info.st_gid} mode {info.st_mode & 0o7777:o}")
        return "; ".join(faults) or None
    return check


def created(name, args, changed, stdout, files=None):
    """The same run in a setgid outbound and in a plain group-writable one."""
    made = [rel.rstrip("/") for rel in changed]
    return [
        Case(name=f"{name}: {mode:o} outbound", args=args, config=CFG, dirs=[OUT],
             files={"d/a.txt": "a\r\n", **(files or {})}, setup=outbound_of_another(mode),
             preexec=umask_022, stdout=stdout, changed=changed,
             check=owned_and_group_writable(made))
        for mode in (0o2775, 0o775)
    ]


def any_content(_):
    return True


CASES = []
if os.geteuid() == 0:  # giving a file to another owner needs root
    CASES += [
        *created("poll: the flow file", ["poll", "10"], {NODE + ".flo": ""},
                 ["Poll for address 2:345/10.0 created"]),
        *created("poll: a point's directory and flow file", ["poll", "10.3"],
                 {PNT + "/": None, PNT + "/00000003.flo": ""},
                 ["Poll for address 2:345/10.3 created"]),
        *created("send: the flow file", ["send", "D:\\A.TXT", "10"],
                 {NODE + ".flo": "D:\\a.txt\r\n"}, ["1 file(s) sent to 2:345/10.0"]),
        *created("freq: request, backup and poll", ["freq", "x.zip", "10"],
                 {NODE + ".req": "x.zip\r\n", NODE + ".bac": "x.zip\r\n", NODE + ".flo": ""},
                 ["1 file(s) requested from 2:345/10.0"]),
        *created("hold: the hold file", ["hold", "10", "10"], {NODE + ".hld": any_content}, None),
        *created("back: the backup", ["back"], {NODE + ".bac": "a.zip\r\n"},
                 ["Process request for address 2:345/10.0, create from request.", "", "Done."],
                 files={NODE + ".req": "a.zip\r\n"}),
        *created("rest: poll and request restored", ["rest"],
                 {NODE + ".flo": "", NODE + ".req": "a.zip\r\n"},
                 ["Process backup for address 2:345/10.0, restore poll, restore request.", "",
                  "Done."],
                 files={NODE + ".bac": "a.zip\r\n", NODE + ".z": "readme.txt 300\r\n"}),
    ]
else:
    print("owner: skipped: giving a file to another owner needs root", file=sys.stderr)
