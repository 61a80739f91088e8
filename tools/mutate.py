#!/usr/bin/env python3
"""Seeded mutation testing of src/: one mutant at a time, rebuilt and tested by the README's command.

Run by hand, never in CI. The tree is copied to a scratch directory first, so
the checkout is never touched:

    tools/mutate.py --count 150 --seed 17 --minutes 60 --report /tmp/mutants.md
    tools/mutate.py --count 150 --seed 17 --trees 3 --jobs 6   # three scratch trees at once
    tools/mutate.py --mutant 'src/platform/dos_path.cpp:32:<= '\''Z'\''=>< '\''Z'\'''
    tools/mutate.py --list --count 20
    tools/mutate.py --as-user 65534 --exclude '^package_' --exclude '^bench_'
    tools/mutate.py --under src/platform --count 150   # only the platform's files

Each mutant changes one line: a flipped comparison, a negated condition, a
literal moved by one, a call statement deleted, or a function that returns at
once. It is killed when the build succeeds and a test fails that passed
unmutated (or the tests hang), survives when every test passes, and does not
compile when the build fails. The unmutated tests run first, with the same
command; when any of them fails the run stops there.
"""

from __future__ import annotations

import argparse
import collections
import dataclasses
import os
import pwd
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
JOBS = "6"  # per scratch tree; --trees shares the processors out instead
BUILD_TIMEOUT = 600
# The whole suite takes under 20 s alone, and twice that beside other trees; a
# mutant that makes it crawl counts as killed.
TEST_TIMEOUT = 120


@dataclasses.dataclass
class Mutant:
    path: str  # relative to the tree
    line: int  # 1-based
    kind: str
    old: str  # the whole line before
    new: str  # the whole line after

    def describe(self):
        return f"{self.path}:{self.line} {self.kind}: {self.old.strip()} => {self.new.strip()}"

    def folder(self):
        """The folder under src/ ("platform/posix"), where results are counted."""
        folder = os.path.dirname(self.path)
        return folder[len("src/"):] if folder.startswith("src/") else folder


# ---- where mutations go -------------------------------------------------------

COMPARISONS = [(" <= ", " < "), (" < ", " <= "), (" >= ", " > "), (" > ", " >= "),
               (" == ", " != "), (" != ", " == "), (" && ", " || "), (" || ", " && ")]
CALL_STATEMENT = re.compile(r"^\s*(?!return\b|delete\b|throw\b)[A-Za-z_][\w:]*(\.|->)?[\w:.>-]*\(.*\);\s*$")
DECLARATION = re.compile(r"^\s*(const\s+)?[A-Za-z_][\w:<>,\s*&]*\s+[*&]?[A-Za-z_]\w*\s*[({=]")
FUNCTION_START = re.compile(r"^(?:[A-Za-z_][\w:<>,\s*&]*?)\s[*&]?([A-Za-z_][\w:~]*)\(.*\)( const)?( noexcept)? \{$")
LITERAL = re.compile(r"(?<![\w.'\"])(\d+)(?![\w.'\"])")


def code_part(line: str) -> str:
    """The line without its comment and string literals (blanked, so columns stay)."""
    out, quote, i = [], None, 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" " if c != quote else c)
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def condition_span(code: str, keyword: str):
    """(start, end) of the condition inside `if (` / `while (`, when it closes on this line."""
    at = code.find(keyword + " (")
    if at < 0:
        return None
    start = at + len(keyword) + 2
    depth = 1
    for i in range(start, len(code)):
        depth += {"(": 1, ")": -1}.get(code[i], 0)
        if depth == 0:
            return (start, i) if i > start else None
    return None


def return_for(signature: str):
    head = signature.split("(")[0]
    if re.search(r"\bvoid\b", head):
        return "return;"
    if re.search(r"\bbool\b", head):
        return "return false;"
    return "return {};"


def mutants_of_line(path: str, number: int, line: str, lines: list):
    code = code_part(line)
    stripped = code.strip()
    if not stripped or stripped.startswith("#") or stripped.startswith("//"):
        return
    for old, new in COMPARISONS:
        at = code.find(old)
        if at >= 0 and "<<" not in code and "template" not in code:
            yield Mutant(path, number, "comparison", line, line[:at] + new + line[at + len(old):])
    for keyword in ("if", "while"):
        span = condition_span(code, keyword)
        if span:
            a, b = span
            yield Mutant(path, number, "negation", line, line[:a] + "!(" + line[a:b] + ")" + line[b:])
    for match in LITERAL.finditer(code):
        if "[" in code[:match.start()] and code.strip().startswith(("std::array", "char ")):
            pass
        value = int(match.group(1))
        for moved in (value + 1, value - 1):
            if moved >= 0:
                yield Mutant(path, number, "literal", line,
                             line[:match.start()] + str(moved) + line[match.end():])
    if CALL_STATEMENT.match(code) and not DECLARATION.match(code) and not stripped.endswith("{"):
        if "=" not in code.split("(")[0]:
            indent = line[:len(line) - len(line.lstrip())]
            yield Mutant(path, number, "deleted call", line, indent + ";\n")
    function = FUNCTION_START.match(code.rstrip())
    if function and not code.startswith((" ", "\t")) and number < len(lines):
        yield Mutant(path, number, "early return", line, line.rstrip("\n") + " " +
                     return_for(code) + "\n")


def under_src(text: str) -> str:
    """`src/platform`, `platform` or `./src/platform/` as a folder of the tree: `src/platform`."""
    rel = os.path.normpath(text)
    if rel != "src" and not rel.startswith("src" + os.sep):
        rel = os.path.normpath(os.path.join("src", rel))
    if rel != "src" and not rel.startswith("src" + os.sep):
        raise SystemExit(f"--under: {text!r} is not under src/")
    return rel


def is_under(path: str, folders: list) -> bool:
    return not folders or any(path == f or path.startswith(f + os.sep) for f in folders)


def all_mutants(tree: str, under: list = ()):
    """Every mutant of src/, or only of the files under `under` (folders or files of src/)."""
    found = []
    for folder, _, files in sorted(os.walk(os.path.join(tree, "src"))):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, name), tree)
            if not is_under(path, under):
                continue
            with open(os.path.join(tree, path), encoding="latin-1") as fh:
                lines = fh.readlines()
            for number, line in enumerate(lines, 1):
                found.extend(mutants_of_line(path, number, line, lines))
    return found


def sample(mutants: list, count: int, seed: int):
    """`count` mutants on distinct lines, spread over the folders by their share of lines."""
    rng = random.Random(seed)
    by_line = collections.defaultdict(list)
    for m in mutants:
        by_line[(m.path, m.line)].append(m)
    by_folder = collections.defaultdict(list)
    for key, options in sorted(by_line.items()):
        by_folder[options[0].folder()].append(options)
    total = sum(len(v) for v in by_folder.values())
    picked, spare = [], []
    for folder in sorted(by_folder):
        lines = by_folder[folder]
        share = max(1, round(count * len(lines) / total))
        rng.shuffle(lines)
        picked.extend(rng.choice(options) for options in lines[:share])
        spare.extend(lines[share:])
    # Rounding the shares may leave the sample short: lines left over fill it up.
    rng.shuffle(spare)
    picked.extend(rng.choice(options) for options in spare[:max(0, count - len(picked))])
    rng.shuffle(picked)
    return picked[:count]


def parse_by_hand(text: str, tree: str) -> Mutant:
    """`path:line:OLD=>NEW`: on that line, the first OLD becomes NEW (an empty NEW deletes it)."""
    where, change = text.split("=>", 1)
    path, line, old = where.split(":", 2)
    with open(os.path.join(tree, path), encoding="latin-1") as fh:
        before = fh.readlines()[int(line) - 1]
    if old not in before:
        raise SystemExit(f"{path}:{line} has no {old!r}: {before!r}")
    return Mutant(path, int(line), "by hand", before, before.replace(old, change, 1))


# ---- building and testing -------------------------------------------------------


@dataclasses.dataclass
class Setup:
    """How every scratch tree is built and tested; the same for the baseline and each mutant."""
    jobs: str = JOBS
    exclude: list = dataclasses.field(default_factory=list)  # ctest -E patterns
    user: tuple = None  # (uid, gid) that builds and tests, or None for the caller

    def command(self, argv):
        if self.user is None:
            return argv
        uid, gid = self.user
        # A fresh environment: the caller's PATH and HOME may lead where that user can't go.
        return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--reset-env",
                "--"] + argv


def user_of(text):
    """(uid, gid) of a user name or number; the number alone serves as its own group."""
    try:
        entry = pwd.getpwnam(text) if not text.isdigit() else pwd.getpwuid(int(text))
        return entry.pw_uid, entry.pw_gid
    except KeyError:
        if text.isdigit():
            return int(text), int(text)
        raise SystemExit(f"--as-user: no user {text!r}")


def hand_over(tree, user):
    """Makes the scratch tree that user's, so the build and the tests may write in it."""
    if user is None:
        return
    uid, gid = user
    os.chown(tree, uid, gid)
    for folder, dirs, files in os.walk(tree):
        for name in dirs + files:
            os.lchown(os.path.join(folder, name), uid, gid)


def run(argv, cwd, timeout):
    """(exit code, output); -1 when it ran out of time (its whole process group is ended)."""
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode("latin-1")
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return -1, out.decode("latin-1")


def configure(tree, setup: Setup):
    return run(setup.command(["cmake", "-S", ".", "-B", "build"]), tree, BUILD_TIMEOUT)


def build(tree, setup: Setup):
    code, out = run(setup.command(["cmake", "--build", "build", "-j" + setup.jobs]), tree,
                    BUILD_TIMEOUT)
    return code == 0, out


def test(tree, setup: Setup):
    argv = ["ctest", "--test-dir", "build", "--output-on-failure", "-j" + setup.jobs]
    if setup.exclude:
        argv += ["-E", "|".join(f"({pattern})" for pattern in setup.exclude)]
    return run(setup.command(argv), tree, TEST_TIMEOUT)


def copy_tree(work):
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                           capture_output=True, text=True, check=True).stdout.split("\n")
    for rel in filter(None, files):
        src = os.path.join(ROOT, rel)
        if not os.path.isfile(src):
            continue
        dst = os.path.join(work, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)


NO_TEST_NAMED = "(the tests failed, none by name)"
WARNING = re.compile(r"^\S+:\d+:\d+: warning: ", re.M)
OUT_OF_TIME = "(tests ran out of time)"


def failing_tests(code, output):
    """The names of the tests that did not pass, from ctest's closing list.

    Every way a test can end badly counts (Failed, Timeout, SEGFAULT, Not Run,
    ...). When ctest failed but named none, or the whole run ran out of time,
    a marker stands in, so a failed run is never an empty set."""
    if code == 0:
        return set()
    if code < 0:
        return {OUT_OF_TIME}
    names = set()
    listed = output.split("The following tests FAILED:", 1)
    if len(listed) == 2:
        for line in listed[1].splitlines():
            found = re.match(r"\s*\d+ - (\S+) \(", line)
            if found:
                names.add(found.group(1))
    return names or {NO_TEST_NAMED}


def try_mutant(tree, m: Mutant, setup: Setup, baseline: set):
    target = os.path.join(tree, m.path)
    with open(target, encoding="latin-1") as fh:
        original = fh.read()
    lines = original.splitlines(keepends=True)
    assert lines[m.line - 1] == m.old, m.describe()
    lines[m.line - 1] = m.new
    with open(target, "w", encoding="latin-1") as fh:
        fh.write("".join(lines))
    try:
        built, log = build(tree, setup)
        if not built:
            return "not compiling", [], False
        # The compiler saw something odd: such a mutant would not pass review.
        warned = WARNING.search(log) is not None
        code, out = test(tree, setup)
        # Only a test that passed unmutated tells the mutant apart.
        new = sorted(failing_tests(code, out) - baseline)
        return ("killed", new, warned) if new else ("survived", [], warned)
    finally:
        with open(target, "w", encoding="latin-1") as fh:
            fh.write(original)


def report(results, seed, planned, minutes_used, how, path):
    rows = collections.defaultdict(collections.Counter)
    for m, outcome, _, _ in results:
        rows[m.folder()][outcome] += 1
    lines = [f"seed {seed}: {len(results)} of {planned} mutants ran in {minutes_used:.0f} min", how,
             "",
             "| folder | killed | survived | not compiling |", "|---|---|---|---|"]
    total = collections.Counter()
    for folder in sorted(rows):
        c = rows[folder]
        total.update(c)
        lines.append(f"| {folder} | {c['killed']} | {c['survived']} | {c['not compiling']} |")
    lines.append(f"| all | {total['killed']} | {total['survived']} | {total['not compiling']} |")
    live = total["killed"] + total["survived"]
    if live:
        lines += ["", f"killed {total['killed']} of {live} that compile: "
                  f"{100 * total['killed'] / live:.0f} %"]
    clean = [outcome for _, outcome, _, warned in results if outcome != "not compiling" and not warned]
    if clean:
        killed = clean.count("killed")
        lines += [f"killed {killed} of {len(clean)} that compile without a warning: "
                  f"{100 * killed / len(clean):.1f} %"]
    survivors = [(m, warned) for m, outcome, _, warned in results if outcome == "survived"]
    if survivors:
        lines += ["", "survivors:"] + [f"- {m.describe()}" + (" (builds with a warning)" if warned else "")
                                       for m, warned in survivors]
    text = "\n".join(lines) + "\n"
    print(text)
    if path:
        with open(path, "w") as fh:
            fh.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=17)
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--minutes", type=float, default=120, help="stop starting mutants after")
    parser.add_argument("--mutant", action="append", default=[],
                        help="path:line:OLD=>NEW instead of a sample (may repeat)")
    parser.add_argument("--list", action="store_true", help="print the sample and stop")
    parser.add_argument("--work", help="scratch tree to reuse (default: a new temporary one)")
    parser.add_argument("--report", help="also write the summary to this file")
    parser.add_argument("--trees", type=int, default=1,
                        help="scratch trees that build and test mutants at once (default 1)")
    parser.add_argument("--jobs", type=int,
                        help="processors for all trees together (default: 6 for one tree, "
                        "every processor shared out for several)")
    parser.add_argument("--exclude", action="append", default=[], metavar="REGEX",
                        help="tests left out (ctest -E), for the baseline and every mutant alike "
                        "(may repeat)")
    parser.add_argument("--under", action="append", default=[], metavar="PATH",
                        help="sample only files under this folder or file of src/ "
                        "(src/platform or platform; may repeat)")
    parser.add_argument("--as-user", metavar="USER",
                        help="build and test as this user (name or uid) on scratch trees it owns; "
                        "needs root, and setpriv")
    args = parser.parse_args()
    user = user_of(args.as_user) if args.as_user else None
    if user is not None and os.geteuid() != 0:
        raise SystemExit("--as-user needs root; as an ordinary user, leave it out")

    under = [under_src(text) for text in args.under]
    for rel in under:
        if not os.path.exists(os.path.join(ROOT, rel)):
            raise SystemExit(f"--under: no {rel} in the checkout")
    if under and args.mutant:
        raise SystemExit("--under picks the sample; hand-made mutants name their files already")

    work = args.work or tempfile.mkdtemp(prefix="vask-mutants-")
    if not os.path.exists(os.path.join(work, "CMakeLists.txt")):
        copy_tree(work)
    if args.mutant:
        mutants = [parse_by_hand(text, work) for text in args.mutant]
    else:
        mutants = sample(all_mutants(work, under), args.count, args.seed)
    if args.list:
        for m in mutants:
            print(m.describe())
        return 0

    trees = [work] + [f"{work}.{n}" for n in range(1, args.trees)]
    if args.jobs:
        jobs = str(max(1, args.jobs // len(trees)))
    else:
        jobs = str(max(2, (os.cpu_count() or 2) // len(trees))) if len(trees) > 1 else JOBS
    setup = Setup(jobs=jobs, exclude=args.exclude, user=user)
    for tree in trees[1:]:
        if not os.path.exists(os.path.join(tree, "CMakeLists.txt")):
            shutil.copytree(work, tree, symlinks=True, ignore=shutil.ignore_patterns("build"))
    for tree in trees:
        hand_over(tree, user)
    who = f" as uid {user[0]}" if user else ""
    print(f"scratch trees {', '.join(trees)}{who}", flush=True)
    unready = [None] * len(trees)
    baseline = set()

    def prepare(n):
        code, out = configure(trees[n], setup)
        built, out = build(trees[n], setup) if code == 0 else (False, out)
        if not built:
            unready[n] = "the unmutated tree does not build:\n" + out[-3000:]
            return
        code, out = test(trees[n], setup)
        failing = failing_tests(code, out)
        baseline.update(failing)
        if failing:
            unready[n] = (f"the unmutated tests fail{who} in {trees[n]}, so no mutant could be "
                          "told apart by them:\n" + "".join(f"  {name}\n" for name in
                                                            sorted(failing)) +
                          "mend them, or leave them out with --exclude, and run again\n\n" +
                          out[-3000:])

    each(len(trees), prepare)
    if any(unready):
        print(next(filter(None, unready)))
        return 2
    print(f"baseline: the unmutated tests pass{who}", flush=True)
    start = time.monotonic()
    results = [None] * len(mutants)
    pending = list(enumerate(mutants))
    lock = threading.Lock()

    def work_through(n):
        while True:
            with lock:
                if not pending or time.monotonic() - start > args.minutes * 60:
                    return
                number, m = pending.pop(0)
            outcome, tests, warned = try_mutant(trees[n], m, setup, baseline)
            with lock:
                results[number] = (m, outcome, tests, warned)
                detail = f"  [{', '.join(tests[:3])}]" if tests else ""
                mark = " (warning)" if warned else ""
                print(f"{number + 1:3}/{len(mutants)} {outcome:13} {m.describe()}{mark}{detail}",
                      flush=True)

    each(len(trees), work_through)
    done = [r for r in results if r is not None]
    if len(done) < len(mutants):
        print(f"time is up after {len(done)} mutants")
    for tree in trees:
        build(tree, setup)  # leave the scratch builds unmutated
    left_out = f", tests left out: {' '.join(args.exclude)}" if args.exclude else ""
    sampled = f", sampled under {' '.join(under)}" if under else ""
    how = f"tested{who or ' as the caller'} after a passing baseline{left_out}{sampled}"
    report(done, args.seed, len(mutants), (time.monotonic() - start) / 60, how, args.report)
    return 0


def each(count, action):
    """action(0) ... action(count - 1), at once, each in a thread of its own."""
    threads = [threading.Thread(target=action, args=(n,)) for n in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


if __name__ == "__main__":
    sys.exit(main())
