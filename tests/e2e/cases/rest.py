"""REST: every backup of the outbound is deleted, kept or restored, node by node, under its busy flag."""

from harness import Case, read_only

CFG = "RECOVER YES\r\nOUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
OUT = "d/bbs/echo/out"
NODE = OUT + "/01590043"
HEAD = "Process backup for address "
FAILED = "readme.txt 300\r\n"  # a .z line naming a file that is not mail

# 70 characters: its files' directory part is over 67, their paths within 79.
LONG_HOST = "d/" + "x" * 63 + "/out"
LONG_DOS = "D:\\" + "X" * 63 + "\\OUT"
LONG_CUT = "d/" + "x" * 63  # "D:\XXX...\" is the first 67 characters of the directory part
assert len(LONG_DOS) == 70 and len(LONG_DOS + "\\1.$$$") <= 79


def done(*lines):
    """A walk's output: one line per visited file, then the empty line and Done."""
    return [*lines, "", "Done."]


def rest(name, files, stdout, changed=None, config=CFG, dirs=(OUT,), code=0, **kw):
    return Case(name=name, args=["rest"], config=config, dirs=list(dirs), files=files,
                stdout=stdout, changed=changed or {}, code=code, **kw)


def pending_request_table():
    """A request still pending and no failure on record: a poll of any flavour keeps the node as
    it is; without one (a mailer killed mid-session took the empty poll away) nobody would call,
    so the poll of the configured flavour is restored and the backup merged."""
    pending = {NODE + ".bac": "a\r\nb\r\n", NODE + ".req": "b\r\n"}
    kept = done(HEAD + "2:345/67.0, no restore needed.")
    table = [
        ("no poll: poll and request restored", {}, CFG,
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".flo": "", NODE + ".req": "b\r\na\r\n"}),
        ("no poll, request complete: the poll alone", {NODE + ".bac": "B\r\n"}, CFG,
         done(HEAD + "2:345/67.0, restore poll, request already created."), {NODE + ".flo": ""}),
        ("no poll: the configured flavour's", {}, CFG + "FLAVOUR=CRASH\r\n",
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".clo": "", NODE + ".req": "b\r\na\r\n"}),
        ("what a killed binkd leaves: its call flag, no poll", {NODE + ".csy": ""}, CFG,
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".flo": "", NODE + ".req": "b\r\na\r\n"}),
        ("a hold poll counts", {NODE + ".hlo": ""}, CFG, kept, {}),
        ("a direct poll in capitals counts", {OUT + "/01590043.DLO": ""}, CFG, kept, {}),
        ("an immediate poll counts", {NODE + ".ilo": "^c:\\f.txt\r\n"}, CFG, kept, {}),
        ("netmail alone is no poll", {NODE + ".out": "x"}, CFG,
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".flo": "", NODE + ".req": "b\r\na\r\n"}),
    ]
    return [rest("request, no failure, " + name, {**pending, **extra}, stdout, changed,
                 config=config)
            for name, extra, config, stdout, changed in table]


CASES = [
    # The four rows of the decision.
    rest("no request, no failure: the backup is deleted",
         {NODE + ".bac": "a\r\n"},
         done(HEAD + "2:345/67.0, delete old backup."), {NODE + ".bac": None}),
    rest("request, no failure, a poll: nothing changes",
         {NODE + ".bac": "a\r\n", NODE + ".req": "b\r\n", NODE + ".flo": ""},
         done(HEAD + "2:345/67.0, no restore needed.")),
    rest("no request, failure, no flow file: poll and request restored",
         {NODE + ".bac": "a\r\nb\r\n", NODE + ".z": FAILED},
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".flo": "", NODE + ".req": "a\r\nb\r\n"}),
    rest("request, failure, flow file present: missing lines appended, flow untouched",
         {NODE + ".bac": "a\r\nb\r\n", NODE + ".req": "b\r\n", NODE + ".z": FAILED,
          NODE + ".flo": "^c:\\f.txt\r\n"},
         done(HEAD + "2:345/67.0, restore request."), {NODE + ".req": "b\r\na\r\n"}),
    rest("request, failure, request holds every line: request already created",
         {NODE + ".bac": "a\r\n", NODE + ".req": "A\r\n", NODE + ".z": FAILED, NODE + ".flo": ""},
         done(HEAD + "2:345/67.0, request already created.")),
    rest("request, failure, no flow file: the poll is restored even when the request is complete",
         {NODE + ".bac": "a\r\n", NODE + ".req": "a\r\n", NODE + ".z": FAILED},
         done(HEAD + "2:345/67.0, restore poll, request already created."), {NODE + ".flo": ""}),
    *pending_request_table(),
    # The flow file of the configured flavour.
    rest("flow file of another flavour does not count",
         {NODE + ".bac": "a\r\n", NODE + ".z": FAILED, NODE + ".flo": ""},
         done(HEAD + "2:345/67.0, restore poll, restore request."),
         {NODE + ".hlo": "", NODE + ".req": "a\r\n"}, config=CFG + "FLAVOUR=HOLD\r\n"),
    rest("flow file found whatever its letter case",
         {NODE + ".bac": "a\r\n", NODE + ".z": FAILED, OUT + "/01590043.FLO": ""},
         done(HEAD + "2:345/67.0, restore request."), {NODE + ".req": "a\r\n"}),
    rest("request file found whatever its letter case",
         {NODE + ".bac": "a\r\n", OUT + "/01590043.REQ": "a\r\n", NODE + ".flo": ""},
         done(HEAD + "2:345/67.0, no restore needed.")),
    rest("backup with an upper-case extension is visited and deleted",
         {OUT + "/01590043.BAC": "a\r\n"},
         done(HEAD + "2:345/67.0, delete old backup."), {OUT + "/01590043.BAC": None}),
    # Points and zones.
    rest("restore in a point directory",
         {OUT + "/01590043.pnt/00000001.bac": "a\r\n", OUT + "/01590043.pnt/00000001.z": FAILED},
         done(HEAD + "2:345/67.1, restore poll, restore request."),
         {OUT + "/01590043.pnt/00000001.flo": "", OUT + "/01590043.pnt/00000001.req": "a\r\n"}),
    rest("restore in a point directory of a zone directory",
         {"d/bbs/echo/out.003/00010002.pnt/0000000a.bac": "a\r\n",
          "d/bbs/echo/out.003/00010002.pnt/0000000a.z": FAILED},
         done(HEAD + "3:1/2.10, restore poll, restore request."),
         {"d/bbs/echo/out.003/00010002.pnt/0000000a.flo": "",
          "d/bbs/echo/out.003/00010002.pnt/0000000a.req": "a\r\n"}),
    # Walk order: zones sorted, points before the zone's node files, names sorted ignoring case.
    rest("walk order",
         {OUT + "/0001000B.bac": "", OUT + "/0001000a.bac": "", OUT + "/00010001.bac": "",
          OUT + "/0002000A.pnt/00000001.bac": "", OUT + "/00010001.pnt/00000002.bac": "",
          OUT + "/00010001.pnt/00000001.bac": "", "d/bbs/echo/OUT.004/00040004.bac": "",
          "d/bbs/echo/out.003/00030003.bac": "", "d/bbs/echo/out.003/00030003.pnt/00000009.bac": ""},
         done(HEAD + "2:1/1.1, delete old backup.", HEAD + "2:1/1.2, delete old backup.",
              HEAD + "2:2/10.1, delete old backup.", HEAD + "2:1/1.0, delete old backup.",
              HEAD + "2:1/10.0, delete old backup.", HEAD + "2:1/11.0, delete old backup.",
              HEAD + "3:3/3.9, delete old backup.", HEAD + "3:3/3.0, delete old backup.",
              HEAD + "4:4/4.0, delete old backup."),
         {OUT + "/0001000B.bac": None, OUT + "/0001000a.bac": None, OUT + "/00010001.bac": None,
          OUT + "/0002000A.pnt/00000001.bac": None, OUT + "/00010001.pnt/00000002.bac": None,
          OUT + "/00010001.pnt/00000001.bac": None, "d/bbs/echo/OUT.004/00040004.bac": None,
          "d/bbs/echo/out.003/00030003.bac": None, "d/bbs/echo/out.003/00030003.pnt/00000009.bac": None}),
    rest("plain files and directories that are not what the walk looks for",
         {"d/bbs/echo/out.txt": "a plain file at the zone level",
          "d/bbs/echo/out.005": "a plain file named like a zone directory",
          OUT + "/00050005.pnt": "a plain file named like a point directory",
          OUT + "/00090009.bac/00000001.bac": "a directory named like a backup",
          OUT + "/123456789.bac": "nine characters",
          OUT + "/00010001.bac.old": "another extension",
          "d/bbs/echo/outer/00010001.bac": "another name"},
         ["Done."]),
    # Nothing visited: only Done.
    Case(name="outbound with no backups: only Done", args=["rest"], config=CFG, dirs=[OUT],
         files={NODE + ".req": "a\r\n"}, stdout=["Done."]),
    Case(name="no outbound at all: only Done", args=["rest"], config="RECOVER YES\r\n",
         stdout=["Done."]),
    # Recover off.
    rest("RECOVER off", {NODE + ".bac": "a\r\n"}, ["Recover is disabled in config"],
         config="RECOVER NO\r\nOUTBOUND=D:\\BBS\\ECHO\\OUT\r\n", code=5),
    Case(name="RECOVER off by default, no configuration", args=["rest"], dirs=[OUT],
         files={NODE + ".bac": "a\r\n"}, stdout=["Recover is disabled in config"], code=5),
    # Busy flags.
    rest("busy node is counted as visited",
         {NODE + ".bac": "a\r\n", NODE + ".bsy": "mailer"},
         done(HEAD + "2:345/67.0, Busy flag for node 2:345/67.0 exist.")),
    rest("busy node is skipped, the walk goes on",
         {NODE + ".bac": "a\r\n", NODE + ".bsy": "", OUT + "/01590044.bac": "a\r\n"},
         done(HEAD + "2:345/67.0, Busy flag for node 2:345/67.0 exist.",
              HEAD + "2:345/68.0, delete old backup."),
         {OUT + "/01590044.bac": None}),
    rest("busy flag written in capitals by another tool blocks too",
         {NODE + ".bac": "a\r\n", OUT + "/01590043.BSY": ""},
         done(HEAD + "2:345/67.0, Busy flag for node 2:345/67.0 exist.")),
    rest("USEBSY off: a present flag does not stop the node and stays",
         {NODE + ".bac": "a\r\n", NODE + ".bsy": "mailer"},
         done(HEAD + "2:345/67.0, delete old backup."), {NODE + ".bac": None},
         config=CFG + "USEBSY NO\r\n"),
    # Files the walk finds but cannot decode: the run stops there, earlier nodes are done.
    rest("zone directory .000 ends the walk after the earlier nodes",
         {OUT + "/00010001.bac": "a\r\n", "d/bbs/echo/out.000/00020002.bac": "a\r\n",
          "d/bbs/echo/out.001/00020002.bac": "a\r\n"},
         [HEAD + "2:1/1.0, delete old backup.", "Internal program error "],
         {OUT + "/00010001.bac": None}, code=200),
    rest("net 8000 hex ends the walk after the earlier nodes",
         {OUT + "/00010001.bac": "a\r\n", OUT + "/80000001.bac": "a\r\n", OUT + "/90000001.bac": "a\r\n"},
         [HEAD + "2:1/1.0, delete old backup.", "Internal program error "],
         {OUT + "/00010001.bac": None}, code=200),
    rest("point 8000 hex is met before the zone's node files",
         {OUT + "/00010001.bac": "a\r\n", OUT + "/00010001.pnt/00008000.bac": "a\r\n"},
         ["Internal program error "], code=200),
    # Other failures complete the node's line.
    rest("read-only backup cannot be deleted", {NODE + ".bac": "a\r\n"},
         [HEAD + "2:345/67.0, delete old backup.",
          "Can't delete file D:\\BBS\\ECHO\\out\\01590043.bac"],
         code=10, setup=read_only(NODE + ".bac")),
    rest("flow file name taken by a directory",
         {NODE + ".bac": "a\r\n", NODE + ".z": FAILED},
         [HEAD + "2:345/67.0, restore poll, Can't open file D:\\BBS\\ECHO\\out\\01590043.flo"],
         {}, dirs=(OUT, NODE + ".flo"), code=10),
    # Backup extension from the configuration.
    rest("BACKEXT: only that extension is visited",
         {NODE + ".bk": "a\r\n", OUT + "/01590044.bac": "a\r\n"},
         done(HEAD + "2:345/67.0, delete old backup."), {NODE + ".bk": None},
         config=CFG + "BACKEXT=bk\r\n"),
    # A long outbound path: every name stays whole, no other file is touched.
    rest("outbound path of 70 characters",
         {LONG_HOST + "/1.bac": "a\r\n", LONG_HOST + "/2.bac": "b\r\n", LONG_HOST + "/2.z": FAILED,
          LONG_CUT + "/1.bac": "where the directory part cut at 67 would point",
          LONG_CUT + "/2.req": "where the directory part cut at 67 would point"},
         done(HEAD + "2:1/0.0, delete old backup.", HEAD + "2:2/0.0, restore poll, restore request."),
         {LONG_HOST + "/1.bac": None, LONG_HOST + "/2.flo": "", LONG_HOST + "/2.req": "b\r\n"},
         config=f"RECOVER YES\r\nOUTBOUND={LONG_DOS}\r\nADDRESS=2:345/1\r\n", dirs=(LONG_HOST,)),
]
