#!/usr/bin/env python3
"""Seeded mutation testing of src/: one mutant at a time, rebuilt and tested by the README's command.

Run by hand, never in CI. The tree is copied to a scratch directory first, so
the checkout is never touched:

    tools/mutate.py --count 150 --seed 17 --minutes 60 --report /tmp/mutants.md
    tools/mutate.py --count 150 --seed 17 --trees 3      # three scratch trees at once
    tools/mutate.py --mutant 'src/platform/dos_path.cpp:32:<= '\''Z'\''=>< '\''Z'\'''
    tools/mutate.py --list --count 20

Each mutant changes one line: a flipped comparison, a negated condition, a
literal moved by one, a call statement deleted, or a function that returns at
once. It is killed when the build succeeds and a test fails (or the tests hang),
survives when every test passes, and does not compile when the build fails.
"""

from __future__ import annotations

import argparse
import collections
import dataclasses
import os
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


def all_mutants(tree: str):
    found = []
    for folder, _, files in sorted(os.walk(os.path.join(tree, "src"))):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(folder, name), tree)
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


def build(tree, jobs=JOBS):
    code, out = run(["cmake", "--build", "build", "-j" + jobs], tree, BUILD_TIMEOUT)
    return code == 0, out


def test(tree, jobs=JOBS):
    return run(["ctest", "--test-dir", "build", "--output-on-failure", "-j" + jobs], tree,
               TEST_TIMEOUT)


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


def failed_tests(output):
    names = re.findall(r"\d+ - (\S+) \(Failed|\d+ - (\S+) \(Timeout", output)
    return [a or b for a, b in names][:3]


def try_mutant(tree, m: Mutant, jobs=JOBS):
    target = os.path.join(tree, m.path)
    with open(target, encoding="latin-1") as fh:
        original = fh.read()
    lines = original.splitlines(keepends=True)
    assert lines[m.line - 1] == m.old, m.describe()
    lines[m.line - 1] = m.new
    with open(target, "w", encoding="latin-1") as fh:
        fh.write("".join(lines))
    try:
        built, _ = build(tree, jobs)
        if not built:
            return "not compiling", []
        code, out = test(tree, jobs)
        if code == 0:
            return "survived", []
        return "killed", failed_tests(out) if code > 0 else ["(tests ran out of time)"]
    finally:
        with open(target, "w", encoding="latin-1") as fh:
            fh.write(original)


def report(results, seed, planned, minutes_used, path):
    rows = collections.defaultdict(collections.Counter)
    for m, outcome, _ in results:
        rows[m.folder()][outcome] += 1
    lines = [f"seed {seed}: {len(results)} of {planned} mutants ran in {minutes_used:.0f} min", "",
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
    survivors = [m for m, outcome, _ in results if outcome == "survived"]
    if survivors:
        lines += ["", "survivors:"] + [f"- {m.describe()}" for m in survivors]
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
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="vask-mutants-")
    if not os.path.exists(os.path.join(work, "CMakeLists.txt")):
        copy_tree(work)
    if args.mutant:
        mutants = [parse_by_hand(text, work) for text in args.mutant]
    else:
        mutants = sample(all_mutants(work), args.count, args.seed)
    if args.list:
        for m in mutants:
            print(m.describe())
        return 0

    trees = [work] + [f"{work}.{n}" for n in range(1, args.trees)]
    jobs = str(max(2, (os.cpu_count() or 2) // len(trees))) if len(trees) > 1 else JOBS
    for tree in trees[1:]:
        if not os.path.exists(os.path.join(tree, "CMakeLists.txt")):
            shutil.copytree(work, tree, symlinks=True, ignore=shutil.ignore_patterns("build"))
    print(f"scratch trees {', '.join(trees)}", flush=True)
    ready = [None] * len(trees)

    def prepare(n):
        code, out = run(["cmake", "-S", ".", "-B", "build"], trees[n], BUILD_TIMEOUT)
        built, out2 = build(trees[n], jobs) if code == 0 else (False, out)
        ready[n] = out2 if not built or test(trees[n], jobs)[0] != 0 else ""

    each(len(trees), prepare)
    if any(ready):
        print("the unmutated tree does not build and pass:\n" + next(filter(None, ready))[-3000:])
        return 2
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
            outcome, tests = try_mutant(trees[n], m, jobs)
            with lock:
                results[number] = (m, outcome, tests)
                detail = f"  [{', '.join(tests)}]" if tests else ""
                print(f"{number + 1:3}/{len(mutants)} {outcome:13} {m.describe()}{detail}", flush=True)

    each(len(trees), work_through)
    done = [r for r in results if r is not None]
    if len(done) < len(mutants):
        print(f"time is up after {len(done)} mutants")
    for tree in trees:
        build(tree, jobs)  # leave the scratch builds unmutated
    report(done, args.seed, len(mutants), (time.monotonic() - start) / 60, args.report)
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
