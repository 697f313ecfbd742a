#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it buys, unlocks, pays and finishes
levels, then checks the invariants that must hold in the save file after any kill.

    crash_trials.py HAULAGE [--trials N] [--seed N]

A run without a kill gives the session's writes in order. After a kill the save file must
hold the state after some number P of them (nothing else, nothing out of order), with P no smaller
than the writes of the frames that had surely ended: an event of frame L in the trace means
frame L-1 ended, and with it the commits of frames up to L-1, which hold every write traced
up to frame L-2. At that P:

- coins plus the prices of the trucks bought equal the coins before plus the rewards paid
  (1000 for every paid advert and every level finished); so no truck is owned without its
  payment and no reward is counted without its coins;
- the advert-unlocked truck is owned only once all of its adverts were watched;
- "levels" is never lower than before the session;
- a finished level's best time and stars ("best_time.N.parking", "stars.N.parking") are there
  exactly when its reward is: neither is kept without the other, nor without the coins.

A store that commits a frame's writes one by one fails the first invariant whenever the kill
falls between a purchase and its payment, or between a finished level and its reward.

Then --completion-trials runs drive level 11 for a few seconds, finish it, and are killed as soon
as the trace shows the finish's best time written (or up to 20 ms later), in the frame that pays the reward and keeps the
run's ghost, before or after its commit: the save file must hold the reward, the unlock, the best
time and the stars all or none of them, and the ghost file must be absent or whole.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REWARD = 1000     # a paid advert and a finished level each pay this much
CAR_ADVERTS = 6   # the session's first adverts unlock truck 2 instead of paying
BOUGHT, UNLOCKED = 1, 2
LEVELS = 8        # levels finished in the session, each for the first time


def menu_numbers(field):
    """A list of numbers of the MainMenu component in the menu scene."""
    with open(os.path.join(HERE, "..", "data", "scenes", "MainMenu.json"), encoding="utf-8") as f:
        text = f.read()
    match = re.search(r'"type": "MainMenu".*?"' + field + r'": (\[[^\]]*\])', text, re.S)
    return json.loads(match.group(1))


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
    for _ in range(CAR_ADVERTS):
        lines += ["call MainMenu.OnCarRewardAd", "wait 2"]
    level = 0
    for i in range(150):
        lines += ["call MainMenu.OnFreeRewardAd", "wait 2"]
        if i % 10 == 0:
            lines += ["call MainMenu.MenuSelection setting", "call MainMenu.MenuSelection cont"]
        if i % 18 == 9 and level < LEVELS:
            level += 1
            lines += ["set field MainMenu.myMode 0", f"set field MainMenu.levelNo {level}", "load GamePlay",
                      "frames 1", "call GamePlay.LevelComplete", "frames 1", "load MainMenu", "frames 1"]
    return "\n".join(lines) + "\n"


def read_store(path):
    """The save file as {key: value}, or a text saying why it cannot be read."""
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        rows = db.execute("SELECT key, kind, value FROM kv").fetchall()
        db.close()
    except sqlite3.Error as e:
        return f"cannot read {path}: {e}"
    return {k: v for k, _, v in rows}


def read_trace(path, levels_before):
    """(writes, last frame): each write is (frame, key, value, paid rewards, car rewards, levels
    finished) where the counts cover everything up to and with that write; a line cut by the kill
    is dropped."""
    writes, last = [], -1
    paid = car = adverts = finished = 0
    top_level = levels_before
    if not os.path.exists(path):
        return writes, last
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line.endswith("\n"):
                break
            event = json.loads(line)
            last = event["frame"]
            if event["event"] == "ad.reward":
                adverts += 1
                if adverts <= CAR_ADVERTS:
                    car += 1
                else:
                    paid += 1
            elif event["event"] == "key.write":
                key, value = event["args"]
                if key == "levels":
                    # Each level of the session is finished for the first time: it pays.
                    if int(value) > top_level:
                        paid += 1
                        finished += 1
                    top_level = max(top_level, int(value))
                writes.append((event["frame"], key, value, paid, car, finished))
    return writes, last


COMPLETION_LEVEL = 11


def completion_script():
    return "\n".join([
        "frames 1",
        "set field MainMenu.myMode 0",
        f"set field MainMenu.levelNo {COMPLETION_LEVEL}",
        "load GamePlay",
        "frames 1",
        "wait 1.5",
        f"click name:Level{COMPLETION_LEVEL}/Intro/StartPanel/Start",
        f"follow name:Level{COMPLETION_LEVEL}/Route/Path 30",
        "wait 5",
        "call GamePlay.LevelComplete",
        "frames 2",
    ]) + "\n"


def ghost_whole(path):
    """True when the ghost file is absent, or whole: its magic, and the FNV-1a checksum at its end."""
    if not os.path.exists(path):
        return True
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or not data.startswith(b"HLGHOST\x01"):
        return False
    h = 2166136261
    for byte in data[:-4]:
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h == int.from_bytes(data[-4:], "little")


def completion_trials(binary, work, base_db, base, trials, rng):
    """Kills in the finishing frame; returns (broken, killed before the commit, after it)."""
    script = os.path.join(work, "completion.hscript")
    with open(script, "w") as f:
        f.write(completion_script())
    save, trace = os.path.join(work, "finish.db"), os.path.join(work, "finish.jsonl")
    ghost = f"{save}.ghost.{COMPLETION_LEVEL}.parking"
    best_key, stars_key = f"best_time.{COMPLETION_LEVEL}.parking", f"stars.{COMPLETION_LEVEL}.parking"
    marker = f'"key.write","args":["{best_key}"'.encode()
    broken = before = after = 0
    for trial in range(trials):
        fresh_start(base_db, save, trace)
        for stale in (ghost, ghost + ".tmp"):
            if os.path.exists(stale):
                os.remove(stale)
        game = run(binary, script, save, trace)
        seen = b""
        while game.poll() is None and marker not in seen:
            with open(trace, "rb") if os.path.exists(trace) else open(os.devnull, "rb") as f:
                seen = f.read()
        # At once, or a little later: before the frame's commit, or after it.
        if trial % 2:
            time.sleep(rng.uniform(0, 0.02))
        game.send_signal(signal.SIGKILL)
        game.wait()
        store = read_store(save)
        if isinstance(store, str):
            print(f"completion trial {trial}: {store}")
            broken += 1
            continue
        parts = {
            "reward": store.get("coins", 0) == base.get("coins", 0) + REWARD,
            "unlock": store.get("levels", 0) == COMPLETION_LEVEL + 1,
            "best time": best_key in store,
            "stars": store.get(stars_key, 0) > 0,
        }
        if len(set(parts.values())) != 1:
            print(f"completion trial {trial}: " + ", ".join(f"{k} {'kept' if v else 'missing'}" for k, v in parts.items()))
            broken += 1
        elif not ghost_whole(ghost):
            print(f"completion trial {trial}: the ghost file is not whole")
            broken += 1
        elif parts["reward"]:
            after += 1
        else:
            before += 1
    return broken, before, after


def same_value(stored, traced):
    if isinstance(stored, int):
        return traced.lstrip("-").isdigit() and stored == int(traced)
    try:
        t = float(traced)
    except ValueError:
        return False
    return abs(stored - t) <= 1e-6 * max(1.0, abs(t))


def holds(store, base, writes):
    """True when the save file holds exactly `writes` on top of `base`."""
    expected = dict(base)
    for _, key, value, *_ in writes:
        expected[key] = value
    if set(store) != set(expected):
        return False
    return all(store[key] == value if key in base and not any(w[1] == key for w in writes)
               else same_value(store[key], value) for key, value in expected.items())


def broken_invariants(store, base, writes, prices, adverts):
    paid = writes[-1][3] if writes else 0
    car = writes[-1][4] if writes else 0
    finished = writes[-1][5] if writes else 0
    found = []
    owned = lambda truck: store.get(f"BuyVehicle{truck}", 0) == 1
    spent = prices[BOUGHT] if owned(BOUGHT) and not base.get(f"BuyVehicle{BOUGHT}") else 0
    if store.get("coins", 0) + spent != base.get("coins", 0) + paid * REWARD:
        found.append(f"coins {store.get('coins', 0)} + prices of the trucks bought {spent} != "
                     f"coins before {base.get('coins', 0)} + rewards paid {paid * REWARD}")
    if owned(UNLOCKED) and car < adverts[UNLOCKED]:
        found.append(f"truck {UNLOCKED} is owned after {car} of its {adverts[UNLOCKED]} adverts")
    if store.get("levels", 0) < base.get("levels", 0):
        found.append(f"levels {store.get('levels')} is lower than before ({base.get('levels')})")
    for level in range(1, LEVELS + 1):
        # The session finishes levels 1 to LEVELS in order, each once, in parking mode.
        rewarded = level <= finished
        best, stars = f"best_time.{level}.parking" in store, f"stars.{level}.parking" in store
        if best != rewarded or stars != rewarded:
            found.append(f"level {level}: reward {'paid' if rewarded else 'not paid'}, best time "
                         f"{'kept' if best else 'missing'}, stars {'kept' if stars else 'missing'}")
    return found


def check(store, base, reference, traced, last_frame, prices, adverts):
    """Empty when the save file is sound after a kill that left `traced` writes in the trace,
    else what is wrong. A write committed and killed before its trace line counts too."""
    surely = sum(1 for w in reference[:traced] if w[0] <= last_frame - 2)
    writes = reference
    matching = [p for p in range(len(writes) + 1) if holds(store, base, writes[:p])]
    if not matching:
        return "the save file holds no state of the session"
    if max(matching) < surely:
        return f"the save file holds {max(matching)} writes, but {surely} had been committed"
    results = [broken_invariants(store, base, writes[:p], prices, adverts) for p in matching if p >= surely]
    if all(results):
        return "; ".join(results[0])
    return ""


def run(binary, script, save, trace):
    return subprocess.Popen(
        [binary, "--headless", "--scene", "MainMenu", "--seed", "1", "--save", save, "--trace", trace, "--script", script],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def fresh_start(base_db, save, trace):
    for stale in (save, save + "-wal", save + "-shm", save + ".last-good", trace):
        if os.path.exists(stale):
            os.remove(stale)
    shutil.copyfile(base_db, save)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--completion-trials", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    prices, adverts = menu_numbers("TotalCarPrice"), menu_numbers("GiveRewardAdNo")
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
        reference, _ = read_trace(trace, base.get("levels", 0))
        final = read_store(save)
        if status != 0 or len(reference) < 20 or isinstance(final, str):
            sys.exit(f"the reference session failed: status {status}, {len(reference)} writes")
        if not holds(final, base, reference) or broken_invariants(final, base, reference, prices, adverts):
            sys.exit("the reference session's save file is wrong: "
                     + "; ".join(broken_invariants(final, base, reference, prices, adverts) or ["writes missing"]))
        if final.get(f"BuyVehicle{BOUGHT}") != 1 or final.get(f"BuyVehicle{UNLOCKED}") != 1 or \
                final.get("levels", 0) != base.get("levels", 0) + LEVELS or \
                any(f"best_time.{level}.parking" not in final for level in range(1, LEVELS + 1)):
            sys.exit("the reference session does not buy a truck, unlock one and finish its levels with their best times")

        broken = failures = finished = 0
        seen = []
        for trial in range(args.trials):
            fresh_start(base_db, save, trace)
            game = run(args.binary, script, save, trace)
            time.sleep(rng.uniform(0, 0.9 * duration))
            game.send_signal(signal.SIGKILL)
            if game.wait() != -signal.SIGKILL:
                finished += 1
            writes, last_frame = read_trace(trace, base.get("levels", 0))
            seen.append(len(writes))
            store = read_store(save)
            if isinstance(store, str):
                print(f"trial {trial}: {store}")
                failures += 1
                continue
            if writes != reference[:len(writes)]:
                print(f"trial {trial}: the run wrote {writes[-1][1:3]} where the reference wrote "
                      f"{reference[len(writes) - 1][1:3]}")
                failures += 1
                continue
            if problem := check(store, base, reference, len(writes), last_frame, prices, adverts):
                print(f"trial {trial}: killed after {len(writes)} traced writes: {problem}")
                broken += 1
        mid = sum(1 for n in seen if 0 < n < len(reference))
        print(f"crash trials: {args.trials} trials, {broken} broken, {failures} other failures; session of "
              f"{len(reference)} writes in {duration:.2f} s; {mid} killed mid-session, {seen.count(0)} before the "
              f"first write, {finished} had ended before the kill")
        finish_broken, before, after = completion_trials(args.binary, work, base_db, base, args.completion_trials,
                                                          rng)
        print(f"completion trials: {args.completion_trials} killed in the finishing frame, {finish_broken} broken; "
              f"{before} before its commit, {after} after it")
        sys.exit(1 if broken or failures or finish_broken else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
