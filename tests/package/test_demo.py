"""demo/run-demo.sh runs its session to the end and every command reports what it did."""

from __future__ import annotations

import os
import re
import unittest

from vask_paths import Paths, parse_args, run

# Each command the demo shows, and report lines that must follow it before the
# next command. Lines whose order depends on the directory listing are a set.
STEPS = [
    ("config", "vask2 config", ["Address: 2:5020/1.0", "Flavour: NORMAL", "Recover: YES",
                                "Failed transfers: BINK", "UseBsy: YES"]),
    ("poll zone 1, crash", "vask2 poll -c 1:229/1", ["Poll for address 1:229/1.0 created"]),
    ("send wildcard and +", "vask2 send '+files\\*.txt' 'files\\nodediff.a23' 10",
     ["3 file(s) sent to 2:5020/10.0"]),
    ("freq with password", "vask2 freq FILES '!secret' 'NODELIST.*' 10",
     ["2 file(s) requested from 2:5020/10.0"]),
    ("list", "vask2 list",
     ["2 node(s) listed.", "Totals: 2 node(s), 3 file(s) to send, 192 byte(s), 0 warning(s)."]),
    ("poll of a busy node", "vask2 poll 10", ["Busy flag for node 2:5020/10.0 exist.", "[exit code 5]"]),
    ("rest after the failure", "vask2 rest",
     ["Process backup for address 2:5020/10.0, restore poll, restore request.", "Done."]),
    ("back", "vask2 back",
     ["Process request for address 2:5020/10.0, backup already created.",
      "Process request for address 2:5020/20.0, create from request.", "Done."]),
    ("list that warns", "vask2 list",
     ["  warning: on hold", "2:5020/20.0: request (1 line(s)), backup",
      "  warning: no flow file: the mailer will not call",
      "Totals: 3 node(s), 0 file(s) to send, 0 byte(s), 2 warning(s)."]),
    ("addr", "vask2 addr 'C:\\fido\\out\\139c0014.bac' 'C:\\fido\\out.001\\00e50001.clo' "
             "'C:\\fido\\files\\readme.txt'",
     ["Filename C:\\fido\\out\\139c0014.bac mean address 2:5020/20.0",
      "Filename C:\\fido\\out.001\\00e50001.clo mean address 1:229/1.0",
      "Filename C:\\fido\\files\\readme.txt mean no address"]),
    ("kill request", "vask2 kill -r 10",
     ["File C:\\FIDO\\OUT\\139C000A.req deleted", "File C:\\FIDO\\OUT\\139C000A.bac deleted"]),
    ("kill poll", "vask2 kill 10", ["File C:\\FIDO\\OUT\\139C000A.flo deleted"]),
]

# The outbound at the end: what the session leaves, and the mailer's .z record.
FINAL_TREE = [
    "fido/out",
    "fido/out.001",
    "fido/out.001/00e50001.clo",
    "fido/out/139c000a.z",
    "fido/out/139c0014.bac",
    "fido/out/139c0014.req",
]


class Demo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        proc = run(["bash", os.path.join(Paths.source, "demo/run-demo.sh"), Paths.binary],
                   env=dict(os.environ, LANG="C", LC_ALL="C"), timeout=120)
        cls.proc = proc
        cls.text = proc.stdout.decode("latin-1")

    def test_exits_zero_without_errors(self):
        self.assertEqual(self.proc.returncode, 0, self.proc.stderr.decode("latin-1"))
        self.assertEqual(self.proc.stderr, b"")

    def test_shows_the_configuration_and_the_drive_map(self):
        self.assertIn("VASK_DRIVES=C=", self.text)
        self.assertIn("OUTBOUND=C:\\fido\\out\n", self.text)
        self.assertNotIn("\r", self.text)

    def test_each_command_reports(self):
        blocks = {}
        for block in re.split(r"(?m)^\$ ", self.text)[1:]:
            command, _, rest = block.partition("\n")
            output = rest.split("\n# ", 1)[0]
            blocks.setdefault(command, []).append(output.splitlines())
        for name, command, lines in STEPS:
            with self.subTest(step=name):
                self.assertIn(command, blocks, "command not shown")
                output = blocks[command].pop(0)
                for line in lines:
                    self.assertIn(line, output)

    def test_log_tells_who_holds_the_busy_flag(self):
        log = self.text.split("# The log (LOG= in vask.cfg)", 1)[-1]
        self.assertRegex(log, r"(?m)^\+ [0-9]{2} [A-Z][a-z]{2} [0-9:]{8} \[[0-9]+\] vask2 rest$")
        self.assertRegex(log, r"(?m)^\? .*busy flag C:\\FIDO\\OUT\\139C000A\.bsy \(.*\), "
                              r"[0-9]+ s old, process [0-9]+, running$")

    def test_outbound_tree_at_the_end(self):
        tail = self.text.split("# The outbound tree now\n", 1)
        self.assertEqual(len(tail), 2, "no tree shown")
        self.assertEqual(tail[1].splitlines(), FINAL_TREE)


if __name__ == "__main__":
    unittest.main(argv=parse_args())
