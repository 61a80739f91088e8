"""Standard error: one line for each failure, where on the host and why; none for a busy node
or a refusal that its message explains; a log that can't be written told once."""

from harness import Case, as_nobody, limit_file_size, read_only

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
RECOVER = CFG + "RECOVER YES\r\nXENIA YES\r\nINBOUND=D:\\IN\r\nPROTINBOUND=D:\\IN\r\n"
NODE = "d/out/01590043"
UNWRITABLE_LOG = "LOG=C:\\logs\r\n"  # a directory: no log can be opened there
LOG_LINE = "vask2: {S}/c/logs: Is a directory (writing the log)\n"


def told(command, situation, args, stdout, code, line, config=CFG, dirs=("d/out",), **kw):
    """`command` in `situation`: its message on standard output, `line` on standard error."""
    return Case(name=f"{command}: {situation}", args=args, config=config, dirs=list(dirs),
                stdout=stdout, code=code, stderr=line, **kw)


# (command, situation, what it prints, code, the line on standard error)
CASES = [
    told("kill", "a flow file that is not there", ["kill", "2:345/67"],
         ["Can't delete file D:\\OUT\\01590043.flo"], 10,
         "vask2: {S}/d/out/01590043.flo: not found (deleting D:\\OUT\\01590043.flo)\n"),
    told("poll", "a read-only flow file", ["poll", "2:345/67"],
         ["Can't open file D:\\OUT\\01590043.flo"], 10,
         "vask2: {S}/d/out/01590043.flo: refused: read-only, a directory, or the name is taken "
         "(opening D:\\OUT\\01590043.flo)\n",
         files={NODE + ".flo": ""}, setup=read_only(NODE + ".flo"), changed={}),
    told("send", "a flow line past the file size limit", ["send", "a.txt", "2:345/67"],
         ["Can't write to file D:\\OUT\\01590043.flo"], 10,
         "vask2: {S}/d/out/01590043.flo: File too large (writing D:\\OUT\\01590043.flo)\n",
         files={"c/work/a.txt": "A"}, preexec=limit_file_size(0),
         changed={NODE + ".flo": ""}),
    told("list", "an outbound that can't be listed", ["list"], ["Can't read dir D:\\out"], 10,
         "vask2: {S}/d/out: Permission denied (reading the directory D:\\out)\n",
         **as_nobody(("d/out", 0o333))),
    told("poll", "a busy flag that can't be made", ["poll", "2:345/67"], ["Internal error"], 203,
         "vask2: {S}/d/out/01590043.bsy: Permission denied "
         "(making the busy flag D:\\OUT\\01590043.bsy)\n",
         **as_nobody(("d/out", 0o555))),
    told("rest", "a backup whose name gives no address", ["rest"],
         ["Internal program error "], 200,
         "vask2: {S}/d/out.000/00020002.bac: its name gives no address (restoring)\n",
         config=RECOVER, dirs=("d/out", "d/in"), files={"d/out.000/00020002.bac": "a\r\n"}),
    told("back", "a request whose name gives no address", ["back"],
         ["Internal program error "], 200,
         "vask2: {S}/d/out.000/00020002.req: its name gives no address (backing up)\n",
         config=RECOVER, dirs=("d/out", "d/in"), files={"d/out.000/00020002.req": "a\r\n"}),
    told("rest", "a failed-transfer log whose second line names no address", ["rest"],
         ["Process backup for address 2:345/67.0, Internal error"], 201,
         'vask2: {S}/d/in/bad-xfer.log:2: "2:345/x" is not an address '
         "(reading the failed transfers)\n",
         config=RECOVER, dirs=("d/out", "d/in"),
         files={NODE + ".bac": "a\r\n",
                "d/in/bad-xfer.log": "readme.txt 300 2:345/99.0\r\nbad.txt 1 2:345/x\r\n"}),
    # No line: a busy node is the mailer at work, and recovery off is what the node chose.
    told("poll", "a busy node", ["poll", "2:345/67"], ["Busy flag for node 2:345/67.0 exist."],
         5, "", files={NODE + ".bsy": "binkd\n"}),
    told("rest", "recovery off", ["rest"], ["Recover is disabled in config"], 5, ""),
    # The log: told once, beside the failure's own line, and for a run that succeeds too.
    told("poll", "a log that can't be written", ["poll", "2:345/67"],
         ["Poll for address 2:345/67.0 created"], 0, LOG_LINE, config=CFG + UNWRITABLE_LOG,
         dirs=("d/out", "c/logs"), changed={NODE + ".flo": ""}),
    told("kill", "a failure and a log that can't be written", ["kill", "2:345/67"],
         ["Can't delete file D:\\OUT\\01590043.flo"], 10,
         "vask2: {S}/d/out/01590043.flo: not found (deleting D:\\OUT\\01590043.flo)\n" + LOG_LINE,
         config=CFG + UNWRITABLE_LOG, dirs=("d/out", "c/logs")),
    told("list", "a log that can't be written, with every line it would take", ["list"],
         ["", "0 node(s) listed.", "Totals: 0 node(s), 0 file(s) to send, 0 byte(s), 0 warning(s)."],
         0, LOG_LINE, config=CFG + UNWRITABLE_LOG,
         dirs=("d/out", "c/logs")),
]
