"""cmake --install and the Debian package put a working vask2, its manual and the sample in place."""

from __future__ import annotations

import glob
import gzip
import os
import pwd
import re
import shutil
import subprocess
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
    system_config = "etc/vask2/vask.cfg"  # relative to the prefix

    def test_files_are_in_place(self):
        cases = [
            ("program", "bin/vask2", None),
            ("manual", self.manual, "man/vask2.1"),
            ("sample configuration", "share/doc/vask2/vask.cfg", "doc/vask.cfg"),
            ("system configuration", self.system_config, "doc/vask.cfg"),
            ("README", "share/doc/vask2/README.md", "README.md"),
            ("bash completion", "share/bash-completion/completions/vask2", "completion/vask2"),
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
        # An empty configuration of its own: whatever this machine has in /etc stays out.
        with tempfile.NamedTemporaryFile(suffix=".cfg") as empty:
            env = dict(os.environ, VASK_CONFIG=empty.name)
            proc = run([program], cwd=tempfile.gettempdir(), env=env, timeout=30)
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
                                        "share/doc/vask2/README.md", self.system_config,
                                        "share/bash-completion/completions/vask2"]))


def shipped_setting(keyword: str) -> str:
    """The host path of a path setting in the shipped vask.cfg, also of one commented out."""
    with open(source("doc/vask.cfg"), encoding="latin-1") as fh:
        for line in fh:
            name, _, value = line.strip().lstrip(";").partition("=")
            if name == keyword and value.startswith("C:\\"):
                return "/" + value[3:].replace("\\", "/")
    raise AssertionError(f"the shipped vask.cfg has no {keyword}= line")


def unit_settings(path: str) -> dict:
    """Each key of a systemd unit file and its values, in order."""
    found: dict = {}
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            line = line.strip()
            if line and line[0] not in "#;[":
                key, _, value = line.partition("=")
                found.setdefault(key, []).append(value)
    return found


def host_unit_dir() -> str:
    for path in ("/usr/lib/systemd/system", "/lib/systemd/system"):
        if os.path.isfile(os.path.join(path, "sysinit.target")):
            return path
    return ""


# The date the package build takes from the last commit; fixed here, so the banner shows it.
EPOCH = "1700000000"
EPOCH_BUILD_LINE = b"This program compiled on november 14, 2023 at 22:13:20\r\n"


def build_debs(outs: list) -> list:
    """tools/build-deb.sh into each of `outs` at once; the path of the one .deb of each."""
    jobs = str(max(1, (os.cpu_count() or 2) // len(outs)))
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, VASK_JOBS=jobs)
    builds = [subprocess.Popen(["bash", source("tools/build-deb.sh"), out], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT) for out in outs]
    debs = []
    for out, build in zip(outs, builds):
        log = build.communicate(timeout=600)[0].decode("latin-1")
        if build.returncode != 0:
            raise AssertionError("build-deb.sh failed:\n" + log)
        found = glob.glob(os.path.join(out, "*.deb"))
        if len(found) != 1:
            raise AssertionError(f"want one .deb, the build made {found}")
        debs.append(found[0])
    return debs


class DebianPackage(InstalledTree, unittest.TestCase):
    manual = "share/man/man1/vask2.1.gz"
    system_config = "../etc/vask2/vask.cfg"

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vask-deb-")
        # Two builds in two places: the package must not tell them apart.
        cls.builds = [os.path.join(cls.work, name) for name in ("first", "second")]
        try:
            cls.debs = build_debs(cls.builds)
        except AssertionError:
            shutil.rmtree(cls.work, True)
            raise
        cls.deb = cls.debs[0]
        root = os.path.join(cls.work, "root")
        proc = run(["dpkg-deb", "-x", cls.deb, root])
        if proc.returncode != 0:
            raise AssertionError("dpkg-deb -x failed: " + proc.stderr.decode())
        cls.root = root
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

    def test_two_builds_are_equal(self):
        cases = [("program", "vask2"), ("package", os.path.basename(self.debs[0]))]
        for name, rel in cases:
            with self.subTest(file=name):
                first, second = (content(os.path.join(out, rel)) for out in self.builds)
                self.assertTrue(first == second, f"the two builds' {rel} differ")

    def test_banner_is_dated_by_source_date_epoch(self):
        proc = run([os.path.join(self.prefix, "bin/vask2"), "--version"], timeout=30)
        self.assertEqual(proc.returncode, 0)
        self.assertIn(EPOCH_BUILD_LINE, proc.stdout)

    def test_system_configuration_is_a_conffile(self):
        proc = run(["dpkg-deb", "--info", self.deb, "conffiles"])
        self.assertEqual(proc.stdout.decode().split(), ["/etc/logrotate.d/vask2", "/etc/vask2/vask.cfg"])
        # The program looks there: the name is compiled in.
        self.assertIn(b"/etc/vask2/vask.cfg\0", content(os.path.join(self.prefix, "bin/vask2")))

    def test_plumbing_files_are_in_place(self):
        cases = [
            ("REST service", "lib/systemd/system/vask2-rest.service", "systemd/vask2-rest.service"),
            ("REST timer", "lib/systemd/system/vask2-rest.timer", "systemd/vask2-rest.timer"),
            ("log rotation", "etc/logrotate.d/vask2", "logrotate/vask2"),
        ]
        for name, rel, original in cases:
            with self.subTest(file=name):
                path = os.path.join(self.root, rel)
                self.assertTrue(os.path.isfile(path) and not os.path.islink(path), rel)
                self.assertEqual(content(path), content(source(original)), rel)

    def test_nothing_enables_the_timer(self):
        # The operator turns it on: no maintainer script, no link into a target's wants.
        proc = run(["dpkg-deb", "--ctrl-tarfile", self.deb])
        members = run(["tar", "-t"], input=proc.stdout).stdout.decode().split()
        self.assertEqual(sorted(m.lstrip("./") for m in members if m.strip("./")),
                         ["conffiles", "control", "md5sums"])
        self.assertFalse(os.path.exists(os.path.join(self.root, "etc/systemd")))

    def test_units_pass_systemd_analyze_verify(self):
        if not shutil.which("systemd-analyze"):
            self.skipTest("systemd-analyze is not installed (Debian package systemd)")
        units = host_unit_dir()
        if not units:
            self.skipTest("no systemd targets on this machine to verify against")
        # The unpacked package as the root, with this machine's targets for the
        # units' default dependencies: ExecStart= must name the package's program.
        root = tempfile.mkdtemp(prefix="vask-units-")
        self.addCleanup(shutil.rmtree, root, True)
        shutil.copytree(self.root, root, symlinks=True, dirs_exist_ok=True)
        for target in glob.glob(os.path.join(units, "*.target")):
            shutil.copy(target, os.path.join(root, "lib/systemd/system"))
        # Documentation=man:vask2(1) is looked up with man, in the package's manual.
        env = dict(os.environ, MANPATH=os.path.join(root, "usr/share/man"))
        for unit in ("vask2-rest.service", "vask2-rest.timer"):
            with self.subTest(unit=unit):
                proc = run(["systemd-analyze", "verify", f"--root={root}", unit], env=env)
                report = (proc.stdout + proc.stderr).decode()
                # An unknown key or a bad value is only a warning: any output fails.
                self.assertEqual((proc.returncode, report), (0, ""))

    def test_rest_service_runs_as_ftn_hourly_and_writes_only_the_outbound(self):
        unit = unit_settings(os.path.join(self.root, "lib/systemd/system/vask2-rest.service"))
        timer = unit_settings(os.path.join(self.root, "lib/systemd/system/vask2-rest.timer"))
        cases = [
            ("ExecStart", unit, ["/usr/bin/vask2 rest"]),
            ("Environment", unit, ["VASK_CONFIG=/etc/vask2/vask.cfg"]),
            ("User", unit, ["ftn"]),
            ("Group", unit, ["ftn"]),
            ("ProtectSystem", unit, ["strict"]),
            ("ProtectHome", unit, ["yes"]),
            ("PrivateTmp", unit, ["yes"]),
            ("NoNewPrivileges", unit, ["yes"]),
            ("OnCalendar", timer, ["hourly"]),
            ("WantedBy", timer, ["timers.target"]),
        ]
        for key, settings, want in cases:
            with self.subTest(key=key):
                self.assertEqual(settings.get(key), want)
        self.assertTrue(os.access(os.path.join(self.root, "usr/bin/vask2"), os.X_OK))
        # Writable: the outbound's parent (zone directories lie beside it, the inbound
        # below it) and the log's directory, which may be missing; nothing more.
        writable = " ".join(unit.get("ReadWritePaths", [])).split()
        outbound_parent = os.path.dirname(shipped_setting("OUTBOUND"))
        self.assertEqual(writable, [outbound_parent, "-" + os.path.dirname(shipped_setting("LOG"))])
        for keyword in ("INBOUND", "PROTINBOUND"):
            with self.subTest(inbound=keyword):
                self.assertTrue(shipped_setting(keyword).startswith(outbound_parent + "/"))

    def test_log_rotation_names_the_shipped_log(self):
        with open(os.path.join(self.root, "etc/logrotate.d/vask2"), encoding="utf-8") as fh:
            first = [line for line in fh if line.strip() and not line.startswith("#")][0]
        self.assertEqual(first.split(), [shipped_setting("LOG"), "{"])

    def test_log_rotation_passes_logrotate(self):
        logrotate = shutil.which("logrotate") or shutil.which("logrotate", path="/usr/sbin:/sbin")
        if not logrotate:
            self.skipTest("logrotate is not installed")
        try:
            pwd.getpwnam("ftn")
        except KeyError:
            self.skipTest("no user ftn here (binkd's package makes it)")
        state = os.path.join(tempfile.mkdtemp(prefix="vask-logrotate-"), "state")
        self.addCleanup(shutil.rmtree, os.path.dirname(state), True)
        proc = run([logrotate, "-d", "-s", state, os.path.join(self.root, "etc/logrotate.d/vask2")])
        report = (proc.stdout + proc.stderr).decode()
        self.assertEqual(proc.returncode, 0, report)
        self.assertNotIn("error:", report)
        self.assertIn(f"rotating pattern: {shipped_setting('LOG')}  weekly (8 rotations)", report)

    def test_log_rotation_keeps_the_group_s_log(self):
        logrotate = shutil.which("logrotate") or shutil.which("logrotate", path="/usr/sbin:/sbin")
        if not logrotate:
            self.skipTest("logrotate is not installed")
        if os.geteuid() != 0:
            self.skipTest("rotating as ftn needs root")
        try:
            ftn = pwd.getpwnam("ftn")
        except KeyError:
            self.skipTest("no user ftn here (binkd's package makes it)")
        # The shipped rules for a log in a directory set up as the README says.
        work = tempfile.mkdtemp(prefix="vask-logrotate-")
        self.addCleanup(shutil.rmtree, work, True)
        os.chmod(work, 0o755)
        logdir = os.path.join(work, "log")
        os.mkdir(logdir)
        os.chown(logdir, 0, ftn.pw_gid)
        os.chmod(logdir, 0o2775)
        log = os.path.join(logdir, "vask2.log")
        with open(log, "w") as fh:
            fh.write("+ 24 Dec 08:24:24 [31103] vask2 rest\n")
        with open(os.path.join(self.root, "etc/logrotate.d/vask2"), encoding="utf-8") as fh:
            rules = fh.read().replace(shipped_setting("LOG"), log)
        conf = os.path.join(work, "vask2")
        with open(conf, "w") as fh:
            fh.write(rules)
        proc = run([logrotate, "-f", "-s", os.path.join(work, "state"), conf])
        self.assertEqual(proc.returncode, 0, (proc.stdout + proc.stderr).decode())
        self.assertEqual(sorted(os.listdir(logdir)), ["vask2.log", "vask2.log.1.gz"])
        made = os.stat(log)
        self.assertEqual((made.st_size, oct(made.st_mode & 0o7777), made.st_uid, made.st_gid),
                         (0, "0o660", ftn.pw_uid, ftn.pw_gid))

    def test_lintian_finds_no_error_and_no_warning(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        proc = run(["lintian", "--allow-root", self.deb])
        report = proc.stdout.decode() + proc.stderr.decode()
        print("\nlintian:\n" + (report.strip() or "(nothing)"))
        complaints = [line for line in report.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(complaints, [])


def build_in(source_dir: str, builds: list, compiler: str) -> list:
    """The default (debug information) build of vask2 in each of `builds` at once; each binary's bytes."""
    jobs = os.environ.get("VASK_JOBS") or str(max(1, (os.cpu_count() or 2) // (2 * len(builds))))
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, VASK_JOBS=jobs)
    env.pop("CXXFLAGS", None)
    script = (f'cmake -S "{source_dir}" -B "$0" -DCMAKE_CXX_COMPILER={compiler} -DVASK_TESTS=OFF '
              f'-DVASK_BENCH=OFF >/dev/null && cmake --build "$0" --target vask2 -j"$VASK_JOBS"')
    procs = [subprocess.Popen(["sh", "-c", script, build], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT) for build in builds]
    for build, proc in zip(builds, procs):
        log = proc.communicate(timeout=900)[0].decode("latin-1")
        if proc.returncode != 0:
            raise AssertionError(f"the build in {build} failed:\n" + log[-4000:])
    return [content(os.path.join(build, "vask2")) for build in builds]


class BuildDirectories(unittest.TestCase):
    """One tree built in different directories, inside it and beside it, with debug information."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vask-repro-")
        self.addCleanup(shutil.rmtree, self.work, True)
        # A copy, so that builds can be made inside it; the directories' names differ in length.
        self.tree = os.path.join(self.work, "tree")
        top = os.path.realpath(Paths.source)
        shutil.copytree(top, self.tree, symlinks=True, ignore=lambda d, names: [
            n for n in names if n == "__pycache__" or (d == top and (n == ".git" or n.startswith("build")))])

    def test_every_build_directory_gives_one_binary(self):
        builds = [os.path.join(self.tree, "build"), os.path.join(self.tree, "build-second"),
                  os.path.join(self.work, "beside")]
        compilers = [c for c in ("g++", "clang++") if shutil.which(c)]
        for compiler in compilers:
            with self.subTest(compiler=compiler):
                dirs = [f"{build}-{compiler}" for build in builds]
                binaries = build_in(self.tree, dirs, compiler)
                for build, binary in zip(dirs[1:], binaries[1:]):
                    self.assertTrue(binary == binaries[0], f"{build}/vask2 differs from {dirs[0]}/vask2")
                self.assertIn(b".debug_info", binaries[0], "no debug information: nothing was tested")
                self.assertNotIn(self.work.encode(), binaries[0], "the binary names where it was built")


def main():
    argv = parse_args()
    wanted = " ".join(argv[1:])
    if "DebianPackage" in wanted and not (shutil.which("cpack") and shutil.which("dpkg-deb")):
        print("cpack or dpkg-deb is missing: no Debian package test here")
        raise SystemExit(SKIP)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main()
