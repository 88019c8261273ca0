#!/usr/bin/env bash
# Fails when a C++ file tracked by git does not match .clang-format, naming each such file.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format || true)
if [ -z "$fmt" ]; then
  echo "check-format: clang-format is not installed" >&2
  exit 1
fi
bad=0
while IFS= read -r -d '' f; do
  if ! "$fmt" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "check-format: $f does not match .clang-format (run: clang-format -i $f)" >&2
    bad=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
[ $bad -eq 0 ] && echo "check-format: every file matches .clang-format"
exit $bad
