#!/usr/bin/env python3
"""binkd on Vask's outbound: two loopback nodes deliver what Vask wrote, honour its busy flags
and holds; a flag left by a killed binkd is cleared by unlock."""

import argparse
import fcntl
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from harness import BANNER_RE  # noqa: E402

VASK = None  # set by main()
BINKD = None

SENDER = "2:345/1"     # node A: Vask runs here, its binkd calls out
RECEIVER = "2:345/67"  # node B, also answering for the point below as its AKA
POINT = "2:5020/2.3"
BUSY_NODE = "2:345/68"  # a node that binkd is talking to when Vask comes along
NOBODY = 65534  # the mailer's own user where root attaches

RUN_TIMEOUT = 20.0
F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)


def find_binkd():
    found = shutil.which("binkd")
    if found:
        return found
    for d in ("/usr/sbin", "/usr/local/sbin", "/sbin"):
        path = os.path.join(d, "binkd")
        if os.access(path, os.X_OK):
            return path
    return None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")


def read(path):
    with open(path, "rb") as fh:
        return fh.read()


class Node:
    """One binkd node in its own directory: outbound, inbound, log and config."""

    def __init__(self, root, name, addresses, port):
        self.dir = os.path.join(root, name)
        self.outbound = os.path.join(self.dir, "outb")
        self.inbound = os.path.join(self.dir, "in")
        self.log = os.path.join(self.dir, "binkd.log")
        self.console = os.path.join(self.dir, "console.txt")
        self.cfg = os.path.join(self.dir, "binkd.cfg")
        self.addresses = addresses
        self.port = port
        self.links = []
        self.extra = []
        self.procs = []
        self.user = None  # binkd runs as this uid (and gid), when set
        os.makedirs(self.outbound)
        os.makedirs(self.inbound)

    def link(self, address, port):
        self.links.append(f"node {address}@fidonet 127.0.0.1:{port} secret")

    def write_config(self):
        lines = [
            f"domain fidonet {self.outbound} 2",
            "address " + " ".join(a + "@fidonet" for a in self.addresses),
            'sysname "vask test"', 'sysop "tester"', 'location "loopback"',
            "nodeinfo 115200,TCP,BINKP",
            f"iport {self.port}", "listen 127.0.0.1",
            f"inbound {self.inbound}", f"inbound-nonsecure {self.inbound}",
            f"log {self.log}", "loglevel 6", "conlog 0",
            f"pid-file {os.path.join(self.dir, 'binkd.pid')}",
            "rescan-delay 1", "call-delay 1", "timeout 30", "connect-timeout 10",
            *self.extra, *self.links,
        ]
        with open(self.cfg, "w") as fh:
            fh.write("\n".join(lines) + "\n")

    def start(self, *options):
        self.write_config()
        console = open(self.console, "ab")
        as_user = {} if self.user is None else dict(user=self.user, group=self.user,
                                                    extra_groups=[])
        proc = subprocess.Popen([BINKD, *options, self.cfg], stdin=subprocess.DEVNULL,
                                stdout=console, stderr=console, start_new_session=True, **as_user)
        console.close()
        self.procs.append(proc)
        return proc

    def serve(self):
        proc = self.start("-s")
        wait_for(lambda: proc.poll() is not None or self.listening(), 10,
                 f"binkd to listen on port {self.port}")
        if proc.poll() is not None:
            raise AssertionError(f"binkd server ended with {proc.returncode}:\n{self.tail()}")
        return proc

    def listening(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                return True
        except OSError:
            return False

    def call_out(self):
        """Client only: processes the outbound, calls whom it has mail for, quits when done."""
        proc = self.start("-p")
        try:
            proc.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"binkd -p did not finish in {RUN_TIMEOUT:.0f} s:\n{self.tail()}")
        return proc.returncode

    def log_text(self):
        return read(self.log).decode("latin-1") if os.path.exists(self.log) else ""

    def tail(self, n=40):
        return "\n".join(self.log_text().splitlines()[-n:])

    def stop(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        self.procs.clear()


class FakeNode(threading.Thread):
    """A remote that answers a call with its address and then says nothing more, so that
    binkd holds that node's busy flag for as long as the call lasts."""

    def __init__(self, address):
        super().__init__(daemon=True)
        self.address = address
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.port = self.server.getsockname()[1]
        self.done = threading.Event()
        self.conn = None

    def run(self):
        try:
            self.conn, _ = self.server.accept()
            for cmd, text in ((0, "SYS fake"), (1, self.address + "@fidonet")):
                body = bytes([cmd]) + text.encode()
                self.conn.sendall(struct.pack(">H", 0x8000 | len(body)) + body)
            self.done.wait(RUN_TIMEOUT)
        except OSError:
            pass

    def close(self):
        self.done.set()
        for s in (self.conn, self.server):
            if s is not None:
                s.close()


class SlowNode(FakeNode):
    """A remote that takes the password and then confirms nothing: binkd sends its files and
    waits, in the middle of the session, for as long as the call lasts."""

    def __init__(self, address):
        super().__init__(address)
        self.offered = threading.Event()  # binkd has begun to send a file

    def run(self):
        try:
            self.conn, _ = self.server.accept()
            for cmd, text in ((0, "SYS slow"), (1, self.address + "@fidonet")):
                self.send(cmd, text)
            while self.frame() != 2:  # M_PWD
                pass
            self.send(4, "secure")  # M_OK
            while not self.done.is_set():
                cmd = self.frame()
                if cmd is None:
                    break
                if cmd == 3:  # M_FILE
                    self.offered.set()
        except OSError:
            pass

    def send(self, cmd, text):
        body = bytes([cmd]) + text.encode()
        self.conn.sendall(struct.pack(">H", 0x8000 | len(body)) + body)

    def frame(self):
        """The next frame's command, or -1 for data; None at the end."""
        head = self.receive(2)
        if head is None:
            return None
        size = struct.unpack(">H", head)[0]
        body = self.receive(size & 0x7FFF)
        if body is None:
            return None
        return body[0] if size & 0x8000 and body else -1

    def receive(self, count):
        data = b""
        while len(data) < count:
            chunk = self.conn.recv(count - len(data))
            if not chunk:
                return None
            data += chunk
        return data


def hex_base(address):
    net, node = address.split(":")[1].split(".")[0].split("/")
    return f"{int(net):04x}{int(node):04x}"


class VaskWithBinkd(unittest.TestCase):
    """A: Vask's node, B: the remote. Drive C is / and drive D is the test's root, so that
    Vask's flow lines say C:\\... and D:\\... and A's ftrans lines map them back."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="vask-binkd-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.a = Node(self.root, "a", [SENDER], free_port())
        self.b = Node(self.root, "b", [RECEIVER, POINT], free_port())
        self.addCleanup(self.a.stop)
        self.addCleanup(self.b.stop)
        for addr in (RECEIVER, POINT):
            self.a.link(addr, self.b.port)
        self.b.link(SENDER, self.a.port)
        self.a.extra = [
            f'ftrans "D:\\\\" "{self.root}/"',
            'ftrans "C:\\\\" "/"',
            'ftrans "\\\\" "/"',
        ]
        self.work = os.path.join(self.root, "work")
        os.makedirs(self.work)
        with open(os.path.join(self.work, "vask.cfg"), "wb") as fh:
            fh.write(b"OUTBOUND=D:\\A\\OUTB\r\nADDRESS=" + SENDER.encode() + b"\r\n")
        self.env = {k: v for k, v in os.environ.items() if k not in ("VASK_DRIVES", "VASK_CONFIG")}
        self.env["VASK_DRIVES"] = f"C=/;D={self.root}"

    # ---- Vask -------------------------------------------------------------------

    def vask(self, *args, code=0, last=None):
        proc = subprocess.run([VASK, *args], cwd=self.work, env=self.env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
        what = f"vask2 {' '.join(args)}"
        self.assertEqual(proc.stderr, b"", what)
        self.assertTrue(BANNER_RE.match(proc.stdout), f"{what}: no banner in {proc.stdout!r}")
        self.assertEqual(proc.returncode, code, f"{what}: stdout {proc.stdout!r}")
        if last is not None:
            self.assertTrue(proc.stdout.endswith(last.encode() + b"\r\n"),
                            f"{what}: want last line {last!r}, got {proc.stdout!r}")
        return proc.stdout

    def banner_length(self):
        out = self.vask()  # no arguments: banner and usage text
        return BANNER_RE.match(out).end()

    def vask_held(self, *args):
        """Starts Vask with a standard output that has room for the banner only: it takes the
        flag, does its work and then blocks on its report, holding the flag, until released."""
        banner = self.banner_length()
        r, w = os.pipe()
        size = fcntl.fcntl(w, F_SETPIPE_SZ, 4096)
        os.write(w, b"x" * (size - banner))
        proc = subprocess.Popen([VASK, *args], cwd=self.work, env=self.env, stdout=w,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        os.close(w)

        def release():
            chunks = []
            while True:
                chunk = os.read(r, 65536)
                if not chunk:
                    break
                chunks.append(chunk)
            os.close(r)
            proc.wait(timeout=RUN_TIMEOUT)
            out = b"".join(chunks)[size - banner:]
            match = BANNER_RE.match(out)
            self.assertTrue(match, f"no banner in {out!r}")
            return proc.returncode, out[match.end():], proc.stderr.read()

        def cleanup():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            try:
                os.close(r)
            except OSError:
                pass
            proc.stderr.close()

        self.addCleanup(cleanup)
        return proc, release

    # ---- the outbound ---------------------------------------------------------------

    def out(self, *parts):
        return os.path.join(self.a.outbound, *parts)

    def attach(self, name, size, seed):
        data = bytes((i * 131 + seed * 7 + (i >> 8)) & 0xFF for i in range(size))
        with open(os.path.join(self.work, name), "wb") as fh:
            fh.write(data)
        return data

    def assert_received(self, name, data):
        path = os.path.join(self.b.inbound, name)
        self.assertTrue(os.path.exists(path),
                        f"{name} not in B's inbound {os.listdir(self.b.inbound)}\n"
                        f"A's log:\n{self.a.tail()}")
        self.assertEqual(read(path), data, f"{name} arrived with other bytes")

    # ---- delivery -----------------------------------------------------------------------

    def test_attached_file_arrives_intact_and_stays_at_the_sender(self):
        data = self.attach("report.bin", 200_000, 1)
        self.vask("send", "report.bin", RECEIVER, last=f"1 file(s) sent to {RECEIVER}.0")
        flow = self.out(hex_base(RECEIVER) + ".flo")
        want_line = f"D:\\work\\report.bin\r\n".encode()
        self.assertEqual(read(flow), want_line)
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assert_received("report.bin", data)
        self.assertTrue(os.path.exists(os.path.join(self.work, "report.bin")),
                        "a file attached without + was deleted")
        self.assertFalse(os.path.exists(flow), "binkd left the flow file behind")
        self.assertIn(f"mapped to {self.work}/report.bin", self.a.log_text())

    def test_direct_flavour_is_called_and_sent(self):
        # binkd calls for a .dlo as for a .flo: direct is no hold.
        data = self.attach("direct.bin", 3000, 5)
        self.vask("send", "-d", "direct.bin", RECEIVER, last=f"1 file(s) sent to {RECEIVER}.0")
        flow = self.out(hex_base(RECEIVER) + ".dlo")
        self.assertEqual(read(flow), b"D:\\work\\direct.bin\r\n")
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assert_received("direct.bin", data)
        self.assertFalse(os.path.exists(flow), "binkd left the direct flow file behind")

    def test_plus_attachment_is_deleted_after_sending(self):
        keep = self.attach("keep.txt", 1000, 2)
        kill = self.attach("kill.txt", 3000, 3)
        self.vask("send", "keep.txt", "+kill.txt", RECEIVER, last=f"2 file(s) sent to {RECEIVER}.0")
        self.assertEqual(read(self.out(hex_base(RECEIVER) + ".flo")),
                         b"D:\\work\\keep.txt\r\n^D:\\work\\kill.txt\r\n")
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assert_received("keep.txt", keep)
        self.assert_received("kill.txt", kill)
        self.assertTrue(os.path.exists(os.path.join(self.work, "keep.txt")))
        self.assertFalse(os.path.exists(os.path.join(self.work, "kill.txt")),
                         "binkd kept a file attached with +")

    def test_path_on_drive_c_is_mapped(self):
        data = self.attach("c-drive.bin", 5000, 4)
        host_path = os.path.join(self.work, "c-drive.bin")
        dos_path = "C:" + host_path.replace("/", "\\")
        self.vask("send", dos_path, RECEIVER, last=f"1 file(s) sent to {RECEIVER}.0")
        self.assertEqual(read(self.out(hex_base(RECEIVER) + ".flo")), dos_path.encode() + b"\r\n")
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assert_received("c-drive.bin", data)

    def test_host_path_lines_are_sent_without_ftrans(self):
        """FLOWPATHS=HOST: binkd opens each line as written. Drive E lies deep, so a line
        passes 255 characters where its DOS form does not."""
        self.a.extra = []
        with open(os.path.join(self.work, "vask.cfg"), "ab") as fh:
            fh.write(b"FLOWPATHS=HOST\r\n")
        deep = os.path.join(self.root, *["h" * 50] * 5)
        store = os.path.join(self.root, "store")
        os.makedirs(deep)
        os.makedirs(store)
        self.env["VASK_DRIVES"] += f";E={deep}"
        os.symlink("../store", os.path.join(self.work, "latest"))
        keep = self.attach("keep.bin", 2000, 5)
        kill = self.attach("kill.bin", 3000, 6)
        linked = self.attach(os.path.join("latest", "linked.bin"), 4000, 7)
        far = self.attach(os.path.join(deep, "far.bin"), 5000, 8)
        self.vask("send", "keep.bin", "+KILL.BIN", "latest\\linked.bin", "E:\\far.bin", RECEIVER,
                  last=f"4 file(s) sent to {RECEIVER}.0")
        want = [f"{self.work}/keep.bin", f"^{self.work}/kill.bin", f"{store}/linked.bin",
                f"{deep}/far.bin"]
        self.assertGreater(len(want[-1]), 255)
        self.assertEqual(read(self.out(hex_base(RECEIVER) + ".flo")),
                         "".join(line + "\r\n" for line in want).encode())
        self.vask("list", RECEIVER,
                  last="Totals: 1 node(s), 4 file(s) to send, 14000 byte(s), 0 warning(s).")
        self.assertIn(b"(4 line(s), 4 to send, 14000 byte(s), 0 missing)", self.vask("list"))
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        for name, data in (("keep.bin", keep), ("kill.bin", kill), ("linked.bin", linked),
                           ("far.bin", far)):
            self.assert_received(name, data)
        self.assertFalse(os.path.exists(os.path.join(self.work, "kill.bin")),
                         "binkd kept a file attached with +")
        self.assertTrue(os.path.exists(os.path.join(store, "linked.bin")))
        self.assertNotIn("mapped to", self.a.log_text())

    def test_request_reaches_the_other_node(self):
        self.vask("freq", "FILES", "!secret", "*.zip", RECEIVER,
                  last=f"2 file(s) requested from {RECEIVER}.0")
        self.assertEqual(read(self.out(hex_base(RECEIVER) + ".flo")), b"")  # CREATELO's poll
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        requests = [n for n in os.listdir(self.b.inbound) if n.lower().endswith(".req")]
        self.assertEqual(len(requests), 1, f"B's inbound: {os.listdir(self.b.inbound)}")
        self.assertEqual(read(os.path.join(self.b.inbound, requests[0])),
                         b"FILES !secret\r\n*.zip\r\n")
        self.assertFalse(os.path.exists(self.out(hex_base(RECEIVER) + ".req")),
                         "binkd did not take the request file")

    def test_point_poll_and_attachment_from_the_point_directory(self):
        pnt = self.out(hex_base(POINT) + ".pnt")
        self.vask("poll", POINT, last=f"Poll for address {POINT} created")
        self.assertTrue(os.path.isdir(pnt), f"Vask did not create {pnt}")
        self.assertEqual(os.listdir(pnt), ["00000003.flo"])
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertIn(f"done (to {POINT}@fidonet, OK", self.a.log_text())
        self.assertFalse(os.path.exists(os.path.join(pnt, "00000003.flo")), "the poll stayed")

        data = self.attach("to-point.bin", 7000, 5)
        self.vask("send", "to-point.bin", POINT, last=f"1 file(s) sent to {POINT}")
        self.assertEqual(read(os.path.join(pnt, "00000003.flo")), b"D:\\work\\to-point.bin\r\n")
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assert_received("to-point.bin", data)

    @unittest.skipUnless(os.geteuid() == 0, "root attaching for a mailer of another user needs root")
    def test_what_root_attaches_is_the_mailers_to_send(self):
        """Debian's layout: the outbound is the mailer's user's and group-writable, binkd runs
        as that user, root attaches, and that user requests for the same node afterwards."""
        os.chmod(self.root, 0o755)
        for dirpath, dirnames, filenames in os.walk(self.a.dir):
            for name in [dirpath, *(os.path.join(dirpath, n) for n in dirnames + filenames)]:
                os.chown(name, NOBODY, NOBODY)
        os.chmod(self.a.outbound, 0o2775)
        self.a.user = NOBODY
        self.addCleanup(os.umask, os.umask(0o022))
        report = self.attach("report.bin", 50_000, 8)
        to_point = self.attach("to-point.bin", 3000, 9)
        # A point first, while Vask makes its directory: binkd makes its flags there and
        # deletes the flow file. B answers for the point as well: one call at a time.
        self.vask("send", "to-point.bin", POINT, last=f"1 file(s) sent to {POINT}")
        pnt = self.out(hex_base(POINT) + ".pnt")
        made = {path: os.stat(path) for path in (pnt, os.path.join(pnt, "00000003.flo"))}
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertNotIn("Permission denied", self.a.log_text(), self.a.tail())
        self.assert_received("to-point.bin", to_point)
        self.assertEqual(os.listdir(pnt), [], "binkd left the point's flow file behind")

        self.vask("send", "report.bin", RECEIVER, last=f"1 file(s) sent to {RECEIVER}.0")
        flow = self.out(hex_base(RECEIVER) + ".flo")
        made[flow] = os.stat(flow)
        # The mailer's user adds a request to the node's flow file that root made.
        program = os.path.join(self.root, "vask2")
        shutil.copy2(VASK, program)
        freq = subprocess.run([program, "freq", "FILES", RECEIVER], cwd=self.work, env=self.env,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=RUN_TIMEOUT,
                              user=NOBODY, group=NOBODY, extra_groups=[])
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertNotIn("Permission denied", self.a.log_text(), self.a.tail())
        self.assert_received("report.bin", report)
        self.assertFalse(os.path.exists(flow), "binkd left the flow file behind")
        self.assertTrue(freq.stdout.endswith(f"1 file(s) requested from {RECEIVER}.0\r\n".encode()),
                        freq.stdout)
        requests = [n for n in os.listdir(self.b.inbound) if n.lower().endswith(".req")]
        self.assertEqual(len(requests), 1, f"B's inbound: {os.listdir(self.b.inbound)}")
        self.assertEqual(read(os.path.join(self.b.inbound, requests[0])), b"FILES\r\n")
        for path, info in made.items():
            self.assertEqual((info.st_uid, info.st_gid), (NOBODY, NOBODY), path)
            self.assertTrue(info.st_mode & 0o020, f"{path}: mode {info.st_mode:o}")

    @unittest.skipUnless(os.geteuid() == 0, "a file the mailer's user may not read needs root")
    def test_list_warns_of_the_file_binkd_cannot_read(self):
        """What LIST judges unreadable for the outbound's owner is what binkd, running as that
        user, can't send: it sends the rest and takes the flow file away, so the warning is
        the only sign of the file before the call."""
        os.chmod(self.root, 0o755)
        for dirpath, dirnames, filenames in os.walk(self.a.dir):
            for name in [dirpath, *(os.path.join(dirpath, n) for n in dirnames + filenames)]:
                os.chown(name, NOBODY, NOBODY)
        os.chmod(self.a.outbound, 0o2775)
        self.a.user = NOBODY
        self.addCleanup(os.umask, os.umask(0o022))
        self.attach("secret.bin", 2000, 3)
        os.chmod(os.path.join(self.work, "secret.bin"), 0o600)
        shared = self.attach("shared.bin", 2000, 4)
        self.vask("send", "shared.bin", "secret.bin", RECEIVER,
                  last=f"2 file(s) sent to {RECEIVER}.0")
        out = subprocess.run([VASK, "list", "-j", RECEIVER], cwd=self.work, env=self.env,
                             capture_output=True, check=True).stdout
        (listed,) = (json.loads(line) for line in out.splitlines())
        self.assertEqual(listed["warnings"], ["1 file(s) the mailer cannot read"])
        self.assertEqual(len(listed["unreadable_files"]), 1, listed)
        self.assertTrue(listed["unreadable_files"][0].lower().endswith("secret.bin"), listed)
        self.b.serve()
        self.a.call_out()
        received = os.listdir(self.b.inbound)
        self.assertNotIn("secret.bin", received, f"A's log:\n{self.a.tail()}")
        self.assertIn("Permission denied", self.a.log_text(), self.a.tail())
        self.assert_received("shared.bin", shared)

    # ---- busy flags ---------------------------------------------------------------------

    def test_flag_that_binkd_holds_refuses_vask(self):
        fake = FakeNode(BUSY_NODE)
        fake.start()
        self.addCleanup(fake.close)
        self.a.link(BUSY_NODE, fake.port)
        base = hex_base(BUSY_NODE)
        self.vask("poll", "-b", BUSY_NODE)
        self.a.start("-p")
        flag = self.out(base + ".bsy")
        wait_for(lambda: os.path.exists(flag) and os.path.getsize(flag) > 0, 10,
                 f"binkd's busy flag {flag}")
        held = read(flag)
        self.attach("late.txt", 10, 6)
        busy = f"Busy flag for node {BUSY_NODE}.0 exist."
        for args in (["poll", BUSY_NODE], ["send", "late.txt", BUSY_NODE],
                     ["freq", "X.ZIP", BUSY_NODE], ["kill", BUSY_NODE]):
            with self.subTest(command=args[0]):
                out = self.vask(*args, code=5, last=busy)
                self.assertEqual(out[BANNER_RE.match(out).end():], busy.encode() + b"\r\n")
                self.assertEqual(read(flag), held, "the mailer's flag changed")
                self.assertEqual([n for n in os.listdir(self.out()) if n.startswith(base + ".")
                                  and n.endswith(("-new", "-old", ".$$$"))], [],
                                 "temporary file left")
                self.assertEqual(read(self.out(base + ".flo")), b"", "the flow file changed")
                self.assertFalse(os.path.exists(self.out(base + ".req")), "a request written")

    def test_flag_that_vask_holds_keeps_binkd_from_calling(self):
        data = self.attach("held.bin", 4000, 7)
        flow = self.out(hex_base(RECEIVER) + ".flo")
        flag = self.out(hex_base(RECEIVER) + ".bsy")
        proc, release = self.vask_held("send", "held.bin", RECEIVER)
        wait_for(lambda: os.path.exists(flow) and os.path.getsize(flow) > 0
                 or proc.poll() is not None, 10, "Vask to write its flow line")
        self.assertIsNone(proc.poll(), "Vask ended instead of holding the flag")
        self.assertTrue(os.path.exists(flag), "Vask holds no lower-case busy flag")
        self.assertEqual(read(flag), b"")
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertNotIn(f"call to {RECEIVER}", self.a.log_text(), "binkd called a busy node")
        self.assertEqual(os.listdir(self.b.inbound), [])
        self.assertTrue(os.path.exists(flag), "binkd removed Vask's flag")

        code, out, err = release()
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(out, f"1 file(s) sent to {RECEIVER}.0\r\n".encode())
        self.assertFalse(os.path.exists(flag), "Vask kept its flag")
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertIn(f"call to {RECEIVER}", self.a.log_text())
        self.assert_received("held.bin", data)

    def test_flag_that_vask_holds_keeps_binkd_from_sending_when_called(self):
        data = self.attach("held.bin", 4000, 8)
        flow = self.out(hex_base(RECEIVER) + ".flo")
        proc, release = self.vask_held("send", "held.bin", RECEIVER)
        wait_for(lambda: os.path.exists(flow) and os.path.getsize(flow) > 0
                 or proc.poll() is not None, 10, "Vask to write its flow line")
        self.assertIsNone(proc.poll(), "Vask ended instead of holding the flag")
        self.a.serve()
        b_poll = os.path.join(self.b.outbound, hex_base(SENDER) + ".flo")
        open(b_poll, "wb").close()
        self.b.call_out()
        self.assertIn(f"call to {SENDER}", self.b.log_text(), "B did not call A")
        self.assertRegex(self.a.log_text(), re.escape(RECEIVER) + r"@fidonet.*busy",
                         "A did not see B's address as busy")
        self.assertNotIn("held.bin", os.listdir(self.b.inbound), "A sent a busy node's file")
        self.assertEqual(read(flow), b"D:\\work\\held.bin\r\n", "A took the busy node's flow file")

        code, out, err = release()
        self.assertEqual((code, err, out), (0, b"", f"1 file(s) sent to {RECEIVER}.0\r\n".encode()))
        open(b_poll, "wb").close()
        self.b.call_out()
        self.assert_received("held.bin", data)

    # ---- hold and unlock ----------------------------------------------------------

    def new_log(self, node, since):
        return node.log_text()[since:]

    def test_hold_keeps_binkd_from_calling_until_unhold(self):
        self.vask("poll", RECEIVER)
        out = self.vask("hold", "1", RECEIVER).decode("latin-1")
        self.assertRegex(out, rf"Hold for address {re.escape(RECEIVER)}\.0 until "
                              r"\d{4}-\d\d-\d\d \d\d:\d\d\r\n\Z")
        hld = self.out(hex_base(RECEIVER) + ".hld")
        until = int(read(hld))
        self.assertAlmostEqual(until, time.time() + 3600, delta=60)
        self.b.serve()
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertNotIn(f"call to {RECEIVER}", self.a.log_text(), "binkd called a held node")
        self.assertTrue(os.path.exists(self.out(hex_base(RECEIVER) + ".flo")))
        self.assertEqual(read(hld), str(until).encode(), "binkd changed the hold")

        self.vask("unhold", RECEIVER, last=f"Hold for address {RECEIVER}.0 removed")
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertIn(f"call to {RECEIVER}", self.a.log_text(), "binkd did not call after unhold")
        self.assertFalse(os.path.exists(self.out(hex_base(RECEIVER) + ".flo")))

    def test_unlock_removes_the_flag_of_a_killed_binkd_and_binkd_calls_again(self):
        fake = FakeNode(BUSY_NODE)
        fake.start()
        self.addCleanup(fake.close)
        self.a.link(BUSY_NODE, fake.port)
        base = hex_base(BUSY_NODE)
        flag = self.out(base + ".bsy")
        self.vask("poll", "-b", BUSY_NODE)
        binkd = self.a.start("-p")
        wait_for(lambda: os.path.exists(flag) and os.path.getsize(flag) > 0, 10,
                 f"binkd's busy flag {flag}")
        os.killpg(binkd.pid, signal.SIGKILL)
        binkd.wait()
        pid = int(read(flag))  # the session's own process, a child of binkd

        def gone():
            try:
                os.kill(pid, 0)
                return False
            except ProcessLookupError:
                return True
        wait_for(gone, 10, f"binkd's session process {pid} to be reaped")
        listed = [json.loads(line) for line in
                  subprocess.run([VASK, "list", "-j", BUSY_NODE], cwd=self.work, env=self.env,
                                 capture_output=True, check=True).stdout.splitlines()]
        self.assertEqual(listed[0]["busy"]["pid"], pid)
        self.assertFalse(listed[0]["busy"]["running"])

        # Left behind just now: its holder could be on another machine, so both flags stay.
        flags = [self.out(base + ext) for ext in (".bsy", ".csy")]
        self.assertTrue(all(os.path.exists(f) for f in flags), os.listdir(self.a.outbound))
        out = self.vask("unlock", BUSY_NODE, code=5).decode("latin-1")
        for kind, flag in zip(("Busy", "Call"), flags):
            # The first whole minute from which the flag is more than 5 minutes old.
            stale = int(os.stat(flag).st_mtime) + 5 * 60 + 1
            when = time.strftime("%H:%M", time.localtime(-(-stale // 60) * 60))
            self.assertRegex(out, rf"{kind} flag for node {re.escape(BUSY_NODE)}\.0 kept "
                                  rf"\(process {pid} not running, \d+ s old, "
                                  rf"removable after {when}\)\r\n")
        since = len(self.a.log_text())
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertNotIn(f"call to {BUSY_NODE}", self.new_log(self.a, since),
                         "binkd called a node whose flag stays")

        old = time.time() - 600
        for f in flags:
            os.utime(f, (old, old))
        out = self.vask("unlock", BUSY_NODE).decode("latin-1")
        self.assertTrue(out.endswith(
            f"Stale busy flag for node {BUSY_NODE}.0 removed (process {pid} not running)\r\n"
            f"Stale call flag for node {BUSY_NODE}.0 removed (process {pid} not running)\r\n"),
            out)
        leftovers = [n for n in os.listdir(self.a.outbound) if n.startswith(base) and n != base + ".flo"]
        self.assertIn(leftovers, ([], [base + ".try"]), "unlock left a flag")

        # A real node answers for the address now, and binkd calls it.
        c = Node(self.root, "c", [BUSY_NODE], free_port())
        self.addCleanup(c.stop)
        c.link(SENDER, self.a.port)
        self.a.links = [line for line in self.a.links if not line.startswith(f"node {BUSY_NODE}@")]
        self.a.link(BUSY_NODE, c.port)
        c.serve()
        since = len(self.a.log_text())
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertIn(f"call to {BUSY_NODE}", self.new_log(self.a, since), self.a.tail())
        self.assertFalse(os.path.exists(self.out(base + ".flo")), "the poll was not taken")

    def test_request_of_a_killed_session_is_restored_by_rest_and_served(self):
        with open(os.path.join(self.work, "vask.cfg"), "ab") as fh:
            fh.write(b"RECOVER YES\r\n")
        fake = SlowNode(BUSY_NODE)  # binkd is still in the session when it is killed
        fake.start()
        self.addCleanup(fake.close)
        self.a.link(BUSY_NODE, fake.port)
        base = hex_base(BUSY_NODE)
        flag, req, bac, flo = (self.out(base + ext) for ext in (".bsy", ".req", ".bac", ".flo"))
        self.vask("freq", "FILES", BUSY_NODE, last=f"1 file(s) requested from {BUSY_NODE}.0")
        binkd = self.a.start("-p")
        wait_for(lambda: os.path.exists(flag) and os.path.getsize(flag) > 0, 10,
                 f"binkd's busy flag {flag}")
        wait_for(fake.offered.is_set, 10, "binkd to send the request")
        # binkd took the empty poll away as it began the session.
        self.assertFalse(os.path.exists(flo), os.listdir(self.a.outbound))
        os.killpg(binkd.pid, signal.SIGKILL)
        binkd.wait()
        pid = int(read(flag))

        def gone():
            try:
                os.kill(pid, 0)
                return False
            except ProcessLookupError:
                return True
        wait_for(gone, 10, f"binkd's session process {pid} to be reaped")
        self.assertTrue(os.path.exists(req) and os.path.exists(bac), os.listdir(self.a.outbound))

        old = time.time() - 600
        for ext in (".bsy", ".csy"):
            if os.path.exists(self.out(base + ext)):
                os.utime(self.out(base + ext), (old, old))
        self.vask("unlock", BUSY_NODE)
        # No poll of any flavour: binkd would never call for the lone request.
        out = self.vask("rest", last="Done.").decode("latin-1")
        self.assertIn(f"Process backup for address {BUSY_NODE}.0, restore poll, "
                      "request already created.\r\n", out)
        self.assertEqual(read(flo), b"")

        c = Node(self.root, "c", [BUSY_NODE], free_port())
        self.addCleanup(c.stop)
        c.link(SENDER, self.a.port)
        self.a.links = [line for line in self.a.links if not line.startswith(f"node {BUSY_NODE}@")]
        self.a.link(BUSY_NODE, c.port)
        c.serve()
        since = len(self.a.log_text())
        self.assertEqual(self.a.call_out(), 0, self.a.tail())
        self.assertIn(f"call to {BUSY_NODE}", self.new_log(self.a, since), self.a.tail())
        requests = [n for n in os.listdir(c.inbound) if n.lower().endswith(".req")]
        self.assertEqual(len(requests), 1, f"C's inbound: {os.listdir(c.inbound)}")
        self.assertEqual(read(os.path.join(c.inbound, requests[0])), b"FILES\r\n")
        self.assertFalse(os.path.exists(req), "binkd did not take the request file")
        # Served: the backup is old now.
        self.vask("rest", last="Done.")
        self.assertFalse(os.path.exists(bac))

    def test_list_reads_the_tries_and_the_hold_that_binkd_wrote(self):
        closed = free_port()  # nobody listens there: every call fails
        node = "2:345/70"
        self.a.link(node, closed)
        self.a.extra.extend(["try 1", "hold 600"])  # after one failed try binkd holds the node
        self.vask("poll", node)
        self.a.call_out()
        tries, hld = (self.out(hex_base(node) + ext) for ext in (".try", ".hld"))
        self.assertTrue(os.path.exists(tries) and os.path.exists(hld),
                        f"binkd wrote no .try or .hld:\n{self.a.tail()}")
        raw, until = read(tries), int(read(hld))
        out = subprocess.run([VASK, "list", "-j", node], cwd=self.work, env=self.env,
                             capture_output=True, check=True).stdout
        # JSON Lines: one node, one line.
        (listed,) = (json.loads(line) for line in out.splitlines())
        good, bad, length = struct.unpack("<HHB", raw[:5])
        self.assertEqual(listed["tries"], {"good": good, "bad": bad,
                                           "text": raw[5:5 + length].decode("cp866")})
        self.assertIn("refused", listed["tries"]["text"])
        self.assertEqual(listed["hold"], {"until": until, "past": False})
        self.assertEqual(listed["warnings"], ["on hold"])
        self.vask("unhold", node, last=f"Hold for address {node}.0 removed")
        self.assertFalse(os.path.exists(hld))

def main():
    global VASK, BINKD
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args, rest = parser.parse_known_args()
    VASK = os.path.abspath(args.binary)
    BINKD = find_binkd()
    if BINKD is None:
        print("FAIL: binkd is not installed (Debian package binkd; .ci/run installs it). "
              "This test needs /usr/sbin/binkd.", file=sys.stderr)
        return 1
    version = subprocess.run([BINKD, "-v"], capture_output=True, text=True).stdout.strip()
    print(f"using {BINKD}: {version}")
    started = time.monotonic()
    result = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False).result
    print(f"binkd integration: {time.monotonic() - started:.1f} s")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
