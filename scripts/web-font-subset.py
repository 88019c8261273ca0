#!/usr/bin/env python3
"""Writes the text font cut down to the characters the game can show, for the web page.

The characters are printable ASCII and every other character of the game's own texts and of
the code that writes texts (content/, shell/, game/, app/).

  web-font-subset.py FONT OUT
"""
import os
import sys

from fontTools import subset

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["content", "shell", "game", "app"]


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith((".json", ".cpp", ".h", ".txt")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0xA0)
    return "".join(sorted(chars))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    font, out = sys.argv[1:]
    options = subset.Options()
    options.name_IDs = ["*"]
    options.notdef_outline = True
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters())
    subsetter.subset(loaded)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    subset.save_font(loaded, out, options)
    print(f"{out}: {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
