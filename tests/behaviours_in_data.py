#!/usr/bin/env python3
"""Fails naming each behaviour of the missions and effects that no scene, level or prefab uses:
every one of them is meant to be met by a player. Base classes that other behaviours derive from
are not placed themselves."""

import glob
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
declared = {}
bases = set()
for folder in ("missions", "effects"):
    for path in glob.glob(os.path.join(root, "src", folder, "*.cpp")):
        for m in re.finditer(r'declare<\w+>\("(\w+)"\)', open(path).read()):
            declared[m.group(1)] = os.path.relpath(path, root)
    for path in glob.glob(os.path.join(root, "src", folder, "*.h")):
        bases.update(m.group(1) for m in re.finditer(r"HL_CLASS\(\w+,\s*(?:\w+::)?(\w+)\)", open(path).read()))

used = set()
for path in glob.glob(os.path.join(root, "data", "**", "*.json"), recursive=True):
    used.update(re.findall(r'"type"\s*:\s*"(\w+)"', open(path).read()))

missing = sorted(name for name in declared if name not in used and name not in bases)
for name in missing:
    print(f"{declared[name]}: {name} is placed in no scene, level or prefab under data/")
print(f"behaviours: {len(declared) - len(missing)} passed, {len(missing)} failed")
sys.exit(1 if missing else 0)
