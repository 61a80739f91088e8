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
    Case(name="send: a pattern over 255 characters finds nothing",
         args=["send", "C:\\" + "x" * 253, "2:5020/10"], config="OUTBOUND=C:\\out\r\n",
         dirs=["c/out"], files={"c/" + "x" * 253: ""}, stdout=["0 file(s) sent to 2:5020/10.0"]),
    Case(name="send: a pattern of 255 characters finds its file",
         args=["send", "C:\\" + "x" * 252, "2:5020/10"], config="OUTBOUND=C:\\out\r\n",
         dirs=["c/out"], files={"c/" + "x" * 252: ""}, stdout=["1 file(s) sent to 2:5020/10.0"],
         changed={"c/out/139c000a.flo": lines("C:\\" + "x" * 252)}),
]
