#!/usr/bin/env python3
"""Many runs at once on one outbound: one writer at a time under a flag, a race is only ever
"busy", nothing lost and nothing left over."""

import argparse
import collections
import contextlib
import os
import random
import re
import shutil
import signal
import subprocess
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

# The only ways a run may end, with the one line it prints after the banner: a flag another
# run took first is a busy node, never a failure.
ENDINGS = {
    0: b"1 file(s) sent to 2:345/67.0\r\n",
    5: b"Busy flag for node 2:345/67.0 exist.\r\n",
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


def run_together(argvs, cwd, env, seconds=60):
    """Starts every argv at the same moment; returns [(exit code, stdout, stderr)]."""
    gate_r, gate_w = os.pipe()
    children = []
    try:
        for argv in argvs:
            children.append(start_gated(argv, cwd, env, gate_r))
    finally:
        os.close(gate_w)
        os.close(gate_r)
    deadline = time.monotonic() + seconds
    results = []
    for pid, out_fd, err_fd in children:
        out, err = read_all(out_fd), read_all(err_fd)
        while True:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() > deadline:
                os.kill(pid, 9)
                os.waitpid(pid, 0)
                status = 9
                break
            time.sleep(0.01)
        results.append((os.waitstatus_to_exitcode(status), out, err))
    return results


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
        self.env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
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


NODE_FILE_RE = re.compile(r"[0-9a-f]{8}\.(flo|clo|dlo|hlo|ilo|req|bac|hld|z)$")


def leftovers(names):
    """What is neither a node file nor a point directory: a flag, or a temporary of any name."""
    return [n for n in names if not NODE_FILE_RE.match(n)]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(data)


def read(path):
    with open(path, "rb") as fh:
        return fh.read()


class SharedOutbound(unittest.TestCase):
    """REST and BACK over many nodes at once, and creates that collide."""

    NODES = 50
    RUNS = 20
    RECOVERY_ROUNDS = int(os.environ.get("VASK_RECOVERY_ROUNDS", "10"))

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vask-shared-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        self.env["VASK_DRIVES"] = f"C={self.root}/c;D={self.root}/d"
        self.work = os.path.join(self.root, "c", "work")
        os.makedirs(self.work)

    def config(self, text):
        write(os.path.join(self.work, "vask.cfg"), text)

    def node_files(self):
        """Host base names of the nodes: the main outbound, one node's points, zone 3."""
        out = os.path.join(self.root, "d", "out")
        bases = [os.path.join(out, f"0159{i:04x}") for i in range(40)]
        bases += [os.path.join(out, "01590000.pnt", f"{p:08x}") for p in range(1, 6)]
        bases += [os.path.join(self.root, "d", "out.003", f"0001{i:04x}") for i in range(5)]
        return bases

    def fresh_outbound(self, bases):
        shutil.rmtree(os.path.join(self.root, "d"), ignore_errors=True)
        os.makedirs(os.path.join(self.root, "d", "out"))
        want = {}
        for i, base in enumerate(bases):
            lines = b"".join(b"N%dF%d.ZIP\r\n" % (i, k) for k in range(3))
            write(base + ".bac", lines)
            write(base + ".z", b"readme.txt 1\r\n")
            if i % 2 == 0:
                write(base + ".req", lines.split(b"\r\n")[0] + b"\r\n")
            want[base] = lines
        return want

    def check_tree(self, bases, want, number, restored_only):
        for base in bases:
            where = f"round {number}, {os.path.relpath(base, self.root)}"
            self.assertEqual(read(base + ".bac"), want[base], f"{where}: backup changed")
            if os.path.exists(base + ".req"):
                req = read(base + ".req")
                if not restored_only or req != want[base]:
                    self.assertIn(req, (want[base], want[base].split(b"\r\n")[0] + b"\r\n"),
                                  f"{where}: request neither as it was nor restored")
                if restored_only:
                    self.assertEqual(req, want[base], f"{where}: request not restored")
            else:
                self.assertFalse(restored_only, f"{where}: request missing")
        for dirpath, _, names in os.walk(os.path.join(self.root, "d")):
            self.assertEqual(leftovers(names), [], f"round {number}: left in {dirpath}")

    def test_rest_and_back_over_many_nodes_at_once(self):
        self.config(b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n")
        bases = self.node_files()
        head = re.compile(rb"Process (backup|request) for address [0-9:/.]+, ")
        endings = {b"Busy flag for node", b"restore poll, restore request.", b"restore request.",
                   b"request already created.", b"backup already created.",
                   b"backup already gone.", b"request already gone."}
        codes = collections.Counter()
        reports = collections.Counter()
        start = time.monotonic()
        for number in range(self.RECOVERY_ROUNDS):
            want = self.fresh_outbound(bases)
            argvs = [[VASK, "rest" if i % 2 == 0 else "back"] for i in range(self.RUNS)]
            for i, (code, out, err) in enumerate(run_together(argvs, self.work, self.env)):
                run = f"round {number}, run {i} ({argvs[i][1]})"
                codes[code] += 1
                self.assertEqual(err, b"", f"{run}: stderr")
                self.assertIn(code, (0, 5), f"{run}: exit code {code}, stdout {out!r}")
                self.assertTrue(out.endswith(b"\r\n\r\nDone.\r\n"), f"{run}: {out!r}")
                for line in out[BANNER_RE.match(out).end():].split(b"\r\n")[:-3]:
                    tail = head.sub(b"", line, count=1)
                    reports[tail.split(b" for node")[0].decode()] += 1
                    self.assertTrue(head.match(line) and (tail in endings or tail.startswith(
                        b"Busy flag for node")), f"{run}: unexpected line {line!r}")
            self.check_tree(bases, want, number, restored_only=False)
            # Whatever a busy node missed, one more REST on its own restores.
            self.assertEqual(run_together([[VASK, "rest"]], self.work, self.env)[0][0], 0)
            self.check_tree(bases, want, number, restored_only=True)
        seconds = time.monotonic() - start
        print(f"\n{self.RECOVERY_ROUNDS} rounds of {self.RUNS} REST/BACK runs over "
              f"{len(bases)} nodes: exit codes {dict(codes)}, {seconds:.1f} s\n"
              f"node reports: {dict(reports)}")

    def test_flag_free_sends_never_cut_each_others_lines(self):
        self.config(b"OUTBOUND=D:\\OUT\r\n")
        for number in range(3):
            shutil.rmtree(os.path.join(self.root, "d"), ignore_errors=True)
            os.makedirs(os.path.join(self.root, "d", "out"))
            names = [f"r{number}f{i:02d}.txt" for i in range(RUNS)]
            for name in names:
                write(os.path.join(self.work, name), b"x")
            results = run_together([[VASK, "send", "-b", n, ADDR] for n in names], self.work,
                                   self.env)
            for name, (code, out, err) in zip(names, results):
                self.assertEqual((code, err), (0, b""), f"round {number}, {name}: {out!r}")
            got = read(os.path.join(self.root, "d", "out", "01590043.flo"))
            lines = sorted(re.findall(rb"[^\r\n]*\r\n", got))
            self.assertEqual(lines, sorted(f"C:\\work\\{n}\r\n".encode() for n in names),
                             f"round {number}: flow lines lost or broken")

    def test_runs_that_create_the_same_directories_at_once(self):
        self.config(b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n")
        for number in range(5):
            shutil.rmtree(os.path.join(self.root, "d"), ignore_errors=True)
            os.makedirs(os.path.join(self.root, "d", "out"))
            argvs = [[VASK, "poll", "-b", f"3:345/67.{i + 1}"] for i in range(30)]
            for i, (code, out, err) in enumerate(run_together(argvs, self.work, self.env)):
                self.assertEqual((code, err), (0, b""), f"round {number}, run {i}: {out!r}")
            points = os.listdir(os.path.join(self.root, "d", "out.003", "01590043.pnt"))
            self.assertEqual(len(points), 30, f"round {number}: poll files {points}")


def whole_lines(data):
    lines = re.findall(rb"[^\r\n]*\r\n", data)
    return lines if b"".join(lines) == data else None


class MixedCommands(unittest.TestCase):
    """Every command that takes or judges a node's flag, 50 at once over 20 nodes: a run ends
    done or busy, no flag or temporary stays, no line is lost or torn."""

    RUNS = 50
    NODES = 20
    ROUNDS = int(os.environ.get("VASK_MIXED_ROUNDS", "4"))

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vask-mixed-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        self.env["VASK_DRIVES"] = f"C={self.root}/c;D={self.root}/d"
        self.work = os.path.join(self.root, "c", "work")
        write(os.path.join(self.work, "vask.cfg"),
              b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\nLOG=C:\\vask.log\r\n")

    def argv(self, number, i, rng):
        node = f"2:345/{100 + rng.randrange(self.NODES)}"
        name = f"r{number}n{i:02d}.txt"
        words = ["freq", "send", "poll", "hold", "unhold", "unlock", "rest", "back", "list"]
        word = words[i % len(words)]
        # The first UNLOCK of a round judges every node: the stale flags go.
        unlock = ["unlock"] if i < len(words) else ["unlock", node]
        return {"freq": ["freq", name.upper(), node], "send": ["send", name, node],
                "poll": ["poll", node], "hold": ["hold", "2", node], "unhold": ["unhold", node],
                "unlock": unlock, "rest": ["rest"], "back": ["back"], "list": ["list"]}[word], node

    def plant_stale_flags(self, out):
        """Flags of a dead mailer, three days old, on a few nodes: UNLOCK removes them while
        the other runs race for those nodes."""
        for number in range(100, 100 + self.NODES, 5):
            flag = os.path.join(out, f"0159{number:04x}.bsy")
            write(flag, b"999999999\n")
            when = time.time() - 3 * 86400
            os.utime(flag, (when, when))

    def test_every_command_at_once_over_twenty_nodes(self):
        out = os.path.join(self.root, "d", "out")
        os.makedirs(out)
        rng = random.Random(25)
        codes = collections.Counter()
        sent = collections.defaultdict(list)       # node file base -> flow lines
        requested = collections.defaultdict(list)  # node file base -> request lines
        for number in range(self.ROUNDS):
            self.plant_stale_flags(out)
            runs = [self.argv(number, i, rng) for i in range(self.RUNS)]
            for args, _ in runs:
                if args[0] == "send":
                    write(os.path.join(self.work, args[1]), b"x")
            results = run_together([[VASK, *args] for args, _ in runs], self.work, self.env)
            for (args, node), (code, stdout, err) in zip(runs, results):
                run = f"round {number}, {' '.join(args)}"
                codes[code] += 1
                self.assertEqual(err, b"", f"{run}: stderr")
                self.assertIn(code, (0, 5), f"{run}: exit code {code}, stdout {stdout!r}")
                self.assertIsNotNone(whole_lines(stdout), f"{run}: a torn line in {stdout!r}")
                base = os.path.join(out, f"0159{int(node.split('/')[1]):04x}")
                if args[0] == "send" and b"1 file(s) sent" in stdout:
                    sent[base].append(f"C:\\work\\{args[1]}\r\n".encode())
                if args[0] == "freq" and b"1 file(s) requested" in stdout:
                    requested[base].append(f"{args[1]}\r\n".encode())
            self.assertEqual(leftovers(os.listdir(out)), [], f"round {number}: left over")
            for base, want in sent.items():
                got = whole_lines(read(base + ".flo"))
                self.assertIsNotNone(got, f"round {number}: a torn line in {base}.flo")
                self.assertEqual(sorted(got), sorted(want), f"round {number}: {base}.flo")
            for base, want in requested.items():
                got = whole_lines(read(base + ".req"))
                self.assertIsNotNone(got, f"round {number}: a torn line in {base}.req")
                for line in want:
                    self.assertIn(line, got, f"round {number}: {base}.req lost a request")
        log = read(os.path.join(self.root, "c", "vask.log"))
        lines = list(LOG_LINE_RE.finditer(log))
        self.assertEqual(b"".join(m.group(0) for m in lines), log, "a torn log line")
        print(f"\n{self.ROUNDS} rounds of {self.RUNS} mixed runs over {self.NODES} nodes: "
              f"exit codes {dict(codes)}")


# Every signal whose default action ends the process, but the two that can't be caught and
# SIGPIPE and SIGXFSZ, which are ignored.
END_SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGALRM,
               signal.SIGUSR1, signal.SIGUSR2, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
               signal.SIGPWR, signal.SIGSTKFLT, signal.SIGTRAP, signal.SIGSYS, signal.SIGXCPU,
               signal.SIGBUS, signal.SIGSEGV, signal.SIGFPE, signal.SIGILL, signal.SIGABRT,
               *range(signal.SIGRTMIN, signal.SIGRTMAX + 1)]


def no_core_dump():
    import resource
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class SignalsDuringBack(unittest.TestCase):
    """Every end signal at a random moment of a BACK over many nodes: no flag or temporary
    stays, a backup holds whole lines of its request, as far as the merge came, and the next
    BACK completes it."""

    NODES = int(os.environ.get("VASK_SIGNAL_NODES", "300"))
    RUNS = int(os.environ.get("VASK_SIGNAL_RUNS", str(len(END_SIGNALS))))

    def test_every_end_signal_at_a_random_moment(self):
        root = tempfile.mkdtemp(prefix="vask-signals-")
        self.addCleanup(shutil.rmtree, root, True)
        env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        env["VASK_DRIVES"] = f"C={root}/c;D={root}/d"
        work = os.path.join(root, "c", "work")
        out = os.path.join(root, "d", "out")
        write(os.path.join(work, "vask.cfg"), b"OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n")
        requests = {}
        for i in range(self.NODES):
            base = os.path.join(out, f"{0x01590000 + i:08x}")
            requests[base] = b"".join(b"N%dF%d.ZIP\r\n" % (i, k) for k in range(3))
            write(base + ".req", requests[base])

        def back(sig=0, delay=0.0, fresh=True):
            for base in requests if fresh else ():
                with contextlib.suppress(FileNotFoundError):
                    os.unlink(base + ".bac")
            proc = subprocess.Popen([VASK, "back"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    preexec_fn=no_core_dump)
            start = time.monotonic()
            if sig:
                time.sleep(delay)
                with contextlib.suppress(ProcessLookupError):
                    proc.send_signal(sig)
            err = proc.communicate(timeout=60)[1]
            return proc.returncode, err, time.monotonic() - start

        # How long a whole BACK takes, once the files are in the page cache.
        whole = min(back()[2] for _ in range(3))
        rng = random.Random(25)
        ended = collections.Counter()
        for n in range(self.RUNS):
            sig = END_SIGNALS[n % len(END_SIGNALS)]
            code, err, _ = back(sig, rng.uniform(0, whole))
            run = f"run {n}, signal {sig}"
            self.assertIn(code, (0, -sig), f"{run}: exit code {code}")
            self.assertEqual(err, b"", f"{run}: stderr")
            ended["by the signal" if code else "done first"] += 1
            names = os.listdir(out)
            self.assertEqual(leftovers(names), [], f"{run}: left over")
            for base, want in requests.items():
                self.assertEqual(read(base + ".req"), want, f"{run}: {base}.req changed")
                if os.path.exists(base + ".bac"):
                    got = read(base + ".bac")
                    self.assertTrue(want.startswith(got) and whole_lines(got) is not None,
                                    f"{run}: {base}.bac torn: {got!r}")
        self.assertEqual(back(fresh=False)[0], 0)
        for base, want in requests.items():
            self.assertEqual(read(base + ".bac"), want, f"{base}.bac not completed")
        print(f"\n{self.RUNS} BACK runs over {self.NODES} nodes, {whole:.2f} s each, "
              f"signalled at random: {dict(ended)}")


LOG_LINE_RE = re.compile(rb"[-+?!] [0-3][0-9] [A-Z][a-z]{2} [0-2][0-9]:[0-5][0-9]:[0-5][0-9] "
                         rb"\[([0-9]+)\] ([^\r\n]*)\n")


class ConcurrentLog(unittest.TestCase):
    """Many runs logging at once into one file: every line whole, every run's lines in order."""

    def test_simultaneous_runs_append_whole_lines(self):
        root = tempfile.mkdtemp(prefix="vask-log-")
        self.addCleanup(shutil.rmtree, root, True)
        env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        env["VASK_DRIVES"] = f"C={root}"
        with open(os.path.join(root, "vask.cfg"), "wb") as fh:
            fh.write(b"LOG=C:\\vask.log\r\n")
        # A wrong command line: the usage text makes 17 log lines per run, the
        # command line one of some kilobytes.
        long_argument = "x" * 3000
        gate_r, gate_w = os.pipe()
        children = []
        try:
            for i in range(RUNS):
                argv = [VASK, "poll", f"{i:02d}{long_argument}"]
                children.append(start_gated(argv, root, env, gate_r))
        finally:
            os.close(gate_w)
            os.close(gate_r)
        pids = {}
        for i, (pid, out_fd, err_fd) in enumerate(children):
            read_all(out_fd)
            read_all(err_fd)
            _, status = os.waitpid(pid, 0)
            self.assertEqual(os.waitstatus_to_exitcode(status), 64, f"run {i}")
            pids[str(pid).encode()] = i
        with open(os.path.join(root, "vask.log"), "rb") as fh:
            log = fh.read()
        lines = list(LOG_LINE_RE.finditer(log))
        self.assertEqual(b"".join(m.group(0) for m in lines), log, "a torn or foreign line")
        by_run = collections.defaultdict(list)
        for m in lines:
            self.assertIn(m.group(1), pids, "a line of an unknown process")
            by_run[pids[m.group(1)]].append(m.group(2))
        self.assertEqual(sorted(by_run), list(range(RUNS)))
        for i, texts in by_run.items():
            with self.subTest(run=i):
                self.assertEqual(len(texts), 18)  # the line, the usage text, the end
                self.assertEqual(texts[0], f"vask2 poll {i:02d}{long_argument}".encode())
                self.assertTrue(texts[1].startswith(b"Usage: Vask send|freq"))
                self.assertEqual(texts[-1], b"exit code 64")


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
