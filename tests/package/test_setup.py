"""tools/setup-debian.sh: its package lists hold what the build and the tests use, and it installs only what is missing."""

from __future__ import annotations

import os
import shutil
import stat
import tempfile
import unittest

from vask_paths import Paths, parse_args, run

# The tools the tests and CI call, and the Debian package each comes from.
TOOLS = [
    ("cmake", "cmake"), ("cpack", "cmake"), ("g++", "g++"), ("make", "make"),
    ("python3", "python3"), ("binkd", "binkd"), ("crashmail", "crashmail"),
    ("strace", "strace"), ("groff", "groff"), ("man", "man-db"), ("lintian", "lintian"),
    ("dpkg-buildflags", "dpkg-dev"), ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file"),
    ("clang++", "clang"),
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
                    self.assertEqual(proc.stdout.decode(), "")


class WhatItWouldRun(unittest.TestCase):
    """With dpkg-query and id stubbed: a machine that lacks packages, as root and as a user."""

    def setUp(self):
        self.bin = tempfile.mkdtemp(prefix="vask-setup-")
        self.addCleanup(shutil.rmtree, self.bin, True)

    def stub(self, name: str, body: str) -> None:
        path = os.path.join(self.bin, name)
        with open(path, "w") as fh:
            fh.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def dry_run(self, mode: str, missing: set, uid: int) -> str:
        absent = " ".join(sorted(missing))
        self.stub("dpkg-query", f'for p; do :; done; case " {absent} " in *" $p "*) exit 1;; esac; '
                                'printf "install ok installed"')
        self.stub("id", f"echo {uid}")
        self.stub("sudo", "exit 0")
        env = dict(os.environ, PATH=self.bin + ":" + os.environ["PATH"])
        proc = run(["bash", script(), mode, "--dry-run"], env=env)
        self.assertEqual(proc.returncode, 0, proc.stderr.decode())
        return proc.stdout.decode()

    def test_cases(self):
        removed = {"binkd", "libgtest-dev", "libbenchmark-dev"}
        cases = [
            ("test, as root", "test", removed, 0,
             "would run: apt-get update && apt-get install -y libgtest-dev libbenchmark-dev binkd\n"),
            ("test, as a user", "test", removed, 1000,
             "would run: sudo apt-get update && sudo apt-get install -y "
             "libgtest-dev libbenchmark-dev binkd\n"),
            ("demo without the test packages", "demo", removed, 1000, ""),
            ("demo without a compiler", "demo", {"g++"}, 0,
             "would run: apt-get update && apt-get install -y g++\n"),
            ("nothing missing", "test", set(), 1000, ""),
        ]
        for name, mode, missing, uid, want in cases:
            with self.subTest(case=name):
                out = self.dry_run(mode, missing, uid)
                self.assertEqual(out.splitlines()[-1:] if out else [], want.splitlines()[-1:])


if __name__ == "__main__":
    unittest.main(argv=parse_args())
