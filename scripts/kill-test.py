#!/usr/bin/env python3
"""Kills the scripted game at random moments and checks that no flushed value is ever lost.

  scripts/kill-test.py [--nimbet build/bin/nimbet] [--runs 100] [--seed 1] [--dir DIR]

Each run starts the headless game on the same data folder and kills it with SIGKILL, until
--runs kills are made. One run in four plays a long play script (taps, knock-downs,
absorptions, level-ups, the clock moved on; on a save left inside an ending, after seeing the
ending through and starting the next turn) and is killed after a random delay. The others
play the ending: the test first sets the save one absorption short of the last form (as an
editor of the save would), and the script absorbs a food, waits for the final tableau and
starts the next turn. A dry run on a copy of the data folder counts that script's flushes;
the real run is killed right after one of them (--kill-after-flush, each in turn), or, one run
in four, at a random moment of it.

The game writes a journal of its save flushes (--flush-journal): "pending <changes>" before a
commit and "done" after it. After each kill the save file must hold exactly what the
journal's finished flushes wrote, or that plus the one flush the kill caught between its
commit and its "done". Anything else is a lost (or invented) value. And the save must be one
a new process can play on: the last forms only with an ending under way, a finished ending
only with the final form of its turn unlocked, no ending phase before the last form. A run
that breaks either fails the test.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

LEVEL_NORMAL_MAX = 11
LAST_EXP_BEFORE_THE_ENDING = 599  # form 11 needs 600

# The ending, started again or resumed at its start, runs to its final tableau, whose retry
# button starts the next turn.
FINISH_ENDING = "seconds 200\nclick icon_retry\nclick b_yes\nseconds 3\n"
# One absorption (a food tapped twice) fills the gauge of form 11 and starts the ending.
ENDING_SCRIPT = "\n".join(
    # Every food is out again: each run starts after every charge has ended, and the charges
    # of a first start (when no earlier run got as far as saving them) end within a minute.
    ["seconds 65"]
    + [f"tap-food {i}\nseconds 1.5\ntap-food {i}\nseconds 1.5" for i in range(3)]) + "\n" + \
    FINISH_ENDING


def play_script(rounds):
    lines = ["seconds 65"]  # the first run's charges bring every food out within a minute
    for _ in range(rounds):
        for i in range(10):
            lines += [f"tap-food {i}", "seconds 1.5", f"tap-food {i}", "seconds 1.2"]
        lines.append("clock +130")
    return "\n".join(lines) + "\n"


def write_save(path, values):
    """Writes values into the save as an editor of the file would (no game running)."""
    db = sqlite3.connect(path)
    try:
        db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) "
                   "WITHOUT ROWID")
        db.executemany("INSERT INTO kv (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE "
                       "SET value = excluded.value", values.items())
        db.commit()
    finally:
        db.close()


def inconsistency(save):
    """Why a new process could not play on this save, or None."""
    level = save.get("NIMBET_LEVEL", 0)
    phase = save.get("ENDING_PHASE", 0)
    final = LEVEL_NORMAL_MAX + save.get("GAME_TURN", 0) % 2
    if phase == 0 and level >= LEVEL_NORMAL_MAX:
        return f"form index {level} without an ending"
    if phase in (1, 3) and level not in (LEVEL_NORMAL_MAX, final):
        return f"ending phase {phase} at form index {level}"
    if phase == 3 and (level != final or save.get(f"NIMBET_ENABLED_{final}") != 1):
        return f"a finished ending at form index {level}, final form {final} of the turn"
    if phase not in (0, 1, 3):
        return f"ending phase {phase}"
    return None


def last_deadline(save):
    """The latest end of a food's charge the save holds, in ticks (0 when none reads)."""
    last = 0
    for i in range(20):
        try:
            last = max(last, int(save.get(f"FOOD_CHARGE_TIME_{i}", "0")) +
                       int(save.get(f"FOOD_CHARGE_LIMIT_{i}", "0")))
        except (TypeError, ValueError):
            pass
    return last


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
    ap.add_argument("--runs", type=int, default=100, help="kills to make")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--dir", default=None, help="data folder (default: a new temporary one)")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = args.dir or tempfile.mkdtemp(prefix="nimbet_kill_")
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    scripts = {"play": os.path.join(work, "play.script"),
               "resume": os.path.join(work, "resume.script"),
               "ending": os.path.join(work, "ending.script")}
    for kind, text in (("play", play_script(200)), ("resume", FINISH_ENDING + play_script(200)),
                       ("ending", ENDING_SCRIPT)):
        with open(scripts[kind], "w") as f:
            f.write(text)
    save = os.path.join(data, "prefs.sqlite")
    model = read_save(save)
    lost = inconsistent = flushes = kills = ending_kills = mid_ending = 0
    ending_runs = flush_kills = 0
    clock = 638000000000000000
    run = 0
    while kills < args.runs and run < 3 * args.runs:
        # A play run on a save left inside an ending first sees the ending through.
        kind = ("play" if model.get("ENDING_PHASE", 0) == 0 else "resume") if run % 4 == 0 \
            else "ending"
        # A play run moves its clock on by hours: the next one starts after every charge ends.
        clock = max(clock, last_deadline(model) + 10_000_000)
        journal = os.path.join(work, f"journal-{run}.txt")

        def command(data_dir, journal_path, kill_after=0):
            cmd = [args.nimbet, "--headless", "--script", scripts[kind], "--data-dir", data_dir,
                   "--clock", str(clock), "--seed", str(run + args.seed), "--lang", "en",
                   "--flush-journal", journal_path]
            return cmd + (["--kill-after-flush", str(kill_after)] if kill_after else [])

        delay, kill_after = rng.uniform(0.02, 1.2), 0
        if kind == "ending":
            write_save(save, {"NIMBET_LEVEL": LEVEL_NORMAL_MAX - 1,
                              "NIMBET_EXP": LAST_EXP_BEFORE_THE_ENDING, "ENDING_PHASE": 0})
            model = read_save(save)
            # The same run to its end on a copy: how many flushes it makes, how long it takes.
            dry = os.path.join(work, "dry")
            shutil.rmtree(dry, ignore_errors=True)
            shutil.copytree(data, dry)
            dry_journal = os.path.join(work, "dry-journal.txt")
            if os.path.exists(dry_journal):
                os.remove(dry_journal)
            start = time.monotonic()
            code = subprocess.run(command(dry, dry_journal), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode
            took = time.monotonic() - start
            with open(dry_journal) as f:
                count = sum(1 for line in f if line == "done\n")
            if code != 0 or count == 0:
                print(f"kill-test: run {run}: the ending script ended with {code} after {count} "
                      f"flushes", file=sys.stderr)
                return 1
            if ending_runs % 4 == 3:
                delay = rng.uniform(0, took)
            else:
                kill_after = flush_kills % count + 1
                flush_kills += 1
                delay = None
            ending_runs += 1
        proc = subprocess.Popen(command(data, journal, kill_after), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        if delay is not None:
            time.sleep(delay)
            if proc.poll() is None:
                proc.send_signal(signal.SIGKILL)
        killed = proc.wait() == -signal.SIGKILL
        kills += killed
        ending_kills += killed and kind != "play"
        run += 1
        clock += 3000 * 10_000_000  # the next start is a while later
        if not os.path.exists(journal):
            continue
        pending = replay(journal, model)
        with open(journal) as f:
            flushes += sum(1 for line in f if line == "done\n")
        got = read_save(save)
        mid_ending += killed and got.get("ENDING_PHASE", 0) != 0
        why = inconsistency(got)
        if why:
            inconsistent += 1
            print(f"kill-test: run {run - 1} ({kind}): a new process cannot play on the save: "
                  f"{why}", file=sys.stderr)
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
        print(f"kill-test: run {run - 1}: the save lost or changed {len(missing)} flushed values, "
              f"e.g. {dict(list(missing.items())[:3])}", file=sys.stderr)
        model = got
    print(f"kill-test: {kills} kills in {run} runs ({ending_kills} in runs through the ending "
          f"and its retry, {mid_ending} leaving an ending under way), {flushes} finished flushes "
          f"checked, "
          f"{lost} runs lost values, {inconsistent} inconsistent saves ({work})")
    return 1 if lost or inconsistent or kills < args.runs else 0


if __name__ == "__main__":
    sys.exit(main())
