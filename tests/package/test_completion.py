"""The bash completion, in a scripted bash session: commands, options, and the addresses the outbound holds."""

from __future__ import annotations

import os
import re
import shlex
import shutil
import tempfile
import time
import unittest

from vask_paths import Paths, parse_args, run

COMMANDS = "send freq poll kill rest back addr list hold unhold unlock help".split()
# The fixture's nodes in LIST's order, as they are typed.
NODES = ["1:229/1", "2:5020/10", "2:5020/10.3", "2:5020/20"]
FLAVOURS = ["-c", "-d", "-f", "-h", "-i", "-b"]


def comp_words(line: str) -> list:
    """The words bash hands a completion function: ':' and '=' break words too."""
    words = re.findall(r"[:=]|[^\s:=]+", line)
    if not line or line[-1].isspace():
        words.append("")
    return words


class Session:
    """A bash that sourced the completion, with `vask2` found in `bindir`."""

    def __init__(self, cwd: str, bindir: str):
        self.cwd, self.bindir = cwd, bindir

    def complete(self, line: str) -> tuple:
        words = comp_words(line)
        script = "\n".join([
            f"source {shlex.quote(os.path.abspath(os.path.join(Paths.source, 'completion/vask2')))}",
            f"COMP_LINE={shlex.quote(line)}; COMP_POINT={len(line)}",
            "COMP_WORDS=(" + " ".join(shlex.quote(w) for w in words) + ")",
            f"COMP_CWORD={len(words) - 1}",
            "_vask2",
            'printf "%s\\n" "${COMPREPLY[@]}"',
        ])
        env = {k: v for k, v in os.environ.items() if k != "VASK_CONFIG"}
        env["PATH"] = self.bindir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        started = time.monotonic()
        proc = run(["bash", "--norc", "--noprofile", "-c", script], cwd=self.cwd, env=env, timeout=60)
        elapsed = time.monotonic() - started
        self.last_stderr = proc.stderr
        return [w for w in proc.stdout.decode().split("\n") if w], elapsed


def outbound_tree(root: str) -> None:
    """Four nodes: the main zone's, a point, and one in zone 1's directory."""
    for rel in ("outb/139c000a.flo", "outb/139c0014.hlo", "outb/139c000a.pnt/00000003.flo",
                "outb.001/00e50001.clo", "report.txt"):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()
    outb = os.path.join(root, "outb")
    with open(os.path.join(root, "vask.cfg"), "w") as fh:
        fh.write(f"ADDRESS=2:5020/1\nOUTBOUND={outb}\nINBOUND={outb}\nPROTINBOUND={outb}\n")


class AddressCompletion(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vask-completion-")
        self.addCleanup(shutil.rmtree, self.work, True)
        bindir = os.path.join(self.work, "bin")
        os.mkdir(bindir)
        os.symlink(os.path.abspath(Paths.binary), os.path.join(bindir, "vask2"))
        node = os.path.join(self.work, "node")
        os.mkdir(node)
        outbound_tree(node)
        self.session = Session(node, bindir)

    def test_completion_table(self):
        files = ["outb", "outb.001", "report.txt", "vask.cfg"]
        cases = [
            ("command", "vask2 ", COMMANDS),
            ("poll's address", "vask2 poll ", NODES),
            ("poll's address after a flavour", "vask2 poll -c ", NODES),
            ("poll's options", "vask2 poll -", FLAVOURS),
            ("poll after its address", "vask2 poll 2:5020/10 ", FLAVOURS),
            ("an address begun, net and node", "vask2 kill 2:5020/1", ["5020/10", "5020/10.3"]),
            ("an address begun, its zone", "vask2 unhold 1:", ["229/1"]),
            ("kill's address", "vask2 kill -n ", NODES),
            ("hold's hours", "vask2 hold ", ["-b"]),
            ("hold's address", "vask2 hold 24 ", NODES),
            ("unhold's address", "vask2 unhold ", NODES),
            ("list's address", "vask2 list -j ", NODES),
            ("list takes one address", "vask2 list 2:5020/10 ", ["-j"]),
            ("unlock's address", "vask2 unlock ", NODES),
            ("send's first file", "vask2 send ", files),
            ("send's file or address", "vask2 send report.txt ", NODES + files),
            ("freq's first name", "vask2 freq ", FLAVOURS),
            ("freq's name or address", "vask2 freq FILES 2", NODES[1:]),
            ("rest takes nothing", "vask2 rest ", []),
        ]
        for name, line, want in cases:
            with self.subTest(case=name, line=line):
                got, _ = self.session.complete(line)
                self.assertEqual(sorted(got), sorted(want))
                self.assertEqual(self.session.last_stderr, b"")

    def test_no_addresses_when_list_fails(self):
        # No vask.cfg: the built-in outbound is on an unmapped drive, LIST fails on stdout and stderr.
        os.remove(os.path.join(self.session.cwd, "vask.cfg"))
        got, _ = self.session.complete("vask2 poll ")
        self.assertEqual((got, self.session.last_stderr), (FLAVOURS, b""))

    def test_a_hanging_program_is_given_up(self):
        bindir = os.path.join(self.work, "stuck")
        os.mkdir(bindir)
        stub = os.path.join(bindir, "vask2")
        with open(stub, "w") as fh:
            fh.write("#!/bin/sh\necho 'vask2: stuck' >&2\n"
                     "printf '{\"address\":\"2:5020/99.0\",\"flow\":[]}\\r\\n'\nexec sleep 30\n")
        os.chmod(stub, 0o755)
        stuck = Session(self.session.cwd, bindir)
        got, elapsed = stuck.complete("vask2 poll ")
        self.assertLess(elapsed, 10)
        self.assertEqual((got, stuck.last_stderr), (["2:5020/99"], b""))


if __name__ == "__main__":
    unittest.main(argv=parse_args())
