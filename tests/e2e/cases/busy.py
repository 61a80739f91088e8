"""Busy flags: a node whose flag exists is refused, and a flag this run takes never outlives it."""


from harness import Case, as_nobody, limit_file_size, read_only

CFG = "OUTBOUND=D:\\OUT\r\n"
ADDR = "2:345/67"
NODE = "d/out/01590043"
BUSY = "Busy flag for node 2:345/67.0 exist."
MAILER_FLAG = "binkd 4711\n"

# One run of every action that takes the flag, with what it changes when the node is free.
ACTIONS = [
    ("poll", ["poll", ADDR], {}, {NODE + ".flo": ""}),
    ("send", ["send", "REPORT.TXT", ADDR], {"c/work/REPORT.TXT": "r"},
     {NODE + ".flo": "C:\\work\\REPORT.TXT\r\n"}),
    ("freq", ["freq", "A.ZIP", ADDR], {}, {NODE + ".flo": "", NODE + ".req": "A.ZIP\r\n"}),
    ("kill", ["kill", ADDR], {NODE + ".flo": "x\r\n"}, {NODE + ".flo": None}),
]


def refused(name, args, files, config=CFG, shown=BUSY, dirs=(), **kw):
    """The node is busy: the message, exit code 5, and the tree exactly as it was."""
    return Case(name=name, args=args, config=config, dirs=["d/out", *dirs], files=files,
                stdout=[shown], code=5, **kw)


def action_cases():
    cases = []
    for word, args, files, changed in ACTIONS:
        cases.append(refused(f"{word}: a mailer's flag with content is left untouched", args,
                             {**files, NODE + ".bsy": MAILER_FLAG}))
        cases.append(Case(name=f"{word}: a free node: the action runs and no flag stays",
                          args=args, config=CFG, dirs=["d/out"], files=files, changed=changed))
        cases.append(Case(name=f"{word}: -b: a present flag does not stop it and stays",
                          args=[args[0], "-b", *args[1:]], config=CFG, dirs=["d/out"],
                          files={**files, NODE + ".bsy": MAILER_FLAG}, changed=changed))
        cases.append(Case(name=f"{word}: USEBSY NO: a present flag does not stop it",
                          args=args, config=CFG + "USEBSY NO\r\n", dirs=["d/out"],
                          files={**files, NODE + ".bsy": MAILER_FLAG}, changed=changed))
    return cases


# Where the outbound can't take a file, no node is busy: "Internal error", and on standard
# error where and why.
DEFAULT_OUT = "d:\\bbs\\echo\\out\\01590043.bsy"


def no_outbound(name, args, files, stderr, config=None, dirs=(), **kw):
    return Case(name=name, args=args, config=config, dirs=list(dirs), files=files,
                stdout=["Internal error"], code=203, stderr=stderr, **kw)


def no_outbound_cases():
    missing = "vask2: {S}/d/bbs: a directory on the way does not exist (making the busy flag %s)\n"
    cases = [no_outbound(f"{word}: a missing default outbound is no busy node", args, files,
                         missing % DEFAULT_OUT)
             for word, args, files, _ in ACTIONS]
    cases.append(no_outbound("poll: an outbound that may not be written is no busy node",
                             ["poll", ADDR], {}, "vask2: {S}/d/out/01590043.bsy: Permission denied "
                             "(making the busy flag D:\\OUT\\01590043.bsy)\n", config=CFG,
                             dirs=["d/out"], **as_nobody(("d/out", 0o555))))
    return cases


CASES = [
    *action_cases(),
    # Which flag blocks which node.
    refused("a flag written in upper case blocks too", ["poll", ADDR], {NODE + ".BSY": ""}),
    refused("a point's flag in its point directory", ["poll", ADDR + ".42"],
            {NODE + ".pnt/0000002a.bsy": "x"}, shown="Busy flag for node 2:345/67.42 exist."),
    Case(name="the boss's flag does not block its point", args=["poll", ADDR + ".42"],
         config=CFG, dirs=["d/out", NODE + ".pnt"], files={NODE + ".bsy": "x"},
         stdout=["Poll for address 2:345/67.42 created"],
         changed={NODE + ".pnt/0000002a.flo": ""}),
    Case(name="another node's flag does not block", args=["poll", "2:345/68"], config=CFG,
         dirs=["d/out"], files={NODE + ".bsy": "x"},
         stdout=["Poll for address 2:345/68.0 created"], changed={"d/out/01590044.flo": ""}),
    refused("a directory of the flag's name blocks", ["poll", ADDR], {}, dirs=[NODE + ".bsy"]),
    refused("a zone directory's flag", ["poll", "3:345/67"], {"d/out.003/01590043.bsy": "z"},
            shown="Busy flag for node 3:345/67.0 exist."),

    # Temporaries of older runs, which took the flag through NODEBASE.$$$: never needed, never
    # touched, whoever left them and however.
    Case(name="an older run's temporary stays as it is", args=["poll", ADDR], config=CFG,
         dirs=["d/out"], files={NODE + ".$$$": "left by a killed run"},
         stdout=["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""}),
    refused("an older run's temporary stays when the node is busy", ["poll", ADDR],
            {NODE + ".$$$": "old", NODE + ".bsy": MAILER_FLAG}),
    Case(name="an older run's read-only temporary stops nothing", args=["poll", ADDR],
         config=CFG, dirs=["d/out"], files={NODE + ".$$$": ""}, setup=read_only(NODE + ".$$$"),
         stdout=["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""}),
    Case(name="a directory named as an older run's temporary stops nothing", args=["poll", ADDR],
         config=CFG, dirs=["d/out", NODE + ".$$$"], stdout=["Poll for address 2:345/67.0 created"],
         changed={NODE + ".flo": ""}),

    *no_outbound_cases(),

    # A failure after the flag was taken: no flag left, the failure's own exit code.
    Case(name="kill of a missing flow file gives back the flag", args=["kill", ADDR], config=CFG,
         dirs=["d/out"], stdout=["Can't delete file D:\\OUT\\01590043.flo"], code=10),
    Case(name="freq whose request file cannot be opened gives back the flag",
         args=["freq", "A.ZIP", ADDR], config=CFG, dirs=["d/out"], files={NODE + ".req": ""},
         setup=read_only(NODE + ".req"), stdout=["Can't open file D:\\OUT\\01590043.req"],
         code=10, changed={NODE + ".flo": ""}),
    Case(name="send whose flow file cannot be written gives back the flag",
         args=["send", "REPORT.TXT", ADDR], config=CFG, dirs=["d/out"],
         files={"c/work/REPORT.TXT": "r"}, preexec=limit_file_size(5),
         stdout=["Can't write to file D:\\OUT\\01590043.flo"], code=10,
         changed={NODE + ".flo": ""}),
    Case(name="poll on a read-only flow file gives back the flag", args=["poll", ADDR],
         config=CFG, dirs=["d/out"], files={NODE + ".flo": "x"}, setup=read_only(NODE + ".flo"),
         stdout=["Can't open file D:\\OUT\\01590043.flo"], code=10),
]
