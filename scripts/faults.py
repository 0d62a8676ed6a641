#!/usr/bin/env python3
"""The fault campaign: the player bot of turfsoak, with a failing disk.

    scripts/faults.py --faults 40                 # forty faults over a game year
    scripts/faults.py --faults 8 --months 1       # the test command's short form
    scripts/faults.py --sweep morning,newyear     # every call of two visits failed in turn

It plays a new game as turfsoak does, session after session. Now and then
(--fault-chance, while faults remain) one session runs with a failing disk
preloaded into the game: one call that changes a file (a write, a sync, a
truncation, a rename or a removal), drawn at random among the first of
the most a visit of its kind has been seen to make, fails with EIO or ENOSPC, and half the time every
later one fails too, as on a full disk. The session may end early (status 1
after an action it could not finish); its write failures are the fault's.
Then the game starts again on a sound disk and is checked as after a kill:
it starts to its home menu (nothing fatal), turfcheck passes, every horse is
once in the register and the indexes, the money agrees with the ledger, and
against the files as the faulted session found them: nothing lost,
duplicated or paid for nothing, nothing but one action. The bot then plays
on (a day, and the rest of the period asked for), checked as always.

With --sweep the visits named (the first sleep to a race morning, the turn
of the year) are played again and again on a new game, each call that
changes a file failed in turn (once, then from then on), each followed by a
start and the same checks, and for the year: the registers as before it or
as after an unbroken turn.

Exit status 0 when no check failed, 1 otherwise; each failure is one line
"FAIL year Y month M day D FILE: what".
"""
import argparse
import errno
import importlib.machinery
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load_soak():
    """The player bot: turfsoak beside this script in bin/, or soak.py
    beside it in scripts/."""
    for name in ("turfsoak", "soak.py"):
        path = os.path.join(HERE, name)
        if os.path.exists(path):
            loader = importlib.machinery.SourceFileLoader("turfsoak", path)
            spec = importlib.util.spec_from_loader("turfsoak", loader)
            module = importlib.util.module_from_spec(spec)
            loader.exec_module(module)
            return module
    sys.exit("faults: the player bot (turfsoak or soak.py) is not beside %s" % HERE)


soak = load_soak()
FAULT_VARS = ("LD_PRELOAD", "TURF_FAULT_AT", "TURF_FAULT_ERRNO", "TURF_FAULT_LASTING", "TURF_FAULT_REPORT")


RACE_CARD = 2287


def moment(s):
    return ((s["year"] + 100 if s["year"] < 50 else s["year"]), s["month"], s["day"], s["hour"], s["minute"])


def shown(s):
    return "%02d-%02d-%02d %02d:%02d" % (s["year"], s["month"], s["day"], s["hour"], s["minute"])


RACE_LIST_HEADER, RACE_LINE, RACES_A_DAY = 63, 66, 12


def races_today(game_dir, stem, s):
    """The races of the day in the racecourse's programme list."""
    data = soak.read_bytes(game_dir, stem + ".dta") or b""
    n = 0
    for at in range(RACE_LIST_HEADER, len(data) - RACE_LINE + 3, RACE_LINE):
        month, day = data[at + 7:at + 9].strip(), data[at + 10:at + 12].strip()
        if month.isdigit() and day.isdigit() and (int(month), int(day)) == (s["month"], s["day"]):
            n += 1
    return min(n, RACES_A_DAY)


def stale_cards(game_dir, s):
    """The racecourses whose card file does not hold the day's races, one
    card for each race of its list."""
    today = b"%02d%02d" % (s["month"], s["day"])
    stale = []
    for stem in soak.COURSES:
        cards = soak.read_bytes(game_dir, stem + ".dnm") or b""
        dated = [cards[at + 8:at + 12] for at in range(0, len(cards) - RACE_CARD + 1, RACE_CARD)]
        if dated.count(today) != len(dated) or len(dated) != races_today(game_dir, stem, s):
            stale.append(stem)
    return stale


class FaultSoak(soak.Soak):
    def __init__(self, args):
        super().__init__(args)
        self.faults_left = args.faults
        self.faults = 0
        self.fault_outcomes = {}
        self.shim = os.path.join(self.bin, "libturffault.so")
        self.calls = {}  # the most calls that change files a visit of each kind has made

    def counted(self, script, where, kind, may_kill, seed, at=0, error=errno.EIO, lasting=False, fail=None):
        """A session with the failing disk preloaded (at 0: only counting the
        calls); returns the trace and the report's lines."""
        report = os.path.join(self.out, "fault-report.txt")
        for name in (report, report + ".calls"):
            if os.path.exists(name):
                os.remove(name)
        kept = {k: os.environ.get(k) for k in FAULT_VARS}
        os.environ.update(LD_PRELOAD=self.shim, TURF_FAULT_AT=str(at), TURF_FAULT_ERRNO=str(error),
                          TURF_FAULT_LASTING="1" if lasting else "0", TURF_FAULT_REPORT=report)
        if fail:
            self.fail = fail
        try:
            trace = super().session(script, where, kind, may_kill, seed)
        finally:
            if fail:
                del self.fail  # the class's own again
            for k, v in kept.items():
                if v is None:
                    os.environ.pop(k, None)
                else:
                    os.environ[k] = v
        lines = []
        if os.path.exists(report):
            with open(report) as f:
                lines = f.read().split("\n")
        if os.path.exists(report + ".calls") and not at:
            with open(report + ".calls", "rb") as f:
                calls = int.from_bytes(f.read(8), "little")
            os.remove(report + ".calls")
            self.calls[kind] = max(self.calls.get(kind, 0), calls)
        return trace, lines

    def session(self, script, where, kind="visit", may_kill=True, seed=None):
        if not may_kill or self.faults_left <= 0 or self.rng.random() >= self.args.fault_chance:
            return self.counted(script, where, kind, may_kill, seed)[0]
        self.faults_left -= 1
        self.faults += 1
        before = soak.holdings(self.dir)
        # One of the calls such a visit has been seen to make: anywhere, or
        # near its start (the first action) or its end (a sleep's race
        # morning, the save on the way out).
        most = max(1, self.calls.get(kind, self.args.fault_window))
        part = self.rng.randrange(3)
        at = self.rng.randint(1, most) if part == 0 else \
            self.rng.randint(1, min(most, 80)) if part == 1 else self.rng.randint(max(1, most - 80), most)
        lasting = self.rng.random() < 0.5
        error = self.rng.choice((errno.EIO, errno.ENOSPC))
        seen = []
        trace, lines = self.counted(script, where, kind, False, seed, at, error, lasting,
                                    lambda w, name, what: seen.append((w, name, what)))
        fired = None
        for line in lines:
            if line.startswith("fired "):
                fired = line.split()[1]
        what = "%s %s%s at call %d" % (os.strerror(error), fired or "nothing", " and after" if lasting else "", at)
        # A failed write is the fault's to cause; an end that is not the
        # stop's (status 1) or a fatal line is the game's.
        for w, name, line in seen:
            if line.startswith("fatal ") or (line.startswith("exit status") and line != "exit status 1"):
                self.fail(w, name, "with %s: %s" % (what, line))
        if self.args.verbose:
            print("    fault on %d-%02d-%02d in %s: %s" % (where + (kind, what)), flush=True)

        failures = len(self.failures)
        left = soak.read_save(self.dir)  # as the faulted run left it
        again = super().session("idle 50\nquit\n", where, "restart", may_kill=False)
        if soak.NEWS in again and again.rfind(" 外出する ") < again.rfind(soak.NEWS):
            # The secretary's news of races run before the fault, kept until
            # she has told it: read and closed, as at any homecoming.
            again = super().session(soak.CLOSE_SHEET + "quit\n", where, "restart", may_kill=False)
        if "外出する" not in again:
            self.fail(where, "turfhold", "after %s the game did not start to its home menu" % what)
        self.check_money(where)
        self.check_dir(where)
        after = soak.holdings(self.dir)
        for fault in soak.compare_with_save_point(before, after, kind):
            self.fail(where, soak.SAVE, "after %s in a %s visit: %s" % (what, kind, fault))
        s = after["save"]
        if left and s and moment(s) < moment(left):
            self.fail(where, soak.SAVE, "after %s the start went back from %s to %s" % (what, shown(left), shown(s)))
        # The race morning (a sleep's end): the day's cards are made.
        morning = s and s["weekday"] in (0, 6) and s["hour"] == 10 and s["minute"] < 30
        stale = stale_cards(self.dir, s) if morning else []
        if stale:
            self.fail(where, stale[0] + ".dnm", "after %s the cards of %s are not the day's (%s)"
                      % (what, ", ".join(stale), shown(s)))
        stopped = any(line == "exit status 1" for _, _, line in seen)
        outcome = "failed" if len(self.failures) > failures else (
            "stopped, finished at the restart" if stopped else
            "played on" if fired else "the fault not reached")
        self.fault_outcomes[outcome] = self.fault_outcomes.get(outcome, 0) + 1
        self.last_killed = stopped  # a session cut short, as by a kill
        return trace

    def run(self):
        status = super().run()
        print("%d faults injected, each followed by a start, turfcheck, the file checks and a comparison with "
              "the files and the save as the faulted session found them" % self.faults)
        for outcome, n in sorted(self.fault_outcomes.items(), key=lambda kv: -kv[1]):
            print("  %4d %s" % (n, outcome))
        return 1 if self.failures else status


# ---- the sweep: every call of one visit failed in turn ----------------------

SLEEP_TO_RACE_MORNING = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil 眠ります\nkey Enter\nidle 400\nkey Enter\nidle 50\nquit\n"
INTO_THE_NEW_YEAR = "until 年次処理実行中\nidle 150000\nquit\n"


def last_minute_of_the_year(game_dir):
    """The save set to 23:59 on 31 December '95, every idle call a minute."""
    path = os.path.join(game_dir, soak.SAVE)
    with open(path, "r+b") as f:
        b = bytearray(f.read())
        struct.pack_into("<7h", b, 2, 0, 95, 12, 31, 4, 23, 59)
        f.seek(0)
        f.write(b)


SCENARIOS = {
    "morning": ("asleep to the first race morning", None, SLEEP_TO_RACE_MORNING),
    "newyear": ("the last minute of '95 into '96", last_minute_of_the_year, INTO_THE_NEW_YEAR),
}


def sweep(a):
    """Each call that changes a file in one visit fails in turn, once or from
    then on; after each, a start on a sound disk and the checks."""
    out = a.dir or tempfile.mkdtemp(prefix="turffaults-")
    bin_dir = os.path.join(a.build, "bin")
    shim = os.path.join(bin_dir, "libturffault.so")
    failures = []

    def fail(what):
        failures.append(what)
        print("FAIL " + what, flush=True)

    def run(game, script, extra, timeout=300):
        spath, tpath = os.path.join(out, "script.txt"), os.path.join(out, "trace.txt")
        with open(spath, "w", encoding="utf-8") as f:
            f.write(script)
        if os.path.exists(tpath):
            os.remove(tpath)
        env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=spath, TURFHOLD_TRACE=tpath,
                   TURFHOLD_SEED=str(a.seed), TURFHOLD_GLYPHS=os.path.join(out, "glyphs.bin"), **extra)
        p = subprocess.run([os.path.join(bin_dir, "turfhold")], cwd=game, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        if not os.path.exists(tpath):
            return p.returncode, ""
        with open(tpath, encoding="utf-8", errors="replace") as f:
            return p.returncode, f.read()

    def fresh(prepare):
        game = os.path.join(out, "game")
        if os.path.exists(game):
            shutil.rmtree(game)
        shutil.copytree(os.path.join(a.build, "dataset"), game)
        if prepare:
            prepare(game)
        return game

    total = 0
    for name in a.sweep.split(","):
        title, prepare, script = SCENARIOS[name]
        game = fresh(prepare)
        before = {f: soak.read_bytes(game, f) for f in ("KISHU.DTA", "KYOSOBA.DTA")}
        status, _ = run(game, script, {})
        if status != 0:
            fail("%s: the visit without a fault ends with status %d" % (title, status))
        whole = {f: soak.read_bytes(game, f) for f in before}
        for lasting in (False, True):
            n = 0
            while True:
                n += 1
                game = fresh(prepare)
                report = os.path.join(out, "report.txt")
                if os.path.exists(report):
                    os.remove(report)
                status, trace = run(game, script, dict(LD_PRELOAD=shim, TURF_FAULT_AT=str(n), TURF_FAULT_ERRNO=str(
                    errno.ENOSPC if lasting else errno.EIO), TURF_FAULT_LASTING="1" if lasting else "0",
                    TURF_FAULT_REPORT=report))
                fired = None
                if os.path.exists(report):
                    with open(report) as f:
                        fired = next((line.split()[1] for line in f if line.startswith("fired ")), None)
                if not fired:
                    break
                total += 1
                what = "%s, %s at call %d%s" % (title, fired, n, " and after" if lasting else "")
                if status not in (0, 1) or "\nfatal " in "\n" + trace:
                    fail("%s: the faulted run ends with status %d" % (what, status))
                left = soak.read_save(game)
                status, trace = run(game, "idle 50\nquit\n", {})
                if status != 0 or "外出する" not in trace:
                    fail("%s: the next start ends with status %d" % (what, status))
                s = soak.read_save(game)
                if s is None:
                    fail("%s: the save is not whole" % what)
                    continue
                if abs(s["money"] - soak.ledger_money(s)) > 0.5:
                    fail("%s: money %.0f, the ledger says %.0f" % (what, s["money"], soak.ledger_money(s)))
                undone = name == "newyear" and s["year"] == 95  # the year undone whole, checked below
                if left and moment(s) < moment(left) and not undone:
                    fail("%s: the start went back from %s to %s" % (what, shown(left), shown(s)))
                if s["weekday"] in (0, 6) and s["hour"] == 10 and s["minute"] < 30:
                    stale = stale_cards(game, s)
                    if stale:
                        fail("%s: the cards of %s are not the day's" % (what, ", ".join(stale)))
                if name == "newyear":
                    expected = before if s["year"] == 95 else whole
                    for f, bytes_ in expected.items():
                        if soak.read_bytes(game, f) != bytes_:
                            fail("%s: %s is not the year %s" % (what, f, "unturned" if s["year"] == 95 else "turned whole"))
                journal = soak.read_bytes(game, "ACTION.JNL") or b""
                if journal.startswith((b"TFJ1", b"TFJ2", b"TFJ3")):
                    fail("%s: a journal still holds an action after the start" % what)
                check = subprocess.run([os.path.join(bin_dir, "turfcheck"), game], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT)
                if check.returncode != 0:
                    fail("%s: turfcheck: %s" % (what, check.stdout.decode("utf-8", "replace").splitlines()[0]))
                soak.check_files(game, (s["year"], s["month"], s["day"]),
                                 lambda where, f, why: fail("%s: %s: %s" % (what, f, why)))
        print("%s: %d calls, each failed once and from then on" % (title, n - 1), flush=True)
    print("%d faulted runs, %d failures" % (total, len(failures)))
    if not a.dir and not a.keep:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=soak.BUILD, help="the build tree (bin/, dataset/)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--months", type=int, default=0, help="play this many game months")
    ap.add_argument("--years", type=int, default=0, help="play this many game years (default 1)")
    ap.add_argument("--faults", type=int, default=20, help="inject this many faults")
    ap.add_argument("--fault-chance", type=float, default=0.3, help="the chance that a session is faulted")
    ap.add_argument("--fault-window", type=int, default=150,
                    help="the fault falls on one of the run's first N calls, until a visit of its kind was counted")
    ap.add_argument("--hang-seconds", type=float, default=120, help="a run longer than this is a hang")
    ap.add_argument("--dir", help="work here (kept) instead of a temporary directory")
    ap.add_argument("--verbose", action="store_true", help="one line per session")
    ap.add_argument("--keep", action="store_true", help="keep the temporary directory")
    ap.add_argument("--sweep", help="instead: every call of these visits failed in turn ("
                    + ", ".join("%s: %s" % (k, v[0]) for k, v in SCENARIOS.items()) + ")")
    ap.set_defaults(session=False)  # the visit bot: one run of the game per visit
    a = ap.parse_args()
    a.build = os.path.abspath(a.build)
    a.period, a.kills, a.kill_chance, a.hostile = False, 0, 0.0, 0
    if not (a.months or a.years):
        a.years = 1
    if not os.path.exists(os.path.join(a.build, "bin", "libturffault.so")):
        sys.exit("faults: %s/bin/libturffault.so is not built" % a.build)
    if a.sweep:
        return sweep(a)
    return FaultSoak(a).run()


if __name__ == "__main__":
    sys.exit(main())
