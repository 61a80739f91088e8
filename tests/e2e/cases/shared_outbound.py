"""A shared outbound written by others: links, injected lines, names taken in advance.

Every link case runs twice: with the sandbox's drives, where the link leads out of
drive D and so is no entry at all, and with the default map C=/, where everything
is inside drive C and only the rule that a file's last component is never
followed protects. `outside/` lies beside the drives; nothing there may change.
"""

import os

from harness import USAGE_CODE, Case

OUT = "d/out"
NODE = OUT + "/0159000a"
CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
ROOT_CFG = "OUTBOUND={CS}\\d\\out\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
SHOWN = "D:\\out\\0159000a"  # as the walk names it
ROOT_SHOWN = "{CSU}\\D\\out\\0159000a"
BUILT = "D:\\OUT\\0159000A"  # as a command builds it
ROOT_BUILT = "{CSU}\\D\\OUT\\0159000A"
KEYS = "outside/authorized_keys"
SECRET = "outside/shadow"
ONE_LINE = "a request is one line: no CR, LF, Ctrl-Z or NUL in it"
OUTSIDE = {KEYS: "ssh-ed25519 AAAA owner\n", SECRET: "root:$6$secret\n"}
HEAD = "Process backup for address 2:345/10.0, "


def links(**named):
    """A setup: each sandbox-relative path becomes a link to the absolute path of its target."""
    def setup(sandbox):
        for rel, target in named.items():
            os.symlink(os.path.join(sandbox, target), os.path.join(sandbox, rel))
    return setup


def both_maps(name, args, files, setup, drive_stdout, drive_code, root_stdout, root_code,
              drive_changed=None, root_changed=None, dirs=()):
    """The same outbound seen through the sandbox's drives and through C=/."""
    common = dict(args=args, files={**OUTSIDE, **files}, dirs=[OUT, *dirs], setup=setup)
    return [
        Case(name=name + ": link out of the drive", config=CFG, stdout=drive_stdout,
             code=drive_code, changed=drive_changed or {}, **common),
        Case(name=name + ": C=/", config=ROOT_CFG, drives="C=/", stdout=root_stdout,
             code=root_code, changed=root_changed or {}, **common),
    ]


def walked(shown):
    return lambda tail: HEAD + tail.replace("{N}", shown)


LINK_CASES = [
    # A request file that is a link: REST must not append the backup's lines through it.
    *both_maps("rest: request file linked to a key file", ["rest"],
               {NODE + ".bac": "ssh-ed25519 BBBB attacker\r\n", NODE + ".z": "readme.txt 1\r\n",
                NODE + ".flo": ""},
               links(**{NODE + ".req": KEYS}),
               [walked(SHOWN)("Can't open file {N}.req")], 10,
               [walked(ROOT_SHOWN)("Can't open file {N}.req")], 10),
    # A backup that is a link: its target must never be read into a request the mailer sends.
    *both_maps("rest: backup linked to a secret", ["rest"], {NODE + ".z": "readme.txt 1\r\n"},
               links(**{NODE + ".bac": SECRET}), ["Done."], 0,
               [walked(ROOT_SHOWN)("restore poll, Can't open file {N}.bac")], 10,
               root_changed={NODE + ".flo": "", NODE + ".req": ""}),
    *both_maps("back: request linked to a secret", ["back"], {},
               links(**{NODE + ".req": SECRET}), ["Done."], 0,
               ["Process request for address 2:345/10.0, Can't open file " + ROOT_SHOWN + ".bac"
                .replace(".bac", ".req")], 10, root_changed={NODE + ".bac": ""}),
    # The temporary flag name of older runs is someone else's link: no run uses that name.
    *both_maps("poll: an older temporary flag's name linked elsewhere", ["poll", "10"], {},
               links(**{NODE + ".$$$": "outside/created"}),
               ["Poll for address 2:345/10.0 created"], 0,
               ["Poll for address 2:345/10.0 created"], 0,
               drive_changed={NODE + ".flo": ""}, root_changed={NODE + ".flo": ""}),
    *both_maps("poll: flow file linked to a key file", ["poll", "10"], {},
               links(**{NODE + ".flo": KEYS}), ["Can't open file " + BUILT + ".flo"], 10,
               ["Can't open file " + ROOT_BUILT + ".flo"], 10),
    *both_maps("kill: a linked flow file: the link goes, never its target", ["kill", "10"], {},
               links(**{NODE + ".flo": KEYS}), ["Can't delete file " + BUILT + ".flo"], 10,
               ["File " + ROOT_BUILT + ".flo deleted"], 0,
               root_changed={NODE + ".flo": None}),
    # A point directory that leads out of the drive is no directory: none is created in it.
    Case(name="poll: point directory linked out of the drive", args=["poll", "10.5"], config=CFG,
         files=OUTSIDE, dirs=[OUT, "outside/points"],
         setup=links(**{NODE + ".pnt": "outside/points"}),
         stdout=["Can't create dir " + BUILT + ".pnt"], code=10),
    Case(name="kill: point directory linked out of the drive", args=["kill", "10.5"], config=CFG,
         files={**OUTSIDE, "outside/points/00000005.flo": ""}, dirs=[OUT],
         setup=links(**{NODE + ".pnt": "outside/points"}),
         stdout=["Can't create dir " + BUILT + ".pnt"], code=10),
    # Inside the drive too: a zone or point directory is the outbound's own, never a link.
    Case(name="poll: point directory linked elsewhere: C=/", args=["poll", "10.5"],
         config=ROOT_CFG, drives="C=/", files=OUTSIDE, dirs=[OUT, "outside/points"],
         setup=links(**{NODE + ".pnt": "outside/points"}),
         stdout=["Can't create dir " + ROOT_BUILT + ".pnt"], code=10),
    Case(name="kill: point directory linked elsewhere: C=/", args=["kill", "10.5"],
         config=ROOT_CFG, drives="C=/", files={**OUTSIDE, "outside/points/00000005.flo": ""},
         dirs=[OUT], setup=links(**{NODE + ".pnt": "outside/points"}),
         stdout=["Can't create dir " + ROOT_BUILT + ".pnt"], code=10),
    Case(name="poll: zone directory linked elsewhere: C=/", args=["poll", "3:1/2"],
         config=ROOT_CFG, drives="C=/", files=OUTSIDE, dirs=[OUT, "outside/zone"],
         setup=links(**{"d/out.003": "outside/zone"}),
         stdout=["Can't create dir {CSU}\\D\\OUT.003"], code=10),
    Case(name="rest passes over linked point and zone directories: C=/", args=["rest"],
         config=ROOT_CFG, drives="C=/", dirs=[OUT],
         files={**OUTSIDE, "outside/points/00000005.bac": "a\r\n",
                "outside/points/00000005.z": "readme.txt 1\r\n",
                "outside/zone/00010002.bac": "b\r\n"},
         setup=links(**{NODE + ".pnt": "outside/points", "d/out.003": "outside/zone"}),
         stdout=["Done."]),
    # The operator's own choices may be links: the configuration file and the outbound.
    Case(name="an outbound reached through a link is used", args=["rest"],
         config="OUTBOUND=D:\\LINKED\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n", dirs=[OUT],
         files={NODE + ".bac": "a\r\n"}, setup=links(**{"d/linked": OUT}),
         stdout=["Process backup for address 2:345/10.0, delete old backup.", "", "Done."],
         changed={NODE + ".bac": None}),
    Case(name="a linked configuration file is read", args=["poll", "10"], config_path="c/cfg",
         config=CFG, dirs=[OUT], setup=links(**{"c/work/vask.cfg": "c/cfg"}),
         stdout=["Poll for address 2:345/10.0 created"], changed={NODE + ".flo": ""}),
]

UPLOAD = "c/up"
INJECTED = "x\r\n^C:\\etc\\passwd"

INJECTION_CASES = [
    Case(name="send: a found name with a line break is passed over",
         args=["send", "+C:\\up\\*", "10"], config=CFG, dirs=[OUT],
         files={UPLOAD + "/" + INJECTED: "", UPLOAD + "/a": "a"},
         stdout=["1 file(s) sent to 2:345/10.0"], changed={NODE + ".flo": "^C:\\up\\a\r\n"}),
    *[Case(name=f"send: a found name with {what} only is passed over",
           args=["send", "C:\\up\\*", "10"], config=CFG, dirs=[OUT],
           files={UPLOAD + "/a" + byte + "b": ""}, stdout=["0 file(s) sent to 2:345/10.0"])
      for what, byte in [("CR", "\r"), ("LF", "\n"), ("Ctrl-Z", "\x1a")]],
    # A "\" in a found name makes the line name another file: binkd, turning "\" into "/",
    # would send the sysop's C:\private.txt and delete it.
    *[Case(name=f"send: a found name {name!r} is passed over",
           args=["send", "+C:\\up\\*.txt", "10"], config=CFG, dirs=[OUT],
           files={UPLOAD + "/" + name: "", UPLOAD + "/a.txt": "a", "c/private.txt": "p"},
           stdout=["1 file(s) sent to 2:345/10.0"], changed={NODE + ".flo": "^C:\\up\\a.txt\r\n"})
      for name in ["..\\private.txt", ".\\..\\private.txt", "sub\\x.txt"]],
    *[Case(name=f"freq: an argument with {what}: usage, nothing written",
           args=["freq", "NODELIST" + byte + "SECRET.TXT", "10"], config=CFG, dirs=[OUT],
           stdout=None, code=USAGE_CODE, check=lambda s, r: None if r.stdout.startswith(b"Usage: ") else
           f"no usage text: {r.stdout[:80]!r}",
           stderr=f"vask2: NODELIST{shown}SECRET.TXT: {ONE_LINE}\n")
      for what, byte, shown in [("CR LF", "\r\n", "^M^J"), ("LF", "\n", "^J"), ("CR", "\r", "^M"),
                                ("Ctrl-Z", "\x1a", "^Z")]],
    Case(name="freq: a password with a line break: usage",
         args=["freq", "NODELIST", "!pw\nSECRET", "10"], config=CFG, dirs=[OUT], stdout=None,
         code=USAGE_CODE, check=lambda s, r: None if r.stdout.startswith(b"Usage: ") else "no usage text",
         stderr=f"vask2: !pw^JSECRET: {ONE_LINE}\n"),
    Case(name="rest: a backup line with a NUL or Ctrl-Z is not restored; an LF ends a line",
         args=["rest"], config=CFG, dirs=[OUT],
         files={NODE + ".bac": "A.ZIP\nSECRET\r\nB\x00C\r\nE\x1aF\r\nD.ZIP\r\n",
                NODE + ".z": "readme.txt 1\r\n", NODE + ".flo": ""},
         stdout=[HEAD + "restore request.", "", "Done."],
         changed={NODE + ".req": "A.ZIP\r\nSECRET\r\nD.ZIP\r\n"}),
]

CASES = [*LINK_CASES, *INJECTION_CASES]
