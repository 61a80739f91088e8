"""The banner and the bare run."""

from harness import Case

CASES = [
    Case(name="no arguments shows the usage text", args=[], stdout=None, code=0),
]
