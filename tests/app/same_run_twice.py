#!/usr/bin/env python3
"""Two headless runs with the same flags and script print the same bytes.

  same_run_twice.py NIMBET SCRIPT WORK_DIR
"""
import os
import shutil
import subprocess
import sys


def run(nimbet, script, data):
    shutil.rmtree(data, ignore_errors=True)
    return subprocess.run([nimbet, "--headless", "--script", script, "--data-dir", data,
                           "--clock", "638000000000000000", "--seed", "7", "--lang", "ja"],
                          capture_output=True, timeout=240)


def main():
    nimbet, script, work = sys.argv[1:4]
    a = run(nimbet, script, os.path.join(work, "a"))
    b = run(nimbet, script, os.path.join(work, "b"))
    if a.returncode != 0 or b.returncode != 0:
        print(f"exit codes {a.returncode} and {b.returncode}\n{a.stderr.decode()[-2000:]}")
        return 1
    dumps = a.stdout.count(b"\n")
    if dumps < 5:
        print(f"only {dumps} lines printed: the script should dump more")
        return 1
    if a.stdout != b.stdout:
        la, lb = a.stdout.splitlines(), b.stdout.splitlines()
        first = next(i for i in range(min(len(la), len(lb)) + 1)
                     if i >= min(len(la), len(lb)) or la[i] != lb[i])
        print(f"the runs differ from dump {first} on")
        return 1
    print(f"{dumps} dumps alike byte for byte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
