"""FREQ: request lines with their passwords, the backup that mirrors them, and their poll."""


from harness import Case, limit_file_size, lines, read_only

CFG = "OUTBOUND=D:\\OUT\r\n"
RECOVER = CFG + "RECOVER YES\r\n"
ADDR = "2:345/67"
NODE = "d/out/01590043"
REQ = NODE + ".req"
BAC = NODE + ".bac"
FLOW = NODE + ".flo"


def freq(name, file_args, req_lines, count, *, config=CFG, flow=FLOW, files=None,
         req_before=None, req_after=None, backup=False, bac_before=None, **kw):
    """FREQ `file_args`: the request file ends as `req_after` (default: the lines appended to
    `req_before`); with `backup` the backup file grows by the same bytes."""
    files = dict(files or {})
    if req_before is not None:
        files[REQ] = req_before
    if bac_before is not None:
        files[BAC] = bac_before
    if req_after is None:
        req_after = (req_before or "") + lines(*req_lines)
    changed = {REQ: req_after}
    if backup:
        changed[BAC] = (bac_before or "") + lines(*req_lines)
    if flow is not None and flow not in files:
        changed[flow] = ""
    changed.update(kw.pop("changed", {}))
    return Case(name=name, args=["freq", *file_args, ADDR], config=config,
                dirs=kw.pop("dirs", ["d/out"]), files=files, stdout=[f"{count} file(s) requested from {ADDR}.0"], changed=changed,
                **kw)


def password_table():
    """The password cases, once without and once with the backup."""
    table = [
        ("two files", ["A.ZIP", "B.*"], ["A.ZIP", "B.*"], 2, FLOW),
        ("a password joins its file", ["A.ZIP", "!secret", "B.*"], ["A.ZIP !secret", "B.*"], 2,
         FLOW),
        ("two passwords join one file", ["-h", "A.ZIP", "!one", "!two"], ["A.ZIP !one !two"], 1,
         NODE + ".hlo"),
        ("a password after an option stands alone", ["A.ZIP", "-h", "!one"],
         ["A.ZIP", " !one"], 1, NODE + ".hlo"),
        ("a password first stands alone and counts", ["!one", "A.ZIP"], [" !one", "A.ZIP"], 2,
         FLOW),
        ("options around the files write no empty line", ["-c", "A.ZIP", "-b", "B.ZIP", "-c"],
         ["A.ZIP", "B.ZIP"], 2, NODE + ".clo"),
        ("a password before a trailing option", ["A.ZIP", "!one", "-h"], ["A.ZIP !one"], 1,
         NODE + ".hlo"),
        ("arguments written exactly as typed", ["+files.*", "Mixed.Case", "!PaSs", "dir\\x?.zip"],
         ["+files.*", "Mixed.Case !PaSs", "dir\\x?.zip"], 3, FLOW),
    ]
    cases = []
    for name, args, req_lines, count, flow in table:
        cases.append(freq(name, args, req_lines, count, flow=flow))
        cases.append(freq(name + ", backup identical", args, req_lines, count, flow=flow,
                          config=RECOVER, backup=True))
    return cases


def fresh_backup_table():
    """With RECOVER on, the backup starts afresh when no request is pending and no failed
    transfer is on record: its old lines describe requests already served, and one failure later
    would bring them all back. A pending request or a failure on record keeps them."""
    old = lines("OLD.ZIP")
    xenia = RECOVER + "XENIA YES\r\nINBOUND=D:\\IN\r\nPROTINBOUND=D:\\IN\r\n"
    log = "d/in/bad-xfer.log"
    table = [
        ("served requests are dropped", RECOVER, {}, ""),
        ("the configured extension's", RECOVER + "BACKEXT=bk\r\n", {NODE + ".bk": old}, None),
        ("a record of mail alone is no failure", RECOVER, {NODE + ".z": "01590043.mo0 80\r\n"},
         ""),
        ("a failure on record keeps them", RECOVER, {NODE + ".z": "readme.txt 300\r\n"}, old),
        ("XENIA: another node's failure", xenia, {log: "a.zip 300 2:345/68@fidonet\r\n"}, ""),
        ("XENIA: the node's failure keeps them", xenia, {log: "a.zip 300 2:345/67@fidonet\r\n"},
         old),
        ("XENIA: a log line naming no address keeps them", xenia, {log: "a.zip 300 \r\n"}, old),
    ]
    cases = []
    for name, config, files, before in table:
        # BACKEXT=bk (before None): the default's name is no backup there and stays.
        if before is None:
            changed = {NODE + ".bk": lines("B.ZIP")}
        else:
            changed = {BAC: before + lines("B.ZIP")}
        files = {**files, BAC: old}
        cases.append(freq("RECOVER, no request pending: " + name, ["B.ZIP"], ["B.ZIP"], 1,
                          config=config, files=files, changed=changed,
                          dirs=["d/out", "d/in"] if config is xenia else ["d/out"]))
    return cases


CASES = [
    *password_table(),
    *fresh_backup_table(),

    # Existing files.
    freq("an existing request file keeps its lines", ["B.ZIP"], ["B.ZIP"], 1,
         req_before=lines("A.ZIP !pw")),
    freq("an unterminated last request line is ended first, never joined", ["B.ZIP"], ["B.ZIP"],
         1, req_before="A.ZIP", req_after=lines("A.ZIP", "B.ZIP")),
    freq("a Ctrl-Z at the end of the request file is cut", ["B.ZIP"], ["B.ZIP"], 1,
         req_before=lines("A.ZIP") + "\x1a", req_after=lines("A.ZIP", "B.ZIP")),
    freq("backup and request grow by the same lines from different starts", ["B.ZIP", "!x"],
         ["B.ZIP !x"], 1, config=RECOVER, backup=True, req_before=lines("A.ZIP"),
         bac_before=lines("OLD.ZIP", "A.ZIP")),
    freq("RECOVER off leaves an existing backup alone", ["B.ZIP"], ["B.ZIP"], 1,
         bac_before=lines("OLD.ZIP")),
    freq("BACKEXT names the backup", ["B.ZIP"], ["B.ZIP"], 1, config=RECOVER + "BACKEXT=bk\r\n",
         changed={NODE + ".bk": lines("B.ZIP")}),

    # CREATELO.
    freq("CREATELO on keeps an existing flow file's lines", ["A.ZIP"], ["A.ZIP"], 1,
         files={FLOW: lines("C:\\A.PKT")}),
    freq("CREATELO off: no flow file", ["A.ZIP"], ["A.ZIP"], 1, config=CFG + "CREATELO NO\r\n",
         flow=None),
    freq("CREATELO YES: the flow file of the option's flavour", ["-i", "A.ZIP"], ["A.ZIP"], 1,
         config=CFG + "CREATELO YES\r\n", flow=NODE + ".ilo"),
    Case(name="a point: request and flow file in the point directory",
         args=["freq", "A.ZIP", ADDR + ".3"], config=CFG, dirs=["d/out"],
         stdout=["1 file(s) requested from 2:345/67.3"],
         changed={NODE + ".pnt/": None, NODE + ".pnt/00000003.flo": "",
                  NODE + ".pnt/00000003.req": lines("A.ZIP")}),

    # Files that cannot be opened, in the order they are opened.
    Case(name="read-only flow file: nothing else is opened", args=["freq", "A.ZIP", ADDR],
         config=RECOVER, dirs=["d/out"], files={FLOW: ""}, setup=read_only(FLOW),
         stdout=["Can't open file D:\\OUT\\01590043.flo"], code=10),
    Case(name="read-only request file: the flow file is already there",
         args=["freq", "A.ZIP", ADDR], config=RECOVER, dirs=["d/out"], files={REQ: ""},
         setup=read_only(REQ), stdout=["Can't open file D:\\OUT\\01590043.req"], code=10,
         changed={FLOW: ""}),
    Case(name="read-only backup: the request file is already created",
         args=["freq", "A.ZIP", ADDR], config=RECOVER, dirs=["d/out"], files={BAC: ""},
         setup=read_only(BAC), stdout=["Can't open file D:\\OUT\\01590043.bac"], code=10,
         changed={FLOW: "", REQ: ""}),

    # Writes that fail: the lines before the failure stay, whole; never half a line.
    Case(name="a write fails at a line's start", args=["freq", "A.ZIP", "!pw", "B.ZIP", ADDR],
         config=RECOVER, dirs=["d/out"], preexec=limit_file_size(14),
         stdout=["Can't create request file"], code=10,
         changed={FLOW: "", REQ: lines("A.ZIP !pw"), BAC: lines("A.ZIP !pw")}),
    Case(name="a write fails at a line's end", args=["freq", "A.ZIP", "!pw", "B.ZIP", ADDR],
         config=RECOVER, dirs=["d/out"], preexec=limit_file_size(16),
         stdout=["Can't create request file"], code=10,
         changed={FLOW: "", REQ: lines("A.ZIP !pw"), BAC: lines("A.ZIP !pw")}),
    Case(name="a write fails before a file's password", args=["freq", "A.ZIP", "!pw", ADDR],
         config=CFG, dirs=["d/out"], preexec=limit_file_size(7),
         stdout=["Can't create request file"], code=10, changed={FLOW: "", REQ: ""}),
    Case(name="a write fails on an unterminated request file", args=["freq", "B.ZIP", ADDR],
         config=CFG, dirs=["d/out"], files={REQ: "A.ZIP"}, preexec=limit_file_size(10),
         stdout=["Can't create request file"], code=10, changed={FLOW: ""}),
]
