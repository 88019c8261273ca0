#!/usr/bin/env python3
"""Kills the scripted game at random moments and checks that no flushed value is ever lost.

  scripts/kill-test.py [--nimbet build/bin/nimbet] [--runs 100] [--seed 1] [--dir DIR]

Each run starts the headless game on the same data folder with a long play script (taps,
knock-downs, absorptions, level-ups, the clock moved on), and kills it with SIGKILL after a
random delay. The game writes a journal of its save flushes (--flush-journal): "pending
<changes>" before a commit and "done" after it. After each kill the save file must hold
exactly what the journal's finished flushes wrote, or that plus the one flush the kill caught
between its commit and its "done". Anything else is a lost (or invented) value: the run fails.
"""
import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def play_script(rounds):
    lines = ["seconds 65"]  # the first run's charges bring every food out within a minute
    for _ in range(rounds):
        for i in range(10):
            lines += [f"tap-food {i}", "seconds 1.5", f"tap-food {i}", "seconds 1.2"]
        lines.append("clock +130")
    return "\n".join(lines) + "\n"


def read_save(path):
    if not os.path.exists(path):
        return {}
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return dict(db.execute("SELECT key, value FROM kv").fetchall())
    except sqlite3.OperationalError:
        return {}
    finally:
        db.close()


def replay(journal_path, model):
    """Applies the journal's finished flushes to model; returns the unfinished one, if any."""
    pending = None
    with open(journal_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("pending "):
                pending = json.loads(line[len("pending "):])
            elif line == "done" and pending is not None:
                apply(model, pending)
                pending = None
    return pending


def apply(model, changes):
    for k, v in changes.items():
        if v is None:
            model.pop(k, None)
        else:
            model[k] = v


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--nimbet", default="build/bin/nimbet")
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--dir", default=None, help="data folder (default: a new temporary one)")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = args.dir or tempfile.mkdtemp(prefix="nimbet_kill_")
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    script = os.path.join(work, "play.script")
    with open(script, "w") as f:
        f.write(play_script(200))
    save = os.path.join(data, "prefs.sqlite")
    model = read_save(save)
    lost = 0
    flushes = 0
    clock = 638000000000000000
    for run in range(args.runs):
        journal = os.path.join(work, f"journal-{run}.txt")
        cmd = [args.nimbet, "--headless", "--script", script, "--data-dir", data,
               "--clock", str(clock), "--seed", str(run + args.seed), "--lang", "en",
               "--flush-journal", journal]
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.02, 1.2))
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        proc.wait()
        clock += 3000 * 10_000_000  # the next start is a while later
        if not os.path.exists(journal):
            continue
        pending = replay(journal, model)
        with open(journal) as f:
            flushes += sum(1 for line in f if line == "done\n")
        got = read_save(save)
        if got == model:
            continue
        if pending is not None:
            caught = dict(model)
            apply(caught, pending)
            if got == caught:
                model = caught  # the kill came between the commit and its "done"
                continue
        lost += 1
        missing = {k: v for k, v in model.items() if got.get(k) != v}
        print(f"kill-test: run {run}: the save lost or changed {len(missing)} flushed values, "
              f"e.g. {dict(list(missing.items())[:3])}", file=sys.stderr)
        model = got
    print(f"kill-test: {args.runs} kills, {flushes} finished flushes checked, {lost} runs lost "
          f"values ({work})")
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
