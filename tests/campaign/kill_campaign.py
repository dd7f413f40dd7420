#!/usr/bin/env python3
"""The kill campaign: SIGKILL a scripted play at every commit, at SQLite
writes and syncs and at random frames, then check what the dead process left.

One reference run of the play (purrlux-sim --commit-log) says what every
commit made durable and how many frames, writes and syncs the run has. Each
kill then runs the same play with one of them chosen (--kill-at), or kills it
from outside after a random delay (the simulator, or the desktop game in a
window with --desktop), and checks the points below. The window plays a
stretch of the play between two of its restarts (Part), starting on the
store the simulator leaves there, so a kill late in the play costs the
window only its own stretch.

  1. the commits the killed run logged are the reference's first ones (the
     play is deterministic, so a kill point means the same moment every time);
  2. the store file, as SQLite recovers it, holds exactly the state after the
     last logged commit or after the one that was under way: nothing
     committed is lost, nothing half-written shows (a kill right after commit
     N must leave exactly state N; the desktop game keeps no log, so its file
     must be one of the states of the simulator's run of its stretch);
  3. the save checker finds nothing in that file (purrlux-sim --check-store);
  4. the game starts on the file (after_kill.sim) a moment or hours after the
     last save, loads it without setting it aside, passes the checker in play,
     and the state it saves passes it again and keeps every committed key but
     those a start may move (START_RULES).

Exit status 0 when every kill passes, 1 otherwise; every failure is printed
with the command that reproduces it.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
PLAY = os.path.join(HERE, "play.sim")
AFTER_KILL = os.path.join(HERE, "after_kill.sim")

# How long after its last save stamp the restarted game starts, in seconds:
# mostly at once, sometimes after two hours or a day away (offline credit,
# the video bonus running down, the time-away board).
TIMES_AWAY = (10, 10, 10, 2 * 3600, 26 * 3600)


def _number(entry):
    return float(entry[1]) if entry and entry[0] != "bool" else None


def _grows(old, new, away):
    return old is not None and new is not None and _number(new) >= _number(old)


def _turns_on(old, new, away):
    return new == ["bool", True] and old in (None, ["bool", False], ["bool", True])


def _video_runs_down(old, new, away):
    # The bonus counts down with the time away and the seconds played.
    return old is not None and new is not None and 0 <= _number(old) - _number(new) <= away + 10


def _anything(old, new, away):
    return True


# What a restarted game may do to a committed key before the player touches
# anything, and why; any other change to a committed key is a loss.
START_RULES = {
    "saveTime": _grows,  # every save stamps the clock
    "DAT0": _grows,  # watts held: earning while away and while playing
    "DAT4": _grows,  # all watts earned, likewise
    "DAT3": _video_runs_down,
    "MAR0": _turns_on,  # the new-item mark of an unlock replayed at start
    "SEL0": _anything,  # derived from the item flags; the checker holds it to them
    "TUT0": _anything,  # whether a tutorial board is open: what the screen shows now
}


def start_may_change(key, old, new, away):
    if key in START_RULES:
        return START_RULES[key](old, new, away)
    # An unlock the kill cut short is replayed from its condition at start:
    # cleared and on sale may only turn on.
    if key.startswith("ACH") and (key.endswith("clr") or key.endswith("sel")):
        return _turns_on(old, new, away)
    return False


def read_log(path):
    """The commits of a commit log, and its end line (None when killed)."""
    commits, end = [], None
    if not os.path.exists(path):
        return commits, end
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.endswith("\n"):
                # A kill from outside can cut the last line short: that
                # commit may be durable without its line, which the state
                # check allows (the commit under way).
                break
            entry = json.loads(line)
            if entry.get("end"):
                end = entry
            else:
                commits.append(entry)
    return commits, end


def states_after(commits, start=None):
    """The store after 0, 1, ... N commits, starting from `start` (an empty
    store by default)."""
    states = [dict(start or {})]
    for commit in commits:
        state = dict(states[-1])
        for key, value in commit["changes"].items():
            if value is None:
                state.pop(key, None)
            else:
                state[key] = value
        states.append(state)
    return states


def differences(expected, found, limit=6):
    keys = sorted(set(expected) | set(found))
    diff = [k for k in keys if expected.get(k) != found.get(k)]
    shown = ", ".join(f"{k}: {expected.get(k)} -> {found.get(k)}" for k in diff[:limit])
    return len(diff), shown


class Part:
    """One stretch of the play between two of its restarts, as the desktop
    game plays it: the window is far slower than the simulator, so a kill
    late in the play starts the window where the stretch starts, on the store
    the simulator leaves there (a restart loads nothing but the store). The
    simulator plays the stretch once on that store for the states a kill in
    it may leave."""

    def __init__(self, index, script, prefix_store, start_state, now):
        self.index = index
        self.script = script
        self.prefix_store = prefix_store  # None: a first start, no store yet
        self.now = now  # the clock the stretch starts at (None: the default)
        self.states = [start_state]
        self.frames = 0
        self.desktop_seconds = None  # measured with --desktop-measure

    def store_for(self, folder):
        """A fresh copy of the store the stretch starts on."""
        store = os.path.join(folder, "save.sqlite")
        if self.prefix_store:
            for suffix in ("", "-wal"):
                if os.path.exists(self.prefix_store + suffix):
                    shutil.copyfile(self.prefix_store + suffix, store + suffix)
        return store

    def desktop_command(self, desktop, store):
        now = ["--now", str(self.now)] if self.now is not None else []
        return [desktop, "--script", self.script, "--store", store, *now]


def cut_at_restarts(path):
    """The play's lines, and the indices of its `restart` lines."""
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    return lines, [i for i, line in enumerate(lines) if line.strip() == "restart"]


class Campaign:
    def __init__(self, sim, work, assets, desktop):
        self.sim = sim
        self.work = work
        self.assets = assets
        self.desktop = desktop
        self.parts = []
        self.desktop_ended = []  # desktop runs that ended before their kill

    def sim_command(self, *args):
        command = [self.sim]
        if self.assets is not None:
            command += ["--assets", self.assets]
        return command + list(args)

    def reference(self):
        folder = os.path.join(self.work, "reference")
        os.makedirs(folder, exist_ok=True)
        store, log = os.path.join(folder, "save.sqlite"), os.path.join(folder, "commits.jsonl")
        run = subprocess.run(
            self.sim_command("--store", store, "--commit-log", log, PLAY), capture_output=True, text=True
        )
        if run.returncode != 0:
            sys.exit(f"the reference run of {PLAY} failed ({run.returncode}):\n{run.stderr}")
        commits, end = read_log(log)
        if not end or not commits:
            sys.exit("the reference run logged no commits or no end")
        self.commits, self.end = commits, end
        self.states = states_after(commits)
        return end

    def prepare_parts(self):
        """The play cut at its restarts into the stretches the desktop kills
        start from. Each stretch after the first starts on the store the
        simulator leaves right before that restart, which must be a state of
        the reference run, 10 s after its last save."""
        lines, restarts = cut_at_restarts(PLAY)
        starts = [0] + [r + 1 for r in restarts]
        ends = restarts + [len(lines)]
        folder = os.path.join(self.work, "parts")
        os.makedirs(folder, exist_ok=True)
        for index, (start, end) in enumerate(zip(starts, ends)):
            script = os.path.join(folder, f"part{index}.sim")
            with open(script, "w", encoding="utf-8") as f:
                f.writelines(lines[start:end])
            prefix_store, start_state, now = None, {}, None
            if index > 0:
                prefix = os.path.join(folder, f"before{index}.sim")
                with open(prefix, "w", encoding="utf-8") as f:
                    f.writelines(lines[: restarts[index - 1]])
                prefix_store = os.path.join(folder, f"before{index}.sqlite")
                log = os.path.join(folder, f"before{index}.jsonl")
                self.run_sim(prefix_store, log, prefix)
                commits, _ = read_log(log)
                if [c["changes"] for c in commits] != [c["changes"] for c in self.commits[: len(commits)]]:
                    sys.exit(f"the play before restart {index} commits what the reference run does not")
                start_state = self.states[len(commits)]
                if not start_state.get("saveTime"):
                    sys.exit(f"the play before restart {index} left no saved time")
                now = start_state["saveTime"][1] + 10
            part = Part(index, script, prefix_store, start_state, now)
            check_folder = tempfile.mkdtemp(prefix=f"part{index}-", dir=folder)
            store, log = part.store_for(check_folder), os.path.join(check_folder, "commits.jsonl")
            found = self.check_file(store, check_folder)["values"] if prefix_store else {}
            if found != start_state:
                count, shown = differences(start_state, found)
                sys.exit(f"the store before restart {index} is not the reference's state: {count} keys ({shown})")
            end = self.run_sim(store, log, script, now)
            part.states = states_after(read_log(log)[0], start_state)
            part.frames = end["frames"]
            shutil.rmtree(check_folder, ignore_errors=True)
            self.parts.append(part)
        return self.parts

    def run_sim(self, store, log, script, now=None):
        clock = ["--now", str(now)] if now is not None else []
        run = subprocess.run(
            self.sim_command("--store", store, "--commit-log", log, *clock, script), capture_output=True, text=True
        )
        _, end = read_log(log)
        if run.returncode != 0 or not end:
            sys.exit(f"the simulator's run of {script} failed ({run.returncode}):\n{run.stderr}")
        return end

    def measure_desktop(self, part):
        """Plays a whole stretch in the window: how long it takes (the kills
        in it fall anywhere in that time), and whether it ends in the state
        the simulator's run of it ends in."""
        folder = tempfile.mkdtemp(prefix=f"desktop-part{part.index}-", dir=self.work)
        store = part.store_for(folder)
        command = part.desktop_command(self.desktop, store)
        started = time.monotonic()
        run = subprocess.run(command, capture_output=True, text=True)
        part.desktop_seconds = time.monotonic() - started
        failures = []
        if run.returncode != 0:
            failures.append(f"the window's run failed ({run.returncode}): {run.stderr.strip()[-2000:]}")
        values = self.check_file(store, folder)["values"]
        if values != part.states[-1]:
            count, shown = differences(part.states[-1], values)
            failures.append(f"the window ended the stretch {count} keys away from the simulator ({shown})")
        if not failures:
            shutil.rmtree(folder, ignore_errors=True)
        return part, failures, " ".join(command)

    def check_file(self, store, folder):
        """The file as SQLite recovers it, read from a copy so the game later
        recovers the original itself."""
        copy = os.path.join(folder, "inspect.sqlite")
        for suffix in ("", "-wal"):
            if os.path.exists(store + suffix):
                shutil.copyfile(store + suffix, copy + suffix)
        run = subprocess.run(self.sim_command("--check-store", copy), capture_output=True, text=True)
        try:
            return json.loads(run.stdout)
        except json.JSONDecodeError:
            return {"values": {}, "problems": [f"--check-store failed ({run.returncode}): {run.stderr}"]}

    def kill_once(self, plan):
        """One kill and its checks: (plan, failures, how to reproduce, commits logged)."""
        kind, value, away = plan
        folder = tempfile.mkdtemp(prefix=f"{kind}-", dir=self.work)
        store, log = os.path.join(folder, "save.sqlite"), os.path.join(folder, "commits.jsonl")
        if kind == "desktop":
            part, delay = self.parts[value[0]], value[1]
            store = part.store_for(folder)
            command = part.desktop_command(self.desktop, store)
        else:
            command = self.sim_command("--store", store, "--commit-log", log)
            if kind != "outside":
                command += ["--kill-at", f"{kind}:{value}"]
            command.append(PLAY)
        repro = " ".join(command)
        failures = []
        if kind == "desktop":
            status = kill_after(command, delay)
            if status != -signal.SIGKILL:
                self.desktop_ended.append(plan)
                if status != 0:
                    failures.append(f"the window's run ended with status {status} before its kill")
        elif kind == "outside":
            kill_after(command, value)
        else:
            returncode = subprocess.run(command, capture_output=True).returncode
            if returncode != -signal.SIGKILL:
                return plan, [f"the run was not killed (exit {returncode})"], repro, 0

        found = self.check_file(store, folder)
        values = found["values"]
        if kind == "desktop":
            # The window keeps no commit log: the file must be one of the
            # states the simulator's run of the stretch committed.
            k = next((n for n, state in enumerate(part.states) if state == values), None)
            if k is None:
                failures.append(f"the file is none of the states the simulator's run of part {part.index} committed")
                k = 0
        else:
            logged, _ = read_log(log)
            k = len(logged)
            if [c["changes"] for c in logged] != [c["changes"] for c in self.commits[:k]]:
                return plan, ["the killed run's commits differ from the reference run's"], repro, k
            allowed = [k] if kind == "commit" else [k, k + 1]
            if not any(n < len(self.states) and values == self.states[n] for n in allowed):
                count, shown = differences(self.states[k], values)
                failures.append(
                    f"the file is not the state after commit {' or '.join(map(str, allowed))}: "
                    f"{count} keys differ from state {k} ({shown})"
                )
        failures += [f"file: {p}" for p in found["problems"]]
        failures += self.restart(store, folder, values, away, desktop=kind == "desktop")
        if not failures:
            shutil.rmtree(folder, ignore_errors=True)
        return plan, failures, repro, k

    def restart(self, store, folder, committed, away, desktop):
        """The game on the killed run's file, `away` seconds after its last
        save; the desktop's kills restart in the window, through its own save
        path."""
        now = []
        if committed.get("saveTime"):
            now = ["--now", str(committed["saveTime"][1] + away)]
        if desktop:
            command = [self.desktop, "--script", AFTER_KILL, "--store", store, *now]
        else:
            command = self.sim_command("--store", store, *now, AFTER_KILL)
        failures = []
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0:
            failures.append(f"the restart failed ({run.returncode}): {run.stderr.strip()[-2000:]}")
        aside = [n for n in os.listdir(folder) if ".corrupt-" in n or ".replaced-" in n]
        if aside:
            failures.append(f"the restarted game set the save aside: {aside}")
        final = self.check_file(store, folder)
        failures += [f"after the restart: {p}" for p in final["problems"]]
        if committed.get("Version") == ["string", "001"]:
            state = final["values"]
            lost = sorted(
                k
                for k in set(committed) | set(state)
                if committed.get(k) != state.get(k)
                and not start_may_change(k, committed.get(k), state.get(k), away)
            )
            if lost:
                failures.append(
                    "the restarted game changed committed keys: "
                    + ", ".join(f"{k}: {committed.get(k)} -> {state.get(k)}" for k in lost[:6])
                )
        return failures


def kill_after(command, seconds):
    """Starts the command and sends it SIGKILL after `seconds` (unless it has
    ended by then)."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        process.wait()
    return process.returncode


def desktop_window(part, args):
    """How far into a stretch a desktop kill may fall: all of it once
    measured (less the last tenth, where a slower run may already have
    ended), else the first --desktop-seconds, and no more than the stretch's
    game time and the window's start-up of about 3 s, so that most kills
    fall before its end."""
    if part.desktop_seconds is not None:
        return 0.9 * part.desktop_seconds
    return min(args.desktop_seconds, part.frames / 60 + 3)


def desktop_plans(parts, args, rng):
    """Desktop kills: --desktop-kills in the first stretch (the first save,
    the title, the tutorial, the purchases), --desktop-late in the stretches
    after the play's restarts (the draws, the book, the time away, options,
    the data reset and the new game after it): each of them once, then each
    as likely as its share of the time."""
    chosen = []
    first = desktop_window(parts[0], args)
    chosen += [("desktop", (0, round(rng.uniform(0.5, first), 3))) for _ in range(args.desktop_kills)]
    late = parts[1:]
    if late and args.desktop_late > 0:
        # Every later stretch once (the short one with the data reset too),
        # the rest by their share of the time.
        windows = [desktop_window(part, args) for part in late]
        picked = late[: args.desktop_late]
        picked += rng.choices(late, weights=windows, k=max(0, args.desktop_late - len(late)))
        for part in picked:
            window = desktop_window(part, args)
            # Unmeasured, the window is short: its later half gets past the
            # window's own start-up into the stretch.
            earliest = 0.5 if part.desktop_seconds is not None else window / 2
            chosen.append(("desktop", (part.index, round(rng.uniform(earliest, window), 3))))
    return chosen


def describe(kind, value):
    if kind == "desktop":
        return f"desktop:part{value[0]}@{value[1]}s"
    return f"{kind}:{value}"


def plans(end, reference_seconds, parts, args, rng):
    """Every commit, every sync, writes and frames (all or a sample), and
    kills from outside and of the desktop game, up to the number asked for."""
    chosen = [("commit", n) for n in range(1, end["commits"] + 1)]
    chosen += [("sync", n) for n in range(1, end["syncs"] + 1)]
    writes = list(range(1, end["writes"] + 1))
    if args.writes < len(writes):
        writes = sorted(rng.sample(writes, args.writes))
    chosen += [("write", n) for n in writes]
    chosen += [("outside", round(rng.uniform(0, reference_seconds), 3)) for _ in range(args.outside)]
    if args.desktop:
        chosen += desktop_plans(parts, args, rng)
    if args.every_frame:
        chosen += [("frame", n) for n in range(1, end["frames"] + 1)]
    else:
        frames_left = max(0, args.kills - len(chosen))
        chosen += [("frame", rng.randint(1, end["frames"])) for _ in range(frames_left)]
    return [(kind, value, rng.choice(TIMES_AWAY)) for kind, value in chosen]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sim", required=True, help="the purrlux-sim executable")
    parser.add_argument("--assets", help="the asset pack (default: the simulator's own choice)")
    parser.add_argument("--kills", type=int, default=150, help="kills in all (random frames fill up)")
    parser.add_argument("--writes", type=int, default=40, help="SQLite writes to kill at (all if more)")
    parser.add_argument("--outside", type=int, default=8, help="kills from outside at a random moment")
    parser.add_argument("--desktop", help="the desktop game (purrlux), killed from outside under a display")
    parser.add_argument("--desktop-kills", type=int, default=2, help="desktop kills in the play's first stretch")
    parser.add_argument("--desktop-late", type=int, default=2,
                        help="desktop kills in the stretches after the play's restarts")
    parser.add_argument("--desktop-seconds", type=float, default=20,
                        help="the latest moment of a desktop kill in its stretch, unless measured")
    parser.add_argument("--desktop-measure", action="store_true",
                        help="play every stretch in the window once first (checked against the simulator), "
                             "so the desktop kills fall anywhere in it")
    parser.add_argument("--every-frame", action="store_true", help="kill at every frame of the play")
    parser.add_argument("--seed", type=int, default=1, help="picks the random frames, writes and delays")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--work", help="folder for the runs (default: a temporary one, removed)")
    args = parser.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="purrlux-kill-")
    os.makedirs(work, exist_ok=True)
    desktop = os.path.abspath(args.desktop) if args.desktop else None
    campaign = Campaign(os.path.abspath(args.sim), work, args.assets, desktop)
    started = time.monotonic()
    end = campaign.reference()
    reference_seconds = time.monotonic() - started
    rng = random.Random(args.seed)
    failed = 0
    parts = campaign.prepare_parts() if desktop else []
    if desktop and args.desktop_measure:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for part, failures, repro in pool.map(campaign.measure_desktop, parts):
                print(f"kill campaign: the window plays part {part.index} ({part.frames} frames) "
                      f"in {part.desktop_seconds:.1f} s", flush=True)
                if failures:
                    failed += 1
                    print(f"FAIL desktop part {part.index} played through\n  " + "\n  ".join(failures) +
                          f"\n  reproduce: {repro}", flush=True)
    chosen = plans(end, reference_seconds, parts, args, rng)
    print(f"kill campaign: the play has {end['frames']} frames, {end['commits']} commits, "
          f"{end['writes']} SQLite writes and {end['syncs']} syncs; {len(chosen)} kills, seed {args.seed}",
          flush=True)

    covered = set()
    desktop_states = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for plan, failures, repro, logged in pool.map(campaign.kill_once, chosen):
            covered.add(logged)
            if plan[0] == "desktop":
                desktop_states.append((plan[1][0], logged))
            if failures:
                failed += 1
                print(f"FAIL {describe(plan[0], plan[1])}, restarted {plan[2]} s after the last save "
                      f"(after {logged} commits)\n  " + "\n  ".join(failures) +
                      f"\n  reproduce: {repro}", flush=True)
    kinds = {}
    for kind, _, _ in chosen:
        kinds[kind] = kinds.get(kind, 0) + 1
    print(f"kill campaign: {len(chosen)} kills ({', '.join(f'{n} {k}' for k, n in sorted(kinds.items()))}), "
          f"{len(covered)} of {end['commits'] + 1} commit counts seen at a kill, {failed} failed, "
          f"{time.monotonic() - started:.1f} s")
    if desktop_states:
        left = ", ".join(
            f"part {p}: {sorted(k for q, k in desktop_states if q == p)}" for p in sorted({p for p, _ in desktop_states})
        )
        print(f"kill campaign: the desktop kills left the states after these commits of their part: {left}; "
              f"{len(campaign.desktop_ended)} of {len(desktop_states)} runs ended before their moment")
    if not args.work and failed == 0:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
