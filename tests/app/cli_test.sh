#!/usr/bin/env bash
# The nimbet executable: flags, exit codes and the headless summary.
set -u
nimbet="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # expected-rc description command...
  local want=$1 what=$2
  shift 2
  "$@" >"$dir/out" 2>"$dir/err"
  local rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL: $what: exit $rc, wanted $want"; cat "$dir/err"; fail=1
  fi
}
check 0 "--help" "$nimbet" --help
grep -q -- "--data-dir DIR" "$dir/out" || { echo "FAIL: --help lists no --data-dir"; fail=1; }
check 2 "unknown flag" "$nimbet" --headless --bogus
grep -q 'unknown flag "--bogus"' "$dir/err" || { echo "FAIL: no message for a bad flag"; fail=1; }
check 2 "bad screen" "$nimbet" --headless --screen 12
check 0 "headless run" "$nimbet" --headless --frames 3 --data-dir "$dir/data" --lang ja
grep -q '^nimbet: form 1/13, exp 0/30, turn 0, .*language ja (prefix "")' "$dir/out" ||
  { echo "FAIL: summary: $(cat "$dir/out")"; fail=1; }
grep -q ', sound silent (no audio output; on in the settings), ' "$dir/out" ||
  { echo "FAIL: a headless run claims a sound: $(cat "$dir/out")"; fail=1; }
[ -f "$dir/data/prefs.sqlite" ] || { echo "FAIL: no store file in the data folder"; fail=1; }
check 0 "--reset" "$nimbet" --reset --data-dir "$dir/data"
grep -q "^nimbet: removed $dir/data/prefs.sqlite$" "$dir/out" ||
  { echo "FAIL: --reset did not say what it removed: $(cat "$dir/out")"; fail=1; }
[ ! -e "$dir/data/prefs.sqlite" ] || { echo "FAIL: --reset left the store"; fail=1; }
check 0 "--reset again" "$nimbet" --reset --data-dir "$dir/data"
grep -q "nothing removed" "$dir/out" || { echo "FAIL: a second --reset: $(cat "$dir/out")"; fail=1; }
check 2 "--reset with a game flag" "$nimbet" --reset --headless
XDG_DATA_HOME="$dir/xdg" LANG=es_ES.UTF-8 check 0 "default data folder and language" "$nimbet" --headless --frames 1
grep -q "language es (prefix \"_es\"), data $dir/xdg/nimbet" "$dir/out" ||
  { echo "FAIL: defaults: $(cat "$dir/out")"; fail=1; }
check 0 "headless screenshot" "$nimbet" --headless --frames 1 --data-dir "$dir/data" --screenshot "$dir/shot.png"
python3 - "$dir/shot.png" <<'PY' || fail=1
import struct, sys
head = open(sys.argv[1], 'rb').read(24)
assert head[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h = struct.unpack('>II', head[16:24])
assert (w, h) == (540, 960), f'screenshot is {w}x{h}'
PY
# A screenshot never replaces what is not a regular file (a pipe here; a device the same): the
# run fails with one line saying why, and the pipe stays.
mkfifo "$dir/pipe"
printf 'frames 1\nscreenshot %s\n' "$dir/pipe" >"$dir/pipe.script"
for how in "--frames 1 --screenshot $dir/pipe" "--script $dir/pipe.script"; do
  # shellcheck disable=SC2086  # flags and their values, split into words
  check 1 "screenshot onto a pipe ($how)" "$nimbet" --headless --data-dir "$dir/data" $how
  [ -p "$dir/pipe" ] || { echo "FAIL: $how replaced the pipe"; fail=1; rm -f "$dir/pipe"; mkfifo "$dir/pipe"; }
  [ "$(grep -c "pipe" "$dir/err")" -eq 1 ] && grep -q "cannot write the screenshot \"$dir/pipe\": not a regular file" "$dir/err" ||
    { echo "FAIL: $how: not one clear line: $(cat "$dir/err")"; fail=1; }
done
# A store command the save cannot take (the save is a folder) is no bad line: exit 1, and
# the message says why.
mkdir -p "$dir/folder_save/prefs.sqlite"
printf 'store NIMBET_LEVEL 3\n' >"$dir/store.script"
check 1 "store into a folder" "$nimbet" --headless --data-dir "$dir/folder_save" --script "$dir/store.script"
grep -q 'script line 1: cannot write "NIMBET_LEVEL" into the store ".*/prefs.sqlite": not a regular file' "$dir/err" ||
  { echo "FAIL: store message: $(cat "$dir/err")"; fail=1; }
[ $fail -eq 0 ] && echo "cli: all passed"
exit $fail
