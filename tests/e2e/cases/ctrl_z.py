"""Ctrl-Z: only a run that reaches the end of a file marks its end; any other Ctrl-Z is data."""

from harness import Case, lines

CFG = "RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
REQ, BAC, Z, FLOW = NODE + ".req", NODE + ".bac", NODE + ".z", NODE + ".flo"
REST_HEAD = "Process backup for address 2:345/67.0, "
LONG_RUN = "\x1a" * 5000


def flow_kept(name, args, before, after, report, **kw):
    return Case(name=name, args=args, config=CFG, dirs=["d/out"], files={FLOW: before, **kw.pop("files", {})},
                stdout=[report], changed={FLOW: after} if after != before else {}, **kw)


def rest(name, files, report, changed):
    return Case(name=name, args=["rest"], config=CFG, dirs=["d/out"], files=files,
                stdout=[REST_HEAD + report, "", "Done."], changed=changed)


CASES = [
    Case(name="poll keeps a line that starts with a Ctrl-Z", args=["poll", "10"],
         dirs=["d/bbs/echo/out"], files={"d/bbs/echo/out/139c000a.flo": "A\r\n\x1aB\r\n"},
         stdout=["Poll for address 2:5020/10.0 created"]),
    flow_kept("poll cuts a run of Ctrl-Z at the end, however long", ["poll", "2:345/67"],
              lines("A") + LONG_RUN, lines("A"), "Poll for address 2:345/67.0 created"),
    flow_kept("send appends after a Ctrl-Z inside the last line", ["send", "a.txt", "2:345/67"],
              "A\x1aB", "A\x1aB\r\nC:\\work\\a.txt\r\n", "1 file(s) sent to 2:345/67.0",
              files={"c/work/a.txt": "x"}),
    flow_kept("send cuts only the run at the end", ["send", "a.txt", "2:345/67"],
              "A\x1a\r\n\x1a\x1a", "A\x1a\r\nC:\\work\\a.txt\r\n", "1 file(s) sent to 2:345/67.0",
              files={"c/work/a.txt": "x"}),
    Case(name="freq appends after a request line that starts with a Ctrl-Z",
         args=["freq", "B.ZIP", "2:345/67"], config=CFG, dirs=["d/out"],
         files={REQ: "A.ZIP\r\n\x1aX.ZIP\r\n", BAC: "A.ZIP\r\n\x1a"},
         stdout=["1 file(s) requested from 2:345/67.0"],
         changed={REQ: "A.ZIP\r\n\x1aX.ZIP\r\nB.ZIP\r\n", BAC: lines("A.ZIP", "B.ZIP"), FLOW: ""}),
    # A line holding a Ctrl-Z is not copied (some readers would stop there); the lines after it are.
    rest("backup lines after one that starts with a Ctrl-Z are restored",
         {BAC: "A.ZIP\r\n\x1aB.ZIP\r\nC.ZIP\r\n", Z: "readme.txt 300\r\n", FLOW: ""},
         "restore request.", {REQ: lines("A.ZIP", "C.ZIP")}),
    rest("a run of Ctrl-Z at the end of the backup is no line",
         {BAC: "A.ZIP\r\n" + LONG_RUN, Z: "readme.txt 300\r\n", FLOW: ""}, "restore request.",
         {REQ: lines("A.ZIP")}),
    rest("a run of Ctrl-Z at the end of the target is cut before the appended line",
         {BAC: lines("B.ZIP"), REQ: "A.ZIP" + LONG_RUN, Z: "readme.txt 300\r\n", FLOW: ""},
         "restore request.", {REQ: lines("A.ZIP", "B.ZIP")}),
    rest("a .z line after a Ctrl-Z is read: a failure",
         {BAC: lines("A.ZIP"), Z: "x.pkt 1\r\n\x1a\r\nreadme.txt 300\r\n"},
         "restore poll, restore request.", {FLOW: "", REQ: lines("A.ZIP")}),
]
