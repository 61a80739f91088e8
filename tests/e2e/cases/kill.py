"""KILL: the node's flow, netmail or request files deleted in a fixed order, each reported."""


from harness import Case, read_only

CFG = "OUTBOUND=D:\\OUT\r\n"
RECOVER = CFG + "RECOVER YES\r\n"
ADDR = "2:345/67"
NODE = "d/out/01590043"
SHOWN = "D:\\OUT\\01590043"

# Every file KILL may delete, present before each run; only the named ones may go.
ALL = {
    NODE + ".flo": "C:\\A.PKT\r\n",
    NODE + ".hlo": "C:\\H.PKT\r\n",
    NODE + ".clo": "C:\\C.PKT\r\n",
    NODE + ".out": "netmail",
    NODE + ".hut": "hold netmail",
    NODE + ".req": "A.ZIP\r\n",
    NODE + ".bac": "A.ZIP\r\n",
}


def kill(name, options, deleted, config=CFG, files=None, code=0, failed=None, **kw):
    """KILL with `options`: `deleted` are (host file, name shown) in the order of deletion;
    `failed` is the name shown in the "Can't delete file" message that ends the run."""
    stdout = [f"File {shown} deleted" for _, shown in deleted]
    if failed is not None:
        stdout.append(f"Can't delete file {failed}")
        code = 10
    return Case(name=name, args=["kill", *options, ADDR], config=config, dirs=["d/out"],
                files=dict(ALL if files is None else files), stdout=stdout, code=code,
                changed={path: None for path, _ in deleted}, **kw)


FLO = (NODE + ".flo", SHOWN + ".flo")
OUT = (NODE + ".out", SHOWN + ".out")
REQ = (NODE + ".req", SHOWN + ".req")
BAC = (NODE + ".bac", SHOWN + ".bac")

CASES = [
    # The table of options.
    kill("no options: the flow file", [], [FLO]),
    kill("only a flavour option: that flavour's flow file", ["-h"],
         [(NODE + ".hlo", SHOWN + ".Hlo")]),
    kill("configured flavour names the flow file", [], [(NODE + ".hlo", SHOWN + ".hlo")],
         config=CFG + "FLAVOUR=hold\r\n"),
    kill("-n with the configured normal flavour f: .out", ["-n"], [OUT]),
    kill("-n with the option -f (F): .out too", ["-n", "-f"], [OUT]),
    kill("-n with FLAVOUR=normal configured: .out", ["-n"], [OUT],
         config=CFG + "FLAVOUR=normal\r\n"),
    kill("-n with hold flavour: .Hut", ["-h", "-n"], [(NODE + ".hut", SHOWN + ".Hut")]),
    kill("-n with configured hold flavour: .hut", ["-n"], [(NODE + ".hut", SHOWN + ".hut")],
         config=CFG + "FLAVOUR=hold\r\n"),
    kill("-n -r: only the netmail, the request stays", ["-n", "-r"], [OUT]),
    kill("-r -n -h: still only the netmail", ["-r", "-n", "-h"], [(NODE + ".hut", SHOWN + ".Hut")]),
    kill("-r without recover: the request file only", ["-r"], [REQ]),
    kill("-r with recover: request, then backup", ["-r"], [REQ, BAC], config=RECOVER),
    kill("-r -h: request, then the hold flow file", ["-r", "-h"],
         [REQ, (NODE + ".hlo", SHOWN + ".Hlo")]),
    kill("-r -c with recover: request, backup, crash flow file, in this order", ["-c", "-r"],
         [REQ, BAC, (NODE + ".clo", SHOWN + ".Clo")], config=RECOVER),
    kill("-r -f: the normal flow file too", ["-r", "-f"], [REQ, (NODE + ".flo", SHOWN + ".Flo")]),
    kill("-r with BACKEXT: that backup", ["-r"], [REQ, (NODE + ".bk", SHOWN + ".BK")],
         config=RECOVER + "BACKEXT=bk\r\n", files={**ALL, NODE + ".bk": "A.ZIP\r\n"}),
    kill("a file stored in upper case is found", [], [(NODE + ".FLO", SHOWN + ".flo")],
         files={NODE + ".FLO": "x"}),
    Case(name="a point's flow file in its point directory", args=["kill", ADDR + ".42"],
         config=CFG, dirs=["d/out", NODE + ".pnt"], files={NODE + ".pnt/0000002a.flo": ""},
         stdout=[f"File {SHOWN}.pnt\\0000002A.flo deleted"],
         changed={NODE + ".pnt/0000002a.flo": None}),

    # Missing or undeletable files end the run; what came before stays deleted.
    kill("the missing flow file", [], [], files={}, failed=SHOWN + ".flo"),
    kill("the missing netmail file", ["-n"], [], files={NODE + ".flo": "x"}, failed=SHOWN + ".out"),
    kill("-r with recover and no backup: the request goes, then the failure", ["-r"], [REQ],
         config=RECOVER, files={NODE + ".req": "A.ZIP\r\n", NODE + ".flo": "x"},
         failed=SHOWN + ".bac"),
    kill("-r -h with no hold flow file: request and backup go first", ["-r", "-h"], [REQ, BAC],
         config=RECOVER, files={NODE + ".req": "A.ZIP\r\n", NODE + ".bac": "A.ZIP\r\n"},
         failed=SHOWN + ".Hlo"),
    kill("-r with no request file: the backup is not touched", ["-r"], [], config=RECOVER,
         files={NODE + ".bac": "A.ZIP\r\n"}, failed=SHOWN + ".req"),
    kill("a read-only flow file is not deleted", [], [], files={NODE + ".flo": "x"},
         setup=read_only(NODE + ".flo"), failed=SHOWN + ".flo"),
    Case(name="a directory of the flow file's name is not deleted", args=["kill", ADDR],
         config=CFG, dirs=["d/out", NODE + ".flo"], stdout=[f"Can't delete file {SHOWN}.flo"],
         code=10),
]
