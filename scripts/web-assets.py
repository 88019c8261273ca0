#!/usr/bin/env python3
"""Makes the web page's copy of the game's assets: the native build's assets as they are, but
the music (bgm/*.wav) compressed to Ogg Vorbis with oggenc (Debian's vorbis-tools), which the
game loads by the same name, and without the PNGs that have a packed twin (name.tex beside
name.png), which the game reads in their place. Files unchanged since the last run are left
alone; files the native build no longer has are removed.

  web-assets.py HOST_ASSETS OUT
"""
import os
import shutil
import subprocess
import sys


def wanted(host):
    """{relative output path: (source path, compress)}"""
    out = {}
    for base, _, files in os.walk(host):
        for name in files:
            src = os.path.join(base, name)
            rel = os.path.relpath(src, host)
            if rel.startswith("bgm" + os.sep) and rel.endswith(".wav"):
                out[rel[:-4] + ".ogg"] = (src, True)
            elif name.endswith(".png") and os.path.isfile(src[:-4] + ".tex"):
                continue
            else:
                out[rel] = (src, False)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    host, dest = sys.argv[1:]
    files = wanted(host)
    for rel, (src, compress) in sorted(files.items()):
        path = os.path.join(dest, rel)
        if os.path.exists(path) and os.path.getmtime(path) >= os.path.getmtime(src):
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if compress:
            tmp = path + ".part"
            subprocess.run(["oggenc", "-Q", "-q", "4", "-o", tmp, src], check=True)
            os.replace(tmp, path)
        else:
            shutil.copy2(src, path)
    for base, _, names in os.walk(dest):
        for name in names:
            rel = os.path.relpath(os.path.join(base, name), dest)
            if rel not in files:
                os.remove(os.path.join(base, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
