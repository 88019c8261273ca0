#!/usr/bin/env python3
"""Runs one scenario script on the headless game and checks its dumps.

A scenario is a script of the scripted game (formats.md section 4) whose comment lines carry
what its dumps must show. The game skips them, since '#' starts a comment:

  #flags --clock 638000000000000000 --lang ja   extra flags for the game (one line, optional)
  #exit 2                                       expected exit code (default 0)
  #stderr line 3                                text the game's messages must contain
  #expect D PATH OP VALUE                       a check on dump D (0 is the first, -1 the last,
                                                * every dump)
  #files GLOB N                                 N files of the data folder match GLOB at the end

PATH walks the dump: data.level, foods[3].slot_state, main.queue, foods[*].slot_state (a list
of that field of every entry), foods[0:10].pickable (of entries 0-9), log; a box [x0, y0, x1, y1]
gives its size as main.screen_box.width and main.screen_box.height. OP is one of
== != ~= (within 1e-4) < <= > >= contains !contains len, or all== all< ... (every entry
of a list), each== each< ... (entry i of a list against entry i of another, same length).
Box operators, on [x0, y0, x1, y1] boxes such as screen_box and pick_box: inside (within the
other box, edges included), below (its top at or under the other's bottom), holds (holds the
other's centre and covers at least half of its area). A null box (nothing drawn, not pickable)
passes inside, below and holds, and so does an empty box for holds (a pick box with no area
picks nothing); holding a null box fails.
VALUE is JSON (3, "CHARGE", [1, 2], null, true) or a reference to another field: @PATH on the
same dump, @D:PATH on dump D; a reference may add or subtract an integer: @ticks+600000000, or
be multiplied by a number: @0:main.screen_box.width*2.5.

  run_scenario.py NIMBET ASSET_DIR WORK_DIR SCRIPT
  run_scenario.py SCRIPT        from a build in build/: build/bin/nimbet, the small assets the
                                tests build (build/tests/scenarios/assets) for the scripts of
                                tests/scenarios/, the game's own (build/assets) for any other;
                                the data folder is build/scenario-runs/<name>.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

DEFAULT_FLAGS = ["--headless", "--clock", "638000000000000000", "--seed", "1", "--lang", "en"]


# The sizes of a box [x0, y0, x1, y1]: the indices of its low and high sides on each axis.
BOX_SIZES = {"width": (0, 2), "height": (1, 3)}


def walk(obj, path):
    """The value at path; a list for [*]. Raises KeyError/IndexError when absent."""
    parts = re.findall(r"[^.\[\]]+|\[\*\]|\[-?\d*:-?\d*\]|\[-?\d+\]", path)
    cur = [obj]
    many = False
    for p in parts:
        nxt = []
        for c in cur:
            if p == "[*]":
                nxt.extend(c)
                many = True
            elif ":" in p:
                lo, hi = p[1:-1].split(":")
                nxt.extend(c[int(lo) if lo else None:int(hi) if hi else None])
                many = True
            elif p.startswith("["):
                nxt.append(c[int(p[1:-1])])
            elif p in BOX_SIZES and isinstance(c, list):
                if len(c) != 4:
                    raise ValueError(f"{p} of {c!r}, which is not a box")
                nxt.append(c[BOX_SIZES[p][1]] - c[BOX_SIZES[p][0]])
            else:
                nxt.append(c[p])
        cur = nxt
    return cur if many else cur[0]


def resolve(value_text, dumps, index):
    m = re.fullmatch(r"@(?:(-?\d+):)?(.+?)(?:\*(\d+(?:\.\d+)?))?([+-]\d+)?", value_text)
    if value_text.startswith("@") and m:
        d = dumps[int(m.group(1))] if m.group(1) is not None else dumps[index]
        v = walk(d, m.group(2))
        if m.group(3):
            v = v * float(m.group(3))
        if m.group(4):
            v = v + int(m.group(4))
        return v
    return json.loads(value_text)


def check_box(op, actual, expected):
    if actual is None:
        return True
    if expected is None:
        return False
    ax0, ay0, ax1, ay1 = actual
    ex0, ey0, ex1, ey1 = expected
    if op == "inside":
        return ex0 <= ax0 and ax1 <= ex1 and ey0 <= ay0 and ay1 <= ey1
    if op == "below":
        return ay1 <= ey0
    if ax1 <= ax0 or ay1 <= ay0:
        return True
    cx, cy = (ex0 + ex1) / 2, (ey0 + ey1) / 2
    if not (ax0 <= cx <= ax1 and ay0 <= cy <= ay1):
        return False
    covered = max(0, min(ax1, ex1) - max(ax0, ex0)) * max(0, min(ay1, ey1) - max(ay0, ey0))
    return covered >= 0.5 * (ex1 - ex0) * (ey1 - ey0)


def check(op, actual, expected):
    if op.startswith("each"):
        return (isinstance(actual, list) and isinstance(expected, list)
                and len(actual) == len(expected)
                and all(check(op[4:], a, e) for a, e in zip(actual, expected)))
    if op in ("inside", "below", "holds"):
        return check_box(op, actual, expected)
    if op.startswith("all"):
        return isinstance(actual, list) and all(check(op[3:], a, expected) for a in actual)
    if op == "==":
        return actual == expected
    if op == "~=":  # numbers (or lists of them) equal within 1e-4
        if isinstance(actual, list) and isinstance(expected, list):
            return len(actual) == len(expected) and all(
                check("~=", a, e) for a, e in zip(actual, expected))
        return abs(actual - expected) <= 1e-4
    if op == "!=":
        return actual != expected
    if op == "<":
        return actual < expected
    if op == "<=":
        return actual <= expected
    if op == ">":
        return actual > expected
    if op == ">=":
        return actual >= expected
    if op in ("contains", "!contains"):
        if isinstance(actual, str):
            found = str(expected) in actual
        elif isinstance(expected, str) and all(isinstance(a, str) for a in actual):
            found = any(expected in a for a in actual)
        else:
            found = expected in actual
        return found if op == "contains" else not found
    if op == "len":
        return len(actual) == expected
    raise ValueError("unknown operator " + op)


def arguments():
    """NIMBET, ASSET_DIR, WORK_DIR, SCRIPT from the command line, or for one SCRIPT the build."""
    if len(sys.argv) == 5:
        return sys.argv[1:5]
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    script = sys.argv[1]
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.join(repo, "build")
    fixtures = os.path.dirname(os.path.abspath(script)) == os.path.dirname(os.path.abspath(__file__))
    assets = os.path.join(build, "tests", "scenarios", "assets") if fixtures else os.path.join(
        build, "assets")
    nimbet = os.path.join(build, "bin", "nimbet")
    for needed in (nimbet, assets):
        if not os.path.exists(needed):
            sys.exit(f"{needed} is missing: build first (cmake -S . -B build -G Ninja "
                     f"-DNIMBET_TESTS=ON && ninja -C build)")
    return nimbet, assets, os.path.join(build, "scenario-runs"), script


def main():
    nimbet, assets, work, script = arguments()
    name = os.path.splitext(os.path.basename(script))[0]
    data_dir = os.path.join(work, name)
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    flags, exit_code, stderr_needs, expects, files = [], 0, [], [], []
    with open(script, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if line.startswith("#flags "):
                flags += line[len("#flags "):].split()
            elif line.startswith("#exit "):
                exit_code = int(line.split()[1])
            elif line.startswith("#stderr "):
                stderr_needs.append(line[len("#stderr "):])
            elif line.startswith("#files "):
                words = line.split()
                if len(words) != 3:
                    sys.exit(f"{script}:{n}: #files wants GLOB N")
                files.append((n, words[1], int(words[2])))
            elif line.startswith("#expect "):
                words = line[len("#expect "):].split(None, 3)
                if len(words) != 4:
                    sys.exit(f"{script}:{n}: #expect wants D PATH OP VALUE")
                if words[0] != "*" and not re.fullmatch(r"-?\d+", words[0]):
                    sys.exit(f"{script}:{n}: #expect wants a dump number or *")
                expects.append((n, words[0], words[1], words[2], words[3]))
    cmd = [nimbet, *DEFAULT_FLAGS, "--assets", assets, "--data-dir", data_dir, *flags,
           "--script", script]
    run = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    failures = []
    if run.returncode != exit_code:
        failures.append(f"exit code {run.returncode}, wanted {exit_code}")
    for t in stderr_needs:
        if t not in run.stderr:
            failures.append(f"the messages lack '{t}'")
    for n, pattern, count in files:
        found = sorted(glob.glob(os.path.join(data_dir, pattern)))
        if len(found) != count:
            names = [os.path.relpath(f, data_dir) for f in found]
            failures.append(f"{os.path.basename(script)}:{n}: {len(found)} files match "
                            f"{pattern}, wanted {count}: {names}")
    dumps = [json.loads(l) for l in run.stdout.splitlines() if l.strip()]
    checks = []
    for n, d, path, op, value in expects:
        if d == "*":
            if not dumps:
                failures.append(f"{os.path.basename(script)}:{n}: no dump to check")
            checks += [(n, i, path, op, value) for i in range(len(dumps))]
        else:
            checks.append((n, int(d), path, op, value))
    for n, d, path, op, value in checks:
        where = f"{os.path.basename(script)}:{n}: dump {d} {path}"
        try:
            dump = dumps[d]
            actual = walk(dump, path)
            expected = resolve(value, dumps, d)
        except (IndexError, KeyError, TypeError, ValueError) as e:
            failures.append(f"{where}: cannot read ({e!r}); {len(dumps)} dumps")
            continue
        if not check(op, actual, expected):
            failures.append(f"{where}: {json.dumps(actual)} {op} {json.dumps(expected)} fails")
    if failures:
        print("command:", " ".join(cmd))
        print("\n".join(failures))
        print("--- stderr (last lines) ---")
        print("\n".join(run.stderr.splitlines()[-30:]))
        sys.exit(1)
    print(f"{name}: {len(checks)} checks on {len(dumps)} dumps passed (data folder {data_dir})")


if __name__ == "__main__":
    main()
