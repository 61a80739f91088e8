"""BACK: every request file of the outbound gets the backup lines it lacks, node by node."""

from harness import Case

CFG = "RECOVER YES\r\nOUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
OUT = "d/bbs/echo/out"
NODE = OUT + "/01590043"
HEAD = "Process request for address "


def done(*lines):
    return [*lines, "", "Done."]


def back(name, files, stdout, changed=None, config=CFG, dirs=(OUT,), code=0, **kw):
    return Case(name=name, args=["back"], config=config, dirs=list(dirs), files=files,
                stdout=stdout, changed=changed or {}, code=code, **kw)


CASES = [
    # The two reports.
    back("no backup: created from the request",
         {NODE + ".req": "a.txt\r\nb.txt !pw\r\n"},
         done(HEAD + "2:345/67.0, create from request."), {NODE + ".bac": "a.txt\r\nb.txt !pw\r\n"}),
    back("backup holds every line: backup already created",
         {NODE + ".req": "a.txt\r\n", NODE + ".bac": "b.txt\r\nA.TXT\r\n"},
         done(HEAD + "2:345/67.0, backup already created.")),
    back("backup lacks a line: appended at its end",
         {NODE + ".req": "a.txt\r\nc.txt\r\n", NODE + ".bac": "b.txt\r\na.txt\r\n"},
         done(HEAD + "2:345/67.0, create from request."),
         {NODE + ".bac": "b.txt\r\na.txt\r\nc.txt\r\n"}),
    back("backup extension from the configuration",
         {NODE + ".req": "a.txt\r\n", NODE + ".bac": "a.txt\r\n"},
         done(HEAD + "2:345/67.0, create from request."), {NODE + ".bk": "a.txt\r\n"},
         config=CFG + "BACKEXT=bk\r\n"),
    # What the walk visits.
    back("only request files are visited",
         {NODE + ".bac": "a\r\n", OUT + "/01590044.flo": "", OUT + "/01590045.req": "x\r\n"},
         done(HEAD + "2:345/69.0, create from request."), {OUT + "/01590045.bac": "x\r\n"}),
    back("points before the zone's node files, zones in order",
         {OUT + "/00010001.req": "1\r\n", OUT + "/00010001.pnt/00000003.req": "2\r\n",
          "d/bbs/echo/out.003/00010002.pnt/00000005.req": "3\r\n",
          "d/bbs/echo/out.003/00010002.req": "4\r\n"},
         done(HEAD + "2:1/1.3, create from request.", HEAD + "2:1/1.0, create from request.",
              HEAD + "3:1/2.5, create from request.", HEAD + "3:1/2.0, create from request."),
         {OUT + "/00010001.bac": "1\r\n", OUT + "/00010001.pnt/00000003.bac": "2\r\n",
          "d/bbs/echo/out.003/00010002.pnt/00000005.bac": "3\r\n",
          "d/bbs/echo/out.003/00010002.bac": "4\r\n"}),
    back("nothing visited: only Done", {NODE + ".bac": "a\r\n"}, ["Done."]),
    back("RECOVER off", {NODE + ".req": "a\r\n"}, ["Recover is disabled in config"],
         config="OUTBOUND=D:\\BBS\\ECHO\\OUT\r\n", code=5),
    # Busy flags.
    back("busy node is counted as visited",
         {NODE + ".req": "a\r\n", NODE + ".bsy": "mailer"},
         done(HEAD + "2:345/67.0, Busy flag for node 2:345/67.0 exist.")),
    back("USEBSY off: no flag is taken",
         {NODE + ".req": "a\r\n", NODE + ".$$$": "stale"},
         done(HEAD + "2:345/67.0, create from request."), {NODE + ".bac": "a\r\n"},
         config=CFG + "USEBSY NO\r\n"),
    back("an older run's temporary flag file stays as it is",
         {NODE + ".req": "a\r\n", NODE + ".$$$": "stale"},
         done(HEAD + "2:345/67.0, create from request."), {NODE + ".bac": "a\r\n"}),
    # A request file that does not decode.
    back("zone directory .000 ends the walk after the earlier nodes",
         {OUT + "/00010001.req": "a\r\n", "d/bbs/echo/out.000/00010001.req": "a\r\n"},
         [HEAD + "2:1/1.0, create from request.", "Internal program error "],
         {OUT + "/00010001.bac": "a\r\n"}, code=200),
]
