#!/usr/bin/env python3
"""Tells whether the failures of a CTest run were the leak checker crashing, not the tests.

LeakSanitizer stops every thread and scans memory when a process ends. Now and then its own
scanning thread crashes ("Tracer caught signal 11"), a fault of the checker on a test that ran
cleanly. Reads the JUnit file of the run and exits 0 when every failed test ended that way and
printed no report of a fault of its own (a leak, a bad access, undefined behaviour), so that
those tests may run once more; exits 1 otherwise, naming the failures that are real.

    scripts/leak-checker-crashes.py RUN.xml
"""
import sys
import xml.etree.ElementTree as ET

CHECKER_CRASH = "LeakSanitizer has encountered a fatal error"
# What a sanitizer prints when it has found a fault in the program itself.
FAULT_REPORTS = (
    "ERROR: LeakSanitizer: detected memory leaks",
    "ERROR: AddressSanitizer",
    "runtime error:",
)


def main(argv):
    if len(argv) != 2:
        print("usage: leak-checker-crashes.py RUN.xml", file=sys.stderr)
        return 2
    try:
        cases = ET.parse(argv[1]).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"leak-checker-crashes: cannot read {argv[1]}: {e}", file=sys.stderr)
        return 2
    crashed, real = [], []
    for case in cases:
        if case.find("failure") is None and case.get("status") != "fail":
            continue
        out = case.findtext("system-out") or ""
        if CHECKER_CRASH in out and not any(r in out for r in FAULT_REPORTS):
            crashed.append(case.get("name"))
        else:
            real.append(case.get("name"))
    for name in crashed:
        print(f"leak checker crashed after: {name}")
    for name in real:
        print(f"failed: {name}")
    return 0 if crashed and not real else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
