#!/usr/bin/env python3
"""Prints the levels' difficulty table: route length, turns of 45 degrees or more, the narrowest
gap the truck passes, the time limit, and the time from the driving scene's opening to the
level-complete panel in the scenario that drives the level (its route driven by `follow`, the
missions on the way included), against half the limit.

    python3 scripts/levels/difficulty.py [BINARY]
"""

import glob
import importlib
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)


def limit(level):
    return 480 if level <= 10 else 200 if level <= 18 else 185 if level == 19 else 180


def stats(level):
    path = os.path.join(HERE, f"level{level:02d}.py")
    if not os.path.exists(path):
        return None
    return importlib.import_module(f"level{level:02d}").build().stats()


def scenarios(level):
    """The scenarios that may drive the level, the demo first for level 1."""
    if level == 1:
        return [os.path.join(ROOT, "data", "demo.hscript")]
    scenarios = os.path.join(ROOT, "tests", "scenarios", "**")
    found = sorted(glob.glob(os.path.join(scenarios, f"level{level}.hscript"), recursive=True) +
                   glob.glob(os.path.join(scenarios, f"level{level}_*.hscript"), recursive=True))
    return found


def seconds_to_complete(binary, script):
    options = []
    with open(script) as f:
        for line in f:
            if line.startswith("# options:"):
                options = line.split(":", 1)[1].split()
                break
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        subprocess.run([binary, "--headless", "--script", script, "--save", os.path.join(work, "save.db"),
                        "--data", os.path.join(ROOT, "data"), "--trace", trace] + options,
                       cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        opened = None
        with open(trace) as f:
            for line in f:
                event = json.loads(line)
                if event["event"] == "scene.open" and event["args"] == ["GamePlay"]:
                    opened = event["time"]
                elif event["event"] == "analytics.log" and event["args"][:1] == ["LevelComplete"] and opened is not None:
                    return event["time"] - opened
    return None


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "haulage"))
    print("| Level | Route | Turns | Narrowest gap | Limit | Scenario's time to the finish |")
    print("|---|---|---|---|---|---|")
    for level in range(1, 21):
        s = stats(level)
        t = next((t for t in (seconds_to_complete(binary, path) for path in scenarios(level)) if t), None)
        route = f"{s['length']} m" if s else "–"
        turns = s["turns"] if s else "–"
        gap = f"{s['narrowest']:g} m" if s else "–"
        taken = f"{t:.0f} s" + (" (over half the limit)" if t > limit(level) / 2 else "") if t else "no scenario reaches it"
        print(f"| {level} | {route} | {turns} | {gap} | {limit(level)} s | {taken} |")


if __name__ == "__main__":
    main()
