"""Races made deterministic: strace makes a call fail as another run's move would make it fail.

A link of the unnamed flag file that fails with EEXIST is what a run sees when another run
took the flag first; one that fails with ENOENT is a host without /proc. An openat2 that fails
with ENOSYS is a kernel before 5.6; one that fails with EAGAIN met a rename elsewhere on the
host while it resolved "..". Without directory watches (no instance left, the watch limit
reached) the index falls back on the stamps.
"""

import contextlib
import dataclasses
import glob
import os
import shutil
import stat
import tempfile
import threading
import time

import harness
from harness import Case, read_only

CFG = "OUTBOUND=D:\\OUT\r\nADDRESS=2:345/1\r\n"
RECOVER_CFG = CFG + "RECOVER YES\r\n"
NODE = "d/out/01590043"
OTHER = "d/out/01590044"
BUSY = "Busy flag for node 2:345/67.0 exist."
NAMED_CFG = {"VASK_CONFIG": "{S}/c/work/vask.cfg"}
NO_PROC_LINK = ["linkat:error=ENOENT"]
OLDER_TEMPORARY = {NODE + ".$$$": ""}


@dataclasses.dataclass
class RaceCase(Case):
    inject: list = dataclasses.field(default_factory=list)  # strace -e inject= rules


def race(name, args, inject, stdout, code=0, config=CFG, files=None, changed=None, **kw):
    return RaceCase(name=name, args=args, config=config, dirs=["d/out"], files=files or {},
                    stdout=stdout, code=code, changed=changed or {}, inject=inject, **kw)


def symlink(rel, target):
    def setup(sandbox):
        os.symlink(target.replace("{S}", sandbox), os.path.join(sandbox, rel))
    return setup


DEAD = 999999999  # above every pid_max: no process has it
# UNLOCK asks whether the flag's process runs (kill with signal 0); held there,
# the run has judged the flag and not yet deleted it.
HELD_AT_KILL = ["kill:delay_enter=1500000:when=1"]
HELD_AT_UNLINK = ["unlinkat:delay_enter=1500000:when=1"]
# The flag moved aside goes back by the second rename, which is held.
HELD_AT_KILL_AND_PUT_BACK = HELD_AT_KILL + ["renameat2:delay_enter=1500000:when=2"]
KEPT = ["Busy flag for node 2:345/67.0 kept (changed meanwhile)"]
REMOVED = ["Stale busy flag for node 2:345/67.0 removed (process 999999999 not running)"]
LIVE = f"{os.getpid()}\n"  # this test runs: a live holder


SYS_KILL, SYS_UNLINKAT, SYS_RENAMEAT2 = "62", "263", "316"  # x86-64


def in_kill_of_dead(fields):
    return fields[1:3] == [hex(DEAD), "0x0"]


def in_call(number):
    return lambda fields: fields[:1] == [number]


class WhileJudging:
    """Changes the flag while UNLOCK is held in a call, found through /proc: each step's
    change once the run is seen in the step's call, in turn."""

    def __init__(self, flag, *steps):
        self.flag, self.steps, self.fault = flag, steps, "the run was never seen judging"

    def held(self, sandbox, in_call):
        """The run of this case, not of another one held the same way: it runs in the sandbox."""
        for proc in glob.glob("/proc/[0-9]*"):
            try:
                with open(proc + "/syscall") as fh:
                    fields = fh.read().split()
                if in_call(fields) and os.readlink(proc + "/cwd").startswith(sandbox + "/"):
                    return True
            except OSError:
                continue
        return False

    def watch(self, sandbox):
        for in_call, change in self.steps:
            deadline = time.monotonic() + 10
            while not self.held(sandbox, in_call):
                if time.monotonic() > deadline:
                    return
                time.sleep(0.01)
            change(os.path.join(sandbox, self.flag))
        self.fault = None

    def setup(self, sandbox):
        path = os.path.join(sandbox, self.flag)
        when = time.time() - 600
        os.utime(path, (when, when))
        self.thread = threading.Thread(target=self.watch, args=(sandbox,), daemon=True)
        self.thread.start()

    def check(self, sandbox, result):
        self.thread.join()
        return self.fault


def recreate(path):
    os.unlink(path)
    with open(path, "w") as fh:
        fh.write("4711\n")
    when = time.time() - 600
    os.utime(path, (when, when))


def touch(path):
    os.utime(path, None)


def fresh(content):
    """What a run that takes the node's flag now leaves under the flag's name."""
    def change(path):
        with contextlib.suppress(FileNotFoundError):
            os.unlink(path)
        with open(path, "w") as fh:
            fh.write(content)
    return change


def judged(name, change, changed):
    return judged_in(name, HELD_AT_KILL, [(in_kill_of_dead, change)], KEPT, 5, changed)


def judged_in(name, inject, steps, stdout, code, changed):
    during = WhileJudging(NODE + ".bsy", *steps)
    return race(name, ["unlock", "2:345/67"], inject, stdout, code=code,
                files={NODE + ".bsy": f"{DEAD}\n"}, setup=during.setup, check=during.check,
                changed=changed)


CASES = [
    judged("unlock: a flag re-created while it was judged is left alone", recreate,
           {NODE + ".bsy": "4711\n"}),
    judged("unlock: a flag touched by its holder while it was judged is left alone", touch, {}),
    # UNLOCK judges the flag it moved aside: what takes the flag's name meanwhile is never touched.
    judged_in("unlock: a fresh flag put in place as the stale one is deleted is left alone",
              HELD_AT_UNLINK, [(in_call(SYS_UNLINKAT), fresh(LIVE))], REMOVED, 0,
              {NODE + ".bsy": LIVE}),
    judged_in("unlock: a flag re-created while judged goes back, unless a newer one came first",
              HELD_AT_KILL_AND_PUT_BACK,
              [(in_kill_of_dead, recreate), (in_call(SYS_RENAMEAT2), fresh(LIVE))], KEPT, 5,
              {NODE + ".bsy": LIVE}),
    # The flag is an unnamed file linked to its name: a link that finds the name taken is a busy
    # node, any other failure is no busy node.
    race("poll: the flag was taken between the unnamed file and its link: busy",
         ["poll", "2:345/67"], ["linkat:error=EEXIST:when=1"], [BUSY], code=5),
    race("poll: a link that fails otherwise is no busy node", ["poll", "2:345/67"],
         ["linkat:error=EMLINK:when=1"], ["Internal error"], code=203,
         stderr="vask2: {S}/d/out/01590043.bsy: Too many links "
                "(making the busy flag D:\\OUT\\01590043.bsy)\n"),
    race("rest: a node whose flag was taken first is busy, the next one is done", ["rest"],
         ["linkat:error=EEXIST:when=1"],
         ["Process backup for address 2:345/67.0, " + BUSY,
          "Process backup for address 2:345/68.0, delete old backup.", "", "Done."],
         config=RECOVER_CFG, files={NODE + ".bac": "a\r\n", OTHER + ".bac": "b\r\n"},
         changed={OTHER + ".bac": None}),
    race("back: a node whose flag was taken first is busy, the next one is done", ["back"],
         ["linkat:error=EEXIST:when=1"],
         ["Process request for address 2:345/67.0, " + BUSY,
          "Process request for address 2:345/68.0, create from request.", "", "Done."],
         config=RECOVER_CFG, files={NODE + ".req": "a\r\n", OTHER + ".req": "b\r\n"},
         changed={OTHER + ".bac": "b\r\n"}),
    # Without /proc the unnamed file can't be linked: a temporary of this run's own is renamed,
    # and an older run's read-only NODEBASE.$$$ is never used.
    race("no /proc to link through: poll works and leaves no temporary", ["poll", "2:345/67"],
         NO_PROC_LINK, ["Poll for address 2:345/67.0 created"], files=OLDER_TEMPORARY,
         setup=read_only(NODE + ".$$$"), changed={NODE + ".flo": ""}),
    race("no /proc to link through: the flag taken before the rename: busy, no temporary",
         ["poll", "2:345/67"], NO_PROC_LINK + ["renameat2:error=EEXIST:when=1"], [BUSY], code=5,
         files=OLDER_TEMPORARY, setup=read_only(NODE + ".$$$")),
    race("no /proc to link through: rest flags every node", ["rest"], NO_PROC_LINK,
         ["Process backup for address 2:345/67.0, delete old backup.",
          "Process backup for address 2:345/68.0, delete old backup.", "", "Done."],
         config=RECOVER_CFG,
         files={**OLDER_TEMPORARY, NODE + ".bac": "a\r\n", OTHER + ".bac": "b\r\n"},
         setup=read_only(NODE + ".$$$"), changed={NODE + ".bac": None, OTHER + ".bac": None}),
    # A rename elsewhere on the host while ".." is resolved: the kernel asks to try again.
    race("openat2 unsure for a moment: poll works", ["poll", "2:345/67"],
         ["openat2:error=EAGAIN:when=1..3"], ["Poll for address 2:345/67.0 created"],
         changed={NODE + ".flo": ""}),
    race("openat2 never sure: a link out of the drive is still no entry", ["rest"],
         ["openat2:error=EAGAIN"], ["Done."], config=RECOVER_CFG,
         files={"outside/secret": "s\r\n"}, setup=symlink(NODE + ".bac", "{S}/outside/secret")),
    # No directory watches: a request in another letter case is still found.
    *(race(f"{why}: rest finds a request in another case", ["rest"], [rule],
           ["Process backup for address 2:345/67.0, no restore needed.",
            "Process backup for address 2:345/68.0, delete old backup.", "", "Done."],
           config=RECOVER_CFG,
           files={NODE + ".bac": "a\r\n", "d/out/01590043.REQ": "a\r\n", NODE + ".flo": "",
                  OTHER + ".bac": "b\r\n"},
           changed={OTHER + ".bac": None})
      for why, rule in (("no watch instance left", "inotify_init1:error=EMFILE"),
                        ("watch limit reached", "inotify_add_watch:error=ENOSPC"))),
    # The drive's root is read twice (its index, then the search for zone
    # directories): the fourth read of a directory is the search's second one.
    race("a listing that fails after its first entries is no shorter one", ["rest"],
         ["getdents64:error=EIO:when=4"], ["Can't read dir D:\\"], code=10, config=RECOVER_CFG,
         files={NODE + ".bac": "a\r\n"}),
    # An outbound below a directory: the root's index and the parent's come first, so the
    # sixth read is the zone search's second one.
    race("a failed listing of the outbound's parent names it without its closing backslash",
         ["rest"], ["getdents64:error=EIO:when=6"], ["Can't read dir D:\\BBS"], code=10,
         config="OUTBOUND=D:\\BBS\\OUT\r\nADDRESS=2:345/1\r\nRECOVER YES\r\n",
         files={"d/bbs/out/01590043.bac": "a\r\n"}),
    # Kernels without openat2.
    race("no openat2: poll works", ["poll", "2:345/67"], ["openat2:error=ENOSYS"],
         ["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""}),
    race("no openat2: a link out of the drive is no entry", ["rest"], ["openat2:error=ENOSYS"],
         ["Done."], config=RECOVER_CFG, files={"outside/secret": "s\r\n"},
         setup=symlink(NODE + ".bac", "{S}/outside/secret")),
    race("no openat2: an outbound reached through a link inside the drive", ["poll", "2:345/67"],
         ["openat2:error=ENOSYS"], ["Poll for address 2:345/67.0 created"],
         config="OUTBOUND=D:\\LINKED\r\nADDRESS=2:345/1\r\n",
         setup=symlink("d/linked", "{S}/d/out"), changed={NODE + ".flo": ""}),
    # No openat2, and /proc can't tell where a descriptor leads: no link is
    # followed. The first readlink still answers (the program's own, or a
    # sanitizer runtime's before it), and VASK_CONFIG names the configuration,
    # so the run does not hang on which of the two that was.
    race("no openat2, no /proc: poll works", ["poll", "2:345/67"],
         ["openat2:error=ENOSYS", "readlink:error=ENOENT:when=2+"],
         ["Poll for address 2:345/67.0 created"], changed={NODE + ".flo": ""}, env=NAMED_CFG),
    race("no openat2, no /proc: a point's poll walks two directories down", ["poll", "2:345/67.1"],
         ["openat2:error=ENOSYS", "readlink:error=ENOENT:when=2+"],
         ["Poll for address 2:345/67.1 created"], env=NAMED_CFG,
         changed={"d/out/01590043.pnt/": None, "d/out/01590043.pnt/00000001.flo": ""}),
    race("no openat2, no /proc: an outbound reached through a link is not followed",
         ["poll", "2:345/67"], ["openat2:error=ENOSYS", "readlink:error=ENOENT:when=2+"],
         ["Dir D:\\LINKED not found"], code=10,
         config="OUTBOUND=D:\\LINKED\r\nADDRESS=2:345/1\r\n", setup=symlink("d/linked", "{S}/d/out"),
         env=NAMED_CFG),
]


def run_case(case, binary):
    strace = shutil.which("strace")
    if strace is None:
        print(f"note: no strace, {case.name!r} not run")
        return None
    where = tempfile.mkdtemp(prefix="vask-race-")
    try:
        wrapper = os.path.join(where, "vask2")
        injects = " ".join(f"-e inject={rule}" for rule in case.inject)
        # The leak checker of a sanitizer build cannot run under ptrace.
        with open(wrapper, "w") as fh:
            fh.write("#!/bin/sh\n"
                     'ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"; '
                     "export ASAN_OPTIONS\n"
                     f"exec {strace} -f -qq -o /dev/null {injects} {binary} \"$@\"\n")
        os.chmod(wrapper, stat.S_IRWXU)
        return harness.run_case(case, wrapper)
    finally:
        shutil.rmtree(where, ignore_errors=True)
