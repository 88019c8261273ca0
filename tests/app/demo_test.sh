#!/usr/bin/env bash
# The headless demo: a bot plays on a save of its own and writes its named screenshots into
# nimbet-demo/ of the current folder (or the folder given), listing them; the player's data
# folder is untouched.
#   demo_test.sh NIMBET ASSET_DIR
set -u
nimbet="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
mkdir -p "$dir/here"
(cd "$dir/here" && "$nimbet" --demo --data-dir "$dir/data" --assets "$assets" --lang es) \
  >"$dir/out" 2>"$dir/err" || { echo "FAIL: the demo stopped: $(cat "$dir/err")"; fail=1; }
shots=$(grep -c "^  $dir/here/nimbet-demo/[0-9][0-9]-[a-z-]*\.png$" "$dir/out")
[ "$shots" -ge 10 ] || { echo "FAIL: the demo listed $shots screenshots:"; cat "$dir/out"; fail=1; }
[ ! -e "$dir/data" ] || { echo "FAIL: the demo wrote into the player's data folder"; fail=1; }
python3 - "$dir/out" <<'PY' || fail=1
import struct, sys
names = [l.strip() for l in open(sys.argv[1]) if l.startswith("  /")]
for name in names:
    head = open(name, "rb").read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{name} is not a PNG"
    assert struct.unpack(">II", head[16:24]) == (540, 960), f"{name} is not 540x960"
for wanted in ("01-main", "05-transformation", "07-book", "12-ending"):
    assert any(wanted in n for n in names), f"no {wanted} screenshot"
PY
"$nimbet" --demo "$dir/docs" --script x.script >/dev/null 2>&1 && { echo "FAIL: --demo took --script"; fail=1; }
[ $fail -eq 0 ] && echo "demo: all passed"
exit $fail
