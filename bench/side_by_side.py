#!/usr/bin/env python3
"""Runs one benchmark program of two builds in turns on one core and prints their ratio.

  bench/side_by_side.py OLD_BIN NEW_BIN BENCH [--core N] [--rounds R] [--filter REGEX]
                        [--counter NAME] [--floor FLOOR_PROGRAM]

OLD_BIN and NEW_BIN are the two builds' bin folders (e.g. an older checkout's build/bin and
this one's). Each round runs the old program, then the new one, pinned with taskset to core N
(default 3), so a machine that speeds up or slows down in between touches both alike. Every
case prints the median over the rounds of its time per iteration (or of the counter NAME, e.g.
ns_per_part), for old and new, and new / old.

With --floor (sprite_bench only), the arithmetic-floor kernel runs in the same rounds for each
case's sprites x parts, and its packed-record, precomputed-trig variant is printed beside the
new figure as new / floor.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys


def run_bench(program, core, filt):
    cmd = ["taskset", "-c", str(core), program, "--benchmark_format=json"]
    if filt:
        cmd.append("--benchmark_filter=" + filt)
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def figure(case, counter):
    if counter:
        return case.get(counter)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[case.get("time_unit", "ns")]
    return case["real_time"] * scale


FLOOR_LINE = re.compile(r"^\s*C packed record.*median ([0-9.]+)")


def run_floor(program, core, sprites, parts):
    out = subprocess.run(["taskset", "-c", str(core), program, str(sprites), str(parts), "3000", "3"],
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = FLOOR_LINE.match(line)
        if m:
            return float(m.group(1))
    raise RuntimeError("floor kernel printed no packed-record figure:\n" + out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("old_bin")
    ap.add_argument("new_bin")
    ap.add_argument("bench")
    ap.add_argument("--core", type=int, default=3)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--filter")
    ap.add_argument("--counter")
    ap.add_argument("--floor")
    args = ap.parse_args()

    programs = {side: os.path.join(path, args.bench)
                for side, path in (("old", args.old_bin), ("new", args.new_bin))}
    for side, program in programs.items():
        if not os.access(program, os.X_OK):
            sys.exit(f"side_by_side: no {side} program {program}")

    figures = {}  # case name -> {"old": [...], "new": [...], "floor": [...]}
    order = []
    for _ in range(args.rounds):
        for side in ("old", "new"):
            for case in run_bench(programs[side], args.core, args.filter):
                if case.get("run_type") == "aggregate":
                    continue
                name = case["name"]
                if name not in figures:
                    figures[name] = {"old": [], "new": [], "floor": []}
                    order.append(name)
                value = figure(case, args.counter)
                if value is not None:
                    figures[name][side].append(value)
        if args.floor:
            for name in order:
                m = re.search(r"sprites:(\d+)/parts:(\d+)", name)
                if m:
                    figures[name]["floor"].append(run_floor(args.floor, args.core, m.group(1), m.group(2)))

    unit = args.counter or "ns/iteration"
    header = f"{'case':56} {'old':>12} {'new':>12} {'new/old':>8}"
    if args.floor:
        header += f" {'floor':>8} {'new/floor':>9}"
    print(f"{args.bench}: median of {args.rounds} rounds, {unit}, core {args.core}")
    print(header)
    for name in order:
        f = figures[name]
        if not f["old"] or not f["new"]:
            continue
        old, new = statistics.median(f["old"]), statistics.median(f["new"])
        line = f"{name:56} {old:12.2f} {new:12.2f} {new / old:8.3f}"
        if args.floor and f["floor"]:
            floor = statistics.median(f["floor"])
            line += f" {floor:8.2f} {new / floor:9.3f}"
        print(line)


if __name__ == "__main__":
    main()
