"""Failed transfers seen by REST: the node's .z file (BINK) or the inbound's bad-xfer.log (XENIA)."""

from harness import Case

BASE = "RECOVER YES\r\nOUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
XENIA = BASE + "XENIA YES\r\nINBOUND=D:\\IN\r\nPROTINBOUND=D:\\PIN\r\n"
OUT = "d/bbs/echo/out"
N67 = OUT + "/01590043"
N68 = OUT + "/01590044"
HEAD = "Process backup for address "
DELETED = "delete old backup."
RESTORED = "restore poll, restore request."


def bink(name, z, failed):
    """Node 2:345/67 with a backup, no request and the .z file `z` (None: no .z file)."""
    files = {N67 + ".bac": "a\r\n"}
    if z is not None:
        files[N67 + ".z"] = z
    changed = {N67 + ".flo": "", N67 + ".req": "a\r\n"} if failed else {N67 + ".bac": None}
    return Case(name="BINK: " + name, args=["rest"], config=BASE, dirs=[OUT], files=files,
                stdout=[HEAD + "2:345/67.0, " + (RESTORED if failed else DELETED), "", "Done."],
                changed=changed)


def xenia(name, logs, failed, config=XENIA):
    """Nodes 2:345/67 and 2:345/68 with backups; `logs` maps "in"/"pin" to a bad-xfer.log;
    `failed` names the nodes (67, 68) whose requests are restored."""
    files = {N67 + ".bac": "a\r\n", N68 + ".bac": "b\r\n"}
    for where, content in logs.items():
        files[f"d/{where}/bad-xfer.log"] = content
    stdout, changed = [], {}
    for node, base, line in ((67, N67, "a\r\n"), (68, N68, "b\r\n")):
        if node in failed:
            stdout.append(f"{HEAD}2:345/{node}.0, {RESTORED}")
            changed.update({base + ".flo": "", base + ".req": line})
        else:
            stdout.append(f"{HEAD}2:345/{node}.0, {DELETED}")
            changed[base + ".bac"] = None
    return Case(name="XENIA: " + name, args=["rest"], config=config, dirs=[OUT, "d/in", "d/pin"],
                files=files, stdout=stdout + ["", "Done."], changed=changed)


def xenia_error(name, log):
    """A log line whose address word is no address stops the run at the first node."""
    return Case(name="XENIA: " + name, args=["rest"], config=XENIA, dirs=[OUT, "d/in", "d/pin"],
                files={N67 + ".bac": "a\r\n", "d/in/bad-xfer.log": log},
                stdout=[HEAD + "2:345/67.0, Internal error"], code=201)


CASES = [
    bink("no .z file", None, False),
    bink("empty .z file", "", False),
    bink("only mail files", "01590043.mo0 1024\r\nx.PKT 80\r\n", False),
    bink("one file that is not mail among mail", "01590043.mo0 1024\r\nreadme.txt 300\r\nx.PKT 80\r\n", True),
    bink("an empty line", "01590043.mo0 1024\r\n\r\n", True),
    bink("a line without a blank has no first word", "x.pkt\r\n", True),
    bink("mail with a directory part", "C:\\in\\01590043.we1 300\r\n", False),
    bink("day list searched as text: .mon and .m are mail", "C:\\in\\data.mon 300\r\nfile.m 300\r\n", False),
    bink("day names in any case, any last character", "a.Su 1\r\nb.fr9 1\r\nc.sA0 1\r\n", False),
    bink(".pk is not mail", "file.pk 300\r\n", True),
    bink("no extension is not mail", "file 300\r\n", True),
    bink("the last dot of the name decides", "a.out.pkt 1\r\n", False),
    bink("a Ctrl-Z starting a line is data", "x.pkt 1\r\n\x1areadme.txt 300\r\n", True),
    bink("a run of Ctrl-Z at the end is no line", "x.pkt 1\r\n\x1a\x1a", False),
    bink("a lone LF ends a line", "x.pkt 1\nreadme.txt 300\n", True),
    Case(name="BINK: a bad-xfer.log is not read", args=["rest"], config=BASE, dirs=[OUT],
         files={N67 + ".bac": "a\r\n", "d/bbs/echo/in/bad-xfer.log": "readme.txt 300 2:345/67.0\r\n \r\n"},
         stdout=[HEAD + "2:345/67.0, " + DELETED, "", "Done."], changed={N67 + ".bac": None}),
    Case(name="BINK: .z file found whatever its letter case", args=["rest"], config=BASE, dirs=[OUT],
         files={N67 + ".bac": "a\r\n", OUT + "/01590043.Z": "readme.txt 300\r\n"},
         stdout=[HEAD + "2:345/67.0, " + RESTORED, "", "Done."],
         changed={N67 + ".flo": "", N67 + ".req": "a\r\n"}),
    Case(name="BINK: .z of a point lies in the point directory", args=["rest"], config=BASE, dirs=[OUT],
         files={OUT + "/01590043.pnt/00000001.bac": "a\r\n", N67 + ".z": "readme.txt 300\r\n"},
         stdout=[HEAD + "2:345/67.1, " + DELETED, "", "Done."],
         changed={OUT + "/01590043.pnt/00000001.bac": None}),
    # XENIA: the log names the node at the end of the line.
    xenia("failure for one node only", {"in": "readme.txt 300 2:345/67.0@net\r\n"}, {67}),
    xenia("address word without @", {"in": "readme.txt 300 2:345/67.0\r\n"}, {67}),
    xenia("short address: the point becomes 0", {"in": "readme.txt 300 2:345/68\r\n"}, {68}),
    xenia("another point is another node", {"in": "readme.txt 300 2:345/67.1@net\r\n"}, set()),
    xenia("mail file is no failure", {"in": "01590043.mo0 300 2:345/67.0@net\r\n"}, set()),
    xenia("no logs at all", {}, set()),
    Case(name="XENIA: the .z file is not read", args=["rest"], config=XENIA, dirs=[OUT, "d/in", "d/pin"],
        files={N67 + ".bac": "a\r\n", N67 + ".z": "readme.txt 300\r\n"},
        stdout=[HEAD + "2:345/67.0, " + DELETED, "", "Done."], changed={N67 + ".bac": None}),
    xenia("both logs: nodes found in either",
          {"in": "x.pkt 1 2:345/67.0\r\nreadme.txt 300 2:345/68.0\r\n",
           "pin": "readme.txt 300 2:345/67.0@fidonet\r\n"}, {67, 68}),
    xenia("a failure in the first log: the second is not read",
          {"in": "readme.txt 300 2:345/67.0\r\nreadme.txt 300 2:345/68.0\r\n", "pin": "not an address \r\n"},
          {67, 68}),
    xenia("only the protected inbound has a log", {"pin": "readme.txt 300 2:345/68.0@net\r\n"}, {68}),
    xenia("inbound and protected inbound the same: its log read once",
          {"in": "readme.txt 300 2:345/67.0\r\n"}, {67},
          config=BASE + "XENIA YES\r\nINBOUND=D:\\IN\r\nPROTINBOUND=d:\\in\r\n"),
    xenia_error("empty line", "\r\n"),
    xenia_error("trailing blank", "readme.txt 300 \r\n"),
    xenia_error("@ before the last blank", "x@y 300 2:345/67.0\r\n"),
    xenia_error("a word that is no address", "readme.txt 300 hello\r\n"),
    xenia_error("every line is parsed, also after lines about other nodes",
                "readme.txt 300 2:345/99.0\r\nbad.txt 1 2:345/x\r\n"),
]
