#!/usr/bin/env python3
"""Writes the level templates described by scripts/levels/levelNN.py into data/levels/, and the
menu's level buttons and the driving scene's level list from the table of levels
(data/levels/levels.json) into their scenes.

Each level script defines build(), which returns a kit.Level; each row of the table has its
script and each script its row. With --out DIR the files go to DIR instead; --check writes
nothing and fails when a template no longer matches its script or a scene its table (a test runs
it). Naming level numbers writes only those templates.
"""

import argparse
import filecmp
import glob
import importlib
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "levels"))

import kit  # noqa: E402
import scenes  # noqa: E402


def level_scripts():
    return sorted(glob.glob(os.path.join(HERE, "levels", "level[0-9][0-9].py")))


def load(path):
    # The level folder is on the import path, so each level script is a module by its own name.
    return importlib.import_module(os.path.splitext(os.path.basename(path))[0]).build()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder to write to (default: data/levels)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a template in data/levels differs from its script")
    parser.add_argument("levels", nargs="*", type=int, help="level numbers (default: every described level)")
    args = parser.parse_args()
    levels_dir = os.path.join(kit.DATA, "levels")
    out = tempfile.mkdtemp() if args.check else (args.out or levels_dir)
    os.makedirs(out, exist_ok=True)
    stale = []
    numbers = [int(os.path.basename(path)[5:7]) for path in level_scripts()]
    rows = [row["level"] for row in kit.level_table()]
    if numbers != rows:
        sys.exit(f"the level scripts are {numbers}, the rows of data/levels/levels.json {rows}: "
                 "each level is one script and one row")
    for path in level_scripts():
        level = load(path)
        expected = int(os.path.basename(path)[5:7])
        if level.number != expected:
            sys.exit(f"{path}: build() returned level {level.number}, the file name says {expected}")
        if args.levels and level.number not in args.levels:
            continue
        written = level.write(out)
        if args.check:
            kept = os.path.join(levels_dir, os.path.basename(written))
            if not os.path.exists(kept) or not filecmp.cmp(written, kept, shallow=False):
                stale.append(f"{os.path.relpath(kept)} differs from {os.path.relpath(path)}")
            continue
        print(f"{os.path.relpath(written)}: {level.route.length():.0f} m of path, "
              f"{len(level.route.path)} waypoints")
    for written in scenes.write(kit.DATA, out if args.check or args.out else None):
        if args.check:
            kept = os.path.join(kit.DATA, "scenes", os.path.basename(written))
            if not filecmp.cmp(written, kept, shallow=False):
                stale.append(f"{os.path.relpath(kept)} differs from data/levels/levels.json")
        else:
            print(f"{os.path.relpath(written)}: {len(rows)} levels")
    if args.check:
        shutil.rmtree(out)
        if stale:
            sys.exit("\n".join(stale) + "\nrun python3 scripts/make_levels.py and commit what it writes")
        print(f"{len(level_scripts())} level scripts match their templates, and the scenes the table of levels")


if __name__ == "__main__":
    main()
