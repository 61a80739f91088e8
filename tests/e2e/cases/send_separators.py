"""SEND arguments written with "/": the line names the directory that the search looked in."""

from harness import Case

CONFIG = "OUTBOUND=C:\\OUT\r\n"

CASES = [
    Case(
        name="a relative argument with / names its own directory",
        args=["send", "files/x.txt", "2:345/67"],
        config=CONFIG,
        dirs=["c/out"],
        files={"c/work/files/x.txt": "x", "c/work/x.txt": "decoy"},
        stdout=["1 file(s) sent to 2:345/67.0"],
        changed={"c/out/01590043.flo": "C:\\work\\files\\x.txt\r\n"},
    ),
    Case(
        name="an argument with mixed separators and a wildcard",
        args=["send", "+files/sub\\*.txt", "2:345/67"],
        config=CONFIG,
        dirs=["c/out"],
        files={"c/work/files/sub/a.txt": "a", "c/work/files/sub/b.txt": "b"},
        stdout=["2 file(s) sent to 2:345/67.0"],
        changed={
            "c/out/01590043.flo": "^C:\\work\\files\\sub\\a.txt\r\n^C:\\work\\files\\sub\\b.txt\r\n"
        },
    ),
    Case(
        # A leading "/" is the host's root, as for every Linux tool: the drive map
        # finds the drive that holds the file.
        name="an argument from the host's root names the file on its own drive",
        args=["send", "{S}/c/data/n.zip", "2:345/67"],
        config=CONFIG,
        dirs=["c/out"],
        files={"c/data/n.zip": "n"},
        stdout=["1 file(s) sent to 2:345/67.0"],
        changed={"c/out/01590043.flo": "C:\\data\\n.zip\r\n"},
    ),
]
