"""The merge of request and backup: lines the target lacks are appended, in source order."""

import os

from harness import Case, limit_file_size

CFG = "RECOVER YES\r\nOUTBOUND=D:\\BBS\\ECHO\\OUT\r\nADDRESS=2:345/1\r\n"
OUT = "d/bbs/echo/out"
NODE = OUT + "/01590043"
REQ, BAC = NODE + ".req", NODE + ".bac"
DOS_REQ = "D:\\BBS\\ECHO\\out\\01590043.req"
DOS_BAC = "D:\\BBS\\ECHO\\out\\01590043.bac"
BACK_HEAD = "Process request for address 2:345/67.0, "
REST_HEAD = "Process backup for address 2:345/67.0, "
LONG_A = "A" * 300
LONG_a = "a" * 255
# More than one read of the source: 400 lines of 14 bytes, the first read ends inside line 293.
MANY = "".join(f"file{1000 + i}.zip\r\n" for i in range(400))


def back(name, request, backup, report, result=None, **kw):
    """BACK of node 2:345/67: request file -> backup (None: no backup); `result` the backup after."""
    files = {REQ: request}
    if backup is not None:
        files[BAC] = backup
    changed = {} if result is None else {BAC: result}
    return Case(name="backup from request: " + name, args=["back"], config=CFG, dirs=[OUT], files=files,
                stdout=[BACK_HEAD + report, "", "Done."], changed=changed, **kw)


def restore(name, backup, request, report, result=None, **kw):
    """REST of node 2:345/67 after a failed transfer, flow file present: backup -> request file."""
    files = {BAC: backup, NODE + ".z": "readme.txt 300\r\n", NODE + ".flo": ""}
    if request is not None:
        files[REQ] = request
    changed = {} if result is None else {REQ: result}
    return Case(name="restore request: " + name, args=["rest"], config=CFG, dirs=[OUT], files=files,
                stdout=[REST_HEAD + report, "", "Done."], changed=changed, **kw)


def unreadable(rel):
    """`rel` becomes a link to a file whose every read fails (EIO at offset 0)."""
    def setup(sandbox):
        path = os.path.join(sandbox, rel)
        os.remove(path)
        os.symlink("/proc/self/mem", path)
    return setup


CASES = [
    # Empty and missing files.
    back("empty source, no target: the target is created empty", "", None,
         "backup already created.", ""),
    restore("empty source, no target: the target is created empty", "", None,
            "request already created.", ""),
    back("missing target gets every line in order", "A\r\nB\r\n", None, "create from request.", "A\r\nB\r\n"),
    restore("missing target gets every line in order", "A\r\nB\r\n", None, "restore request.", "A\r\nB\r\n"),
    # Equality: letter case aside, blanks and length count.
    back("letter case does not count, the target keeps its case", "A.TXT\r\n", "a.txt\r\n",
         "backup already created."),
    back("Cyrillic letters fold too", "\xa0\xaf\xe0\xef\r\n", "\x80\x8f\x90\x9f\r\n", "backup already created."),
    back("a trailing blank makes another line", "a \r\n", "a\r\n", "create from request.", "a\r\na \r\n"),
    back("a prefix is another line", "ab\r\n", "abc\r\na\r\n", "create from request.", "abc\r\na\r\nab\r\n"),
    back("a line twice in the source is appended once", "a\r\nb\r\na\r\n", "", "create from request.",
         "a\r\nb\r\n"),
    restore("a line twice in one read of the source, in other letter case, is appended once",
            "a.zip\r\nb.zip\r\nA.ZIP\r\n", "x\r\n", "restore request.", "x\r\na.zip\r\nb.zip\r\n"),
    back("an empty line twice in one read of the source is appended once", "\r\na\r\n\r\n", "x\r\n",
         "create from request.", "x\r\n\r\na\r\n"),
    back("a line in both reads of the source is appended once", MANY + "file1000.zip\r\n", None,
         "create from request.", MANY),
    back("a source of more than one read into an empty target gets every line in order", MANY, "",
         "create from request.", MANY),
    back("the last target line is compared too", "c\r\n", "a\r\nb\r\nc", "backup already created."),
    back("lines already there keep their place", "c\r\na\r\nd\r\n", "a\r\nb\r\n", "create from request.",
         "a\r\nb\r\nc\r\nd\r\n"),
    # Empty lines: an empty target counts as holding one.
    back("empty source line, empty target: nothing appended", "\r\n", "", "backup already created."),
    back("empty source line, target without an empty line: appended", "\r\n", "x\r\n",
         "create from request.", "x\r\n\r\n"),
    back("empty source line, target holding an empty line", "\r\n", "x\r\n\r\ny\r\n", "backup already created."),
    # Lines over 255 characters are copied and compared whole.
    back("long source line is appended whole", LONG_A + "\r\n", None,
         "create from request.", LONG_A + "\r\n"),
    back("long lines equal in their first 255 characters only are two lines", LONG_A + "\r\n",
         LONG_a + "tail\r\n", "create from request.", LONG_a + "tail\r\n" + LONG_A + "\r\n"),
    back("long lines equal whole, letter case aside", LONG_A + "\r\n", LONG_A.lower() + "\r\n",
         "backup already created."),
    # The target's end: a line end is never missing before an appended line.
    back("target whose last line has no line end gets CR LF first", "b\r\n", "a", "create from request.",
         "a\r\nb\r\n"),
    restore("target whose last line has no line end gets CR LF first", "b\r\nc\r\n", "a",
            "restore request.", "a\r\nb\r\nc\r\n"),
    back("Ctrl-Z at the target's end is cut before appending", "b\r\n", "a\r\n\x1a", "create from request.",
         "a\r\nb\r\n"),
    back("Ctrl-Z right after the last line's text: cut, then CR LF", "b\r\n", "a\x1a", "create from request.",
         "a\r\nb\r\n"),
    back("source lines after one that starts with a Ctrl-Z are read", "a\r\n\x1ab\r\nc\r\n", "a\r\n",
         "create from request.", "a\r\nc\r\n"),
    back("a Ctrl-Z inside the target's last line stays, CR LF goes after it", "c\r\n", "a\r\n\x1ab",
         "create from request.", "a\r\n\x1ab\r\nc\r\n"),
    back("a target whose last line ends in a lone LF gets no CR LF first", "b\r\n", "a\n",
         "create from request.", "a\nb\r\n"),
    # The target is read through the handle that appends to it, its end mark cut.
    restore("a line before the target's Ctrl-Z is found there, the end mark is cut", "a\r\n",
            "a\r\n\x1a\x1a", "request already created.", "a\r\n"),
    restore("the target's last line without a line end is found there", "a\r\nb\r\n", "a",
            "restore request.", "a\r\nb\r\n"),
    restore("a line before the Ctrl-Z right after its text is found there", "a\r\nb\r\n", "a\x1a",
            "restore request.", "a\r\nb\r\n"),
    restore("a Ctrl-Z inside the target's last line is data: the line before it is another",
            "a\r\n", "a\x1ab", "restore request.", "a\x1ab\r\na\r\n"),
    back("a target of more than one read is read through", "file1399.zip\r\nnew\r\n", MANY,
         "create from request.", MANY + "new\r\n"),
    # Failures: the lines appended so far stay, no busy flag is left behind.
    Case(name="write failure in the middle keeps the lines appended so far", args=["back"], config=CFG,
         dirs=[OUT], files={REQ: "AAA\r\nBBB\r\nCCC\r\n"},
         preexec=limit_file_size(12),
         stdout=[BACK_HEAD + "Can't write to backup file " + DOS_BAC], code=10,
         changed={BAC: "AAA\r\nBBB\r\n"}),
    Case(name="write failure in the second read of the source keeps every line that fit", args=["back"],
         config=CFG, dirs=[OUT], files={REQ: MANY}, preexec=limit_file_size(5000),
         stdout=[BACK_HEAD + "Can't write to backup file " + DOS_BAC], code=10,
         changed={BAC: MANY[:14 * 357]}),
    Case(name="write failure while restoring: flow file and first line stay", args=["rest"], config=CFG,
         dirs=[OUT], files={BAC: "AAAA\r\nBBBB\r\n", NODE + ".z": "readme.txt 300\r\n"},
         preexec=limit_file_size(8),
         stdout=[REST_HEAD + "restore poll, Can't write to request file " + DOS_REQ], code=10,
         changed={NODE + ".flo": "", REQ: "AAAA\r\n"}),
    # A link is never opened, so these reach no read.
    Case(name="target a link out of the drive: never written through", args=["back"], config=CFG,
         dirs=[OUT], files={REQ: "a\r\n", BAC: ""}, setup=unreadable(BAC),
         stdout=[BACK_HEAD + "Can't open file " + DOS_BAC], code=10),
    Case(name="restore, target a link out of the drive: never written through", args=["rest"],
         config=CFG, dirs=[OUT],
         files={BAC: "a\r\n", REQ: "", NODE + ".z": "readme.txt 300\r\n", NODE + ".flo": ""},
         setup=unreadable(REQ), stdout=[REST_HEAD + "Can't open file " + DOS_REQ], code=10),
    Case(name="source a link out of the drive: no entry, nothing to do", args=["back"], config=CFG,
         dirs=[OUT], files={REQ: ""}, setup=unreadable(REQ), stdout=["Done."]),
    Case(name="read-only target cannot be opened", args=["back"], config=CFG, dirs=[OUT],
         files={REQ: "a\r\n", BAC: "b\r\n"}, setup=lambda s: os.chmod(os.path.join(s, BAC), 0o444),
         stdout=[BACK_HEAD + "Can't open file " + DOS_BAC], code=10),
    Case(name="target name taken by a directory cannot be created", args=["back"], config=CFG,
         dirs=[OUT, BAC], files={REQ: "a\r\n"},
         stdout=[BACK_HEAD + "Can't open file " + DOS_BAC], code=10),
]
