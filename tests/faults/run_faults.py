#!/usr/bin/env python3
"""Runs the fault tables (injection, busy, bad_input) against the built program."""

import argparse
import importlib
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402

TABLES = ["injection", "busy", "bad_input"]


def run_one(topic, case, binary):
    """Each table may bring its own runner; the plain ones use the e2e harness."""
    module = importlib.import_module(topic)
    runner = getattr(module, "run_case", harness.run_case)
    start = time.monotonic()
    fault = runner(case, binary)
    return fault, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--only", nargs="*", choices=TABLES)
    parser.add_argument("-k", help="run only cases whose name contains this text")
    parser.add_argument("--times", action="store_true", help="print each case's run time")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    jobs = []
    for topic in args.only or TABLES:
        names = set()
        for case in importlib.import_module(topic).CASES:
            assert case.name not in names, f"{topic}: duplicate case name {case.name!r}"
            names.add(case.name)
            if not args.k or args.k in case.name:
                jobs.append((topic, case))
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda job: run_one(job[0], job[1], binary), jobs))
    failed = 0
    for (topic, case), (fault, seconds) in zip(jobs, results):
        if args.times:
            print(f"{seconds:7.2f}s {topic}: {case.name}")
        if fault:
            failed += 1
            print(f"FAIL {topic}: {case.name}\n  {fault}")
    print(f"{len(jobs) - failed} of {len(jobs)} fault cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
