"""Bad input of every kind: the run ends with a documented exit code, quietly (standard error
holds at most reason lines), and gives its flag back.

Random inputs come from seeded generators, so a failing row names its seed and
can be run again alone with -k.
"""

import dataclasses
import os
import random
import re
import resource
from typing import Callable, Optional

import harness
from harness import Case

DOCUMENTED_CODES = {0, 5, 10, 15, 64, 71, 200, 201, 203}
CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n"
NODE = "d/out/01590043"
SEEDS = range(1, 17)
COMMANDS = [
    ["poll", "2:345/67"],
    ["send", "a.txt", "*.*", "2:345/67"],
    ["freq", "a.zip", "!pw", "2:345/67"],
    ["kill", "-r", "2:345/67"],
    ["rest"],
    ["back"],
    ["addr", "D:\\OUT\\01590043.flo", "01590043.pnt\\0000002A.req"],
]
KEYWORDS = ["ADDRESS=", "FLAVOUR=", "OUTBOUND=", "CREATELO", "USEBSY", "RECOVER", "XENIA", "BINK",
            "INBOUND=", "PROTINBOUND=", "SLASH", "BACKEXT=", ";", ""]
VALUES = ["D:\\OUT", "D:\\OUT\\", "D:\\", "D:", "C:\\work", " YES", "=YES", " yes", "2:345/1",
          "3:1/2.5", "/.", "$7FFF:-1/0", "hold", "CRASH", "bk", "", "..\\..\\..", "\\\\", "?*",
          "D:\\OUT.003", "NUL", "\x00", "\x1a", "\r", "\n"]


@dataclasses.dataclass
class BadCase(Case):
    """`expect`, when given, checks the run further and returns a fault or None."""

    expect: Optional[Callable[[str, "harness.Result"], Optional[str]]] = None
    address_space: Optional[int] = None  # bytes of memory the run may map, all told


def bad(name, args, config=CFG, files=None, expect=None, timeout=60.0, address_space=None):
    preexec = None
    if address_space is not None:
        def preexec():
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
    return BadCase(name=name, args=args, config=config, dirs=["d/out", "d/in"],
                   files={"c/work/a.txt": "A", **(files or {})}, expect=expect, timeout=timeout,
                   address_space=address_space, preexec=preexec)


def sanitized(binary):
    """A sanitizer's runtime maps terabytes of shadow memory: no limit leaves it room."""
    with open(binary, "rb") as fh:
        return b"__asan_init" in fh.read()


def random_bytes(rng, size):
    return bytes(rng.getrandbits(8) for _ in range(size))


def keyword_soup(rng):
    """Lines that mostly start with a keyword, with values both sensible and not."""
    lines = []
    for _ in range(rng.randrange(1, 30)):
        value = "".join(rng.choice(VALUES) for _ in range(rng.randrange(0, 3)))
        line = (rng.choice(KEYWORDS) + value).encode("latin-1")
        if rng.random() < 0.2:
            line += random_bytes(rng, rng.randrange(1, 40))
        lines.append(line)
    return b"".join(line + rng.choice([b"\r\n", b"\r", b"\n", b"\r\r\n"]) for line in lines)


def log_soup(rng):
    """Failure-log lines: file words, sizes and address words, some broken."""
    words = [b"a.zip", b"x.PKT", b"01590043.mo0", b"readme", b"", b"\x00", b"\xa0\xe0.su"]
    addresses = [b"2:345/67.0", b"2:345/67", b"2:345/67@fidonet", b"x", b"", b"1:2:3/4",
                 b"@", b"2:345/67.0@a@b", b"$15:$7FFF/-1"]
    lines = []
    for _ in range(rng.randrange(0, 20)):
        parts = [rng.choice(words), str(rng.randrange(0, 99999)).encode(), rng.choice(addresses)]
        lines.append(b" ".join(parts[: rng.randrange(1, 4)]))
    return b"\r\n".join(lines) + rng.choice([b"", b"\r\n", b"\x1a", b"\r\n\x1a junk"])


def only_code(code):
    def expect(sandbox, result):
        return None if result.code == code else f"exit code {result.code}, want {code}"

    return expect


def message(text):
    """EndRun prints at most 255 characters of a message."""
    return text[:255]


def output_is(*lines, code=None):
    want = b"".join(harness.to_bytes(line) + b"\r\n" for line in lines)

    def expect(sandbox, result):
        if result.stdout != want:
            return f"stdout\n    want {want[:400]!r}\n    got  {result.stdout[:400]!r}"
        if code is not None and result.code != code:
            return f"exit code {result.code}, want {code}"
        return None

    return expect


def file_is(rel, content):
    want = harness.to_bytes(content)

    def expect(sandbox, result):
        with open(os.path.join(sandbox, rel), "rb") as fh:
            got = fh.read()
        return None if got == want else f"{rel}: {len(got)} bytes, want {len(want)}: {got[:300]!r}"

    return expect


def random_configs():
    cases = []
    for seed in SEEDS:
        rng = random.Random(seed)
        cmd = COMMANDS[seed % len(COMMANDS)]
        cases.append(bad(f"config of random bytes, seed {seed}", cmd,
                         config=random_bytes(rng, rng.randrange(0, 3000))))
        rng = random.Random(1000 + seed)
        cases.append(bad(f"config of keyword soup, seed {seed}", cmd, config=keyword_soup(rng),
                         files={NODE + ".bac": "a.zip\r\n", NODE + ".req": "b.zip\r\n"}))
    return cases


LONG = 100_000
CONFIG_ROWS = [
    bad("config: NUL in a directory value", ["poll", "2:345/67"],
        config="OUTBOUND=D:\\OUT\x00\r\n", expect=output_is("Dir D:\\OUT\x00 not found", code=10)),
    bad("config: NUL after an address", ["poll", "2:345/67"], config="ADDRESS=2:345/1\x00\r\n",
        expect=output_is("Incorrect address 2:345/1\x00", code=15)),
    bad("config: a line of NUL bytes", ["poll", "2:345/67"], config="\x00" * 300 + "\r\n",
        expect=output_is(message("Unknown keyword " + "\x00" * 255), code=5)),
    bad("config: NUL between switch and value", ["rest"], config="RECOVER\x00YES\r\n",
        expect=output_is("Done.", code=0)),
    bad("config: one line of 100 KB without a keyword", ["poll", "2:345/67"], config="A" * LONG,
        expect=output_is(message("Unknown keyword " + "A" * 255), code=5)),
    bad("config: a comment of 100 KB", ["poll", "2:345/67"],
        config=";" + "x" * LONG + "\r\n" + CFG,
        expect=output_is("Poll for address 2:345/67.0 created", code=0)),
    bad("config: an outbound value of 100 KB", ["poll", "2:345/67"],
        config="OUTBOUND=D:\\OUT" + "\\X" * (LONG // 2),
        # A message that names a directory shows it whole.
        expect=output_is("Dir D:\\OUT" + "\\X" * 120 + " not found", code=10)),
    bad("config: an address of 100 KB", ["poll", "2:345/67"], config="ADDRESS=" + "1" * LONG,
        expect=output_is(message("Incorrect address " + "1" * 247), code=15)),
    bad("config: 100 KB of line ends", ["poll", "2:345/67"], config="\r\n" * (LONG // 2) + CFG,
        expect=output_is("Poll for address 2:345/67.0 created", code=0)),
]


def random_records():
    cases = []
    for seed in SEEDS:
        rng = random.Random(2000 + seed)
        files = {NODE + ".bac": "a.zip\r\n", NODE + ".z": random_bytes(rng, rng.randrange(0, 3000))}
        cases.append(bad(f".z of random bytes, seed {seed}", ["rest"], files=files,
                         expect=only_code(0)))
        rng = random.Random(3000 + seed)
        xenia = CFG + "XENIA YES\r\nINBOUND=D:\\IN\r\n"
        for kind, log in (("random bytes", random_bytes(rng, rng.randrange(0, 3000))),
                          ("log soup", log_soup(rng))):
            files = {NODE + ".bac": "a.zip\r\n", "d/in/bad-xfer.log": log}
            cases.append(bad(f"bad-xfer.log of {kind}, seed {seed}", ["rest"], config=xenia,
                             files=files))
    return cases


def lines(count, width=0, stem="file"):
    return "".join(f"{stem}{i:05d}".ljust(width, "x") + "\r\n" for i in range(count))


def cut(text):
    return "".join(line[:255] + "\r\n" for line in text.split("\r\n")[:-1])


MANY = lines(10_000)
WIDE = lines(100, width=10_000)
MEGABYTE = 1 << 20
MERGE_ROWS = [
    bad("back: 10,000 request lines into a new backup", ["back"], files={NODE + ".req": MANY},
        expect=file_is(NODE + ".bac", MANY), timeout=300),
    bad("rest: 10,000 backup lines all present in the request", ["rest"],
        files={NODE + ".bac": MANY, NODE + ".req": MANY, NODE + ".z": "x 1\r\n",
               NODE + ".flo": ""},
        expect=output_is("Process backup for address 2:345/67.0, request already created.", "",
                         "Done."), timeout=300),
    bad("back: lines of 10,000 characters are copied whole",
        ["back"], files={NODE + ".req": WIDE}, expect=file_is(NODE + ".bac", WIDE)),
    bad("rest: lines of 10,000 characters match their whole copies, letter case aside", ["rest"],
        files={NODE + ".bac": WIDE, NODE + ".req": WIDE.upper(), NODE + ".z": "x 1\r\n",
               NODE + ".flo": ""},
        expect=file_is(NODE + ".req", WIDE.upper())),
    bad("rest: a copy cut at 255 characters is another line", ["rest"],
        files={NODE + ".bac": WIDE, NODE + ".req": cut(WIDE), NODE + ".z": "x 1\r\n",
               NODE + ".flo": ""},
        expect=file_is(NODE + ".req", cut(WIDE) + WIDE)),
    bad("back: one request line of 10,000 characters, no line end", ["back"],
        files={NODE + ".req": "y" * 10_000, NODE + ".bac": "old"},
        expect=file_is(NODE + ".bac", "old\r\n" + "y" * 10_000 + "\r\n")),
    bad("back: a request line of 1 MB is the request file's read error", ["back"],
        files={NODE + ".req": "a\r\n" + "y" * MEGABYTE + "\r\n", NODE + ".bac": "a\r\n"},
        expect=output_is("Process request for address 2:345/67.0, Can't read from request file "
                         "D:\\out\\01590043.req", code=10)),
    bad("rest: a bad-xfer.log line of 1 MB reads as an empty line: no address in it", ["rest"],
        config=CFG + "XENIA YES\r\nINBOUND=D:\\IN\r\n",
        files={NODE + ".bac": "a\r\n", "d/in/bad-xfer.log": "x" * MEGABYTE + " 2:345/67.0\r\n"},
        expect=output_is("Process backup for address 2:345/67.0, Internal error", code=201)),
    bad("rest: a .z line of 1 MB is the .z file's read error", ["rest"],
        files={NODE + ".bac": "a\r\n", NODE + ".z": "x" * MEGABYTE},
        expect=output_is("Process backup for address 2:345/67.0, Can't close file "
                         "D:\\out\\01590043.z", code=10)),
]

# The memory a merge may take, as `ulimit -v` gives it: half the request's size. A line takes a
# few bytes of it whatever its length, so a request of long lines fits and one of as many bytes
# in short lines does not.
REQUEST_BYTES = 24_000_000
MEMORY_ROWS = [
    bad("back: a request of 24 MB in lines of 100 bytes, with memory for half of it", ["back"],
        files={NODE + ".req": lines(REQUEST_BYTES // 102, width=100)},
        address_space=REQUEST_BYTES // 2,
        expect=file_is(NODE + ".bac", lines(REQUEST_BYTES // 102, width=100))),
    bad("back: a request of 24 MB in lines of 10 bytes, with memory for half of it", ["back"],
        files={NODE + ".req": lines(REQUEST_BYTES // 12, width=10, stem="")},
        address_space=REQUEST_BYTES // 2,
        expect=output_is("Process request for address 2:345/67.0, Not enough memory", code=71)),
]

WORDS = ["poll", "send", "freq", "kill", "rest", "back", "addr", "help"]
ADDRESS = "2:345/67"


def command_line_rows():
    cases = []
    many = [f"f{i}.txt" for i in range(498)]
    wide = "w" * 10_000
    for word in WORDS:
        cases.append(bad(f"{word}: 500 arguments", [word] + many + [ADDRESS]))
        cases.append(bad(f"{word}: 500 options", [word] + ["-b"] * 498 + [ADDRESS]))
        cases.append(bad(f"{word}: a file argument of 10,000 characters", [word, wide, ADDRESS]))
        cases.append(bad(f"{word}: an address of 10,000 characters", [word, "a.txt", wide]))
        cases.append(bad(f"{word}: 50 arguments of 10,000 characters", [word] + [wide] * 50))
        cases.append(bad(f"{word}: a path argument of 10,000 characters",
                         [word, "D:\\OUT\\" + "sub\\" * 2_500 + "*.*", ADDRESS]))
    cases.append(bad("a command word of 10,000 characters", ["p" * 10_000, ADDRESS]))
    cases.append(bad("send: 498 files attached", ["send"] + ["a.txt"] * 498 + [ADDRESS],
                     expect=file_is(NODE + ".flo", "C:\\work\\a.txt\r\n" * 498)))
    return cases


CASES = (random_configs() + CONFIG_ROWS + random_records() + MERGE_ROWS + MEMORY_ROWS
         + command_line_rows())


def left_flags(before, after):
    return sorted(k for k in after if k not in before
                  and k.lower().endswith((".bsy", ".$$$", "-new", "-old")))


def stray_stderr(stderr):
    """What standard error holds besides whole "vask2: " lines, each naming what was wrong."""
    lines = stderr.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    else:
        return lines[-1] or b"(no line end)"
    return next((line for line in lines if not line.startswith(b"vask2: ")), b"")


def run_case(case, binary):
    if case.address_space is not None and sanitized(binary):
        print(f"skipped under a sanitizer: {case.name}")
        return None
    sandbox = harness.tempfile.mkdtemp(prefix="vask-bad-")
    try:
        program = harness.build_sandbox(case, sandbox, binary)
        before = harness.snapshot(sandbox)
        try:
            result = harness.run_program(program, case.args, sandbox, case)
        except harness.subprocess.TimeoutExpired:
            return f"no end within {case.timeout} s"
        faults = []
        if result.code < 0:
            faults.append(f"killed by signal {-result.code}")
        elif result.code not in DOCUMENTED_CODES:
            faults.append(f"exit code {result.code} is not documented")
        stray = stray_stderr(result.stderr)
        if stray:
            faults.append(f"stderr holds more than reason lines: {stray[:300]!r}")
        if not harness.BANNER_RE.match(result.raw_stdout):
            faults.append(f"no banner: {result.raw_stdout[:200]!r}")
        flags = left_flags(before, harness.snapshot(sandbox))
        if flags:
            faults.append(f"left behind: {flags}")
        if case.expect is not None and not faults:
            fault = case.expect(sandbox, result)
            if fault:
                faults.append(fault)
        return "\n  ".join(faults) if faults else None
    finally:
        harness.shutil.rmtree(sandbox, ignore_errors=True)
