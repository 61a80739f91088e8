"""Line ends as Linux tools write them: CR LF, a lone CR and a lone LF all end a line."""

import os

from harness import Case, lines

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
with open(os.path.join(REPO, "doc", "vask.cfg"), "rb") as fh:
    SAMPLE = fh.read()
SAMPLE_DIRS = ["c/var/spool/ftn/outb", "c/var/spool/ftn/inb"]

CFG = "RECOVER YES\nOUTBOUND=D:\\OUT\nADDRESS=2:345/1\n"
NODE = "d/out/01590043"
REQ, BAC, Z, FLOW = NODE + ".req", NODE + ".bac", NODE + ".z", NODE + ".flo"
REST_HEAD = "Process backup for address 2:345/67.0, "
BACK_HEAD = "Process request for address 2:345/67.0, "
FORTY = [f"FILE{i:02d}.ZIP !pw{i:02d}" for i in range(40)]


def sample(name, line_end):
    """The shipped sample, saved by an editor with other line ends, then POLL 10."""
    return Case(name=name, args=["poll", "10"], config=SAMPLE.replace(b"\r\n", line_end),
                dirs=SAMPLE_DIRS, stdout=["Poll for address 2:5020/10.0 created"],
                changed={"c/var/spool/ftn/outb/139c000a.flo": ""})


def walk(name, command, files, report, changed=None, config=CFG):
    head = REST_HEAD if command == "rest" else BACK_HEAD
    return Case(name=name, args=[command], config=config, dirs=["d/out", "d/in"], files=files,
                stdout=[head + report, "", "Done."], changed=changed or {})


CASES = [
    sample("the sample configuration saved with LF line ends", b"\n"),
    sample("the sample configuration saved with CR line ends", b"\r"),
    Case(name="a configuration with mixed line ends", args=["poll", "2:345/67"],
         config="; LF\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\rFLAVOUR=hold\n", dirs=["d/out"],
         stdout=["Poll for address 2:345/67.0 created"], changed={NODE + ".hlo": ""}),
    walk("a request of 40 lines with LF line ends: BACK copies every line", "back",
         {REQ: "".join(line + "\n" for line in FORTY)}, "create from request.",
         {BAC: lines(*FORTY)}),
    walk("a backup of 40 lines with LF line ends: REST restores every line", "rest",
         {BAC: "".join(line + "\n" for line in FORTY), Z: "readme.txt 300\n", FLOW: ""},
         "restore request.", {REQ: lines(*FORTY)}),
    walk("the same lines with LF and with CR LF line ends are present", "back",
         {REQ: "A.ZIP\nB.ZIP\n", BAC: lines("A.ZIP", "B.ZIP")}, "backup already created."),
    walk("a target whose last line ends in a lone LF: the line is appended once", "rest",
         {BAC: lines("A.ZIP", "B.ZIP"), REQ: "A.ZIP\n", Z: "readme.txt 300\r\n", FLOW: ""},
         "restore request.", {REQ: "A.ZIP\nB.ZIP\r\n"}),
    walk("a target whose last line ends in a lone LF: the next REST appends nothing", "rest",
         {BAC: lines("A.ZIP", "B.ZIP"), REQ: "A.ZIP\nB.ZIP\r\n", Z: "readme.txt 300\r\n",
          FLOW: ""}, "request already created."),
    walk("a .z file with LF line ends: a mail line first, the failure after it", "rest",
         {BAC: lines("A.ZIP"), Z: "01590043.mo0 100\nreadme.txt 300\n"},
         "restore poll, restore request.", {FLOW: "", REQ: lines("A.ZIP")}),
    walk("a bad-xfer.log with CR line ends", "rest",
         {BAC: lines("A.ZIP"), "d/in/bad-xfer.log": "x.pkt 1 2:345/99.0\rreadme.txt 300 2:345/67.0@net\r"},
         "restore poll, restore request.", {FLOW: "", REQ: lines("A.ZIP")},
         config=CFG + "XENIA YES\nINBOUND=D:\\IN\nPROTINBOUND=D:\\IN\n"),

    # Every append completes a last line that ends in a lone CR: a mailer that reads up to LF
    # would take the old line and the new one for one.
    Case(name="a flow file ending in a lone CR: SEND completes the line first",
         args=["send", "+second.txt", "2:345/67"], config=CFG, dirs=["d/out"],
         files={"c/work/second.txt": "2", FLOW: "first.txt\r"},
         stdout=["1 file(s) sent to 2:345/67.0"],
         changed={FLOW: "first.txt\r\n^C:\\work\\second.txt\r\n"}),
    Case(name="a request and its backup ending in a lone CR: FREQ completes both lines",
         args=["freq", "B.ZIP", "2:345/67"], config=CFG, dirs=["d/out"],
         files={REQ: "A.ZIP\r", BAC: "A.ZIP\r\x1a"},
         stdout=["1 file(s) requested from 2:345/67.0"],
         changed={REQ: lines("A.ZIP", "B.ZIP"), BAC: lines("A.ZIP", "B.ZIP"), FLOW: ""}),
    walk("a request ending in a lone CR: REST completes the line first", "rest",
         {BAC: lines("A.ZIP", "B.ZIP"), REQ: "A.ZIP\r", Z: "readme.txt 300\r\n", FLOW: ""},
         "restore request.", {REQ: lines("A.ZIP", "B.ZIP")}),
    walk("a backup ending in a lone CR: BACK completes the line first", "back",
         {REQ: lines("A.ZIP", "B.ZIP"), BAC: "A.ZIP\r"}, "create from request.",
         {BAC: lines("A.ZIP", "B.ZIP")}),
]
