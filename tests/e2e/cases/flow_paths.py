"""FLOWPATHS=HOST: SEND writes each flow line as the host path of the file it found, the one a
Linux mailer opens with no translation of its own; LIST reads such lines as it reads DOS ones.
{S} in a flow file's lines stands for the sandbox.
"""

import os

from harness import Case, lines

HOST = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nFLOWPATHS=HOST\r\n"
DOS = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nFLOWPATHS=DOS\r\n"
FLOW = "d/out/0159000a.flo"

# Drive D lies deep below the sandbox: a host path there passes 255 characters while its
# DOS form stays short.
DEEP = "/".join(["h" * 50] * 4)
# A directory of drive D whose files' DOS paths pass 255 characters.
FAR = "/".join(["f" * 50] * 5)


def link(rel, target):
    """A setup: `rel` becomes a symbolic link to `target`, as written."""
    def setup(sandbox):
        path = os.path.join(sandbox, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(target, path)
    return setup


def flow_holds(*texts, flow=FLOW):
    """A check: the flow file holds these lines, {S} the sandbox."""
    def check(sandbox, result):
        path = os.path.join(sandbox, flow)
        if not os.path.isfile(path):
            return f"no {flow}"
        with open(path, "rb") as fh:
            got = fh.read()
        want = lines(*texts).replace("{S}", sandbox).encode("latin-1")
        return None if got == want else f"{flow}: {got!r}, want {want!r}"
    return check


def sends(name, args, texts, config=HOST, flow=FLOW, dirs=(), **kw):
    """SEND `args` to 2:345/10 from C:\\work: the flow file ends as `texts`."""
    return Case(name=name, args=["send", *args, "10"], config=config, dirs=["d/out", *dirs],
                stdout=[f"{len(texts)} file(s) sent to 2:345/10.0"], changed={flow: bool},
                check=flow_holds(*texts, flow=flow), **kw)


def written_flow(*texts):
    """A setup: the flow file holds these lines, {S} the sandbox."""
    def setup(sandbox):
        with open(os.path.join(sandbox, FLOW), "wb") as fh:
            fh.write(lines(*texts).replace("{S}", sandbox).encode("latin-1"))
    return setup


def both(*setups):
    def setup(sandbox):
        for each in setups:
            each(sandbox)
    return setup


SENT = [
    sends("host: a plain file by its DOS path, named as the host stores it",
          ["D:\\FILES\\REPORT.TXT"], ["{S}/d/files/Report.txt"],
          files={"d/files/Report.txt": "r\n"}),
    sends("host: + asks the mailer to delete it once sent", ["+D:\\files\\report.txt"],
          ["^{S}/d/files/report.txt"], files={"d/files/report.txt": "r\n"}),
    sends("host: a wildcard, a line for every match", ["d:\\files\\*.txt"],
          ["{S}/d/files/a.txt", "{S}/d/files/b.txt"],
          files={"d/files/a.txt": "a", "d/files/b.txt": "b", "d/files/c.zip": "c"}),
    sends("host: a relative name, in the current directory", ["report.txt"],
          ["{S}/c/work/report.txt"], files={"c/work/report.txt": "r\n"}),
    sends("host: a host path argument", ["{S}/d/files/report.txt"], ["{S}/d/files/report.txt"],
          files={"d/files/report.txt": "r\n"}),
    sends("host: a directory link is resolved beneath its drive", ["D:\\files\\latest\\a.txt"],
          ["{S}/d/store/2027/a.txt"], files={"d/store/2027/a.txt": "a"},
          dirs=["d/files"], setup=link("d/files/latest", "../store/2027")),
    sends("host: a file's own link is resolved, an absolute one too",
          ["D:\\files\\a.txt", "D:\\files\\b.txt"], ["{S}/d/store/a.txt", "{S}/d/store/b.txt"],
          files={"d/store/a.txt": "a", "d/store/b.txt": "b"}, dirs=["d/files"],
          setup=lambda s: (os.symlink("../store/a.txt", os.path.join(s, "d/files/a.txt")),
                           os.symlink(s + "/d/store/b.txt", os.path.join(s, "d/files/b.txt")))),
    sends("host: a drive mapped onto a link keeps the map's name", ["D:\\files\\a.txt"],
          ["{S}/dlink/files/a.txt"], drives="C={S}/c;D={S}/dlink", files={"d/files/a.txt": "a"},
          setup=link("dlink", "d"), flow=FLOW),
    sends("host: a host path over 255 characters whose DOS form is short", ["D:\\files\\a.txt"],
          [f"{{S}}/d/{DEEP}/files/a.txt"], drives=f"C={{S}}/c;D={{S}}/d/{DEEP}",
          dirs=[f"d/{DEEP}/out"], files={f"d/{DEEP}/files/a.txt": "a"},
          flow=f"d/{DEEP}/out/0159000a.flo"),
    sends("dos: FLOWPATHS=DOS writes the DOS path, as without the setting",
          ["D:\\FILES\\REPORT.TXT", "+report.txt"], ["D:\\files\\Report.txt", "^C:\\work\\report.txt"],
          config=DOS, files={"d/files/Report.txt": "r\n", "c/work/report.txt": "w\n"}),
    sends("dos: a link's DOS path is kept whatever its target's length", ["D:\\files\\far\\a.txt"],
          ["D:\\files\\far\\a.txt"], config=DOS, files={f"d/{FAR}/a.txt": "a"},
          dirs=["d/files"], setup=link("d/files/far", "../" + FAR)),
]

# What SEND refuses for a DOS line holds for the host line it would write instead.
HOST_PATH_SPLIT = "vask2: D:\\files\\odd\\a.txt: not attached: its host path holds a \\ or a line break\n"
REFUSED = [
    Case(name="host: a link's target whose DOS path passes 255 characters ends the run",
         args=["send", "D:\\files\\far\\a.txt", "10"], config=HOST, dirs=["d/out", "d/files"],
         files={f"d/{FAR}/a.txt": "a"}, setup=link("d/files/far", "../" + FAR), code=10,
         stdout=["Can't open file D:\\" + FAR.replace("/", "\\") + "\\a.txt"]),
    Case(name="host: a link into a directory whose name holds a backslash is passed over",
         args=["send", "D:\\files\\odd\\a.txt", "D:\\files\\b.txt", "10"], config=HOST,
         dirs=["d/out"], files={"d/a\\b/a.txt": "a", "d/files/b.txt": "b"},
         setup=link("d/files/odd", "../a\\b"), stdout=["1 file(s) sent to 2:345/10.0"],
         changed={FLOW: bool}, check=flow_holds("{S}/d/files/b.txt"),
         stderr=HOST_PATH_SPLIT),
    Case(name="host: a link into a directory whose name holds a line break is passed over",
         args=["send", "D:\\files\\odd\\a.txt", "10"], config=HOST, dirs=["d/out"],
         files={"d/a\nb/a.txt": "a"}, setup=link("d/files/odd", "../a\nb"),
         stdout=["0 file(s) sent to 2:345/10.0"],
         stderr=HOST_PATH_SPLIT),
    Case(name="host: a link out of the drive attaches nothing",
         args=["send", "D:\\files\\out.txt", "10"], config=HOST, dirs=["d/out", "d/files"],
         files={"c/out.txt": "o"}, setup=lambda s: os.symlink(
             s + "/c/out.txt", os.path.join(s, "d/files/out.txt")),
         stdout=["0 file(s) sent to 2:345/10.0"],
         stderr="vask2: D:\\files\\out.txt: matches no file\n"),
]

# The flow file's lines as binkd leaves them: sent (~), to delete (^) or cut (#) once sent.
HOST_LINES = ["~{S}/d/files/sent.txt", "^{S}/d/files/a.txt", "#{S}/d/store/b.txt",
              "{S}/d/files/gone.txt", "{S}/d/files/latest/c.txt", "{S}/d/files/A.TXT"]
LISTED = [
    Case(name="list: host lines counted and judged as DOS lines are",
         args=["list"], config=HOST, dirs=["d/out", "d/files"],
         files={"d/files/a.txt": "aa", "d/store/b.txt": "bbb", "d/store/2027/c.txt": "cccc"},
         setup=both(written_flow(*HOST_LINES), link("d/files/latest", "../store/2027")),
         stdout=["2:345/10.0: flow f (6 line(s), 5 to send, 11 byte(s), 1 missing)", "",
                 "1 node(s) listed.",
                 "Totals: 1 node(s), 5 file(s) to send, 11 byte(s), 0 warning(s)."]),
    Case(name="list: a host line below a drive mapped onto a link",
         args=["list"], config=HOST, drives="C={S}/c;D={S}/dlink", dirs=["d/out"],
         files={"d/files/a.txt": "aa"},
         setup=both(link("dlink", "d"), written_flow("{S}/dlink/files/a.txt")),
         stdout=["2:345/10.0: flow f (1 line(s), 1 to send, 2 byte(s), 0 missing)", "",
                 "1 node(s) listed.",
                 "Totals: 1 node(s), 1 file(s) to send, 2 byte(s), 0 warning(s)."]),
    Case(name="list: what SEND wrote through a link is found again",
         args=["list"], config=HOST, drives="C={S}/c;D={S}/dlink", dirs=["d/out", "d/files"],
         files={"d/store/a.txt": "aaa"},
         setup=both(link("dlink", "d"), link("d/files/a.txt", "../store/a.txt"),
                    written_flow("{S}/dlink/store/a.txt")),
         stdout=["2:345/10.0: flow f (1 line(s), 1 to send, 3 byte(s), 0 missing)", "",
                 "1 node(s) listed.",
                 "Totals: 1 node(s), 1 file(s) to send, 3 byte(s), 0 warning(s)."]),
]

CASES = SENT + REFUSED + LISTED
