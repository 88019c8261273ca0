#!/usr/bin/env bash
# Fails when a file of engine/, anim/, game/, shell/, app/ or tools/ includes a header of a
# library its target does not link, directly or through the libraries it links: the includes
# must follow the build's dependencies. Fails too when a target links (or otherwise depends on)
# a target of a folder above its own in the layer order of the top CMakeLists.txt (its list of
# folders, lowest first), or lives in a folder that list does not name: the links must follow
# the layers. Reads the targets from CMake's file API of a configured build directory.
#   scripts/check-layering.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "layering: $build is not a configured build directory" >&2
  exit 2
fi
mkdir -p "$build/.cmake/api/v1/query"
touch "$build/.cmake/api/v1/query/codemodel-v2"
cmake "$build" >/dev/null

exec python3 - "$build" <<'PY'
import glob, json, os, re, sys

build = sys.argv[1]
reply = os.path.join(build, ".cmake/api/v1/reply")
covered = ("engine/", "anim/", "game/", "shell/", "app/", "tools/")
index = max(glob.glob(os.path.join(reply, "index-*.json")), key=os.path.getmtime)
codemodel = json.load(open(os.path.join(reply, json.load(open(index))["reply"]["codemodel-v2"]["jsonFile"])))
config = codemodel["configurations"][0]

# The layers: the folders of the top CMakeLists.txt's list, lowest first. A target's layer is
# that of the longest listed folder holding its own folder (engine/render/gl: engine/render).
top = open("CMakeLists.txt").read()
listed = re.search(r"# Libraries, lowest first.*?\nforeach\(dir\s+([^)]*)\)", top, re.S)
if not listed:
    sys.exit("layering: no list of folders (# Libraries, lowest first ... foreach(dir ...)) "
             "in CMakeLists.txt")
layers = listed.group(1).split()

def layer_of(folder):
    best = None
    for i, d in enumerate(layers):
        if (folder == d or folder.startswith(d + "/")) and (best is None or len(d) > len(layers[best])):
            best = i
    return best

deps = {}          # target -> names of the targets it depends on
sources = {}       # source file -> targets compiling it
folder = {}        # target -> the source folder that defines it
for t in config["targets"]:
    tj = json.load(open(os.path.join(reply, t["jsonFile"])))
    name = tj["name"]
    folder[name] = tj["paths"]["source"]
    deps[name] = {d["id"].split("::")[0] for d in tj.get("dependencies", [])}
    for s in tj.get("sources", []):
        path = s["path"]
        if path.startswith(covered) and not path.endswith(".h"):
            sources.setdefault(path, set()).add(name)

def closure(target, seen=None):
    seen = set() if seen is None else seen
    for d in deps.get(target, ()):
        if d not in seen:
            seen.add(d)
            closure(d, seen)
    return seen

reach = {t: closure(t) | {t} for t in deps}
by_dir = {}
for path, targets in sources.items():
    by_dir.setdefault(os.path.dirname(path), set()).update(targets)

def owners(path):
    # A source: the targets compiling it. A header: the targets compiling its .cpp, else the
    # libraries built from its folder.
    if path in sources:
        return sources[path]
    stem = os.path.splitext(path)[0]
    for ext in (".cpp", ".c"):
        if stem + ext in sources:
            return sources[stem + ext]
    return by_dir.get(os.path.dirname(path), set())

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
faults = []
files = sorted(p for d in covered for p in glob.glob(d + "**/*.*", recursive=True)
               if p.endswith((".h", ".cpp", ".c")))
for path in files:
    mine = owners(path)
    if not mine:
        continue  # not built in this configuration
    for line in open(path, encoding="utf-8", errors="replace"):
        m = include.match(line)
        if not m or not m.group(1).startswith(covered) or not os.path.exists(m.group(1)):
            continue
        theirs = owners(m.group(1))
        if not theirs or mine & theirs:
            continue
        # A source must reach the header's library from every target compiling it; a header
        # from at least one of the libraries of its folder.
        ok = [bool(reach.get(t, {t}) & theirs) for t in mine]
        if (path in sources and not all(ok)) or not any(ok):
            faults.append(f"layering: {path} ({', '.join(sorted(mine))}) includes {m.group(1)} "
                          f"of {', '.join(sorted(theirs))}, which it does not link")
for name in sorted(deps):
    mine = layer_of(folder[name])
    if mine is None:
        faults.append(f"layering: {name} ({folder[name]}) is in no folder of the layer list of "
                      "CMakeLists.txt")
        continue
    for d in sorted(deps[name]):
        theirs = layer_of(folder.get(d, ""))
        if theirs is not None and theirs > mine:
            faults.append(f"layering: {name} ({folder[name]}) links or depends on {d} "
                          f"({folder[d]}), above it in the layer order of CMakeLists.txt")
for f in faults:
    print(f, file=sys.stderr)
if faults:
    sys.exit(1)
print(f"layering: {len(files)} files include only what their targets link; "
      f"{len(deps)} targets link only at or below their layer")
PY
