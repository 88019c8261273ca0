#!/usr/bin/env python3
"""A scripted game with restarts against the same script split into separate processes.

Each 'restart' of the script must follow a 'dump' (its ticks give the next process its
clock). The whole script runs in one process; then each part between restarts runs as its
own process on one shared data folder, the clock starting where the previous part stopped.
Every dump of the two ways must be the same, log lines and host calls included.

  restart_matches.py NIMBET ASSET_DIR WORK_DIR SCRIPT
"""
import json
import os
import shutil
import subprocess
import sys

FLAGS = ["--headless", "--seed", "3", "--lang", "en"]
CLOCK = 638000000000000000


def run(nimbet, assets, data_dir, script_path, clock, extra=()):
    cmd = [nimbet, *FLAGS, "--assets", assets, "--data-dir", data_dir, "--clock", str(clock),
           *extra, "--script", script_path]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited {r.returncode}:\n{r.stderr[-3000:]}")
    return [json.loads(l) for l in r.stdout.splitlines() if l.strip()]


def main():
    nimbet, assets, work, script = sys.argv[1:5]
    base = os.path.join(work, "restart_matches")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    lines = open(script, encoding="utf-8").read().splitlines()
    whole = run(nimbet, assets, os.path.join(base, "one"), script, CLOCK)

    parts, current = [], []
    for line in lines:
        if line.split("#")[0].strip() == "restart":
            parts.append(current)
            current = []
        else:
            current.append(line)
    parts.append(current)
    if len(parts) < 2:
        sys.exit(f"{script}: no restart to compare")
    split, clock, device = [], CLOCK, {}
    data_dir = os.path.join(base, "many")
    for i, part in enumerate(parts):
        path = os.path.join(base, f"part{i}.script")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(part) + "\n")
        extra = [w for k, v in device.items() for w in (f"--{k}", v)]
        dumps = run(nimbet, assets, data_dir, path, clock, extra)
        # 'lang' and 'screen' take effect at the next start: flags of the next process.
        for line in part:
            words = line.split("#")[0].split()
            if len(words) == 2 and words[0] in ("lang", "screen"):
                device[words[0]] = words[1]
        if i + 1 < len(parts):
            if not dumps:
                sys.exit(f"{script}: part {i} has no dump before its restart")
            clock = dumps[-1]["ticks"]
        split += dumps
    if len(whole) != len(split):
        sys.exit(f"{len(whole)} dumps in one process, {len(split)} in separate ones")
    for i, (a, b) in enumerate(zip(whole, split)):
        for key in a:
            if a[key] != b.get(key):
                sys.exit(f"dump {i} differs in '{key}':\n one process: {json.dumps(a[key])[:2000]}"
                         f"\n separate:    {json.dumps(b.get(key))[:2000]}")
    print(f"{len(whole)} dumps the same with {len(parts) - 1} restart(s)")


if __name__ == "__main__":
    main()
