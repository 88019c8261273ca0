#!/usr/bin/env python3
"""Runs every scenario script on one build of the game and keeps what each run printed.

Each script of tests/scenarios (and of tests/scenarios/art, on the game's own assets) runs with
the flags run_scenario.py gives it; OUT/NAME.out then holds its exit code and stdout (its dumps),
OUT/NAME.err its messages. Two such folders compare line by line with --compare.

  scenario-dumps.py run [--runner CMD] NIMBET SCENARIO_ASSETS GAME_ASSETS WORK OUT
  scenario-dumps.py compare [--without-pictures] OUT_A OUT_B

--runner is put before NIMBET (e.g. "node --no-experimental-fetch" for the web build's .js).
compare prints one line per script and a closing 'N passed, N failed, N skipped'; it exits 1
on any difference. --without-pictures skips the scripts that take a picture (a screenshot, or a
click on the photo or share icon), for a build with no GL to draw one (the web build under node).
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENARIOS = os.path.join(ROOT, "tests", "scenarios")
DEFAULT_FLAGS = ["--headless", "--clock", "638000000000000000", "--seed", "1", "--lang", "en"]


def scripts():
    """(name, script, uses the game's own assets) of every scenario script, sorted."""
    found = [(os.path.basename(s)[:-7], s, False)
             for s in glob.glob(os.path.join(SCENARIOS, "*.script"))]
    found += [("art." + os.path.basename(s)[:-7], s, True)
              for s in glob.glob(os.path.join(SCENARIOS, "art", "*.script"))]
    found += [("restart." + os.path.basename(s)[:-7], s, False)
              for s in glob.glob(os.path.join(SCENARIOS, "restart", "*.script"))]
    return sorted(found)


def flags_of(script):
    flags = []
    with open(script, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("#flags "):
                flags += line[len("#flags "):].split()
    return flags


def run(args):
    runner = []
    if args and args[0] == "--runner":
        runner = shlex.split(args[1])
        args = args[2:]
    nimbet, scenario_assets, game_assets, work, out = args
    os.makedirs(out, exist_ok=True)
    for name, script, art in scripts():
        data_dir = os.path.join(work, name)
        shutil.rmtree(data_dir, ignore_errors=True)
        os.makedirs(data_dir)
        assets = game_assets if art else scenario_assets
        cmd = [*runner, nimbet, *DEFAULT_FLAGS, "--assets", assets, "--data-dir", data_dir,
               *flags_of(script), "--script", script]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
        with open(os.path.join(out, name + ".out"), "w", encoding="utf-8") as f:
            f.write(f"exit {r.returncode}\n{r.stdout}")
        with open(os.path.join(out, name + ".err"), "w", encoding="utf-8") as f:
            f.write(r.stderr)
        print(f"{name}: exit {r.returncode}, {len(r.stdout.splitlines())} dump lines", flush=True)


PICTURE = re.compile(r"^(screenshot |click (screenshot|icon_tweet)\b)", re.M)


def takes_pictures():
    """Names of the scripts that take a picture."""
    names = set()
    for name, script, _ in scripts():
        with open(script, encoding="utf-8") as f:
            if PICTURE.search(f.read()):
                names.add(name)
    return names


def compare(a, b, without_pictures=False):
    passed, failed, skipped = 0, 0, 0
    skip = takes_pictures() if without_pictures else set()
    for name in sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(a, "*.out"))):
        if name in skip:
            skipped += 1
            print(f"{name}: skipped (takes a picture)")
            continue
        with open(os.path.join(a, name + ".out"), encoding="utf-8") as f:
            left = f.read().splitlines()
        try:
            with open(os.path.join(b, name + ".out"), encoding="utf-8") as f:
                right = f.read().splitlines()
        except FileNotFoundError:
            print(f"{name}: missing in {b}")
            failed += 1
            continue
        diff = [i for i in range(max(len(left), len(right)))
                if i >= len(left) or i >= len(right) or left[i] != right[i]]
        if diff:
            failed += 1
            print(f"{name}: {len(diff)} of {max(len(left), len(right))} lines differ "
                  f"(first: line {diff[0] + 1})")
        else:
            passed += 1
            print(f"{name}: {len(left)} lines identical")
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skip else ""))
    return 1 if failed else 0


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "run" and len(sys.argv) in (7, 9):
        run(sys.argv[2:])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 5 and sys.argv[1] == "compare" and sys.argv[2] == "--without-pictures":
        return compare(sys.argv[3], sys.argv[4], without_pictures=True)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
