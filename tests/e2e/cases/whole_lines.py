"""Lines are copied and compared whole; only lines that are looked at and never written keep 255."""

from harness import Case, lines

CFG = "RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
REQ, BAC, Z, FLOW = NODE + ".req", NODE + ".bac", NODE + ".z", NODE + ".flo"
REST_HEAD = "Process backup for address 2:345/67.0, "
BACK_HEAD = "Process request for address 2:345/67.0, "
LONG_NAME = "F" * 290 + ".ZIP"
LONG_LINE = LONG_NAME + " !secret"  # the password past the 255th character


def walk(name, command, files, report, changed):
    head = REST_HEAD if command == "rest" else BACK_HEAD
    return Case(name=name, args=[command], config=CFG, dirs=["d/out"], files=files,
                stdout=[head + report, "", "Done."], changed=changed)


CASES = [
    Case(name="freq writes a request line of 300 characters whole, backup too",
         args=["freq", LONG_NAME, "!secret", "2:345/67"], config=CFG, dirs=["d/out"],
         stdout=["1 file(s) requested from 2:345/67.0"],
         changed={REQ: lines(LONG_LINE), BAC: lines(LONG_LINE), FLOW: ""}),
    walk("rest restores a line of 300 characters with its password", "rest",
         {BAC: lines("A.ZIP", LONG_LINE), Z: "readme.txt 300\r\n"}, "restore poll, restore request.",
         {FLOW: "", REQ: lines("A.ZIP", LONG_LINE)}),
    walk("back copies a line of 300 characters with its password", "back",
         {REQ: lines(LONG_LINE)}, "create from request.", {BAC: lines(LONG_LINE)}),
    walk("a line cut at 255 characters does not stand for the whole line", "rest",
         {BAC: lines(LONG_LINE), REQ: lines(LONG_LINE[:255]), Z: "readme.txt 300\r\n", FLOW: ""},
         "restore request.", {REQ: lines(LONG_LINE[:255], LONG_LINE)}),
    walk("a line of 100,000 characters is restored whole", "rest",
         {BAC: lines("A" * 100_000), Z: "readme.txt 300\r\n", FLOW: ""}, "restore request.",
         {REQ: lines("A" * 100_000)}),
    # Looked at only: a .z line counts by its first 255 characters.
    walk("a .z line whose first blank lies past 255 characters has no first word", "rest",
         {BAC: lines("A.ZIP"), Z: "x" * 256 + ".mo0 300\r\n"}, "restore poll, restore request.",
         {FLOW: "", REQ: lines("A.ZIP")}),
]
