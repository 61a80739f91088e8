#!/usr/bin/env python3
"""Many SEND runs for one node at once: one writer at a time under the flag, nothing left over."""

import argparse
import collections
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import BANNER_RE  # noqa: E402

VASK = None  # set by main()
RUNS = 32
ROUNDS = int(os.environ.get("VASK_CONCURRENCY_ROUNDS", "6"))
ADDR = "2:345/67"
TEMP_SHOWN = "D:\\OUT\\01590043.$$$"

# The only ways a run may end, with the one line it prints after the banner.
ENDINGS = {
    0: b"1 file(s) sent to 2:345/67.0\r\n",
    5: b"Busy flag for node 2:345/67.0 exist.\r\n",
    10: b"Can't delete file " + TEMP_SHOWN.encode() + b"\r\n",
    203: b"Internal error\r\n",
}


def start_gated(argv, cwd, env, gate):
    """Forks a child that waits on `gate` (the read end of a pipe) before it execs, so that
    all runs start together when the write end is closed. Returns (pid, stdout fd, stderr fd)."""
    out_r, out_w = os.pipe()
    err_r, err_w = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(out_w, 1)
            os.dup2(err_w, 2)
            devnull = os.open(os.devnull, os.O_RDONLY)
            os.dup2(devnull, 0)
            os.dup2(gate, 3)
            os.closerange(4, os.sysconf("SC_OPEN_MAX"))  # the gate's write end above all
            os.chdir(cwd)
            os.read(3, 1)  # returns at EOF, when the parent closes the gate
            os.close(3)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(out_w)
    os.close(err_w)
    return pid, out_r, err_r


def read_all(fd):
    chunks = []
    while True:
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        chunks.append(chunk)
    os.close(fd)
    return b"".join(chunks)


class ConcurrentSend(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vask-concurrency-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.env = {k: v for k, v in os.environ.items() if k != "VASK_DRIVES"}
        self.env["VASK_DRIVES"] = f"C={self.root}/c;D={self.root}/d"
        self.outcomes = collections.Counter()

    def run_round(self, number):
        work = os.path.join(self.root, "c", f"round{number}")
        outbound = os.path.join(self.root, "d", "out")
        shutil.rmtree(outbound, ignore_errors=True)
        os.makedirs(work)
        os.makedirs(outbound)
        with open(os.path.join(work, "vask.cfg"), "wb") as fh:
            fh.write(b"OUTBOUND=D:\\OUT\r\n")
        for i in range(RUNS):
            with open(os.path.join(work, f"f{i:02d}.txt"), "wb") as fh:
                fh.write(b"x")

        gate_r, gate_w = os.pipe()
        children = []
        try:
            for i in range(RUNS):
                argv = [VASK, "send", f"f{i:02d}.txt", ADDR]
                children.append(start_gated(argv, work, self.env, gate_r))
        finally:
            os.close(gate_w)
            os.close(gate_r)

        deadline = time.monotonic() + 60
        results = []
        for i, (pid, out_fd, err_fd) in enumerate(children):
            out, err = read_all(out_fd), read_all(err_fd)
            while True:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                if time.monotonic() > deadline:
                    os.kill(pid, 9)
                    os.waitpid(pid, 0)
                    self.fail(f"round {number}, run f{i:02d}: did not end")
                time.sleep(0.01)
            results.append((i, os.waitstatus_to_exitcode(status), out, err))

        winners = []
        for i, code, out, err in results:
            run = f"round {number}, run f{i:02d}"
            self.assertEqual(err, b"", f"{run}: stderr")
            match = BANNER_RE.match(out)
            self.assertTrue(match, f"{run}: no banner in {out!r}")
            self.assertIn(code, ENDINGS, f"{run}: exit code {code}, stdout {out!r}")
            self.assertEqual(out[match.end():], ENDINGS[code], f"{run}: exit code {code}")
            self.outcomes[code] += 1
            if code == 0:
                winners.append(i)

        flow = os.path.join(outbound, "01590043.flo")
        got = b""
        if os.path.exists(flow):
            with open(flow, "rb") as fh:
                got = fh.read()
        want = sorted(f"C:\\round{number}\\f{i:02d}.txt\r\n".encode() for i in winners)
        lines = re.findall(rb"[^\r\n]*\r\n", got)
        self.assertEqual(b"".join(lines), got, f"round {number}: flow file has a broken line")
        self.assertEqual(sorted(lines), want, f"round {number}: flow lines and winners differ")
        self.assertEqual(sorted(os.listdir(outbound)), ["01590043.flo"] if winners else [],
                         f"round {number}: left in the outbound")
        return len(winners)

    def test_simultaneous_sends_for_one_node(self):
        for number in range(ROUNDS):
            with self.subTest(round=number):
                self.run_round(number)
        print(f"\n{ROUNDS} rounds of {RUNS} runs, outcomes by exit code: {dict(self.outcomes)}")
        self.assertGreater(self.outcomes[0], 0, "no run ever got the flag")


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
