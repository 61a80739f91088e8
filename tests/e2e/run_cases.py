#!/usr/bin/env python3
"""Runs every end-to-end case table in tests/e2e/cases/ against the built program."""

import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import harness  # noqa: E402


def load_tables(only):
    tables = []
    cases_dir = os.path.join(HERE, "cases")
    for file in sorted(os.listdir(cases_dir)):
        if not file.endswith(".py") or file.startswith("_"):
            continue
        topic = file[:-3]
        if only and topic not in only:
            continue
        loader = importlib.util.spec_from_file_location(f"cases_{topic}", os.path.join(cases_dir, file))
        module = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(module)
        tables.append((topic, module.CASES))
    return tables


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--only", nargs="*", help="case tables (file names without .py)")
    parser.add_argument("-k", help="run only cases whose name contains this text")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    tables = load_tables(args.only)
    return harness.run_tables(tables, lambda topic, case: harness.run_case(case, binary), args.k,
                              "end-to-end")


if __name__ == "__main__":
    sys.exit(main())
