"""A FIFO under a node file's name: refused as no file, never waited on, nothing written into it."""

import os

from harness import Case

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
NODE = "d/out/01590043"
FIFO = ("fifo",)


def fifo(rel):
    def setup(sandbox):
        os.mkfifo(os.path.join(sandbox, rel))
    return setup


def refused(name, args, ext, message, files=None, changed=None, before="", config=CFG):
    """`ext` names the FIFO; the run ends "Can't open file" on it, exit 10."""
    return Case(name=name, args=args, config=config, dirs=["d/out"], files=files or {},
                setup=fifo(NODE + ext), stdout=[before + message], code=10,
                changed={NODE + ext: FIFO, **(changed or {})}, timeout=10)


REQ = {NODE + ".req": "x.zip\r\n"}
CASES = [
    refused("poll over a FIFO flow file", ["poll", "2:345/67"], ".flo",
            "Can't open file D:\\OUT\\01590043.flo"),
    refused("send over a FIFO flow file", ["send", "a.txt", "2:345/67"], ".flo",
            "Can't open file D:\\OUT\\01590043.flo", files={"c/work/a.txt": "A"}),
    refused("freq over a FIFO request", ["freq", "a.zip", "2:345/67"], ".req",
            "Can't open file D:\\OUT\\01590043.req", changed={NODE + ".flo": ""}),
    refused("freq over a FIFO backup", ["freq", "a.zip", "2:345/67"], ".bac",
            "Can't open file D:\\OUT\\01590043.bac", files=REQ, changed={NODE + ".flo": ""}),
    refused("hold over a FIFO hold", ["hold", "1", "2:345/67"], ".hld",
            "Can't open file D:\\OUT\\01590043.hld"),
    refused("back over a FIFO backup", ["back"], ".bac",
            "Can't open file D:\\out\\01590043.bac", files=REQ,
            before="Process request for address 2:345/67.0, "),
    # The backup is made before the request is read, as for any request that can't be read.
    refused("back over a FIFO request", ["back"], ".req",
            "Can't open file D:\\out\\01590043.req", changed={NODE + ".bac": ""},
            before="Process request for address 2:345/67.0, "),
    refused("rest over a FIFO backup", ["rest"], ".bac",
            "Can't open file D:\\out\\01590043.bac",
            files={NODE + ".z": "readme.txt 300\r\n"},
            before="Process backup for address 2:345/67.0, restore poll, ",
            changed={NODE + ".flo": "", NODE + ".req": ""}),
    Case(name="list looks at a FIFO flag without waiting", args=["list", "2:345/67"], config=CFG,
         dirs=["d/out"], files={NODE + ".flo": ""}, setup=fifo(NODE + ".bsy"), stdout=None,
         code=0, timeout=10),
    refused("rest over a FIFO transfer record keeps the backup", ["rest"], ".z",
            "Can't open file D:\\out\\01590043.z", files={NODE + ".bac": "x.zip\r\n"},
            before="Process backup for address 2:345/67.0, "),
    Case(name="rest over a FIFO bad-xfer.log keeps the backup", args=["rest"],
         config=CFG + "XENIA YES\r\nINBOUND=D:\\IN\r\n", dirs=["d/out", "d/in"],
         files={NODE + ".bac": "x.zip\r\n"}, setup=fifo("d/in/bad-xfer.log"),
         stdout=["Process backup for address 2:345/67.0, Can't open file D:\\IN\\bad-xfer.log"],
         code=10, changed={"d/in/bad-xfer.log": FIFO}, timeout=10),
]


def fifo_row(name, args, ext, stdout, code, files=None, changed=None):
    """A FIFO under `ext`, the run bounded: whatever the command makes of it, it never waits on
    it, writes nothing into it and leaves it a FIFO."""
    return Case(name=name, args=args, config=CFG, dirs=["d/out"],
                files={"c/work/a.txt": "A", **(files or {})}, setup=fifo(NODE + ext),
                stdout=stdout, code=code, changed={NODE + ext: FIFO, **(changed or {})},
                timeout=10)


FLAGGED = [["freq", "a.zip", "2:345/67"], ["send", "a.txt", "2:345/67"], ["poll", "2:345/67"],
           ["hold", "1", "2:345/67"], ["unhold", "2:345/67"], ["kill", "2:345/67"]]
BACKUP = {NODE + ".bac": "x.zip\r\n", NODE + ".z": "readme.txt 300\r\n"}
LISTED = {NODE + ".flo": "", NODE + ".req": "x.zip\r\n", NODE + ".bac": "x.zip\r\n",
          NODE + ".hld": "4102444800", NODE + ".try": "\x01\x00\x02\x00\x02ok"}
# Every command over a FIFO under each node file name it looks at or opens, the names the
# rows above leave out.
EVERY_NAME = [
    *[fifo_row(f"{args[0]} over a FIFO busy flag", args, ".bsy",
               ["Busy flag for node 2:345/67.0 exist."], 5) for args in FLAGGED],
    # The shared temporary name of old runs is no name of a run now: each command works as
    # ever beside it.
    *[fifo_row(f"{args[0]} beside a FIFO under the old temporary flag's name", args, ".$$$",
               stdout, code, changed=changed)
      for args, stdout, code, changed in [
          (FLAGGED[0], ["1 file(s) requested from 2:345/67.0"], 0,
           {NODE + ".req": "a.zip\r\n", NODE + ".bac": "a.zip\r\n", NODE + ".flo": ""}),
          (FLAGGED[1], ["1 file(s) sent to 2:345/67.0"], 0, {NODE + ".flo": "C:\\work\\a.txt\r\n"}),
          (FLAGGED[2], ["Poll for address 2:345/67.0 created"], 0, {NODE + ".flo": ""}),
          (FLAGGED[3], None, 0, {NODE + ".hld": lambda held: held.isdigit()}),
          (FLAGGED[4], ["Address 2:345/67.0 is not on hold"], 0, None),
          (FLAGGED[5], ["Can't delete file D:\\OUT\\01590043.flo"], 10, None)]],
    fifo_row("freq over a FIFO flow file", ["freq", "a.zip", "2:345/67"], ".flo",
             ["Can't open file D:\\OUT\\01590043.flo"], 10),
    fifo_row("rest over a FIFO request to restore into", ["rest"], ".req",
             ["Process backup for address 2:345/67.0, restore poll, "
              "Can't open file D:\\out\\01590043.req"], 10, files=BACKUP,
             changed={NODE + ".flo": ""}),
    fifo_row("rest over a FIFO flow file to restore the poll into", ["rest"], ".flo",
             ["Process backup for address 2:345/67.0, restore poll, "
              "Can't open file D:\\out\\01590043.flo"], 10, files=BACKUP),
    fifo_row("rest over a FIFO busy flag", ["rest"], ".bsy",
             ["Process backup for address 2:345/67.0, Busy flag for node 2:345/67.0 exist.", "",
              "Done."], 0, files=BACKUP),
    fifo_row("back over a FIFO busy flag", ["back"], ".bsy",
             ["Process request for address 2:345/67.0, Busy flag for node 2:345/67.0 exist.", "",
              "Done."], 0, files={NODE + ".req": "x.zip\r\n"}),
    *[fifo_row(f"list over a FIFO {ext}", ["list", "2:345/67"], ext, None, 0,
               files={k: v for k, v in LISTED.items() if not k.endswith(ext)})
      for ext in (".flo", ".req", ".bac", ".hld", ".try", ".bsy")],
    *[fifo_row(f"unlock over a FIFO {ext}", ["unlock"], ext, ["Done."], 0)
      for ext in (".bsy", ".$$$")],
]
CASES += EVERY_NAME
