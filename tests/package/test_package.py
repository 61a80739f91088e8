"""cmake --install and the Debian package put a working vask2, its manual and the sample in place."""

from __future__ import annotations

import glob
import gzip
import os
import re
import shutil
import tempfile
import unittest

from vask_paths import BANNER_RE, USAGE, Paths, parse_args, run

SKIP = 77  # CTest's SKIP_RETURN_CODE for a machine without the Debian tools


def source(rel: str) -> str:
    return os.path.join(Paths.source, rel)


def content(path: str) -> bytes:
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as fh:
        return fh.read()


class InstalledTree:
    """Checks shared by the plain install and the unpacked package."""

    prefix = ""
    manual = ""

    def test_files_are_in_place(self):
        cases = [
            ("program", "bin/vask2", None),
            ("manual", self.manual, "man/vask2.1"),
            ("sample configuration", "share/doc/vask2/vask.cfg", "doc/vask.cfg"),
            ("README", "share/doc/vask2/README.md", "README.md"),
        ]
        for name, rel, original in cases:
            with self.subTest(file=name):
                path = os.path.join(self.prefix, rel)
                self.assertTrue(os.path.isfile(path) and not os.path.islink(path), rel)
                if original is not None:
                    self.assertEqual(content(path), content(source(original)), rel)
        self.assertTrue(os.access(os.path.join(self.prefix, "bin/vask2"), os.X_OK))

    def test_program_shows_banner_and_usage(self):
        program = os.path.join(self.prefix, "bin/vask2")
        proc = run([program], cwd=tempfile.gettempdir(), timeout=30)
        self.assertEqual(proc.stderr, b"")
        self.assertEqual(proc.returncode, 0)
        banner = BANNER_RE.match(proc.stdout)
        self.assertIsNotNone(banner, proc.stdout[:200])
        self.assertEqual(proc.stdout[banner.end():], USAGE)

    def test_program_runs_the_demo(self):
        program = os.path.join(self.prefix, "bin/vask2")
        proc = run(["bash", source("demo/run-demo.sh"), program], timeout=120)
        self.assertEqual(proc.returncode, 0, proc.stderr.decode("latin-1"))
        self.assertIn(b"restore poll, restore request.", proc.stdout)


class PlainInstall(InstalledTree, unittest.TestCase):
    manual = "share/man/man1/vask2.1"

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="vask-install-")
        proc = run(["cmake", "--install", Paths.build, "--prefix", cls.prefix])
        if proc.returncode != 0:
            shutil.rmtree(cls.prefix, True)
            raise AssertionError("cmake --install failed:\n" + proc.stdout.decode() + proc.stderr.decode())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, True)

    def test_nothing_else_is_installed(self):
        found = sorted(
            os.path.relpath(os.path.join(d, f), self.prefix)
            for d, _, files in os.walk(self.prefix) for f in files)
        self.assertEqual(found, sorted(["bin/vask2", self.manual, "share/doc/vask2/vask.cfg",
                                        "share/doc/vask2/README.md"]))


class DebianPackage(InstalledTree, unittest.TestCase):
    manual = "share/man/man1/vask2.1.gz"

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vask-deb-")
        proc = run(["cpack", "-G", "DEB", "-B", os.path.join(cls.work, "out")], cwd=Paths.build)
        if proc.returncode != 0:
            shutil.rmtree(cls.work, True)
            raise AssertionError("cpack failed:\n" + proc.stdout.decode() + proc.stderr.decode())
        debs = glob.glob(os.path.join(cls.work, "out", "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"want one .deb, cpack made {debs}")
        cls.deb = debs[0]
        root = os.path.join(cls.work, "root")
        proc = run(["dpkg-deb", "-x", cls.deb, root])
        if proc.returncode != 0:
            raise AssertionError("dpkg-deb -x failed: " + proc.stderr.decode())
        cls.prefix = os.path.join(root, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, True)

    def field(self, name: str) -> str:
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.decode().strip()

    def test_control_fields(self):
        cases = [
            ("Package", r"vask2"),
            ("Version", r"0\.31~alfa-\d+"),
            ("Architecture", re.escape(run(["dpkg", "--print-architecture"]).stdout.decode().strip())),
            ("Depends", r".*\blibc6\b.*"),
            ("Description", r"\S[^\n]*\n [\s\S]+"),
            ("Maintainer", r".+ <[^@\s]+@[^@\s]+\.[^@\s]+>"),
        ]
        for name, pattern in cases:
            with self.subTest(field=name):
                self.assertRegex(self.field(name), rf"\A{pattern}\Z")

    def test_debian_files(self):
        doc = os.path.join(self.prefix, "share/doc/vask2")
        self.assertTrue(os.path.isfile(os.path.join(doc, "copyright")))
        changelog = content(os.path.join(doc, "changelog.Debian.gz")).decode()
        self.assertTrue(changelog.startswith(f"vask2 ({self.field('Version')}) "), changelog)
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "share/man/man1/vask2.1")))

    def test_lintian_finds_no_error(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        proc = run(["lintian", "--allow-root", self.deb])
        report = proc.stdout.decode() + proc.stderr.decode()
        print("\nlintian:\n" + (report.strip() or "(nothing)"))
        errors = [line for line in report.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])


def main():
    argv = parse_args()
    wanted = " ".join(argv[1:])
    if "DebianPackage" in wanted and not (shutil.which("cpack") and shutil.which("dpkg-deb")):
        print("cpack or dpkg-deb is missing: no Debian package test here")
        raise SystemExit(SKIP)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main()
