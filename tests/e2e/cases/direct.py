"""The Direct flavour: `.dlo` and `.dut` in every command that writes or deletes a flavour's file,
chosen by the option -d or by FLAVOUR=DIRECT, as the other flavours are."""

from harness import Case

CFG = "OUTBOUND=D:\\OUT\r\n"
DIRECT = CFG + "FLAVOUR=DIRECT\r\n"
RECOVER = CFG + "RECOVER YES\r\n"
ADDR = "2:345/67"
NODE = "d/out/01590043"
SHOWN = "D:\\OUT\\01590043"
FAILED = "readme.txt 300\r\n"  # a .z line naming a file that is not mail

# Every flavour's files, so that a run that takes the wrong one shows it.
KILLABLE = {
    NODE + ".flo": "C:\\A.PKT\r\n",
    NODE + ".dlo": "C:\\D.PKT\r\n",
    NODE + ".out": "netmail",
    NODE + ".dut": "direct netmail",
    NODE + ".req": "A.ZIP\r\n",
}


def direct(name, args, stdout, changed, config=CFG, files=None):
    return Case(name=name, args=args, config=config, dirs=["d/out"], files=dict(files or {}),
                stdout=stdout, changed=changed)


def both(name, option_args, stdout_option, stdout_config, changed, files=None, config=CFG):
    """The same command once with -d and once with FLAVOUR=DIRECT: the option's letter is kept
    in upper case in the names shown, the configured one in lower case."""
    plain = [a for a in option_args if a != "-d"]
    return [direct(name + " (-d)", option_args, stdout_option, changed, config, files),
            direct(name + " (FLAVOUR=DIRECT)", plain, stdout_config, changed,
                   config + "FLAVOUR=DIRECT\r\n", files)]


CASES = [
    *both("poll: the direct flow file", ["poll", "-d", ADDR],
          [f"Poll for address {ADDR}.0 created"], [f"Poll for address {ADDR}.0 created"],
          {NODE + ".dlo": ""}),
    *both("send: the line in the direct flow file", ["send", "-d", "a.txt", ADDR],
          [f"1 file(s) sent to {ADDR}.0"], [f"1 file(s) sent to {ADDR}.0"],
          {NODE + ".dlo": "C:\\work\\a.txt\r\n"}, files={"c/work/a.txt": "data"}),
    *both("freq: the request and its direct poll, the backup beside them",
          ["freq", "-d", "A.ZIP", ADDR], [f"1 file(s) requested from {ADDR}.0"],
          [f"1 file(s) requested from {ADDR}.0"],
          {NODE + ".req": "A.ZIP\r\n", NODE + ".bac": "A.ZIP\r\n", NODE + ".dlo": ""},
          config=RECOVER),
    *both("kill: the direct flow file alone", ["kill", "-d", ADDR],
          [f"File {SHOWN}.Dlo deleted"], [f"File {SHOWN}.dlo deleted"],
          {NODE + ".dlo": None}, files=KILLABLE),
    *both("kill -n: the direct netmail alone", ["kill", "-n", "-d", ADDR],
          [f"File {SHOWN}.Dut deleted"], [f"File {SHOWN}.dut deleted"],
          {NODE + ".dut": None}, files=KILLABLE),
    # FLAVOUR=DIRECT alone is no flavour given: -r keeps the flow file then.
    direct("kill -r -d: the request, then the direct flow file", ["kill", "-r", "-d", ADDR],
           [f"File {SHOWN}.req deleted", f"File {SHOWN}.Dlo deleted"],
           {NODE + ".req": None, NODE + ".dlo": None}, files=KILLABLE),
    direct("kill -r with FLAVOUR=DIRECT: the request only", ["kill", "-r", ADDR],
           [f"File {SHOWN}.req deleted"], {NODE + ".req": None}, config=DIRECT, files=KILLABLE),
    direct("a flavour option replaces FLAVOUR=DIRECT", ["kill", "-f", ADDR],
           [f"File {SHOWN}.Flo deleted"], {NODE + ".flo": None}, config=DIRECT, files=KILLABLE),
    direct("-d replaces the configured flavour", ["poll", "-d", ADDR],
           [f"Poll for address {ADDR}.0 created"], {NODE + ".dlo": ""},
           config=CFG + "FLAVOUR=HOLD\r\n"),
    # REST restores the poll in the configured flavour; a direct poll already there counts.
    direct("rest with FLAVOUR=DIRECT: the failed request's poll is a direct one", ["rest"],
           ["Process backup for address 2:345/67.0, restore poll, restore request.", "",
            "Done."], {NODE + ".dlo": "", NODE + ".req": "A.ZIP\r\n"}, config=DIRECT + "RECOVER YES\r\n",
           files={NODE + ".bac": "A.ZIP\r\n", NODE + ".z": FAILED}),
    direct("rest: a direct poll keeps the failed request's node polled", ["rest"],
           ["Process backup for address 2:345/67.0, restore request.", "", "Done."],
           {NODE + ".req": "A.ZIP\r\n"}, config=DIRECT + "RECOVER YES\r\n",
           files={NODE + ".bac": "A.ZIP\r\n", NODE + ".z": FAILED, NODE + ".dlo": ""}),
    # LIST named the direct files before -d could write them (a tosser's): a guard.
    direct("list: the direct flow file and netmail", ["list"],
           ["2:345/67.0: flow d (1 line(s), 1 to send, 4 byte(s), 0 missing), "
            "netmail d (2 byte(s))", "", "1 node(s) listed.",
            "Totals: 1 node(s), 1 file(s) to send, 4 byte(s), 0 warning(s)."], {},
           files={NODE + ".dlo": "C:\\work\\a.txt\r\n", NODE + ".dut": "xx",
                  "c/work/a.txt": "data"}),
    direct("addr takes -d as it takes the other flavours", ["addr", "-d", "d:\\out\\01590043.dlo"],
           ["Filename d:\\out\\01590043.dlo mean address 2:345/67.0"], {}, config=CFG + "ADDRESS=2:345/1\r\n"),
]
