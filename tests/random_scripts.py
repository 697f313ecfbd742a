#!/usr/bin/env python3
"""Random scenario scripts through the game, meant for the sanitizer build.

Each script is a scenario script's commands (clicks, calls, adverts, drives, waits) in their
order, about one in ten dropped, with saved keys set to values at and near the ends of a 32-bit
int between them. The game must end each script with status 0, 1 or 2 (expectations are left out, so 2 only
for a reference that does not resolve at that moment) and write no sanitizer report.

    python3 tests/random_scripts.py build-asan/haulage [--scripts N] [--seed N] [--data DIR]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The keys the game adds to, counts down, compares or indexes with.
KEYS = ["coins", "levels", "Score", "Vehicle", "CarRewardAD", "GiveReward", "QualityIndex", "ControlIndex",
        "SoundSetting", "control", "sound", "startpanel", "BuyVehicle1", "BuyVehicle2", "RewardCar1", "RewardCar2",
        "RewardCar3", "RewardCar4", "stars.1.parking", "best_time.1.parking"]
EDGES = [2147483647, 2147483646, 2147483000, 2147482647, -2147483648, -2147483647, -2147483000, -1, 0, 1, 1000000]
KEPT = re.compile(r"^(click|call|press|release|drive|ads|wait|frames|step|set|slider|key)\b")


def scenarios():
    """Each scenario script's options and its commands, without its checks and pictures."""
    out = []
    for root, _, files in os.walk(os.path.join(HERE, "scenarios")):
        for name in sorted(files):
            if not name.endswith(".hscript"):
                continue
            options, commands = [], []
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for line in f:
                    line = line.strip()
                    if line.startswith("# options:"):
                        options = line.split(":", 1)[1].split()
                    elif KEPT.match(line):
                        commands.append(line)
            if "--data" not in options and commands:
                out.append((options, commands))
    return sorted(out)


def script(rng, commands):
    """The scenario's commands in order, some dropped, with keys set to edge values between."""
    out = []
    for line in commands:
        while rng.random() < 0.3:
            out.append(f"key set {rng.choice(KEYS)} {rng.choice(EDGES)}")
        if rng.random() < 0.9:
            out.append(line)
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--scripts", type=int, default=50)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--data", default=os.path.join(os.path.dirname(HERE), "data"))
    args = ap.parse_args()
    args.binary = os.path.abspath(args.binary)
    rng = random.Random(args.seed)
    plays = scenarios()
    env = dict(os.environ)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.setdefault("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1:abort_on_error=1")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for n in range(args.scripts):
            path = os.path.join(work, f"random-{n}.hscript")
            options, commands = rng.choice(plays)
            with open(path, "w", encoding="utf-8") as f:
                f.write(script(rng, commands))
            save = os.path.join(work, f"save-{n}", "save.db")
            cmd = [args.binary, "--headless", "--data", args.data, "--save", save, *options, "--script", path]
            run = subprocess.run(cmd, cwd=work, env=env, capture_output=True, text=True, timeout=600)
            report = re.search(r"runtime error:.*|ERROR: AddressSanitizer.*|ERROR: LeakSanitizer.*", run.stderr)
            if report or run.returncode not in (0, 1, 2):
                failures += 1
                kept = os.path.join(tempfile.gettempdir(), f"haulage-random-{args.seed}-{n}.hscript")
                with open(kept, "w", encoding="utf-8") as f, open(path, encoding="utf-8") as src:
                    f.write(src.read())
                print(f"FAIL script {n} (kept as {kept}), status {run.returncode}: "
                      f"{report.group(0) if report else run.stderr.strip().splitlines()[-1:]}")
    print(f"{args.scripts} random scripts, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
