#!/usr/bin/env python3
"""Prints the levels' difficulty table: route length, turns of 45 degrees or more, the narrowest
gap the truck passes, the time limit, and two times from the scenario that drives the level (its
route driven by `follow`): from the start panel's press to the level-complete panel (the drive,
the missions on the way included) and from the driving scene's opening (intros and films too),
against half the limit.

    python3 scripts/levels/difficulty.py [BINARY]
    python3 scripts/levels/difficulty.py --check

With --check it runs nothing and fails, naming the level, unless each level asks at least as
much as the one before: a longer route, no fewer turns and no wider gap.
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


import kit  # noqa: E402


def limit(level):
    return kit.level_row(level)["limit"]


def numbers():
    return [row["level"] for row in kit.level_table()]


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


def start_press(script, options):
    """Game time at which the script presses the level's start panel: only `wait`, `frames` and
    `step` run frames, so it is the sum of those above the press."""
    fps = int(options[options.index("--fps") + 1]) if "--fps" in options else 60
    frames, seconds = 0, 0.0
    with open(script) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "wait":
                frames += round(float(words[1]) * fps)
            elif words[0] == "frames":
                frames += int(words[1])
            elif words[0] == "step":
                seconds += float(words[1]) * (int(words[2]) if len(words) > 2 else 1)
            elif words[0] == "click" and (words[1] == "name:Start" or words[1].endswith("/Intro/StartPanel/Start")):
                return frames / fps + seconds
    return None


def seconds_to_complete(binary, script):
    """Seconds from the start panel's press and from the driving scene's opening to the
    level-complete panel, or None when the scenario does not complete the level."""
    options = []
    with open(script) as f:
        for line in f:
            if line.startswith("# options:"):
                options = line.split(":", 1)[1].split()
                break
    pressed = start_press(script, options)
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        # Screenshots go to the scratch folder too: by default they land beside the script.
        subprocess.run([binary, "--headless", "--script", script, "--save", os.path.join(work, "save.db"),
                        "--data", os.path.join(ROOT, "data"), "--trace", trace, "--out", work] + options,
                       cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        opened = None
        with open(trace) as f:
            for line in f:
                event = json.loads(line)
                if event["event"] == "scene.open" and event["args"] == ["GamePlay"]:
                    opened = event["time"]
                elif event["event"] == "analytics.log" and event["args"][:1] == ["LevelComplete"] and opened is not None:
                    return (event["time"] - pressed if pressed is not None else None), event["time"] - opened
    return None


def check():
    """Fails naming each level that asks less than the one before."""
    faults = []
    previous = None
    for level in numbers():
        s = stats(level)
        if s is None:
            faults.append(f"level {level}: no level script")
            continue
        if previous:
            if s["length"] <= previous["length"]:
                faults.append(f"level {level}: route {s['length']} m, not longer than level {level - 1}'s "
                              f"{previous['length']} m")
            if s["turns"] < previous["turns"]:
                faults.append(f"level {level}: {s['turns']} turns, fewer than level {level - 1}'s {previous['turns']}")
            if s["narrowest"] > previous["narrowest"]:
                faults.append(f"level {level}: narrowest gap {s['narrowest']:g} m, wider than level {level - 1}'s "
                              f"{previous['narrowest']:g} m")
        previous = s
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


def main():
    if sys.argv[1:] == ["--check"]:
        return check()
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "haulage"))
    print("| Level | Route | Turns | Narrowest gap | Limit | From the start panel | From the scene's opening |")
    print("|---|---|---|---|---|---|---|")
    for level in numbers():
        s = stats(level)
        t = next((t for t in (seconds_to_complete(binary, path) for path in scenarios(level)) if t), None)
        route = f"{s['length']} m" if s else "–"
        turns = s["turns"] if s else "–"
        gap = f"{s['narrowest']:g} m" if s else "–"
        if t:
            drive = f"{t[0]:.0f} s" if t[0] is not None else "–"
            taken = f"{t[1]:.0f} s" + (" (over half the limit)" if t[1] > limit(level) / 2 else "")
        else:
            drive, taken = "–", "no scenario reaches it"
        print(f"| {level} | {route} | {turns} | {gap} | {limit(level)} s | {drive} | {taken} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
