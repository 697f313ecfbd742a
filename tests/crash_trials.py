#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it buys, unlocks and pays, then checks
that the save file holds exactly the writes that had returned.

    crash_trials.py HAULAGE [--trials N] [--seed N]

Every key.write line of the trace is written and flushed after the store's write returned, so
after a kill the save must hold, for every key, the last traced value; the one write in flight
at the kill (committed but not yet traced) may be there or not. A reference run without a kill
gives the whole sequence of writes, so a trial that saw N writes must hold the state after
write N or after write N+1 of it.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def session_script():
    lines = [
        "frames 1",
        "click MainMenu/8/Start",
        "click MainMenu/1/PlayButton",
        "ads rewarded complete",
        "call MainMenu.CarNumberIncrease",
        "call MainMenu.BuyMethod",
        "call MainMenu.CarNumberIncrease",
    ]
    for _ in range(6):
        lines += ["call MainMenu.OnCarRewardAd", "wait 2"]
    for i in range(150):
        lines += ["call MainMenu.OnFreeRewardAd", "wait 2"]
        if i % 10 == 0:
            lines += ["call MainMenu.MenuSelection setting", "call MainMenu.MenuSelection cont"]
    return "\n".join(lines) + "\n"


def read_store(path):
    """The save file as {(key, kind): value}, or a text saying why it cannot be read."""
    try:
        db = sqlite3.connect(path)
        rows = db.execute("SELECT key, kind, value FROM kv").fetchall()
        db.close()
    except sqlite3.Error as e:
        return f"cannot read {path}: {e}"
    return {(k, kind): v for k, kind, v in rows}


def traced_writes(path):
    """The key.write events of a trace; a last line cut by the kill counts as not written."""
    writes = []
    if not os.path.exists(path):
        return writes
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.endswith("\n"):
                break
            event = json.loads(line)
            if event["event"] == "key.write":
                writes.append((event["args"][0], event["args"][1]))
    return writes


def same_value(stored, traced):
    if isinstance(stored, int):
        return traced.lstrip("-").isdigit() and stored == int(traced)
    try:
        t = float(traced)
    except ValueError:
        return False
    return abs(stored - t) <= 1e-6 * max(1.0, abs(t))


def state_after(base, writes):
    """Key -> traced text after the writes, on top of the base file's values."""
    state = {key: ("base", value) for (key, _), value in base.items()}
    for key, value in writes:
        state[key] = ("trace", value)
    return state


def matches(store, base, writes):
    """Empty when the save file holds exactly `writes` on top of `base`, else the first difference."""
    expected = state_after(base, writes)
    by_key = {key: value for (key, _), value in store.items()}
    for key, (origin, value) in expected.items():
        if key not in by_key:
            return f"{key} is missing (want {value})"
        got = by_key[key]
        if (origin == "base" and got != value) or (origin == "trace" and not same_value(got, value)):
            return f"{key} holds {got} (want {value})"
    for key in by_key:
        if key not in expected:
            return f"{key} holds {by_key[key]} but was never written"
    return ""


def run(binary, script, save, trace):
    return subprocess.Popen(
        [binary, "--headless", "--scene", "MainMenu", "--seed", "1", "--save", save, "--trace", trace, "--script", script],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def fresh_start(base_db, save, trace):
    for stale in (save, save + "-wal", save + "-shm", trace):
        if os.path.exists(stale):
            os.remove(stale)
    shutil.copyfile(base_db, save)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="haulage-crash-")
    try:
        script = os.path.join(work, "session.hscript")
        with open(script, "w") as f:
            f.write(session_script())
        seed_script = os.path.join(work, "seed.hscript")
        with open(seed_script, "w") as f:
            f.write("key set coins 100000\nframes 1\n")
        base_db = os.path.join(work, "base.db")
        subprocess.run([args.binary, "--headless", "--scene", "MainMenu", "--save", base_db, "--script", seed_script],
                       check=True, stdout=subprocess.DEVNULL)
        base = read_store(base_db)
        if isinstance(base, str):
            sys.exit(base)

        save, trace = os.path.join(work, "save.db"), os.path.join(work, "trace.jsonl")
        fresh_start(base_db, save, trace)
        start = time.monotonic()
        status = run(args.binary, script, save, trace).wait()
        duration = time.monotonic() - start
        reference = traced_writes(trace)
        if status != 0 or len(reference) < 20:
            sys.exit(f"the reference session failed: status {status}, {len(reference)} writes")
        if problem := matches(read_store(save), base, reference):
            sys.exit(f"the reference session's save file is wrong: {problem}")

        lost = failures = finished = 0
        seen = []
        for trial in range(args.trials):
            fresh_start(base_db, save, trace)
            game = run(args.binary, script, save, trace)
            time.sleep(rng.uniform(0, 0.9 * duration))
            game.send_signal(signal.SIGKILL)
            if game.wait() != -signal.SIGKILL:
                finished += 1
            writes = traced_writes(trace)
            seen.append(len(writes))
            store = read_store(save)
            if isinstance(store, str):
                print(f"trial {trial}: {store}")
                failures += 1
                continue
            n = len(writes)
            if writes != reference[:n]:
                print(f"trial {trial}: the run wrote {writes[-1]} where the reference wrote {reference[n - 1]}")
                failures += 1
                continue
            if matches(store, base, writes) and matches(store, base, reference[:n + 1]):
                print(f"trial {trial}: killed after {n} writes: {matches(store, base, writes)}")
                lost += 1
        mid = sum(1 for n in seen if 0 < n < len(reference))
        print(f"crash trials: {args.trials} trials, {lost} with writes lost, {failures} other failures; "
              f"session of {len(reference)} writes in {duration:.2f} s; {mid} killed between writes, "
              f"{seen.count(0)} before the first, {finished} had ended before the kill")
        sys.exit(1 if lost or failures else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
