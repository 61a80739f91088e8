"""The command line: command words, options, file arguments, the target address and the usage text."""

from harness import USAGE_CODE, Case

USAGE = [
    "Usage: Vask send|freq [-flavour] file {file} address",
    "       Vask rest|back|help",
    "       Vask kill [-flavour] [-n] [-r] address",
    "       Vask poll [-flavour] address",
    "       Vask hold hours address | unhold address",
    "       Vask list [-j] [address] | unlock [address]",
    "       Vask config [-j]",
    "",
    "Where: kill - delete ?lo or netmail (if -n used) or request (if -r).",
    "       rest - try to recover bad transmit requests.",
    "       back - create backup for requests, which wasn't made by Vask.",
    "       flavour = {c, d, f, h, i}",
    "       address - correct 4D fidonet address. You can use, of course,",
    "       short address, defaults from your address will be used.",
    "       files - filename(s) to send or freq, wildcards allowed, if if",
    '       prefixed by "+", then kill/sent status will be added.',
]

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
SLASH_CFG = CFG + "SLASH YES\r\n"
NODE = "d/out/01590043"
RANGE = "not an address (each number 0 to 32767, the zone from 1)"
DOMAIN = "not an address (a domain after @ is 1 to 8 letters, digits, - or _)"


def usage(name, args, why, config=CFG, code=USAGE_CODE, **kw):
    """A wrong command line: the usage text, exit code 64 (EX_USAGE), nothing in the tree changes;
    `why` is the one line on standard error after "vask2: " (None when help was asked for)."""
    kw.setdefault("dirs", ["d/out"])
    stderr = None if why is None else f"vask2: {why}\n"
    return Case(name=name, args=args, config=config, stdout=USAGE, code=code, stderr=stderr, **kw)


def helps(name, args, config=CFG):
    """Help asked for: the usage text, exit code 0, nothing on standard error."""
    return usage(name, args, None, config=config, code=0)


def poll(name, args, flow, address="2:345/67.0", config=CFG, created=()):
    """A valid POLL: its report and the flow file (plus directories) it creates."""
    changed = {d: None for d in created}
    changed[flow] = ""
    return Case(name=name, args=args, config=config, dirs=["d/out"],
                stdout=[f"Poll for address {address} created"], changed=changed)


CASES = [
    # Help asked for, in every form and case.
    helps("no arguments", []),
    helps("help", ["help"]),
    helps("HELP with an address", ["HELP", "2:345/67"]),
    helps("-h", ["-h"]),
    helps("-H", ["-H"]),
    helps("--help", ["--help"]),
    helps("--Help", ["--Help"]),
    helps("-?", ["-?"]),
    helps("/?", ["/?"]),
    helps("/? with slash on", ["/?"], config=SLASH_CFG),
    # --version: the banner alone, before the configuration is looked at.
    Case(name="--version", args=["--version"], config=CFG, dirs=["d/out"], stdout=[]),
    Case(name="--version with a broken configuration", args=["--version"], config="BOGUS\r\n",
         stdout=[]),
    usage("--version with more arguments", ["--version", "x"], "x: --version takes no argument"),
    usage("--version after a command", ["rest", "--version"], "--version: rest takes no argument"),
    # Words that are no command.
    usage("a help word that is not first", ["poll", "help"], "help: not an address"),
    usage("poll -z", ["poll", "-z", "10"], "-z: option -z is not taken by poll"),
    usage("rest now", ["rest", "now"], "now: rest takes no argument"),
    usage("a word longer than a command", ["FREQS", "a.txt", "2:345/67"], "FREQS: not a command"),
    usage("an empty command word", ["", "2:345/67"], '"": not a command'),
    # REST, BACK and ADDR.
    usage("rest with an argument", ["rest", "x"], "x: rest takes no argument"),
    usage("back with an option", ["back", "-c"], "-c: back takes no argument"),
    usage("addr alone", ["addr"], "addr: needs a file name"),
    Case(name="rest alone is valid", args=["rest"], config=CFG, dirs=["d/out"],
         stdout=["Recover is disabled in config"], code=5),
    Case(name="Back in mixed case is valid", args=["Back"], config=CFG, dirs=["d/out"],
         stdout=["Recover is disabled in config"], code=5),
    Case(name="addr with one file name is valid", args=["addr", "D:\\OUT\\01590043.flo"],
         config=CFG, dirs=["d/out"],
         stdout=["Filename D:\\OUT\\01590043.flo mean address 2:345/67.0"]),
    Case(name="addr accepts options", args=["addr", "-c", "-b", "D:\\OUT\\01590043.flo"],
         config=CFG, dirs=["d/out"],
         stdout=["Filename D:\\OUT\\01590043.flo mean address 2:345/67.0"]),
    usage("addr with an unknown option", ["addr", "-q", "D:\\OUT\\01590043.flo"],
          "-q: option -q is not taken by addr"),
    # Command words in any case.
    poll("poll", ["poll", "2:345/67"], NODE + ".flo"),
    poll("Poll", ["Poll", "2:345/67"], NODE + ".flo"),
    poll("POLL", ["POLL", "2:345/67"], NODE + ".flo"),
    # Options.
    poll("flavour option before the address", ["poll", "-c", "2:345/67"], NODE + ".clo"),
    poll("long option word: only the second character counts", ["poll", "-Crash", "2:345/67"],
         NODE + ".clo"),
    poll("last flavour option counts", ["poll", "-h", "-i", "2:345/67"], NODE + ".ilo"),
    poll("-f option", ["poll", "-F", "2:345/67"], NODE + ".flo"),
    usage("option after the address is taken as the address", ["poll", "2:345/67", "-c"],
          "-c: not an address"),
    usage("poll with a file argument", ["poll", "x.txt", "2:345/67"],
          "x.txt: poll takes only options and an address"),
    usage("kill with a file argument", ["kill", "x.txt", "2:345/67"],
          "x.txt: kill takes only options and an address"),
    usage("freq without a file", ["freq", "2:345/67"], "freq: needs a file before the address"),
    usage("send without a file", ["send", "2:345/67"], "send: needs a file before the address"),
    usage("send with options only", ["send", "-b", "-h", "2:345/67"],
          "send: needs a file before the address"),
    usage("unknown option letter", ["send", "-x", "a.txt", "2:345/67"],
          "-x: option -x is not taken by send",
          files={"c/work/a.txt": "data"}),
    usage("option character alone", ["poll", "-", "2:345/67"], "-: an option needs a letter"),
    usage("option character alone among files", ["send", "-", "a.txt", "2:345/67"],
          "-: an option needs a letter",
          files={"c/work/a.txt": "data"}),
    Case(name="kill -normal means N: netmail deleted, flavour stays",
         args=["kill", "-normal", "2:345/67"], config=CFG, dirs=["d/out"],
         files={NODE + ".out": "mail", NODE + ".flo": ""},
         stdout=["File D:\\OUT\\01590043.out deleted"], changed={NODE + ".out": None}),
    Case(name="kill -r deletes the request", args=["kill", "-r", "2:345/67"], config=CFG,
         dirs=["d/out"], files={NODE + ".req": "x\r\n", NODE + ".flo": ""},
         stdout=["File D:\\OUT\\01590043.req deleted"], changed={NODE + ".req": None}),
    Case(name="-b switches busy flags off for the run", args=["send", "-b", "a.txt", "2:345/67"],
         config=CFG, dirs=["d/out"], files={"c/work/a.txt": "data", NODE + ".bsy": ""},
         stdout=["1 file(s) sent to 2:345/67.0"], changed={NODE + ".flo": "C:\\work\\a.txt\r\n"}),
    Case(name="without -b the busy flag stops the run", args=["send", "a.txt", "2:345/67"],
         config=CFG, dirs=["d/out"], files={"c/work/a.txt": "data", NODE + ".bsy": ""},
         stdout=["Busy flag for node 2:345/67.0 exist."], code=5),
    Case(name="freq counts request passwords as file arguments",
         args=["freq", "a.zip", "!secret", "2:345/67"], config=CFG, dirs=["d/out"],
         stdout=["1 file(s) requested from 2:345/67.0"],
         changed={NODE + ".req": "a.zip !secret\r\n", NODE + ".flo": ""}),
    # Each command takes the options its usage line (and -b where it takes the flag) names.
    *[usage(" ".join([word, *before, option, *after]) + ": not an option of it",
            [word, *before, option, *after], f"{option}: option {option} is not taken by {word}",
            files={NODE + ".hld": "1999999999"})
      for word, before, after, letters in (
          ("hold", ["5"], ["67"], "cdfhinr"),
          ("unhold", [], ["67"], "cdfhinr"),
          ("unlock", [], ["67"], "cdfhinrb"),
          ("unlock", [], [], "b"))
      for option in (f"-{letter}" for letter in letters)],
    # The target address.
    poll("abbreviated: node only", ["poll", "67"], NODE + ".flo"),
    poll("abbreviated: net/node", ["poll", "345/67"], NODE + ".flo"),
    poll("abbreviated: point only takes own net and node", ["poll", ".3"],
         "d/out/01590001.pnt/00000003.flo", address="2:345/1.3", created=["d/out/01590001.pnt/"]),
    poll("leading slash", ["poll", "/67"], NODE + ".flo"),
    poll("hex fields", ["poll", "2:$159/$43"], NODE + ".flo"),
    Case(name="the built-in own address without a configuration file",
         args=["poll", "67"], dirs=["d/bbs/echo/out"],
         stdout=["Poll for address 2:5020/67.0 created"],
         changed={"d/bbs/echo/out/139c0043.flo": ""}),
    poll("address of 255 characters is read whole", ["poll", " " * 253 + "67"], NODE + ".flo"),
    poll("address beyond 255 characters is cut", ["poll", " " * 254 + "67"], "d/out/01590006.flo",
         address="2:345/6.0"),
    usage("address with a trailing blank", ["poll", "2:345/67 "], "2:345/67 : not an address"),
    usage("address that is no number", ["poll", "x"], "x: not an address"),
    usage("address that is an option", ["poll", "-c"], "-c: not an address"),
    usage("address with a doubled colon", ["kill", "1:2:3/4"], "1:2:3/4: not an address"),
    usage("zone 0", ["poll", "0:345/67"], f"0:345/67: {RANGE}"),
    usage("negative zone", ["poll", "-3:345/67"], f"-3:345/67: {RANGE}"),
    usage("negative net in a foreign zone creates no zone directory", ["poll", "3:-1/67"],
          f"3:-1/67: {RANGE}"),
    usage("net that wraps negative", ["poll", "2:32768/67"], f"2:32768/67: {RANGE}"),
    usage("net that would wrap to 0", ["poll", "2:65536/67"], f"2:65536/67: {RANGE}"),
    usage("negative node", ["kill", "2:345/-67"], f"2:345/-67: {RANGE}"),
    usage("negative point creates no point directory", ["send", "a.txt", "2:345/67.-1"],
          f"2:345/67.-1: {RANGE}",
          files={"c/work/a.txt": "data"}),
    # SLASH.
    poll("slash: /c is the option", ["poll", "/c", "2:345/67"], NODE + ".clo", config=SLASH_CFG),
    usage("slash: -c is a file argument for poll", ["poll", "-c", "2:345/67"],
          "-c: poll takes only options and an address", config=SLASH_CFG),
    usage("slash: -c is a file argument for kill", ["kill", "-c", "2:345/67"],
          "-c: kill takes only options and an address", config=SLASH_CFG),
    usage("slash: an address that starts with /", ["poll", "/67"],
          "/67: option /6 is not taken by poll", config=SLASH_CFG),
    Case(name="slash: -c counts as a file for send", args=["send", "-c", "2:345/67"],
         config=SLASH_CFG, dirs=["d/out"], files={"c/work/-c": "data"},
         stdout=["1 file(s) sent to 2:345/67.0"], changed={NODE + ".flo": "C:\\work\\-c\r\n"}),
    helps("usage shows - even with slash on", [], config=SLASH_CFG),
    # binkd's @domain names the same node; the short forms keep a zone only before net/node.
    poll("binkd's @domain is taken and ignored", ["poll", "2:345/67@fidonet"], NODE + ".flo"),
    poll("a domain of 8 with - and _ after a short address", ["poll", "67@fido-n_1"],
         NODE + ".flo"),
    poll("a point's address with its domain", ["poll", ".3@fidonet"],
         "d/out/01590001.pnt/00000003.flo", address="2:345/1.3", created=["d/out/01590001.pnt/"]),
    usage("a domain of 9 characters", ["poll", "67@fidonet12"], f"67@fidonet12: {DOMAIN}"),
    usage("an empty domain", ["poll", "67@"], f"67@: {DOMAIN}"),
    usage("a domain with a dot", ["kill", "2:345/67@fido.net"], f"2:345/67@fido.net: {DOMAIN}"),
    usage("a domain with nothing before it", ["poll", "@fidonet"], "@fidonet: not an address"),
    usage("zone and net without a node", ["poll", "2:5020"],
          "2:5020: not an address (a net needs its node: zone:net/node)"),
    usage("zone and net without a node, with a domain", ["poll", "2:5020@fidonet"],
          "2:5020@fidonet: not an address (a net needs its node: zone:net/node)"),
    usage("control bytes of the argument in caret notation", ["poll", "6\x1b7\x7f"],
          "6^[7^?: not an address"),
    usage("list: a second address", ["list", "67", "2:345/68@fidonet"],
          "2:345/68@fidonet: list takes at most one address"),
    # SEND: a name without wildcards that attaches nothing is told, a wildcard that matches
    # nothing is silent (cron); the count and the exit code stay as they were.
    Case(name="send: a name that matches no file is told, the others are attached",
         args=["send", "a.txt", "x.txt", "*.zzz", "2:345/67"], config=CFG, dirs=["d/out"],
         files={"c/work/a.txt": "data"}, stdout=["1 file(s) sent to 2:345/67.0"],
         changed={NODE + ".flo": "C:\\work\\a.txt\r\n"},
         stderr="vask2: C:\\work\\x.txt: matches no file\n"),
    Case(name="send: each name told, + and a missing directory too",
         args=["send", "+x.txt", "D:\\NODIR\\y.txt", "D:\\OUT", "2:345/67"], config=CFG,
         dirs=["d/out"], stdout=["0 file(s) sent to 2:345/67.0"],
         stderr="vask2: C:\\work\\x.txt: matches no file\n"
                "vask2: D:\\NODIR\\y.txt: matches no file\n"
                "vask2: D:\\OUT: matches no file\n"),
    Case(name="send: a wildcard that matches nothing is silent", args=["send", "*.zzz", "2:345/67"],
         config=CFG, dirs=["d/out"], stdout=["0 file(s) sent to 2:345/67.0"]),
    Case(name="send: a file whose name holds a line break is told, not attached",
         args=["send", "x\ny", "2:345/67"], config=CFG, dirs=["d/out"],
         files={"c/work/x\ny": "data"}, stdout=["0 file(s) sent to 2:345/67.0"],
         stderr="vask2: C:\\work\\x^Jy: not attached: a line break in its name\n"),
]
