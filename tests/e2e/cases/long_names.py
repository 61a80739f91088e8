"""Names and patterns of up to 255 characters, directory parts included; longer ones refused, not cut."""

from harness import Case, lines

SPOOL_DOS = "C:\\srv\\fidonet\\spool\\binkd\\outbound-fidonet-main-zone2"
SPOOL = "c/srv/fidonet/spool/binkd/outbound-fidonet-main-zone2"
POINT = SPOOL + "/139c000a.pnt"
# The point's flag under it passes 79 characters.
assert len(SPOOL_DOS + "\\139C000A.pnt\\00000005.bsy") == 80


def deep(length):
    """An outbound of `length` characters in components the host takes."""
    parts = ["o" * 50] * 4
    rest = length - len("C:\\") - 51 * 4
    parts.append("p" * rest)
    dos = "C:\\" + "\\".join(parts)
    assert len(dos) == length, len(dos)
    return dos, "c/" + "/".join(parts)


# The point's flag, C:\...\139C000A.pnt\00000005.bsy, at 255 characters and at one more.
FLAG = "\\139C000A.pnt\\00000005.bsy"
FITS_DOS, FITS = deep(255 - len(FLAG))
OVER_DOS, OVER = deep(256 - len(FLAG))
OVER_FLAG = OVER_DOS.upper() + FLAG

# A directory whose file a.txt has a path of exactly 255 characters.
FOUND_DOS, FOUND = deep(255 - len("\\a.txt"))


def says_cant_open(path):
    """The run's one line names the path, whole or cut at the 255 characters of a text."""
    def check(sandbox, result):
        want = ("Can't open file " + path).encode()
        if result.stdout in (want + b"\r\n", want[:255] + b"\r\n"):
            return None
        return f"stdout {result.stdout!r}, want {want!r}"
    return check


CASES = [
    Case(name="poll of a point under a 54-character outbound", args=["poll", "10.5"],
         config=f"OUTBOUND={SPOOL_DOS}\r\n", dirs=[SPOOL],
         stdout=["Poll for address 2:5020/10.5 created"],
         changed={POINT + "/": None, POINT + "/00000005.flo": ""}),
    Case(name="freq for a point under a 54-character outbound", args=["freq", "FILE", "10.5"],
         config=f"OUTBOUND={SPOOL_DOS}\r\n", dirs=[SPOOL],
         stdout=["1 file(s) requested from 2:5020/10.5"],
         changed={POINT + "/": None, POINT + "/00000005.req": lines("FILE"),
                  POINT + "/00000005.flo": ""}),
    Case(name="a flag name of 255 characters is used whole", args=["poll", "10.5"],
         config=f"OUTBOUND={FITS_DOS}\r\n", dirs=[FITS],
         stdout=["Poll for address 2:5020/10.5 created"],
         changed={FITS + "/139c000a.pnt/": None, FITS + "/139c000a.pnt/00000005.flo": ""}),
    Case(name="a flag name of 256 characters is refused, nothing cut", args=["poll", "10.5"],
         config=f"OUTBOUND={OVER_DOS}\r\n", dirs=[OVER], stdout=["Internal error"], code=203,
         changed={OVER + "/139c000a.pnt/": None},
         stderr=f"vask2: {OVER_FLAG}: name too long: 256 characters, at most 255 "
                f"(making the busy flag {OVER_FLAG})\n"),
    # A path over 255 characters is one that no command could use again: refused, never
    # counted as nothing, and never written.
    Case(name="send: a pattern over 255 characters is refused, not counted as nothing",
         args=["send", "C:\\" + "x" * 253, "2:5020/10"], config="OUTBOUND=C:\\out\r\n",
         dirs=["c/out"], files={"c/" + "x" * 253: ""}, stdout=None, code=10,
         check=says_cant_open("C:\\" + "x" * 253)),
    Case(name="send: a wildcard's path of 255 characters is written, one over it refused",
         args=["send", f"+{FOUND_DOS}\\*.txt", "2:5020/10"], config="OUTBOUND=C:\\out\r\n",
         dirs=["c/out"], files={f"{FOUND}/a.txt": "a", f"{FOUND}/b{'x' * 10}.txt": "b"},
         stdout=None, code=10, check=says_cant_open(f"{FOUND_DOS}\\b{'x' * 10}.txt"),
         changed={"c/out/139c000a.flo": lines(f"^{FOUND_DOS}\\a.txt")}),
    Case(name="send: a pattern of 255 characters finds its file",
         args=["send", "C:\\" + "x" * 252, "2:5020/10"], config="OUTBOUND=C:\\out\r\n",
         dirs=["c/out"], files={"c/" + "x" * 252: ""}, stdout=["1 file(s) sent to 2:5020/10.0"],
         changed={"c/out/139c000a.flo": lines("C:\\" + "x" * 252)}),
]

# Without busy flags a point's own files are the first names over 255 characters
# (the configuration's line, at most 255, holds the outbound).
LONG_DOS, LONG = deep(240)
LONG_POINT = LONG_DOS.upper() + "\\139C000A.pnt\\00000005"
assert len(LONG_POINT + ".flo") == 266


def names_whole(name, args, message):
    """A failure on a name of 266 characters shows that name, not the directory a cut leaves."""
    return Case(name=name, args=args, config=f"OUTBOUND={LONG_DOS}\r\nUSEBSY NO\r\n",
                dirs=[LONG + "/139c000a.pnt"], stdout=[message], code=10,
                files={"c/work/a.txt": "A"})


CASES += [
    names_whole("poll: the failure names the whole flow file", ["poll", "10.5"],
                f"Can't open file {LONG_POINT}.flo"),
    names_whole("send: the failure names the whole flow file", ["send", "a.txt", "10.5"],
                f"Can't open file {LONG_POINT}.flo"),
    names_whole("hold: the failure names the whole hold", ["hold", "1", "10.5"],
                f"Can't open file {LONG_POINT}.hld"),
    names_whole("kill: the failure names the whole flow file", ["kill", "10.5"],
                f"Can't delete file {LONG_POINT}.flo"),
]
