#!/usr/bin/env python3
"""crashmail on Vask's outbound: a routed netmail with a file attach goes out as Direct (.dut and
a .dlo naming the file by its host path), and Vask lists, keeps polled and kills what it wrote."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import BANNER_RE  # noqa: E402

VASK = None  # set by main()
CRASHMAIL = shutil.which("crashmail")
CRASHWRITE = shutil.which("crashwrite")

OWN = "2:345/1"
REMOTE = "2:345/67"  # the attach is routed to it
BASE = "01590043"
RUN_TIMEOUT = 20.0


def read(path):
    with open(path, "rb") as fh:
        return fh.read()


@unittest.skipUnless(CRASHMAIL and CRASHWRITE,
                     "crashmail is not installed (Debian package crashmail)")
class VaskWithCrashmail(unittest.TestCase):
    """Drive D is the test's root; crashmail and Vask share d/outb."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vask-crashmail-")
        self.addCleanup(shutil.rmtree, self.root, True)
        for name in ("in", "outb", "tmp", "bad", "work"):
            os.makedirs(self.path(name))
        with open(self.path("crashmail.prefs"), "w") as fh:
            fh.write("\n".join([
                'SYSOP "tester"', f'LOGFILE "{self.path("crashmail.log")}"', "LOGLEVEL 3",
                f'INBOUND "{self.path("in")}"', f'OUTBOUND "{self.path("outb")}"',
                f'TEMPDIR "{self.path("tmp")}"', f'CREATEPKTDIR "{self.path("tmp")}"',
                f'PACKETDIR "{self.path("outb")}"', f'STATSFILE "{self.path("stats")}"',
                "DEFAULTZONE 2", f'FILEATTACH "{REMOTE}"', f"AKA {OWN}", 'DOMAIN "fidonet"',
                f'NODE {REMOTE} "" ""', f'ROUTE "{REMOTE}" "{REMOTE}" {OWN}',
                f'AREA "BAD" {OWN} MSG "{self.path("bad")}"', ""]))
        with open(self.path("work", "vask.cfg"), "wb") as fh:
            fh.write(b"OUTBOUND=D:\\OUTB\r\nINBOUND=D:\\IN\r\nPROTINBOUND=D:\\IN\r\n"
                     b"ADDRESS=" + OWN.encode() + b"\r\nRECOVER YES\r\n")
        self.env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        self.env["VASK_DRIVES"] = f"D={self.root}"

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def run_tool(self, *args):
        env = dict(self.env, CMCONFIGFILE=self.path("crashmail.prefs"))
        proc = subprocess.run(list(args), cwd=self.root, env=env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
        self.assertEqual(proc.returncode, 0, f"{args[0]}: {proc.stdout!r} {proc.stderr!r}")

    def vask(self, *args, last=None):
        proc = subprocess.run([VASK, *args], cwd=self.path("work"), env=self.env,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
        what = f"vask2 {' '.join(args)}"
        self.assertEqual((proc.returncode, proc.stderr), (0, b""), f"{what}: {proc.stdout!r}")
        out = proc.stdout
        match = BANNER_RE.match(out)
        if match:
            out = out[match.end():]
        if last is not None:
            self.assertTrue(out.endswith(last.encode() + b"\r\n"), f"{what}: {out!r}")
        return out

    def toss_attach(self):
        """A netmail from another node with report.txt attached, as it arrives: the packet and
        the file in the inbound; crashmail routes both on to REMOTE."""
        with open(self.path("in", "report.txt"), "wb") as fh:
            fh.write(b"the attached report\n")
        with open(self.path("text.txt"), "w") as fh:
            fh.write("a file for you\n")
        self.run_tool(CRASHWRITE, "DIR", self.path("in"), "FROMNAME", "Sender", "FROMADDR",
                      "2:345/99", "TONAME", "Sysop", "TOADDR", REMOTE, "PKTTOADDR", OWN,
                      "SUBJECT", "report.txt", "FILEATTACH", "TEXT", self.path("text.txt"))
        self.run_tool(CRASHMAIL, "TOSS", "NOSECURITY")

    def test_direct_attach_of_the_tosser(self):
        self.toss_attach()
        flow, netmail = self.path("outb", BASE + ".dlo"), self.path("outb", BASE + ".dut")
        # A routed attach moves into the outbound, and the mailer deletes it once sent.
        self.assertEqual(sorted(os.listdir(self.path("outb"))),
                         [BASE + ".dlo", BASE + ".dut", "report.txt"],
                         read(self.path("crashmail.log")).decode("latin-1"))
        line = read(flow)
        self.assertEqual(line, b"^" + self.path("outb", "report.txt").encode() + b"\n")

        listed = json.loads(self.vask("list", "-j", REMOTE))
        self.assertEqual([(f["flavour"], f["lines"], f["pending"], f["bytes"], f["missing"])
                          for f in listed["flow"]], [("d", 1, 1, 20, 0)])
        self.assertEqual([(m["flavour"], m["bytes"]) for m in listed["netmail"]],
                         [("d", os.path.getsize(netmail))])

        # A request beside it: the tosser's direct flow file is the poll that REST keeps.
        self.vask("freq", "-d", "FILES", REMOTE, last=f"1 file(s) requested from {REMOTE}.0")
        self.assertEqual(read(flow), line)
        self.assertIn(f"address {REMOTE}.0, no restore needed.".encode(), self.vask("rest"))
        self.assertIn(f"address {REMOTE}.0, backup already created.".encode(), self.vask("back"))
        self.assertEqual(read(flow), line)

        shown = "D:\\OUTB\\" + BASE
        self.vask("kill", "-n", "-d", REMOTE, last=f"File {shown}.Dut deleted")
        self.assertTrue(os.path.exists(flow), "kill -n took the flow file")
        self.vask("kill", "-r", "-d", REMOTE, last=f"File {shown}.Dlo deleted")
        # Vask deletes flow files, never the files they name.
        self.assertEqual(os.listdir(self.path("outb")), ["report.txt"])


def main():
    global VASK
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args, rest = parser.parse_known_args()
    VASK = os.path.abspath(args.binary)
    result = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
