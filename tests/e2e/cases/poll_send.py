"""POLL and SEND: the flow file made to exist, and an absolute flow line for every attached file."""


from harness import Case, limit_file_size, lines, read_only

CFG = "OUTBOUND=D:\\OUT\r\n"
ADDR = "2:345/67"
FLOW = "d/out/01590043.flo"
FLOW_SHOWN = "D:\\OUT\\01590043.flo"
# The current directory is C:\WORK, stored in upper case so that the lines read as the examples do.
WORK = "c/WORK"


def send(name, file_args, flow_lines, *, count=None, files=None, dirs=(), flow=FLOW,
         flow_before=None, flow_after=None, address=ADDR, shown=ADDR + ".0", **kw):
    """SEND `file_args` from C:\\WORK: the flow file ends as `flow_after` (default: the
    lines appended to `flow_before`), and the report counts the lines."""
    files = dict(files or {})
    if flow_before is not None:
        files[flow] = flow_before
    changed = dict(kw.pop("changed", {}))
    if flow_after is None and flow_lines:
        flow_after = (flow_before or "") + lines(*flow_lines)
    if flow_after is not None:
        changed[flow] = flow_after
    n = len(flow_lines) if count is None else count
    return Case(name=name, args=["send", *file_args, address], config=CFG, cwd=WORK,
                config_path=WORK + "/vask.cfg", dirs=["d/out", *dirs], files=files,
                stdout=[f"{n} file(s) sent to {shown}"], changed=changed, **kw)


def poll(name, args, flow, flow_before=None, flow_after="", files=None, dirs=("d/out",),
         shown=ADDR + ".0", **kw):
    files = dict(files or {})
    if flow_before is not None:
        files[flow] = flow_before
    changed = dict(kw.pop("changed", {}))
    changed[flow] = flow_after
    return Case(name=name, args=["poll", *args], config=CFG, dirs=list(dirs), files=files,
                stdout=[f"Poll for address {shown} created"], changed=changed, **kw)


LONG_DIR = "a-directory-whose-name-alone-is-longer-than-any-dos-path-could-ever-be"
LONG_NAME = "report-for-the-whole-year.txt"

CASES = [
    # POLL.
    poll("poll: missing flow file created empty", [ADDR], FLOW),
    poll("poll: existing flow file keeps its lines", [ADDR], FLOW,
         flow_before=lines("C:\\A.PKT", "^C:\\B.PKT"), flow_after=lines("C:\\A.PKT", "^C:\\B.PKT")),
    poll("poll: an unterminated last line gets no line end", [ADDR], FLOW,
         flow_before="C:\\A.PKT", flow_after="C:\\A.PKT"),
    poll("poll: a Ctrl-Z at the end is cut", [ADDR], FLOW,
         flow_before=lines("C:\\A.PKT") + "\x1a", flow_after=lines("C:\\A.PKT")),
    poll("poll: crash flavour", ["-c", ADDR], "d/out/01590043.clo"),
    poll("poll: hold flavour", ["-h", ADDR], "d/out/01590043.hlo"),
    poll("poll: a point's flow file in the point directory", [ADDR + ".3"],
         "d/out/01590043.pnt/00000003.flo", shown=ADDR + ".3",
         changed={"d/out/01590043.pnt/": None}),
    poll("poll: a flow file stored in upper case is found", [ADDR], "d/out/01590043.FLO",
         flow_before="x\r\n", flow_after="x\r\n"),
    Case(name="poll: read-only flow file", args=["poll", ADDR], config=CFG, dirs=["d/out"],
         files={FLOW: ""}, setup=read_only(FLOW),
         stdout=[f"Can't open file {FLOW_SHOWN}"], code=10),
    Case(name="poll: a directory in place of the flow file", args=["poll", ADDR], config=CFG,
         dirs=["d/out", FLOW], stdout=[f"Can't open file {FLOW_SHOWN}"], code=10),

    # SEND: the examples, with C:\WORK as the current directory.
    send("send example: +..\\OUT\\*.PKT", ["+..\\OUT\\*.PKT"],
         ["^C:\\OUT\\A.PKT", "^C:\\OUT\\B.PKT"], files={"c/OUT/A.PKT": "a", "c/OUT/B.PKT": "b"}),
    send("send example: REPORT.TXT", ["REPORT.TXT"], ["C:\\WORK\\REPORT.TXT"],
         files={WORK + "/REPORT.TXT": "r"}),
    send("send example: D:\\NEWS.ZIP", ["D:\\NEWS.ZIP"], ["D:\\NEWS.ZIP"],
         files={"d/NEWS.ZIP": "n"}),
    send("send example: all three in one run, one flow file",
         ["+..\\OUT\\*.PKT", "REPORT.TXT", "D:\\NEWS.ZIP"],
         ["^C:\\OUT\\A.PKT", "^C:\\OUT\\B.PKT", "C:\\WORK\\REPORT.TXT", "D:\\NEWS.ZIP"],
         files={"c/OUT/A.PKT": "a", "c/OUT/B.PKT": "b", WORK + "/REPORT.TXT": "r",
                "d/NEWS.ZIP": "n"}),

    # Names and directories as the host stores them.
    send("send: the name as stored, not as typed", ["REPORT.TXT"], ["C:\\WORK\\report.txt"],
         files={WORK + "/report.txt": "r"}),
    send("send: directories as stored, not as typed", ["..\\out\\*.pkt"], ["C:\\Out\\A.pkt"],
         files={"c/Out/A.pkt": "a"}),
    Case(name="send: the current directory's components keep their stored case",
         args=["send", "REPORT.TXT", ADDR], config=CFG, cwd="c/Home/fido", dirs=["d/out"],
         config_path="c/Home/fido/vask.cfg", files={"c/Home/fido/REPORT.TXT": "r"},
         stdout=[f"1 file(s) sent to {ADDR}.0"],
         changed={FLOW: lines("C:\\Home\\fido\\REPORT.TXT")}),
    send("send: a relative subdirectory", ["sub\\*.TXT"], ["C:\\WORK\\Sub\\X.TXT"],
         files={WORK + "/Sub/X.TXT": "x"}),
    send("send: .\\ is the current directory", [".\\REPORT.TXT"], ["C:\\WORK\\REPORT.TXT"],
         files={WORK + "/REPORT.TXT": "r"}),
    send("send: directories of two characters are no drive", ["..\\TOP.TXT", "SU\\A.TXT"],
         ["C:\\TOP.TXT", "C:\\WORK\\SU\\A.TXT"],
         files={"c/TOP.TXT": "t", WORK + "/SU/A.TXT": "a"}),
    send("send: C: alone is that drive's current directory", ["C:REPORT.TXT"],
         ["C:\\WORK\\REPORT.TXT"], files={WORK + "/REPORT.TXT": "r"}),
    send("send: \\ is the current drive's root", ["\\ROOT.TXT"], ["C:\\ROOT.TXT"],
         files={"c/ROOT.TXT": "r"}),
    send("send: D: alone is D's current directory, its root", ["D:NEWS.ZIP"], ["D:\\NEWS.ZIP"],
         files={"d/NEWS.ZIP": "n"}),
    send("send: .. at a drive's root stays at the root", ["D:\\..\\..\\NEWS.ZIP"],
         ["D:\\NEWS.ZIP"], files={"d/NEWS.ZIP": "n"}),
    send("send: the current directory is back after each argument",
         ["D:\\NEWS.ZIP", "..\\OUT\\A.PKT", "REPORT.TXT"],
         ["D:\\NEWS.ZIP", "C:\\OUT\\A.PKT", "C:\\WORK\\REPORT.TXT"],
         files={"d/NEWS.ZIP": "n", "c/OUT/A.PKT": "a", WORK + "/REPORT.TXT": "r"}),

    # Wildcards: the search order, sorted by name without regard to case.
    send("send: wildcard lines in case-insensitive name order", ["*.TXT"],
         ["C:\\WORK\\a.txt", "C:\\WORK\\B.TXT", "C:\\WORK\\c.Txt"],
         files={WORK + "/c.Txt": "c", WORK + "/B.TXT": "b", WORK + "/a.txt": "a",
                WORK + "/other.zip": "z"}),
    send("send: + on a wildcard marks every line", ["+*.TXT"],
         ["^C:\\WORK\\a.txt", "^C:\\WORK\\B.TXT"],
         files={WORK + "/B.TXT": "b", WORK + "/a.txt": "a"}),
    send("send: ? matches one character or none at the end", ["R?.TXT"],
         ["C:\\WORK\\R.TXT", "C:\\WORK\\R1.TXT"],
         files={WORK + "/R1.TXT": "1", WORK + "/R.TXT": "0", WORK + "/R12.TXT": "2"}),
    send("send: hidden and read-only files found, directories skipped", ["SUB\\*.*"],
         ["C:\\WORK\\SUB\\.hidden", "C:\\WORK\\SUB\\a.txt", "C:\\WORK\\SUB\\B.TXT",
          "C:\\WORK\\SUB\\c.txt", "C:\\WORK\\SUB\\Z"],
         files={WORK + "/SUB/Z": "z", WORK + "/SUB/c.txt": "c", WORK + "/SUB/B.TXT": "b",
                WORK + "/SUB/a.txt": "a", WORK + "/SUB/.hidden": "h"},
         dirs=[WORK + "/SUB/dir.d", WORK + "/SUB/.git"], setup=read_only(WORK + "/SUB/c.txt")),
    send("send: a pattern that matches only directories", ["SUB\\*"], [],
         dirs=[WORK + "/SUB/one", WORK + "/SUB/two"]),
    send("send: a long host name is delivered whole", ["*.txt"],
         ["C:\\WORK\\report-2026.txt"], files={WORK + "/report-2026.txt": "r"}),

    # Nothing matched.
    send("send: no match: no flow file, count 0", ["NOTHERE.ZIP"], [],
         stderr="vask2: C:\\WORK\\NOTHERE.ZIP: matches no file\n"),
    send("send: no match leaves an existing flow file untouched", ["NOTHERE.*"], [],
         flow_before="C:\\A.PKT", flow_after="C:\\A.PKT"),
    send("send: a missing directory matches nothing", ["NODIR\\*.*", "X:\\A.TXT"], [],
         stderr="vask2: X:\\A.TXT: matches no file: its drive is not mapped (VASK_DRIVES)\n"),
    send("send: only the matching arguments count", ["NOTHERE.ZIP", "REPORT.TXT", "*.NONE"],
         ["C:\\WORK\\REPORT.TXT"], files={WORK + "/REPORT.TXT": "r"},
         stderr="vask2: C:\\WORK\\NOTHERE.ZIP: matches no file\n"),

    # Options among the file arguments; the flavour names the flow file.
    send("send: options among the file arguments write no line",
         ["-h", "A.TXT", "-b", "B.TXT", "-h"], ["C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT"],
         flow="d/out/01590043.hlo", files={WORK + "/A.TXT": "a", WORK + "/B.TXT": "b"}),
    send("send: a point's flow file in a new point directory", ["REPORT.TXT"],
         ["C:\\WORK\\REPORT.TXT"], address=ADDR + ".3", shown=ADDR + ".3",
         flow="d/out/01590043.pnt/00000003.flo", files={WORK + "/REPORT.TXT": "r"},
         changed={"d/out/01590043.pnt/": None}),

    # Appending to an existing flow file.
    send("send: existing lines stay, new ones follow", ["REPORT.TXT"], ["C:\\WORK\\REPORT.TXT"],
         flow_before=lines("C:\\A.PKT"), files={WORK + "/REPORT.TXT": "r"}),
    send("send: an unterminated last line is ended first, never joined", ["A.TXT", "B.TXT"],
         ["C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT"], flow_before="C:\\OLD.PKT",
         flow_after=lines("C:\\OLD.PKT", "C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT"),
         files={WORK + "/A.TXT": "a", WORK + "/B.TXT": "b"}),
    send("send: a Ctrl-Z at the end is cut before the new lines", ["A.TXT"], ["C:\\WORK\\A.TXT"],
         flow_before=lines("C:\\OLD.PKT") + "\x1a\x1a",
         flow_after=lines("C:\\OLD.PKT", "C:\\WORK\\A.TXT"), files={WORK + "/A.TXT": "a"}),

    # Long arguments are used at full length: the line names the whole path.
    send("send: a path of more than 79 characters, directory part of more than 67",
         [LONG_DIR.upper() + "\\" + LONG_NAME.upper()],
         [f"C:\\WORK\\{LONG_DIR}\\{LONG_NAME}"], files={f"{WORK}/{LONG_DIR}/{LONG_NAME}": "y"}),
    send("send: a long absolute directory with a wildcard",
         [f"C:\\WORK\\{LONG_DIR}\\*.TXT"],
         [f"C:\\WORK\\{LONG_DIR}\\a.txt", f"C:\\WORK\\{LONG_DIR}\\{LONG_NAME}"],
         files={f"{WORK}/{LONG_DIR}/{LONG_NAME}": "y", f"{WORK}/{LONG_DIR}/a.txt": "a"}),
    send("send: a long path that does not exist matches nothing",
         [f"C:\\WORK\\{LONG_DIR}\\{LONG_NAME}"], [], files={f"{WORK}/{LONG_NAME}": "y"},
         stderr=f"vask2: C:\\WORK\\{LONG_DIR}\\{LONG_NAME}: matches no file\n"),

    # Failures of the flow file.
    Case(name="send: read-only flow file: nothing written, no flag left",
         args=["send", "REPORT.TXT", ADDR], config=CFG, cwd=WORK, config_path=WORK + "/vask.cfg",
         dirs=["d/out"], files={WORK + "/REPORT.TXT": "r", FLOW: "C:\\A.PKT\r\n"},
         setup=read_only(FLOW), stdout=[f"Can't open file {FLOW_SHOWN}"], code=10),
    Case(name="send: a write fails: earlier lines kept, no half line, no flag left",
         args=["send", "A.TXT", "B.TXT", "C.TXT", ADDR], config=CFG, cwd=WORK,
         config_path=WORK + "/vask.cfg", dirs=["d/out"],
         files={WORK + "/A.TXT": "a", WORK + "/B.TXT": "b", WORK + "/C.TXT": "c"},
         preexec=limit_file_size(40), stdout=[f"Can't write to file {FLOW_SHOWN}"], code=10,
         changed={FLOW: lines("C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT")}),
    Case(name="send: the first write fails on a nearly full existing flow file",
         args=["send", "A.TXT", ADDR], config=CFG, cwd=WORK, config_path=WORK + "/vask.cfg",
         dirs=["d/out"], files={WORK + "/A.TXT": "a", FLOW: "C:\\OLD.PKT"},
         preexec=limit_file_size(20), stdout=[f"Can't write to file {FLOW_SHOWN}"], code=10),
]
