"""The manual page, the sample configuration and the operators' text agree with the program."""

from __future__ import annotations

import os
import re
import shutil
import tempfile
import unittest

from vask_paths import Paths, parse_args, run


def source(rel: str) -> str:
    return os.path.join(Paths.source, rel)


def read(rel: str) -> str:
    with open(source(rel), encoding="latin-1") as fh:
        return fh.read()


def rendered_manual() -> str:
    """The manual as plain text on very long lines, so no phrase is broken or hyphenated."""
    proc = run(["groff", "-man", "-Tascii", "-rLL=4000n", "-P-cbou", source("man/vask2.1")])
    return proc.stdout.decode("ascii", "replace")


def exit_code_values() -> dict:
    """ExitCode name -> its value."""
    return {name: int(value)
            for name, value in re.findall(r"(\w+) = (\d+),", read("src/run/exit_code.h"))}


def program_messages() -> list:
    """(exit code, regex) for every message the program ends a run with."""
    codes = exit_code_values()
    found = []
    for dirpath, _, files in os.walk(source("src")):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            text = open(os.path.join(dirpath, name), encoding="latin-1").read()
            for code_name, expr in re.findall(r'ExitCode::(\w+), ("[^;]*?)[)}];', text):
                code = codes[code_name]
                # What follows the message is standard error's note, no message.
                expr = re.split(r",\s*(?:\{|at\.Note\()", expr)[0]
                parts = [p.strip() for p in re.findall(r'"((?:[^"\\]|\\.)*)"', expr)]
                parts = [p.replace("\\'", "'") for p in parts if p]
                if parts:
                    found.append((int(code), parts))
            # The checked file services and the merge pass their message in.
            for literal in re.findall(r'"(Can\'t [^"]*)"', text):
                found.append((10, [literal.strip()]))
            for literal in re.findall(r'"(Busy flag for node )"', text):
                found.append((5, [literal.strip(), "exist."]))
    unique = {(code, tuple(parts)) for code, parts in found}
    return sorted(unique)


def message_regex(parts) -> re.Pattern:
    return re.compile(r".+?".join(re.escape(p) for p in parts), re.S)


def manual_exit_paragraphs(text: str) -> dict:
    """Exit code -> its paragraph in EXIT STATUS."""
    section = text.split("EXIT STATUS", 1)[1].split("\nENVIRONMENT", 1)[0]
    paragraphs, code = {}, None
    for line in section.splitlines():
        head = re.match(r"^\s{7}(\d+)\s+(.*)$", line)
        if head:
            code = int(head.group(1))
            paragraphs[code] = head.group(2)
        elif code is not None:
            paragraphs[code] += " " + line.strip()
    return paragraphs


def config_keywords() -> list:
    text = read("src/config/read_config.cpp")
    words = re.findall(r'\{"([A-Z]+=?)", Keyword::', text)
    return [w for w in words if w != "UNKNOWN"]


class ManualRendersCleanly(unittest.TestCase):
    def test_groff_reports_no_warning(self):
        proc = run(["groff", "-man", "-Tutf8", "-ww", "-z", source("man/vask2.1")])
        self.assertEqual(proc.returncode, 0, proc.stderr.decode())
        self.assertEqual(proc.stderr.decode(), "", "groff warnings")

    def test_man_reports_no_warning(self):
        if not shutil.which("man"):
            self.skipTest("man is not installed")
        for width in ("80", "60"):
            with self.subTest(width=width):
                env = dict(os.environ, MANWIDTH=width, MAN_KEEP_FORMATTING="0")
                proc = run(["man", "--warnings", "-l", source("man/vask2.1")], env=env)
                self.assertEqual(proc.returncode, 0, proc.stderr.decode())
                self.assertEqual(proc.stderr.decode(), "", f"man warnings at width {width}")


class ManualMatchesProgram(unittest.TestCase):
    def setUp(self):
        self.text = rendered_manual()
        self.assertIn("SYNOPSIS", self.text)

    def test_synopsis_names_every_command(self):
        synopsis = self.text.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
        words = re.findall(r'\{"([A-Z]+)", ArgumentShape::', read("src/commands/command_table.cpp"))
        self.assertTrue(words)
        for word in words + ["HELP"]:
            with self.subTest(command=word):
                self.assertRegex(synopsis, rf"vask2 {word.lower()}\b")

    def test_options_section_names_every_option_letter(self):
        options = self.text.split("\nOPTIONS", 1)[1].split("\nCONFIGURATION", 1)[0]
        source_text = read("src/driver/command_line.cpp")
        letters = re.findall(r"case '([A-Z])':", source_text)
        self.assertTrue(letters)
        for letter in letters:
            with self.subTest(option=letter):
                self.assertRegex(options, rf"(?m)^\s+-{letter.lower()}\s")

    def test_configuration_section_names_every_keyword(self):
        section = self.text.split("\nCONFIGURATION", 1)[1].split("\nOUTBOUND LAYOUT", 1)[0]
        for word in config_keywords():
            with self.subTest(keyword=word):
                self.assertRegex(section, rf"(?m)^\s+{re.escape(word)}")

    def test_every_message_is_listed_under_its_exit_code(self):
        paragraphs = manual_exit_paragraphs(self.text)
        for code, parts in program_messages():
            with self.subTest(code=code, message=" ... ".join(parts)):
                if code == 0:
                    self.assertIn(parts[0], paragraphs[0])
                    continue
                self.assertIn(code, paragraphs, f"exit code {code} not in EXIT STATUS")
                self.assertRegex(paragraphs[code], message_regex(parts))

    def test_built_in_defaults_are_the_programs(self):
        settings = read("src/run/settings.h")
        own = re.search(r"kBuiltInOwnAddress\{(\d+), (\d+), (\d+), 0\}", settings)
        self.assertIsNotNone(own)
        address = f"{own.group(1)}:{own.group(2)}/{own.group(3)}"
        outbound = re.search(r'outboundDir = "([^"]*)"', settings).group(1).replace("\\\\", "\\")
        inbound = re.search(r'inboundDir = "([^"]*)"', settings).group(1).replace("\\\\", "\\")
        for name, value in [("own address", address), ("outbound", outbound), ("inbound", inbound)]:
            with self.subTest(default=name):
                self.assertIn(f"default {value}", self.text)


class OperatorsTextMatchesProgram(unittest.TestCase):
    def setUp(self):
        self.text = read("README.md")

    def test_exit_code_table_lists_every_message(self):
        rows = {}
        for line in self.text.splitlines():
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) >= 2 and cells[0].isdigit():
                rows.setdefault(int(cells[0]), []).append(" ".join(cells[1:]).replace("`", ""))
        for code, parts in program_messages():
            with self.subTest(code=code, message=" ... ".join(parts)):
                self.assertIn(code, rows, f"exit code {code} not in the table")
                self.assertTrue(any(message_regex(parts).search(r) for r in rows[code]),
                                f"no row for exit code {code} holds it")

    def test_the_two_commands_set_up_first(self):
        block = re.search(r"\A# Vask\n\n```sh\n(.*?)\n```", self.text, re.S)
        self.assertIsNotNone(block, "the README does not open with its commands")
        commands = block.group(1).splitlines()
        self.assertEqual(len(commands), 2)
        cases = [("demo", commands[0], "demo/run-demo.sh"), ("test", commands[1], "ctest ")]
        for mode, command, does in cases:
            with self.subTest(command=mode):
                self.assertTrue(command.startswith(f"tools/setup-debian.sh {mode} && "), command)
                self.assertIn(does, command)
        # The demo builds without the test framework; CI sets up the same way.
        self.assertIn("-DVASK_TESTS=OFF", commands[0])
        self.assertIn("tools/setup-debian.sh test", read(".ci/run"))

    def test_install_builds_the_program_apart(self):
        # Reconfiguring the tests' build would rebuild them, and needs GoogleTest.
        block = re.search(r"\n## Install\n.*?```sh\n(.*?)\n```", self.text, re.S)
        self.assertIsNotNone(block, "no commands under Install")
        configure, build = (re.search(rf"^cmake {step}.*$", block.group(1), re.M)
                            for step in ("-S", "--build"))
        self.assertIsNotNone(configure and build, block.group(1))
        directory = re.search(r"-B (\S+)", configure.group(0)).group(1)
        self.assertNotEqual(directory, "build")
        for option in ("-DVASK_TESTS=OFF", "-DVASK_BENCH=OFF"):
            self.assertIn(option, configure.group(0))
        self.assertRegex(build.group(0), rf"--build {re.escape(directory)} -j")

    def test_every_keyword_is_explained(self):
        for word in config_keywords():
            with self.subTest(keyword=word):
                self.assertIn(f"`{word}", self.text)


class ReadmeConfigReport(unittest.TestCase):
    """The README's `vask2 config` is what the program prints in the demo's node."""

    SHOWN_ROOT = "/tmp/vask-demo.XXXXXX"

    def setUp(self):
        if not Paths.binary:
            self.skipTest("no --binary given")
        self.root = tempfile.mkdtemp(prefix="vask-config-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def _shown(self) -> list:
        block = re.search(r"```\n\$ vask2 config\n(.*?)```", read("README.md"), re.S)
        self.assertIsNotNone(block, "the README shows no vask2 config")
        return block.group(1).splitlines()

    def _printed(self) -> list:
        # The node as demo/run-demo.sh makes it.
        fido = os.path.join(self.root, "fido")
        for d in ("out", "in"):
            os.makedirs(os.path.join(fido, d))
        with open(source("demo/sample/vask.cfg.in"), "rb") as fh:
            config = fh.read().replace(b"\n", b"\r\n")
        path = os.path.join(fido, "vask.cfg")
        with open(path, "wb") as fh:
            fh.write(config)
        os.chmod(path, 0o644)
        env = {k: v for k, v in os.environ.items() if k != "VASK_CONFIG"}
        env["VASK_DRIVES"] = f"C={self.root}"
        proc = run([Paths.binary, "config"], cwd=fido, env=env, timeout=30)
        self.assertEqual((proc.returncode, proc.stderr), (0, b""))
        lines = proc.stdout.decode("latin-1").split("\r\n")[3:-1]  # the banner left out
        return [line.replace(self.root, self.SHOWN_ROOT) for line in lines]

    def test_the_sample_is_what_the_program_prints(self):
        printed = self._printed()
        # Where the build puts the system's file, and who runs the test, are the README's.
        system = re.compile(r"(Looked for: system file )\S+(: .*)")
        owner = re.compile(r"(Check config file: .*: owner )\S+(, mode .*)")
        printed = [owner.sub(r"\1ftn\2", system.sub(r"\1/etc/vask2/vask.cfg\2", line))
                   for line in printed]
        self.assertEqual(self._shown(), printed)


class SampleConfiguration(unittest.TestCase):
    """doc/vask.cfg is read by Vask without complaint, also with its alternatives switched on."""

    def setUp(self):
        if not Paths.binary:
            self.skipTest("no --binary given")
        with open(source("doc/vask.cfg"), "rb") as fh:
            self.raw = fh.read()
        self.root = tempfile.mkdtemp(prefix="vask-sample-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def test_every_line_ends_with_cr_lf(self):
        lines = self.raw.split(b"\r\n")
        self.assertEqual(lines[-1], b"", "the last line has no CR LF")
        for number, line in enumerate(lines[:-1], 1):
            with self.subTest(line=number):
                self.assertNotIn(b"\n", line)
                self.assertNotIn(b"\r", line)
                self.assertFalse(line.endswith(b" "), "a trailing blank becomes part of a value")

    def test_every_keyword_is_shown(self):
        text = self.raw.decode("latin-1")
        for word in config_keywords():
            with self.subTest(keyword=word):
                self.assertRegex(text, rf"(?m)^;?{re.escape(word)}")

    def _poll_with(self, config: bytes) -> tuple:
        work = os.path.join(self.root, "work")
        # The log's directory too, as the README makes it: a log that can't be written is told.
        for d in ("var/spool/ftn/outb", "var/spool/ftn/inb", "var/log/vask2", "work"):
            os.makedirs(os.path.join(self.root, d), exist_ok=True)
        with open(os.path.join(work, "vask.cfg"), "wb") as fh:
            fh.write(config)
        env = dict(os.environ, VASK_DRIVES=f"C={self.root}")
        proc = run([Paths.binary, "poll", "67"], cwd=work, env=env, timeout=30)
        return proc, sorted(os.listdir(os.path.join(self.root, "var/spool/ftn/outb")))

    def test_as_shipped_and_with_alternatives(self):
        alternatives = re.sub(rb"(?m)^;(?=[A-Z]+[ =])", b"", self.raw)
        self.assertNotEqual(alternatives, self.raw, "no commented-out alternative found")
        cases = [
            ("as shipped", self.raw, "139c0043.flo"),
            ("alternatives on", alternatives, "139c0043.hlo"),
            ("saved by an editor with LF line ends", self.raw.replace(b"\r\n", b"\n"),
             "139c0043.flo"),
            ("saved with CR line ends, alternatives on", alternatives.replace(b"\r\n", b"\r"),
             "139c0043.hlo"),
        ]
        for name, config, flow in cases:
            with self.subTest(case=name):
                shutil.rmtree(os.path.join(self.root, "var"), ignore_errors=True)
                proc, outbound = self._poll_with(config)
                self.assertEqual(proc.stderr, b"")
                self.assertTrue(proc.stdout.endswith(b"Poll for address 2:5020/67.0 created\r\n"),
                                proc.stdout.decode("latin-1"))
                self.assertEqual(proc.returncode, 0)
                self.assertEqual(outbound, [flow])


if __name__ == "__main__":
    unittest.main(argv=parse_args())
