"""tools/setup-debian.sh: its package lists hold what the build and the tests use, and it installs only what is missing."""

from __future__ import annotations

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from vask_paths import Paths, parse_args, run

# The tools the tests and CI call, and the Debian package each comes from.
TOOLS = [
    ("cmake", "cmake"), ("cpack", "cmake"), ("g++", "g++"), ("make", "make"),
    ("python3", "python3"), ("binkd", "binkd"), ("crashmail", "crashmail"),
    ("strace", "strace"), ("valgrind", "valgrind"),
    ("groff", "groff"), ("man", "man-db"), ("lintian", "lintian"), ("dpkg-buildflags", "dpkg-dev"),
    ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file"), ("clang++", "clang"),
    ("systemd-analyze", "systemd"), ("logrotate", "logrotate"),
]
# Headers and libraries the build of the tests and benchmarks finds.
LIBRARIES = [
    ("/usr/include/gtest/gtest.h", "libgtest-dev"),
    ("/usr/include/gmock/gmock.h", "libgmock-dev"),
    ("/usr/include/benchmark/benchmark.h", "libbenchmark-dev"),
]
BUILD_ONLY = {"cmake", "g++", "make"}


def script() -> str:
    return os.path.join(Paths.source, "tools/setup-debian.sh")


def listed(mode: str) -> list:
    proc = run(["bash", script(), mode, "--list"])
    return proc.stdout.decode().split()


def installed(package: str) -> bool:
    proc = run(["dpkg-query", "-W", "-f=${Status}", package])
    return proc.stdout.decode() == "install ok installed"


class PackageLists(unittest.TestCase):
    def test_every_tool_of_the_tests_is_in_the_test_list(self):
        packages = listed("test")
        for tool, package in TOOLS:
            with self.subTest(tool=tool):
                self.assertIn(package, packages)
                if shutil.which(tool):
                    self.assertTrue(installed(package), f"{tool} is here, {package} is not")
        for path, package in LIBRARIES:
            with self.subTest(library=path):
                self.assertIn(package, packages)
                if os.path.exists(path):
                    self.assertTrue(installed(package), f"{path} is here, {package} is not")

    def test_the_demo_needs_only_the_build(self):
        self.assertEqual(sorted(listed("demo")), sorted(BUILD_ONLY))

    def test_nothing_is_missing_here(self):
        # The packages that the suite runs with are the ones the script names.
        for mode in ("demo", "test"):
            with self.subTest(mode=mode):
                proc = run(["bash", script(), mode, "--dry-run"])
                self.assertEqual(proc.returncode, 0, proc.stderr.decode())
                missing = [p for p in listed(mode) if not installed(p)]
                if missing:
                    self.assertIn(" ".join(missing), proc.stdout.decode())
                else:
                    self.assertEqual(proc.stdout.decode(),
                                     f"nothing to install: every package for '{mode}' is here\n")


APT = "env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600"


class StubbedMachine(unittest.TestCase):
    """dpkg-query, id, sudo, apt-get and sleep stubbed: a machine that lacks packages."""

    def setUp(self):
        self.bin = tempfile.mkdtemp(prefix="vask-setup-")
        self.addCleanup(shutil.rmtree, self.bin, True)
        self.calls = os.path.join(self.bin, "calls")

    def stub(self, name: str, body: str) -> None:
        path = os.path.join(self.bin, name)
        with open(path, "w") as fh:
            fh.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def machine(self, missing: set, uid: int, sudo: bool = True, apt: str = "exit 0"):
        absent = " ".join(sorted(missing))
        self.stub("dpkg-query", f'for p; do :; done; case " {absent} " in *" $p "*) exit 1;; esac; '
                                'printf "install ok installed"')
        self.stub("id", f"echo {uid}")
        if sudo:
            self.stub("sudo", 'echo "sudo $*" >> "$CALLS"; exec "$@"')
        self.stub("apt-get", f'echo "apt-get $*" >> "$CALLS"; {apt}')
        self.stub("sleep", 'echo "sleep $*" >> "$CALLS"')
        # Only the stubs and the few tools the script calls: no sudo of this machine's own.
        for tool in ("env", "grep", "mktemp", "cat", "rm"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def setup(self, mode: str, action: list) -> subprocess.CompletedProcess:
        env = dict(os.environ, PATH=self.bin, CALLS=self.calls)
        return run([shutil.which("bash"), script(), mode] + action, env=env)

    def called(self) -> list:
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as fh:
            return fh.read().splitlines()


class WhatItWouldRun(StubbedMachine):
    def test_dry_run_shows_the_exact_commands(self):
        removed = {"binkd", "libgtest-dev", "libbenchmark-dev"}
        update, install = f"{APT} update -qq", f"{APT} install -y -qq --no-install-recommends"
        cases = [
            ("test, as root", "test", removed, 0, True,
             "missing: libgtest-dev libbenchmark-dev binkd\n"
             f"would run: {update} && {install} libgtest-dev libbenchmark-dev binkd\n", ""),
            ("test, as a user", "test", removed, 1000, True,
             "missing: libgtest-dev libbenchmark-dev binkd\n"
             f"would run: sudo {update} && sudo {install} libgtest-dev libbenchmark-dev binkd\n", ""),
            ("a user on a machine without sudo", "test", removed, 1000, False,
             "missing: libgtest-dev libbenchmark-dev binkd\n",
             f"no sudo here; as root (su -, or runuser), run:\n"
             f"  {update} && {install} libgtest-dev libbenchmark-dev binkd\n"),
            ("demo without the test packages", "demo", removed, 1000, True,
             "nothing to install: every package for 'demo' is here\n", ""),
            ("demo without a compiler", "demo", {"g++"}, 0, True,
             f"missing: g++\nwould run: {update} && {install} g++\n", ""),
            ("nothing missing", "test", set(), 1000, False,
             "nothing to install: every package for 'test' is here\n", ""),
        ]
        for name, mode, missing, uid, sudo, want_out, want_err in cases:
            with self.subTest(case=name):
                self.setUp()
                self.machine(missing, uid, sudo)
                proc = self.setup(mode, ["--dry-run"])
                self.assertEqual(proc.returncode, 0, proc.stderr.decode())
                self.assertEqual(proc.stdout.decode(), want_out)
                self.assertEqual(proc.stderr.decode().partition(": ")[2] if want_err else
                                 proc.stderr.decode(), want_err)
                self.assertEqual(self.called(), [], "a dry run ran something")


class WhatItRuns(StubbedMachine):
    """The install itself, with apt-get's locks on the package lists or the downloads held by another apt."""

    def test_apt_lock(self):
        def held(lock: str) -> str:
            return f'echo "E: Could not get lock {lock}. It is held by process 42 (apt-get)" >&2; exit 100'
        lists, downloads = held("/var/lib/apt/lists/lock"), held("/var/cache/apt/archives/lock")
        update, install = f"apt-get -o DPkg::Lock::Timeout=600 update -qq", \
            "apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends binkd"
        # apt-get's stub: how the update fares on its n-th try (the install always succeeds).
        cases = [
            ("lock free", "exit 0", 0, [update, install]),
            ("lists' lock held for two tries", 'case "$*" in *update*) [ "$(grep -c update "$CALLS")" -gt 2 ] || '
             f"{{ {lists}; }};; esac", 0,
             [update, "sleep 5", update, "sleep 5", update, install]),
            ("lists' lock held past the timeout", f'case "$*" in *update*) {lists};; esac', 1,
             ([update, "sleep 5"] * 120) + [update]),
            ("downloads' lock held for a try",
             'case "$*" in *install*) [ "$(grep -c install "$CALLS")" -gt 1 ] || '
             f"{{ {downloads}; }};; esac", 0,
             [update, install, "sleep 5", install]),
            ("another failure is not waited for",
             'case "$*" in *update*) echo "E: Failed to fetch" >&2; exit 100;; esac', 1, [update]),
        ]
        for name, apt, code, want in cases:
            with self.subTest(case=name):
                self.setUp()
                self.machine({"binkd"}, 0, apt=apt)
                proc = self.setup("test", [])
                self.assertEqual(proc.returncode, code, proc.stderr.decode())
                self.assertEqual(self.called(), want)
                waited = b"waiting for apt's lock" in proc.stdout
                self.assertEqual(waited, "sleep 5" in want)


if __name__ == "__main__":
    unittest.main(argv=parse_args())
