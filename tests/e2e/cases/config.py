"""The configuration file: where it is found, every keyword, switch values and the lines that end a run."""

import os
import pwd
import re
import sys

from harness import Case, as_nobody

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

OUT = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
POLLED = ["Poll for address 2:345/67.0 created"]
FREQ_ARGS = ["freq", "file", "2:345/67"]
FREQ_REPORT = ["1 file(s) requested from 2:345/67.0"]


# What standard error says of a line of c/work/vask.cfg that ends the run.
BACKEXT_WRONG = "BACKEXT= takes 1 to 3 letters or digits, not an extension of the outbound"
FLAVOUR_WRONG = "FLAVOUR= takes NORMAL, HOLD, CRASH, IMM or DIRECT"
FLOWPATHS_WRONG = "FLOWPATHS= takes DOS or HOST"


def at(line, what):
    return "vask2: {S}/c/work/vask.cfg:" + str(line) + ": " + what + "\n"


def polls(name, config, flow=NODE + ".flo", dirs=("d/out",), **kw):
    """POLL 2:345/67 after `config`: the flow file shows outbound and flavour."""
    return Case(name=name, args=["poll", "2:345/67"], config=config, dirs=list(dirs),
                stdout=POLLED, changed={flow: ""}, **kw)


def fails(name, config, message, code, args=("poll", "2:345/67"), **kw):
    """A configuration that ends the run: its message, its code, nothing changed."""
    return Case(name=name, args=list(args), config=config, dirs=["d/out"], stdout=[message],
                code=code, **kw)


def createlo(name, line, on):
    changed = {NODE + ".req": "file\r\n"}
    if on:
        changed[NODE + ".flo"] = ""
    return Case(name=name, args=FREQ_ARGS, config=OUT + line + "\r\n", dirs=["d/out"],
                stdout=FREQ_REPORT, changed=changed)


def kills_flow(name, config, shown, stored):
    """KILL shows the flow file's name as built; the host stores it in lower case."""
    return Case(name=name, args=["kill", "2:345/67"], config=config, dirs=["d/out"],
                files={stored: ""}, stdout=[f"File {shown} deleted"], changed={stored: None})


def backup(name, backext_line, stored, shown):
    """FREQ with RECOVER on writes the backup; KILL -r names it as built."""
    config = OUT + "RECOVER YES\r\n" + backext_line
    return [
        Case(name=name + ": freq writes the backup", args=FREQ_ARGS, config=config,
             dirs=["d/out"], stdout=FREQ_REPORT,
             changed={NODE + ".req": "file\r\n", NODE + ".flo": "", stored: "file\r\n"}),
        Case(name=name + ": kill -r deletes it", args=["kill", "-r", "2:345/67"], config=config,
             dirs=["d/out"], files={NODE + ".req": "x\r\n", stored: "x\r\n"},
             stdout=["File D:\\OUT\\01590043.req deleted", f"File {shown} deleted"],
             changed={NODE + ".req": None, stored: None}),
    ]


def link(rel, target):
    """A setup: `rel` becomes a link to `target`, in which {S} is the sandbox."""
    def setup(sandbox):
        path = os.path.join(sandbox, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(target.replace("{S}", sandbox), path)
    return setup


def given(rel, owner=None, mode=None):
    """A setup: the file `rel` gets another owner, another mode or both."""
    def setup(sandbox):
        path = os.path.join(sandbox, rel)
        if owner is not None:
            os.chown(path, owner, -1)
        if mode is not None:
            os.chmod(path, mode)
    return setup


def both(*setups):
    def setup(sandbox):
        for one in setups:
            one(sandbox)
    return setup


def refused(judged):
    """A check: the one line of a configuration that another user could have written, naming
    the file judged (sandbox-relative), its owner and its mode."""
    def check(sandbox, result):
        path = os.path.realpath(os.path.join(sandbox, judged))
        info = os.stat(path)
        try:
            owner = pwd.getpwuid(info.st_uid).pw_name
        except KeyError:
            owner = str(info.st_uid)
        want = (f"Config file {path} refused: owner {owner}, mode {info.st_mode & 0o7777:04o}; "
                "chown root, chmod go-w, or name another with VASK_CONFIG=\r\n").encode()
        if result.stdout == want:
            return None
        return f"stdout\n    want {want!r}\n    got  {result.stdout!r}"
    return check


def untrusted(name, judged, setup, config=OUT, args=("poll", "2:345/67"), **kw):
    """A configuration that another user could have written: refused before anything is done;
    standard error names the file judged, its owner and its mode."""
    stderr = re.compile(rb"vask2: /\S*/" + re.escape(judged.encode()) +
                        rb": owner \w+, mode 0[0-7]{3}: another user could have written it\n")
    return Case(name=name, args=list(args), config=config, dirs=["d/out"], setup=setup,
                check=refused(judged), code=5, stderr=stderr, **kw)


DISK_ERROR = ["Oops - disk error while reading config."]


def unreadable(name, closed):
    """Run as nobody, the link out of the drives leads to a file that `closed` (mode 0000) keeps
    from that user: the disk error, not the defaults."""
    nobody = as_nobody((closed, 0))
    return Case(name=name, args=["poll", "2:345/67"], config=OUT, config_path="etc/vask.cfg",
                dirs=["d/bbs/echo/out", "d/out"],
                setup=both(link("c/work/vask.cfg", "{S}/etc/vask.cfg"), nobody["setup"]),
                preexec=nobody["preexec"], program_dir=nobody["program_dir"], stdout=DISK_ERROR,
                code=10)


# REST on one backup whose request is gone, with a ".z" record of a failed transfer and no
# inbound log: mailer kind BINK restores, mailer kind XENIA finds no failure.
MAILER_FILES = {NODE + ".bac": "a.zip\r\n", NODE + ".z": "readme.txt 300\r\n"}
BINK_SEEN = ["Process backup for address 2:345/67.0, restore poll, restore request.", "",
             "Done."]
XENIA_SEEN = ["Process backup for address 2:345/67.0, delete old backup.", "", "Done."]


def mailer(name, lines, bink):
    config = OUT + "RECOVER YES\r\n" + lines
    if bink:
        changed = {NODE + ".flo": "", NODE + ".req": "a.zip\r\n"}
    else:
        changed = {NODE + ".bac": None}
    return Case(name=name, args=["rest"], config=config, dirs=["d/out"], files=MAILER_FILES,
                stdout=BINK_SEEN if bink else XENIA_SEEN, changed=changed)


def told_where(name, config, message, code, line):
    """A configuration that ends the run: the design's message, and standard error's line
    naming the file and the line that ended it."""
    return fails(name, config, message, code, stderr=at(*line) if line else "")


# Where a configuration error is, with the line numbers that count every line read.
WHERE_ROWS = [
    told_where("line numbers count comments and empty lines", "; a note\r\n\r\nBOGUS\r\n",
               "Unknown keyword BOGUS", 5, (3, 'unknown keyword "BOGUS"')),
    told_where("a comment in the '#' style gets the hint", OUT + "# a note\r\n",
               "Unknown keyword # A NOTE", 5,
               (3, 'unknown keyword "#"; comments start with \';\', not \'#\'')),
    told_where("a keyword commented out with '#' gets the hint", "#OUTBOUND=D:\\OUT\r\n",
               "Unknown keyword #OUTBOUND=D:\\OUT", 5,
               (1, 'unknown keyword "#OUTBOUND"; comments start with \';\', not \'#\'')),
    told_where("a bad own address", "OUTBOUND=D:\\OUT\r\nADDRESS=x\r\n", "Incorrect address X", 15,
               (2, "ADDRESS=X: not an address")),
    told_where("a missing inbound", OUT + "INBOUND=c:\\nope\r\n", "Dir C:\\NOPE not found", 10,
               (3, "INBOUND= names no directory: {S}/c/NOPE")),
    told_where("a byte order mark elsewhere is no part of the file's start",
               OUT + "\xef\xbb\xbfRECOVER YES\r\n", "Unknown keyword \x9f\xbb\xbfRECOVER YES", 5,
               (3, 'unknown keyword "\x9f\xbb\xbfRECOVER"')),  # upper-cased as every line
    # A UTF-8 byte order mark, as some editors write it, is skipped at the file's start.
    polls("a byte order mark before the first keyword", "\xef\xbb\xbf" + OUT),
    polls("a byte order mark before a comment", "\xef\xbb\xbf; note\r\n" + OUT),
    Case(name="VASK_CONFIG naming a missing file is told by its host path",
         args=["poll", "2:345/67"], env={"VASK_CONFIG": "{S}/d/etc/node.cfg"}, dirs=["d/out"],
         config=OUT, stdout=DISK_ERROR, code=10,
         stderr="vask2: {S}/d/etc/node.cfg: no such file (VASK_CONFIG)\n"),
]


CASES = WHERE_ROWS + [
    # Where the file is found.
    Case(name="no configuration file: defaults", args=["poll", "2:345/67"],
         dirs=["d/bbs/echo/out"], stdout=POLLED, changed={"d/bbs/echo/out/01590043.flo": ""}),
    Case(name="file beside the program", args=["poll", "2:345/67"], program_dir="c/bin",
         dirs=["d/out"], files={"c/bin/vask.cfg": OUT + "FLAVOUR=hold\r\n"}, stdout=POLLED,
         changed={NODE + ".hlo": ""}),
    Case(name="file in the current directory wins over the one beside the program",
         args=["poll", "2:345/67"], program_dir="c/bin", dirs=["d/out"],
         config=OUT + "FLAVOUR=crash\r\n", files={"c/bin/vask.cfg": "BOGUS\r\n"}, stdout=POLLED,
         changed={NODE + ".clo": ""}),
    Case(name="the program's directory is not searched when the file is here",
         args=["poll", "2:345/67"], program_dir="d/tools", dirs=["d/out"],
         config=OUT, files={"d/tools/vask.cfg": "BOGUS\r\n"}, stdout=POLLED,
         changed={NODE + ".flo": ""}),
    # Longer than the first guess at the program's path, which is only a start.
    Case(name="a program whose path is long finds no file beside it: defaults",
         args=["poll", "2:345/67"], program_dir="c/" + "/".join(["program"] * 40),
         dirs=["d/bbs/echo/out"], stdout=POLLED, changed={"d/bbs/echo/out/01590043.flo": ""}),
    Case(name="beside the program that a link leads to", args=["poll", "2:345/67"],
         program_dir="d/opt/vask", program_link="c/bin/vask2", dirs=["d/out"],
         files={"d/opt/vask/vask.cfg": OUT + "FLAVOUR=hold\r\n",
                "c/bin/vask.cfg": "BOGUS\r\n"},
         stdout=POLLED, changed={NODE + ".hlo": ""}),
    Case(name="VASK_CONFIG names the one file", args=["poll", "2:345/67"],
         env={"VASK_CONFIG": "{S}/d/etc/node.cfg"}, dirs=["d/out"], config="BOGUS\r\n",
         files={"d/etc/node.cfg": OUT + "FLAVOUR=crash\r\n"}, stdout=POLLED,
         changed={NODE + ".clo": ""}),
    Case(name="VASK_CONFIG relative to the working directory", args=["poll", "2:345/67"],
         env={"VASK_CONFIG": "../node.cfg"}, dirs=["d/out"],
         files={"c/node.cfg": OUT + "FLAVOUR=imm\r\n"}, stdout=POLLED,
         changed={NODE + ".ilo": ""}),
    Case(name="VASK_CONFIG naming a missing file", args=["poll", "2:345/67"],
         env={"VASK_CONFIG": "{S}/d/etc/node.cfg"}, dirs=["d/out"], config=OUT,
         stdout=["Oops - disk error while reading config."], code=10),
    Case(name="VASK_CONFIG naming a file that no drive holds", args=["poll", "2:345/67"],
         env={"VASK_CONFIG": "{S}/node.cfg"}, dirs=["d/out"], config=OUT,
         files={"node.cfg": OUT}, stdout=["Oops - disk error while reading config."], code=10),
    Case(name="VASK_CONFIG empty counts as unset", args=["poll", "2:345/67"],
         env={"VASK_CONFIG": ""}, dirs=["d/out"], config=OUT, stdout=POLLED,
         changed={NODE + ".flo": ""}),
    Case(name="a configuration error wins over a wrong command line", args=["help"],
         config="BOGUS\r\n", stdout=["Unknown keyword BOGUS"], code=5,
         stderr=at(1, 'unknown keyword "BOGUS"')),
    Case(name="a bad own address wins over a wrong target", args=["poll", "x"],
         config="ADDRESS=x\r\n", stdout=["Incorrect address X"], code=15),
    # Format: comments, empty and blank lines, keywords.
    polls("comments and empty lines are skipped",
          ";OUTBOUND=C:\\NOPE\r\n\r\n" + OUT + ";\r\n\r\n"),
    polls("lower-case keywords", OUT.lower()),
    polls("last line without a line end", "ADDRESS=2:345/1\r\nOUTBOUND=D:\\OUT"),
    polls("a run of Ctrl-Z at the end marks the end", OUT + "\x1a\x1a"),
    fails("a Ctrl-Z with text after it is data", OUT + "\x1aBOGUS\r\n", "Unknown keyword \x1aBOGUS", 5,
          stderr=at(3, 'unknown keyword "^ZBOGUS"')),
    fails("a blank line", OUT + " \r\n", "Unknown keyword  ", 5,
          stderr=at(3, "a keyword must start the line")),
    fails("a comment after a blank", OUT + " ; note\r\n", "Unknown keyword  ; NOTE", 5,
          stderr=at(3, "a keyword must start the line")),
    fails("a line starting with UNKNOWN", OUT + "UNKNOWN\r\n", "Unknown keyword UNKNOWN", 5,
          stderr=at(3, 'unknown keyword "UNKNOWN"')),
    fails("a line starting with unknown, more after it", "unknownX=1\r\n",
          "Unknown keyword UNKNOWNX=1", 5, stderr=at(1, 'unknown keyword "UNKNOWNX"')),
    fails("an unknown keyword is shown upper-cased, Cyrillic too", "note \xa0\xaf\xe0\xef\xf1\r\n",
          "Unknown keyword NOTE \x80\x8f\x90\x9f\xf1", 5, stderr=at(1, 'unknown keyword "NOTE"')),
    fails("a long line: read as 255 characters, the message cut at 255",
          "BOGUS" + "x" * 300 + "\r\n", ("Unknown keyword BOGUS" + "X" * 300)[:255], 5,
          stderr=at(1, 'unknown keyword "BOGUS' + "X" * 250 + '"')),
    fails("a keyword not in the first column", " RECOVER YES\r\n", "Unknown keyword  RECOVER YES", 5,
          stderr=at(1, "a keyword must start the line")),
    fails("a directory keyword without its equals sign", "OUTBOUND D:\\OUT\r\n",
          "Unknown keyword OUTBOUND D:\\OUT", 5, stderr=at(1, 'unknown keyword "OUTBOUND"')),
    # Directories.
    polls("outbound with a trailing backslash", "outbound=d:\\out\\\r\nADDRESS=2:345/1\r\n"),
    polls("outbound on a drive root", "OUTBOUND=D:\\\r\nADDRESS=2:345/1\r\n",
          flow="d/01590043.flo", dirs=()),
    polls("outbound relative to the current directory", "OUTBOUND=OUT\r\nADDRESS=2:345/1\r\n",
          flow="c/work/out/01590043.flo", dirs=("c/work/out",)),
    fails("missing outbound", "OUTBOUND=c:\\nope\r\n", "Dir C:\\NOPE not found", 10),
    fails("missing outbound with a trailing backslash", "outbound=c:\\nope\\\r\n",
          "Dir C:\\NOPE not found", 10),
    fails("outbound on an unmapped drive", "OUTBOUND=x:\\out\r\n", "Dir X:\\OUT not found", 10),
    fails("missing inbound", OUT + "INBOUND=c:\\nope\r\n", "Dir C:\\NOPE not found", 10),
    fails("missing protected inbound", OUT + "PROTINBOUND=c:\\in\\nope\\\r\n",
          "Dir C:\\IN\\NOPE not found", 10),
    polls("existing inbound directories", OUT + "INBOUND=d:\\in\r\nPROTINBOUND=d:\\in\\\r\n",
          dirs=("d/out", "d/in")),
    # CREATELO: the value at positions k+2..k+4.
    createlo("CREATELO YES", "CREATELO YES", True),
    createlo("CREATELO=YES", "CREATELO=YES", True),
    createlo("createlo yes", "createlo yes", True),
    createlo("CREATELO YESTERDAY", "CREATELO YESTERDAY", True),
    createlo("CREATELO alone", "CREATELO", False),
    createlo("CREATELO NO", "CREATELO NO", False),
    createlo("CREATELO with two blanks before YES", "CREATELO  YES", False),
    createlo("CREATELO NO after YES: last wins", "CREATELO YES\r\nCREATELO NO", False),
    # USEBSY.
    Case(name="USEBSY NO: an existing busy flag is ignored", args=["poll", "2:345/67"],
         config=OUT + "USEBSY NO\r\n", dirs=["d/out"], files={NODE + ".bsy": ""},
         stdout=POLLED, changed={NODE + ".flo": ""}),
    Case(name="USEBSY YES: an existing busy flag stops the run", args=["poll", "2:345/67"],
         config=OUT + "USEBSY YES\r\n", dirs=["d/out"], files={NODE + ".bsy": ""},
         stdout=["Busy flag for node 2:345/67.0 exist."], code=5),
    # FLOWPATHS: how SEND writes a flow line.
    Case(name="FLOWPATHS=host: send writes the host path", args=["send", "d:\\A.TXT", "2:345/67"],
         config=OUT + "FLOWPATHS=host\r\n", dirs=["d/out"], files={"d/a.txt": "a"},
         stdout=["1 file(s) sent to 2:345/67.0"],
         changed={NODE + ".flo": lambda flow: flow.startswith(b"/") and flow.endswith(b"/d/a.txt\r\n")}),
    Case(name="FLOWPATHS=dos: send writes the DOS path", args=["send", "d:\\A.TXT", "2:345/67"],
         config=OUT + "FLOWPATHS=Dos\r\n", dirs=["d/out"], files={"d/a.txt": "a"},
         stdout=["1 file(s) sent to 2:345/67.0"], changed={NODE + ".flo": "D:\\a.txt\r\n"}),
    fails("FLOWPATHS= another value", OUT + "FLOWPATHS=unix\r\n", "Unknown keyword FLOWPATHS=UNIX",
          5, args=["send", "a.txt", "2:345/67"], stderr=at(3, FLOWPATHS_WRONG)),
    fails("FLOWPATHS= empty", OUT + "FLOWPATHS=\r\n", "Unknown keyword FLOWPATHS=", 5,
          stderr=at(3, FLOWPATHS_WRONG)),
    fails("FLOWPATHS=HOST with a trailing blank", OUT + "FLOWPATHS=HOST \r\n",
          "Unknown keyword FLOWPATHS=HOST ", 5, stderr=at(3, FLOWPATHS_WRONG)),
    fails("FLOWPATHS without its equals sign", OUT + "FLOWPATHS HOST\r\n",
          "Unknown keyword FLOWPATHS HOST", 5, stderr=at(3, 'unknown keyword "FLOWPATHS"')),
    # RECOVER and BACKEXT.
    Case(name="RECOVER off: freq writes no backup", args=FREQ_ARGS, config=OUT + "RECOVER NO\r\n",
         dirs=["d/out"], stdout=FREQ_REPORT, changed={NODE + ".req": "file\r\n", NODE + ".flo": ""}),
    fails("RECOVER off: rest refused", OUT, "Recover is disabled in config", 5, args=["rest"]),
    fails("RECOVER off: back refused", OUT + "RECOVER YES\r\nRECOVER NO\r\n",
          "Recover is disabled in config", 5, args=["back"]),
    fails("RECOVER on: rest on an empty outbound", OUT + "RECOVER=YES\r\n", "Done.", 0,
          args=["rest"]),
    *backup("default backup extension", "", NODE + ".bac", "D:\\OUT\\01590043.bac"),
    *backup("BACKEXT=bk", "BACKEXT=bk\r\n", NODE + ".bk", "D:\\OUT\\01590043.BK"),
    fails("BACKEXT=backup is too long", OUT + "BACKEXT=backup\r\n",
          "Unknown keyword BACKEXT=BACKUP", 5, args=FREQ_ARGS, stderr=at(3, BACKEXT_WRONG)),
    fails("BACKEXT= empty", OUT + "BACKEXT=\r\n", "Unknown keyword BACKEXT=", 5, args=FREQ_ARGS,
          stderr=at(3, BACKEXT_WRONG)),
    fails("BACKEXT=bsy would be the busy flag", OUT + "RECOVER YES\r\nBACKEXT=bsy\r\n",
          "Unknown keyword BACKEXT=BSY", 5, args=FREQ_ARGS, stderr=at(4, BACKEXT_WRONG)),
    fails("BACKEXT=req would double every request line", OUT + "RECOVER YES\r\nBACKEXT=req\r\n",
          "Unknown keyword BACKEXT=REQ", 5, args=["kill", "-r", "-b", "2:345/67"],
          files={NODE + ".bsy": "binkd\n", NODE + ".req": "x\r\n"}, stderr=at(4, BACKEXT_WRONG)),
    # A backup under a bundle's name is appended to the mail and deleted by rest as old.
    *[fails(f"BACKEXT={ext} is a mail bundle's extension",
            OUT + f"RECOVER YES\r\nBACKEXT={ext}\r\n", f"Unknown keyword BACKEXT={ext.upper()}",
            5, args=FREQ_ARGS, stderr=at(4, BACKEXT_WRONG))
      for ext in ["SU0", "mo9", "We1", "thz", "FRA", "sa5", "Tu0"]],
    fails("BACKEXT=pnt names the backup like the point directory",
          OUT + "RECOVER YES\r\nBACKEXT=pnt\r\n", "Unknown keyword BACKEXT=PNT", 5,
          args=FREQ_ARGS, stderr=at(4, BACKEXT_WRONG)),
    Case(name="BACKEXT sets the pattern rest searches", args=["rest"],
         config=OUT + "RECOVER YES\r\nBACKEXT=bk\r\n", dirs=["d/out"],
         files={NODE + ".bk": "a\r\n", "d/out/00010002.bac": "b\r\n"},
         stdout=["Process backup for address 2:345/67.0, delete old backup.", "", "Done."],
         changed={NODE + ".bk": None}),
    # XENIA and BINK: the last line decides.
    mailer("default mailer kind is BINK", "", True),
    mailer("XENIA YES", "XENIA YES\r\n", False),
    mailer("XENIA NO", "XENIA NO\r\n", True),
    mailer("BINK YES after XENIA YES", "XENIA YES\r\nBINK YES\r\n", True),
    mailer("XENIA YES after BINK YES", "BINK YES\r\nXENIA YES\r\n", False),
    mailer("BINK NO", "BINK NO\r\n", False),
    mailer("BINK alone", "BINK\r\n", False),
    # SLASH.
    Case(name="SLASH YES: /c is an option", args=["poll", "/c", "2:345/67"],
         config=OUT + "SLASH YES\r\n", dirs=["d/out"], stdout=POLLED,
         changed={NODE + ".clo": ""}),
    Case(name="SLASH NO after SLASH YES keeps /", args=["poll", "/c", "2:345/67"],
         config=OUT + "SLASH YES\r\nSLASH NO\r\n", dirs=["d/out"], stdout=POLLED,
         changed={NODE + ".clo": ""}),
    Case(name="SLASH NO: /c is a file argument, usage", args=["poll", "/c", "2:345/67"],
         config=OUT + "SLASH NO\r\n", dirs=["d/out"], stdout=USAGE, code=64,
         stderr="vask2: /c: poll takes only options and an address\n"),
    # FLAVOUR, observed in the flow file name that KILL shows.
    kills_flow("FLAVOUR=normal", OUT + "FLAVOUR=normal\r\n", "D:\\OUT\\01590043.flo", NODE + ".flo"),
    kills_flow("FLAVOUR=hold", OUT + "FLAVOUR=hold\r\n", "D:\\OUT\\01590043.hlo", NODE + ".hlo"),
    kills_flow("FLAVOUR=crash", OUT + "FLAVOUR=crash\r\n", "D:\\OUT\\01590043.clo", NODE + ".clo"),
    kills_flow("FLAVOUR=imm", OUT + "FLAVOUR=imm\r\n", "D:\\OUT\\01590043.ilo", NODE + ".ilo"),
    fails("FLAVOUR=c is no flavour name", OUT + "FLAVOUR=c\r\n", "Unknown keyword FLAVOUR=C", 5,
          args=["kill", "2:345/67"], files={NODE + ".clo": ""}, stderr=at(3, FLAVOUR_WRONG)),
    kills_flow("FLAVOUR=direct", OUT + "FLAVOUR=direct\r\n", "D:\\OUT\\01590043.dlo", NODE + ".dlo"),
    fails("FLAVOUR=dir is no flavour name", OUT + "FLAVOUR=dir\r\n",
          "Unknown keyword FLAVOUR=DIR", 5, args=["kill", "2:345/67"],
          stderr=at(3, FLAVOUR_WRONG)),
    Case(name="FLAVOUR leading out of the outbound is refused", args=["poll", "2:345/67"],
         config=OUT + "FLAVOUR=\\..\\..\\..\\ETC\\X\r\n", dirs=["d/out", "d/etc"],
         files={"d/etc/xlo": "keep\r\n"}, stdout=["Unknown keyword FLAVOUR=\\..\\..\\..\\ETC\\X"],
         code=5, stderr=at(3, FLAVOUR_WRONG)),
    fails("OUTBOUND naming a plain file is not found", "OUTBOUND=D:\\OUT\\A.TXT\r\n",
          "Dir D:\\OUT\\A.TXT not found", 10, files={"d/out/a.txt": "x"}),
    kills_flow("FLAVOUR: the last line wins", OUT + "FLAVOUR=hold\r\nFLAVOUR=imm\r\n",
               "D:\\OUT\\01590043.ilo", NODE + ".ilo"),
    Case(name="a flavour option replaces the configured flavour", args=["kill", "-h", "2:345/67"],
         config=OUT + "FLAVOUR=crash\r\n", dirs=["d/out"], files={NODE + ".hlo": ""},
         stdout=["File D:\\OUT\\01590043.Hlo deleted"], changed={NODE + ".hlo": None}),
    # ADDRESS.
    Case(name="ADDRESS with a point: the own zone is the default zone", args=["poll", "99"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS=2:345/67.8\r\n", dirs=["d/out"],
         stdout=["Poll for address 2:345/99.0 created"], changed={"d/out/01590063.flo": ""}),
    Case(name="ADDRESS in zone 3 makes zone 3 the main outbound's", args=["poll", "3:345/67"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS=3:1/2\r\n", dirs=["d/out"],
         stdout=["Poll for address 3:345/67.0 created"], changed={NODE + ".flo": ""}),
    Case(name="ADDRESS in zone 3: zone 2 gets a zone directory", args=["poll", "2:345/67"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS=3:1/2\r\n", dirs=["d/out"], stdout=POLLED,
         changed={"d/out.002/": None, "d/out.002/01590043.flo": ""}),
    Case(name="abbreviated ADDRESS keeps the zone before it", args=["poll", "99"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS=3:1/2\r\nADDRESS=345/67\r\n", dirs=["d/out"],
         stdout=["Poll for address 3:345/99.0 created"], changed={"d/out/01590063.flo": ""}),
    Case(name="ADDRESS node only", args=["poll", "3:345/5"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS=3:1/2\r\nADDRESS=7\r\n", dirs=["d/out"],
         stdout=["Poll for address 3:345/5.0 created"], changed={"d/out/01590005.flo": ""}),
    Case(name="ADDRESS with a blank after the equals sign", args=["poll", "99"],
         config="OUTBOUND=D:\\OUT\r\nADDRESS= 2:345/67\r\n", dirs=["d/out"],
         stdout=["Poll for address 2:345/99.0 created"], changed={"d/out/01590063.flo": ""}),
    fails("ADDRESS with a trailing blank", "ADDRESS=2:345/67 \r\n", "Incorrect address 2:345/67 ",
          15),
    fails("ADDRESS=x", "ADDRESS=x\r\n", "Incorrect address X", 15),
    fails("ADDRESS=/x loses its slash", "ADDRESS=/x\r\n", "Incorrect address X", 15),
    fails("ADDRESS empty", "ADDRESS=\r\n", "Incorrect address ", 15),
    fails("ADDRESS Z:F", "address=2:67\r\n", "Incorrect address 2:67", 15),
    fails("ADDRESS failing in the node field",
          "OUTBOUND=D:\\OUT\r\nADDRESS=3:1/x\r\nBOGUS\r\n", "Incorrect address 3:1/X", 15),
]

# A link in the file's place is followed wherever it leads; what is there but can't be read ends
# the run, where the defaults would write into another outbound (d/bbs/echo/out exists here).
OUTSIDE = "{S}/etc/vask.cfg"
CASES += [
    polls("a link to a file outside the drives is read", OUT, config_path="etc/vask.cfg",
          setup=link("c/work/vask.cfg", OUTSIDE)),
    polls("a relative link out of the drives is read", OUT, config_path="etc/vask.cfg",
          setup=link("c/work/vask.cfg", "../../etc/vask.cfg")),
    polls("a link beside the program, out of the drives, is read", OUT, config_path="etc/vask.cfg",
          program_dir="c/bin", setup=link("c/bin/vask.cfg", OUTSIDE)),
    polls("VASK_CONFIG naming a link out of the drives", OUT, config_path="etc/vask.cfg",
          env={"VASK_CONFIG": "{S}/d/node.cfg"}, setup=link("d/node.cfg", OUTSIDE)),
    Case(name="a link that leads nowhere is the disk error, not the defaults",
         args=["poll", "2:345/67"], dirs=["d/bbs/echo/out"],
         setup=link("c/work/vask.cfg", "{S}/etc/gone.cfg"), stdout=DISK_ERROR, code=10),
    Case(name="a directory of the name is the disk error, not the defaults",
         args=["poll", "2:345/67"], dirs=["d/bbs/echo/out", "c/work/vask.cfg"],
         stdout=DISK_ERROR, code=10),
    Case(name="a link to a FIFO outside the drives is the disk error at once",
         args=["poll", "2:345/67"], dirs=["d/bbs/echo/out", "etc"],
         setup=both(lambda sandbox: os.mkfifo(os.path.join(sandbox, "etc/pipe")),
                    link("c/work/vask.cfg", "{S}/etc/pipe")),
         stdout=DISK_ERROR, code=10, timeout=10.0),
]

# Who could have written the file: run as root, root alone; run as another user, that user or
# root, and others may not write it. The file judged is the one a link leads to.
NOBODY = 65534
nobody = as_nobody()
CASES += [
    untrusted("another user: a vask.cfg that others may write", "c/work/vask.cfg",
              both(nobody["setup"], given("c/work/vask.cfg", mode=0o646)),
              preexec=nobody["preexec"], program_dir=nobody["program_dir"]),
    unreadable("another user: a link into a directory that user can't search", "etc"),
]
if os.geteuid() == 0:  # giving a file to another owner needs root
    CASES += [
        untrusted("root: another user's vask.cfg: the log it names is never opened",
                  "c/work/vask.cfg", given("c/work/vask.cfg", owner=NOBODY),
                  config=OUT + "LOG=C:\\nologin\r\n", args=["list"]),
        untrusted("root: another user's OUTBOUND= is never walked", "c/work/vask.cfg",
                  given("c/work/vask.cfg", owner=NOBODY),
                  config="OUTBOUND=D:\\ELSE\r\nRECOVER YES\r\n", args=["rest"],
                  files={"d/else/01590043.bac": "a.zip\r\n"}),
        untrusted("root: a vask.cfg of root's that its group may write", "c/work/vask.cfg",
                  given("c/work/vask.cfg", mode=0o664)),
        untrusted("root: a vask.cfg of root's that others may write", "c/work/vask.cfg",
                  given("c/work/vask.cfg", mode=0o602)),
        untrusted("root: another user's file beside the program", "c/bin/vask.cfg",
                  given("c/bin/vask.cfg", owner=NOBODY), config=None, program_dir="c/bin",
                  files={"c/bin/vask.cfg": OUT}),
        untrusted("root: VASK_CONFIG naming another user's file", "d/etc/node.cfg",
                  given("d/etc/node.cfg", owner=NOBODY), env={"VASK_CONFIG": "{S}/d/etc/node.cfg"},
                  files={"d/etc/node.cfg": OUT}),
        untrusted("root: root's link to another user's file out of the drives", "etc/vask.cfg",
                  both(given("etc/vask.cfg", owner=NOBODY), link("c/work/vask.cfg", OUTSIDE)),
                  config_path="etc/vask.cfg"),
        # The runner could not read it either: only root takes the tree's snapshot.
        unreadable("another user: a link to a file of mode 0000", "etc/vask.cfg"),
        untrusted("another user: a third user's vask.cfg", "c/work/vask.cfg",
                  both(nobody["setup"], given("c/work/vask.cfg", owner=1)),
                  preexec=nobody["preexec"], program_dir=nobody["program_dir"]),
    ]
