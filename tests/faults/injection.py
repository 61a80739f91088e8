"""Real failures under a run: writes past a file size limit, read-only files, missing drives."""


import os
import resource

from harness import Case, as_nobody, limit_file_size, read_only

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
RECOVER_CFG = CFG + "RECOVER YES\r\n"
NODE = "d/out/01590043"
OLD_FLOW = "C:\\OLD.TXT\r\n"  # 12 bytes
SEND_LINE = "C:\\work\\a.txt\r\n"  # 15 bytes
SEND_FILES = {"c/work/a.txt": "A", "c/work/b.txt": "B", "c/work/c.txt": "C"}
REST_Z = {NODE + ".z": "readme.txt 300\r\n"}  # a failed transfer of a file that is not mail


def full(name, args, limit, stdout, changed, files=None, config=CFG, **kw):
    """A run whose writes hit the file size limit; the tree check also proves the flag is gone."""
    return Case(name=name, args=args, config=config, dirs=["d/out"], files=files or {},
                preexec=limit_file_size(limit), stdout=stdout, code=10, changed=changed, **kw)


def refused(name, args, files, locked, stdout, changed=None, config=CFG, code=10):
    return Case(name=name, args=args, config=config, dirs=["d/out"], files=files,
                setup=read_only(*locked), stdout=stdout, code=code, changed=changed or {})


def no_drive(name, args, stdout, code, config=None, dirs=(), drives="C={S}/c", changed=None,
             stderr=None):
    return Case(name=name, args=args, config=config, dirs=list(dirs), drives=drives,
                stdout=stdout, code=code, changed=changed or {}, stderr=stderr)


WRITE_FAILURES = [
    # SEND: one write per flow line; the layer cuts a short write back, so no half line stays.
    full("send: the second flow line does not fit",
         ["send", "a.txt", "b.txt", "c.txt", "2:345/67"], limit=12 + 15 + 5,
         files={**SEND_FILES, NODE + ".flo": OLD_FLOW},
         stdout=["Can't write to file D:\\OUT\\01590043.flo"],
         changed={NODE + ".flo": OLD_FLOW + SEND_LINE}),
    full("send: the first flow line does not fit an existing flow file",
         ["send", "a.txt", "2:345/67"], limit=12 + 3,
         files={**SEND_FILES, NODE + ".flo": OLD_FLOW},
         stdout=["Can't write to file D:\\OUT\\01590043.flo"], changed={}),
    full("send: a new flow file whose first line does not fit stays empty",
         ["send", "a.txt", "2:345/67"], limit=0, files=SEND_FILES,
         stdout=["Can't write to file D:\\OUT\\01590043.flo"], changed={NODE + ".flo": ""}),
    # FREQ writes each request line whole, its passwords and line end included.
    full("freq: the second request line does not fit",
         ["freq", "a.zip", "b.zip", "c.zip", "2:345/67"], limit=9 + 7 + 2,
         files={NODE + ".req": "OLD.ZIP\r\n"}, stdout=["Can't create request file"],
         changed={NODE + ".flo": "", NODE + ".req": "OLD.ZIP\r\na.zip\r\n"}),
    full("freq: a line with its password that does not fit leaves nothing of it",
         ["freq", "a.zip", "!pw", "2:345/67"], limit=5 + 2,
         stdout=["Can't create request file"], changed={NODE + ".flo": "", NODE + ".req": ""}),
    # The backup is written right after the request, so the request keeps the line whose
    # backup write failed. (A request pending keeps the backup's old lines.)
    full("freq: the backup's second line does not fit", ["freq", "a.zip", "b.zip", "2:345/67"],
         limit=40 + 7 + 3, config=RECOVER_CFG,
         files={NODE + ".req": "", NODE + ".bac": "OLD1.ZIP\r\n" * 4},
         stdout=["Can't create request file"],
         changed={NODE + ".flo": "", NODE + ".req": "a.zip\r\nb.zip\r\n",
                  NODE + ".bac": "OLD1.ZIP\r\n" * 4 + "a.zip\r\n"}),
    # REST and BACK append one whole line per open; lines appended before the failure stay.
    full("rest: the second restored line does not fit", ["rest"], limit=9 + 7 + 3,
         config=RECOVER_CFG,
         files={**REST_Z, NODE + ".flo": "", NODE + ".bac": "a.zip\r\nb.zip\r\nc.zip\r\n",
                NODE + ".req": "OLD.ZIP\r\n"},
         stdout=["Process backup for address 2:345/67.0, "
                 "Can't write to request file D:\\out\\01590043.req"],
         changed={NODE + ".req": "OLD.ZIP\r\na.zip\r\n"}),
    full("rest: a missing request file is created and stays empty when no line fits", ["rest"],
         limit=0, config=RECOVER_CFG, files={**REST_Z, NODE + ".bac": "a.zip\r\n"},
         stdout=["Process backup for address 2:345/67.0, restore poll, "
                 "Can't write to request file D:\\out\\01590043.req"],
         changed={NODE + ".flo": "", NODE + ".req": ""}),
    full("back: the second backup line does not fit", ["back"], limit=9 + 7 + 3,
         config=RECOVER_CFG,
         files={NODE + ".req": "a.zip\r\nb.zip\r\n", NODE + ".bac": "OLD.ZIP\r\n"},
         stdout=["Process request for address 2:345/67.0, "
                 "Can't write to backup file D:\\out\\01590043.bac"],
         changed={NODE + ".bac": "OLD.ZIP\r\na.zip\r\n"}),
    full("back: the node visited before the failing one keeps its new backup", ["back"],
         limit=9 + 7 + 3, config=RECOVER_CFG,
         files={"d/out/01590042.req": "x.zip\r\n", NODE + ".req": "a.zip\r\nb.zip\r\n",
                NODE + ".bac": "OLD.ZIP\r\n"},
         stdout=["Process request for address 2:345/66.0, create from request.",
                 "Process request for address 2:345/67.0, "
                 "Can't write to backup file D:\\out\\01590043.bac"],
         changed={"d/out/01590042.bac": "x.zip\r\n", NODE + ".bac": "OLD.ZIP\r\na.zip\r\n"}),
    # HOLD writes a temporary and renames it over the old hold: binkd ignores an empty .hld.
    full("hold: a write that does not fit keeps the old hold, no temporary stays",
         ["hold", "5", "2:345/67"], limit=5, files={NODE + ".hld": "1999999999"},
         stdout=["Can't write to file D:\\OUT\\01590043.hld"], changed={}),
    full("hold: a first hold that does not fit leaves no .hld",
         ["hold", "5", "2:345/67"], limit=5,
         stdout=["Can't write to file D:\\OUT\\01590043.hld"], changed={}),
]

READ_ONLY = [
    refused("poll: read-only flow file", ["poll", "2:345/67"], {NODE + ".flo": "X\r\n"},
            [NODE + ".flo"], ["Can't open file D:\\OUT\\01590043.flo"]),
    refused("send: read-only flow file", ["send", "a.txt", "2:345/67"],
            {**SEND_FILES, NODE + ".flo": OLD_FLOW}, [NODE + ".flo"],
            ["Can't open file D:\\OUT\\01590043.flo"]),
    refused("kill: read-only flow file", ["kill", "2:345/67"], {NODE + ".flo": "X\r\n"},
            [NODE + ".flo"], ["Can't delete file D:\\OUT\\01590043.flo"]),
    refused("freq: read-only request file", ["freq", "a.zip", "2:345/67"],
            {NODE + ".req": "OLD\r\n"}, [NODE + ".req"],
            ["Can't open file D:\\OUT\\01590043.req"], changed={NODE + ".flo": ""}),
    refused("freq: read-only backup file", ["freq", "a.zip", "2:345/67"],
            {NODE + ".bac": "OLD\r\n"}, [NODE + ".bac"],
            ["Can't open file D:\\OUT\\01590043.bac"],
            changed={NODE + ".flo": "", NODE + ".req": ""}, config=RECOVER_CFG),
    refused("kill -r: read-only request file", ["kill", "-r", "2:345/67"],
            {NODE + ".req": "OLD\r\n"}, [NODE + ".req"],
            ["Can't delete file D:\\OUT\\01590043.req"]),
    refused("kill -r: read-only backup after the request is gone", ["kill", "-r", "2:345/67"],
            {NODE + ".req": "OLD\r\n", NODE + ".bac": "OLD\r\n"}, [NODE + ".bac"],
            ["File D:\\OUT\\01590043.req deleted", "Can't delete file D:\\OUT\\01590043.bac"],
            changed={NODE + ".req": None}, config=RECOVER_CFG),
    refused("rest: read-only request file to restore into", ["rest"],
            {**REST_Z, NODE + ".flo": "", NODE + ".bac": "a.zip\r\n", NODE + ".req": "x\r\n"},
            [NODE + ".req"],
            ["Process backup for address 2:345/67.0, Can't open file D:\\out\\01590043.req"],
            config=RECOVER_CFG),
    refused("rest: read-only old backup is not deleted", ["rest"], {NODE + ".bac": "a.zip\r\n"},
            [NODE + ".bac"],
            ["Process backup for address 2:345/67.0, delete old backup.",
             "Can't delete file D:\\out\\01590043.bac"], config=RECOVER_CFG),
    refused("back: read-only backup file", ["back"],
            {NODE + ".req": "a.zip\r\n", NODE + ".bac": "OLD\r\n"}, [NODE + ".bac"],
            ["Process request for address 2:345/67.0, Can't open file D:\\out\\01590043.bac"],
            config=RECOVER_CFG),
    refused("poll: an older run's read-only temporary flag file stops nothing",
            ["poll", "2:345/67"], {NODE + ".$$$": ""}, [NODE + ".$$$"],
            ["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""}, code=0),
]

MISSING_DRIVES = [
    no_drive("outbound on an unmapped drive", ["poll", "2:345/67"],
             ["Dir D:\\OUT not found"], 10, config="OUTBOUND=D:\\OUT\r\n"),
    no_drive("inbound on an unmapped drive", ["poll", "2:345/67"], ["Dir D:\\IN not found"], 10,
             config="OUTBOUND=C:\\OUT\r\nINBOUND=d:\\in\\\r\n", dirs=["c/out"]),
    no_drive("protected inbound on an unmapped drive", ["rest"], ["Dir D:\\PIN not found"], 10,
             config="OUTBOUND=C:\\OUT\r\nRECOVER YES\r\nPROTINBOUND=D:\\PIN\r\n", dirs=["c/out"]),
    no_drive("outbound on a drive mapped to a missing host directory", ["poll", "2:345/67"],
             ["Dir D:\\OUT not found"], 10, config="OUTBOUND=D:\\OUT\r\n",
             drives="C={S}/c;D={S}/gone"),
    no_drive("default outbound without drive D: no busy flag can be made", ["poll", "2:345/67"],
             ["Internal error"], 203,
             stderr="vask2: d:\\bbs\\echo\\out\\01590043.bsy: drive D: is not mapped "
                    "(VASK_DRIVES) (making the busy flag d:\\bbs\\echo\\out\\01590043.bsy)\n"),
    no_drive("default outbound without drive D and without busy flags", ["poll", "-b", "2:345/67"],
             ["Can't open file d:\\bbs\\echo\\out\\01590043.flo"], 10),
    no_drive("default outbound without drive D: zone directory", ["poll", "3:345/67"],
             ["Can't create dir d:\\bbs\\echo\\out.003"], 10),
    no_drive("default outbound without drive D: point directory", ["poll", "2:345/67.1"],
             ["Can't create dir d:\\bbs\\echo\\out\\01590043.pnt"], 10),
    no_drive("rest without drive D walks nothing", ["rest"], ["Done."], 0,
             config="RECOVER YES\r\n"),
    no_drive("send of a file on an unmapped drive attaches nothing",
             ["send", "E:\\a.txt", "2:345/67"], ["0 file(s) sent to 2:345/67.0"], 0,
             config="OUTBOUND=C:\\OUT\r\n", dirs=["c/out"],
             stderr="vask2: E:\\a.txt: matches no file: its drive is not mapped (VASK_DRIVES)\n"),
    Case(name="xenia log on the unmapped default inbound reads as empty", args=["rest"],
         config="OUTBOUND=C:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\nXENIA YES\r\n",
         drives="C={S}/c", dirs=["c/out"], files={"c/out/01590043.bac": "a.zip\r\n"},
         stdout=["Process backup for address 2:345/67.0, delete old backup.", "", "Done."],
         changed={"c/out/01590043.bac": None}),
]

def limit_descriptors(limit):
    def preexec():
        resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
    return preexec


def unlistable(name, stdout, changed, files, mode_of):
    return Case(name=name, args=["rest"], config=RECOVER_CFG, dirs=["d/out", "d/out.003"],
                files=files, stdout=stdout, code=10, changed=changed,
                **as_nobody(*mode_of))


# Three nodes of the main outbound, a point and a node of zone 3, each with a failed transfer.
WALKED = {**{f"d/out/0159004{n}.bac": "a.zip\r\n" for n in "345"},
          **{f"d/out/0159004{n}.z": "readme.txt 1\r\n" for n in "345"},
          "d/out/01590043.pnt/00000001.bac": "p.zip\r\n",
          "d/out/01590043.pnt/00000001.z": "x 1\r\n",
          "d/out.003/00010002.bac": "z.zip\r\n", "d/out.003/00010002.z": "q 1\r\n"}
WALKED_DONE = ["Process backup for address 2:345/67.1, restore poll, restore request.",
               *[f"Process backup for address 2:345/{n}.0, restore poll, restore request."
                 for n in (67, 68, 69)],
               "Process backup for address 3:1/2.0, restore poll, restore request.", "", "Done."]
WALKED_CHANGES = {"d/out/01590043.pnt/00000001.flo": "", "d/out/01590043.pnt/00000001.req":
                  "p.zip\r\n", "d/out.003/00010002.flo": "", "d/out.003/00010002.req": "z.zip\r\n",
                  **{f"d/out/0159004{n}.flo": "" for n in "345"},
                  **{f"d/out/0159004{n}.req": "a.zip\r\n" for n in "345"}}

UNREADABLE_DIRS = [
    unlistable("rest: an outbound that cannot be listed is no empty one",
               ["Can't read dir D:\\out"], {}, {"d/out/01590043.bac": "a.zip\r\n"},
               [("d/out", 0o333)]),
    unlistable("rest: a zone directory that cannot be listed; earlier nodes keep their changes",
               ["Process backup for address 2:345/67.0, delete old backup.",
                "Can't read dir D:\\out.003"], {"d/out/01590043.bac": None},
               {"d/out/01590043.bac": "a.zip\r\n", "d/out.003/00010002.bac": "b.zip\r\n"},
               [("d/out.003", 0o333)]),
    *[Case(name=f"rest with {limit} descriptors: cached directories are given back",
           args=["rest"], config=RECOVER_CFG, dirs=["d/out", "d/out.003"], files=WALKED,
           preexec=limit_descriptors(limit), stdout=WALKED_DONE, changed=WALKED_CHANGES)
      for limit in (6, 7, 8, 9, 10)],
    unlistable("rest: a point directory that cannot be listed ends it",
               ["Can't read dir D:\\out\\01590043.pnt"], {}, WALKED,
               [("d/out/01590043.pnt", 0o333)]),
    # Python starts its children with SIGXFSZ at its default, which would end the run.
    Case(name="send past a file size limit: the write fails, the flag goes",
         args=["send", "a.txt", "2:345/67"], config=CFG, dirs=["d/out"], files=SEND_FILES,
         preexec=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (5, 5)),
         stdout=["Can't write to file D:\\OUT\\01590043.flo"], code=10,
         changed={NODE + ".flo": ""}),
]

XENIA_CFG = RECOVER_CFG + "XENIA YES\r\nINBOUND=D:\\IN\r\nPROTINBOUND=D:\\PIN\r\n"


def record_unread(name, message, modes, files):
    """A failure record that can't be read is no record missing: the backup stays."""
    return Case(name=name, args=["rest"], config=XENIA_CFG, dirs=["d/out", "d/in", "d/pin"],
                files=files, code=10,
                stdout=["Process backup for address 2:345/67.0, " + message],
                **as_nobody(*modes))


UNREAD_RECORDS = [
    record_unread("rest: an inbound that cannot be listed keeps the backup",
                  "Can't read dir D:\\IN", [("d/in", 0o000)],
                  files={NODE + ".bac": "a.zip\r\n", "d/in/bad-xfer.log": "a.zip 2:345/67\r\n"}),
    record_unread("rest: an inbound that can be searched but not listed keeps the backup",
                  "Can't read dir D:\\IN", [("d/in", 0o333)],
                  files={NODE + ".bac": "a.zip\r\n", "d/in/BAD-XFER.LOG": "a.zip 2:345/67\r\n"}),
    record_unread("rest: a protected inbound that cannot be listed keeps the backup",
                  "Can't read dir D:\\PIN", [("d/pin", 0o000)],
                  files={NODE + ".bac": "a.zip\r\n", "d/pin/bad-xfer.log": "a.zip 2:345/67\r\n"}),
]

def freq_record_unread(name, config, modes, files):
    """FREQ looks at the failure records only to tell whether the backup may start afresh: one
    that can't be looked for or read leaves the backup's old lines, and the request goes."""
    old = "OLD.ZIP\r\n"
    return Case(name=name, args=["freq", "b.zip", "2:345/67"], config=config,
                dirs=["d/out", "d/in", "d/pin"], files={NODE + ".bac": old, **files},
                stdout=["1 file(s) requested from 2:345/67.0"],
                changed={NODE + ".flo": "", NODE + ".req": "b.zip\r\n",
                         NODE + ".bac": old + "b.zip\r\n"},
                **as_nobody((NODE + ".bac", 0o666), *modes))


FREQ_UNREAD_RECORDS = [
    freq_record_unread("freq: an inbound that cannot be listed keeps the backup's lines",
                       XENIA_CFG, [("d/in", 0o000)], {"d/in/bad-xfer.log": "a 2:345/68\r\n"}),
    freq_record_unread("freq: an inbound that can be searched but not listed keeps them",
                       XENIA_CFG, [("d/in", 0o333)], {"d/in/BAD-XFER.LOG": "a 2:345/68\r\n"}),
    freq_record_unread("freq: a protected inbound that cannot be listed keeps them",
                       XENIA_CFG, [("d/pin", 0o000)], {}),
    freq_record_unread("freq: a bad-xfer.log that cannot be read keeps them", XENIA_CFG,
                       [("d/in/bad-xfer.log", 0o000)], {"d/in/bad-xfer.log": "a 2:345/68\r\n"}),
    freq_record_unread("freq: a .z that cannot be read keeps them", RECOVER_CFG,
                       [(NODE + ".z", 0o000)], {NODE + ".z": "01590043.mo0 80\r\n"}),
]

# Three descriptors are the standard streams; the configuration's directory holds one.
SHORT_OF_DESCRIPTORS = [
    Case(name=f"{' '.join(args)} with 5 descriptors: the outbound is unread, not missing",
         args=args, config=RECOVER_CFG, dirs=["d/out"], files={"c/work/a.txt": "A"},
         preexec=limit_descriptors(5), stdout=["Can't read dir D:\\OUT"], code=10)
    for args in (["poll", "2:345/67"], ["send", "a.txt", "2:345/67"], ["freq", "a", "2:345/67"],
                 ["hold", "1", "2:345/67"], ["unhold", "2:345/67"], ["kill", "2:345/67"],
                 ["rest"], ["back"], ["list"], ["unlock"])] + [
    # One descriptor left: the configuration's directory can't be opened beside the drive's.
    Case(name=f"{args[0]} with 4 descriptors: the configuration is unread, not absent",
         args=args, config=RECOVER_CFG, dirs=["d/out"], preexec=limit_descriptors(4),
         stdout=["Oops - disk error while reading config."], code=10)
    for args in (["poll", "2:345/67"], ["rest"], ["list"])]

CASES = WRITE_FAILURES + READ_ONLY + MISSING_DRIVES + UNREADABLE_DIRS + UNREAD_RECORDS + \
    FREQ_UNREAD_RECORDS + \
    SHORT_OF_DESCRIPTORS
