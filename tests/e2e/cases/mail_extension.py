"""The mail-file test takes the extension after the last dot of the file's name."""

from harness import Case

CFG = "RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
NODE = "d/out/01590043"
HEAD = "Process backup for address 2:345/67.0, "


def recorded(name, file_name, mail):
    """A .z naming `file_name`, a backup and no request: mail means the request went through."""
    files = {NODE + ".bac": "A.ZIP\r\n", NODE + ".z": file_name + " 300\r\n"}
    if mail:
        report, changed = "delete old backup.", {NODE + ".bac": None}
    else:
        report, changed = "restore poll, restore request.", {NODE + ".flo": "", NODE + ".req": "A.ZIP\r\n"}
    return Case(name=name, args=["rest"], config=CFG, dirs=["d/out"], files=files,
                stdout=[HEAD + report, "", "Done."], changed=changed)


CASES = [
    recorded("report.summary.pdf is no .sum bundle", "report.summary.pdf", False),
    recorded("v2.tutorial.zip is no .tut bundle", "v2.tutorial.zip", False),
    recorded("readme.txt", "readme.txt", False),
    recorded("archive.mon.txt is no .mon bundle", "archive.mon.txt", False),
    recorded("a bundle behind another dot", "node.0159.su1", True),
    recorded("a packet behind another dot", "2026-12.24.pkt", True),
    recorded("a bundle with a dotted directory", "C:\\in.d\\01590043.fr0", True),
    recorded("a dotted directory and a name without dot", "C:\\in.mo\\readme", False),
]
