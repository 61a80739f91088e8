"""A XENIA failure log whose address words leave the point out: the node itself, point 0."""

from harness import Case

XENIA = ("RECOVER YES\r\nOUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nXENIA YES\r\n"
         "INBOUND=D:\\IN\r\nPROTINBOUND=D:\\IN\r\n")
N67 = "d/out/01590043"
HEAD = "Process backup for address "


def logged(name, word, stdout, changed):
    return Case(name=name, args=["rest"], config=XENIA, dirs=["d/out", "d/in"],
                files={N67 + ".bac": "a\r\n", "d/in/bad-xfer.log": f"readme.txt 300 {word}\r\n"},
                stdout=[HEAD + "2:345/67.0, " + stdout, "", "Done."], changed=changed)


CASES = [
    logged("no point written", "2:345/67", "restore poll, restore request.",
           {N67 + ".flo": "", N67 + ".req": "a\r\n"}),
    logged("a point written is another address", "2:345/67.1", "delete old backup.",
           {N67 + ".bac": None}),
]
