#!/usr/bin/env python3
"""Runs the fault tables (injection, busy, bad_input, races) against the built program."""

import argparse
import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402

TABLES = ["injection", "busy", "bad_input", "races"]


def run_one(topic, case, binary):
    """Each table may bring its own runner; the plain ones use the e2e harness."""
    runner = getattr(importlib.import_module(topic), "run_case", harness.run_case)
    return runner(case, binary)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--only", nargs="*", choices=TABLES)
    parser.add_argument("-k", help="run only cases whose name contains this text")
    parser.add_argument("--times", action="store_true", help="print each case's run time")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    tables = [(topic, importlib.import_module(topic).CASES) for topic in args.only or TABLES]
    return harness.run_tables(tables, lambda topic, case: run_one(topic, case, binary), args.k,
                              "fault", args.times)


if __name__ == "__main__":
    sys.exit(main())
