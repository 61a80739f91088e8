"""The configuration file: where it is found, every keyword, switch values and the lines that end a run."""

import os
import sys

from harness import Case

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from command_line import USAGE  # noqa: E402

OUT = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
POLLED = ["Poll for address 2:345/67.0 created"]
FREQ_ARGS = ["freq", "file", "2:345/67"]
FREQ_REPORT = ["1 file(s) requested from 2:345/67.0"]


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


CASES = [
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
         config="BOGUS\r\n", stdout=["Unknown keyword BOGUS"], code=5),
    Case(name="a bad own address wins over a wrong target", args=["poll", "x"],
         config="ADDRESS=x\r\n", stdout=["Incorrect address X"], code=15),
    # Format: comments, empty and blank lines, keywords.
    polls("comments and empty lines are skipped",
          ";OUTBOUND=C:\\NOPE\r\n\r\n" + OUT + ";\r\n\r\n"),
    polls("lower-case keywords", OUT.lower()),
    polls("last line without a line end", "ADDRESS=2:345/1\r\nOUTBOUND=D:\\OUT"),
    polls("a run of Ctrl-Z at the end marks the end", OUT + "\x1a\x1a"),
    fails("a Ctrl-Z with text after it is data", OUT + "\x1aBOGUS\r\n", "Unknown keyword \x1aBOGUS", 5),
    fails("a blank line", OUT + " \r\n", "Unknown keyword  ", 5),
    fails("a comment after a blank", OUT + " ; note\r\n", "Unknown keyword  ; NOTE", 5),
    fails("a line starting with UNKNOWN", OUT + "UNKNOWN\r\n", "Unknown keyword UNKNOWN", 5),
    fails("a line starting with unknown, more after it", "unknownX=1\r\n",
          "Unknown keyword UNKNOWNX=1", 5),
    fails("an unknown keyword is shown upper-cased, Cyrillic too", "note \xa0\xaf\xe0\xef\xf1\r\n",
          "Unknown keyword NOTE \x80\x8f\x90\x9f\xf1", 5),
    fails("a long line: read as 255 characters, the message cut at 255",
          "BOGUS" + "x" * 300 + "\r\n", ("Unknown keyword BOGUS" + "X" * 300)[:255], 5),
    fails("a keyword not in the first column", " RECOVER YES\r\n", "Unknown keyword  RECOVER YES", 5),
    fails("a directory keyword without its equals sign", "OUTBOUND D:\\OUT\r\n",
          "Unknown keyword OUTBOUND D:\\OUT", 5),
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
          "Unknown keyword BACKEXT=BACKUP", 5, args=FREQ_ARGS),
    fails("BACKEXT= empty", OUT + "BACKEXT=\r\n", "Unknown keyword BACKEXT=", 5, args=FREQ_ARGS),
    fails("BACKEXT=bsy would be the busy flag", OUT + "RECOVER YES\r\nBACKEXT=bsy\r\n",
          "Unknown keyword BACKEXT=BSY", 5, args=FREQ_ARGS),
    fails("BACKEXT=req would double every request line", OUT + "RECOVER YES\r\nBACKEXT=req\r\n",
          "Unknown keyword BACKEXT=REQ", 5, args=["kill", "-r", "-b", "2:345/67"],
          files={NODE + ".bsy": "binkd\n", NODE + ".req": "x\r\n"}),
    # A backup under a bundle's name is appended to the mail and deleted by rest as old.
    *[fails(f"BACKEXT={ext} is a mail bundle's extension",
            OUT + f"RECOVER YES\r\nBACKEXT={ext}\r\n", f"Unknown keyword BACKEXT={ext.upper()}",
            5, args=FREQ_ARGS)
      for ext in ["SU0", "mo9", "We1", "thz", "FRA", "sa5", "Tu0"]],
    fails("BACKEXT=pnt names the backup like the point directory",
          OUT + "RECOVER YES\r\nBACKEXT=pnt\r\n", "Unknown keyword BACKEXT=PNT", 5,
          args=FREQ_ARGS),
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
         config=OUT + "SLASH NO\r\n", dirs=["d/out"], stdout=USAGE, code=64),
    # FLAVOUR, observed in the flow file name that KILL shows.
    kills_flow("FLAVOUR=normal", OUT + "FLAVOUR=normal\r\n", "D:\\OUT\\01590043.flo", NODE + ".flo"),
    kills_flow("FLAVOUR=hold", OUT + "FLAVOUR=hold\r\n", "D:\\OUT\\01590043.hlo", NODE + ".hlo"),
    kills_flow("FLAVOUR=crash", OUT + "FLAVOUR=crash\r\n", "D:\\OUT\\01590043.clo", NODE + ".clo"),
    kills_flow("FLAVOUR=imm", OUT + "FLAVOUR=imm\r\n", "D:\\OUT\\01590043.ilo", NODE + ".ilo"),
    fails("FLAVOUR=c is no flavour name", OUT + "FLAVOUR=c\r\n", "Unknown keyword FLAVOUR=C", 5,
          args=["kill", "2:345/67"], files={NODE + ".clo": ""}),
    fails("FLAVOUR=direct is no flavour name", OUT + "FLAVOUR=direct\r\n",
          "Unknown keyword FLAVOUR=DIRECT", 5, args=["kill", "2:345/67"]),
    Case(name="FLAVOUR leading out of the outbound is refused", args=["poll", "2:345/67"],
         config=OUT + "FLAVOUR=\\..\\..\\..\\ETC\\X\r\n", dirs=["d/out", "d/etc"],
         files={"d/etc/xlo": "keep\r\n"}, stdout=["Unknown keyword FLAVOUR=\\..\\..\\..\\ETC\\X"],
         code=5),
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
