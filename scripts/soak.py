#!/usr/bin/env python3
"""Soaks the scripted game: an hour of game time of play, memory sampled each game minute.

  scripts/soak.py [--nimbet build/asan/bin/nimbet] [--minutes 60]

Run it on the sanitizer build (build/asan) to see reports: any sanitizer report ends the game
with an error and fails the soak. Memory is the process's resident size at each minute's dump;
the soak fails when the peak of the last ten minutes is more than 5% above that of the first ten.
AddressSanitizer keeps freed memory in quarantine (256 MB by default) to catch late uses, which
grows the resident size until the quarantine is full; the soak keeps it small so that the figure
shows the game's own memory.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def play_script(minutes):
    lines = ["seconds 65", "dump"]
    for m in range(1, minutes):
        # About a minute of play: every ordinary food tapped twice (knock down, absorb), then
        # the clock moved on so the absorbed ones come back.
        for i in range(10):
            lines += [f"tap-food {i}", "seconds 1.5", f"tap-food {i}", "seconds 1.2"]
        lines += ["seconds 33", "clock +130"]
        if m % 7 == 0:
            lines += ["click icon_nimbet", "seconds 2", "click b_back", "seconds 1"]
        lines.append("dump")
    return "\n".join(lines) + "\n"


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--nimbet", default="build/asan/bin/nimbet")
    ap.add_argument("--minutes", type=int, default=60)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="nimbet_soak_")
    script = os.path.join(work, "soak.script")
    with open(script, "w") as f:
        f.write(play_script(args.minutes))
    # intercept_tls_get_addr=0: see the README (the leak scan and dynamic thread-local blocks).
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:"
               "intercept_tls_get_addr=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    proc = subprocess.Popen([args.nimbet, "--headless", "--script", script, "--data-dir",
                             os.path.join(work, "data"), "--clock", "638000000000000000",
                             "--lang", "en"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, text=True)
    samples = []
    for line in proc.stdout:
        if line.startswith("{"):
            samples.append(rss_kb(proc.pid))
    err = proc.stderr.read()
    code = proc.wait()
    reports = [l for l in err.splitlines() if "ERROR: AddressSanitizer" in l or
               "ERROR: LeakSanitizer" in l or "runtime error:" in l]
    first = max(samples[:10]) if samples else 0
    last = max(samples[-10:]) if samples else 0
    growth = (last - first) / first * 100 if first else 0
    print(f"soak: {len(samples)} game minutes, exit {code}, {len(reports)} sanitizer reports, "
          f"peak RSS first ten minutes {first / 1024:.1f} MB, last ten {last / 1024:.1f} MB "
          f"({growth:+.1f}%)")
    for r in reports[:5]:
        print("  " + r)
    ok = code == 0 and not reports and len(samples) >= min(args.minutes, 20) and growth <= 5
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
