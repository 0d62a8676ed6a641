#!/usr/bin/env python3
"""The player bot: plays a new game headless, as a person would, and checks
the game directory as it goes.

Every session is one run of build/bin/turfhold on the same game directory
with a script written for the day: out through the city map to one place
(the racecourse to bet and watch, the market to buy, the ranch to cover a
mare or take in a foal, the stable to enter and train), home, quit. Between
race days the bot sleeps. The game saves at every save point, so the next
session starts where the last one ended.

After every session: the exit status, the trace's "fatal" and "error" lines,
and the money of the save file against the day's ledger. After every month
(or year): turfcheck, every horse of the player's files once in the register
and the indexes, and the files' sizes.

    scripts/soak.py --months 1            # one game month (the test command's soak)
    scripts/soak.py --years 1             # one game year
    scripts/soak.py --period              # to the end of the game period or an ending

Exit status 0 when no check failed, 1 otherwise; each failure is one line
"FAIL year Y month M day D FILE: what".
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# scripts/soak.py of the source tree, or its copy build/bin/turfsoak.
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = HERE if os.path.isdir(os.path.join(HERE, "dataset")) else os.path.join(HERE, "build")

# ---- the save file ----------------------------------------------------------

SAVE = "save001.usr"
SAVE_SIZE = 4118
LEDGER_AT = 3902
LEDGER_TICKETS = 1


def read_save(game_dir):
    with open(os.path.join(game_dir, SAVE), "rb") as f:
        b = f.read()
    if len(b) != SAVE_SIZE:
        return None
    (wait, year, month, day, weekday, hour, minute, _reserved) = struct.unpack_from("<8h", b, 2)
    money, serial = struct.unpack_from("<di", b, 18)
    ledger = [list(struct.unpack_from("<3d", b, LEDGER_AT + 24 * row)) for row in range(9)]
    return dict(year=year, month=month, day=day, weekday=weekday, hour=hour, minute=minute,
                money=money, serial=serial, ledger=ledger)


def ledger_money(s):
    """The opening money of the day plus the day's income minus its expenses."""
    led = s["ledger"]
    return led[0][0] + sum(led[r][0] - led[r][1] for r in range(1, 8))


# ---- the player's files, the register and its index ------------------------

HORSE_RECORD = 1334
FIRST_PLAYER_SLOT = 457
HISTORY_AT, HISTORY_ENTRY, HISTORY_ENTRIES = 447, 55, 16
# name of the .DTA, header length, record length, name of its index
PLAYER_FILES = [
    ("USERHORS.DTA", 62, 69, "USERHORS.IDX"),
    ("USERSIRE.DTA", 52, 55, "USERSIRE.IDX"),
    ("USERTANE.DTA", 52, 55, "USERTANE.IDX"),
    ("USERMARE.DTA", 52, 55, "USERMARE.IDX"),
    ("USERCHLD.DTA", 68, 73, "USERCHLD.IDX"),
]
INDEX_LINE = 32


def read_bytes(game_dir, name):
    path = os.path.join(game_dir, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def names_of(data, header, length):
    if not data:
        return []
    body = data[header:]
    return [body[i:i + 18] for i in range(0, len(body) - length + 1, length)]


def player_horses(game_dir):
    """The register's records owned by the player ("0000"), by name."""
    reg = read_bytes(game_dir, "KYOSOBA.DTA") or b""
    found = {}
    for at in range(0, len(reg) - HORSE_RECORD + 1, HORSE_RECORD):
        rec = reg[at:at + HORSE_RECORD]
        if rec[25:29] == b"0000" and rec[7:25].strip(b" \0"):
            found.setdefault(rec[7:25], []).append(rec)
    return found


def check_files(game_dir, where, fail):
    """The invariants that play must keep; one failure line per fault."""
    # Every .DTA of the player's files and its index: the same names, in order.
    for dta, header, length, idx in PLAYER_FILES:
        names = names_of(read_bytes(game_dir, dta), header, length)
        index = names_of(read_bytes(game_dir, idx), 0, INDEX_LINE)
        # The indexes of mares, stallions and shares hold the pedigree
        # numbers under a blank name; those are held to their count.
        if len(names) != len(index):
            fail(where, idx, "%d records in %s, %d index lines" % (len(names), dta, len(index)))
        elif any(i.strip(b" ") and i != n for n, i in zip(names, index)):
            fail(where, idx, "the names differ from %s's" % dta)
        if len(set(names)) != len(names):
            fail(where, dta, "a name appears more than once")
    # Every horse in training: once in the register as the player's, once in
    # the register's index; and no horse of the player's in the register
    # that is not in training.
    training = names_of(read_bytes(game_dir, "USERHORS.DTA"), 62, 69)
    dates = read_bytes(game_dir, "USERHORS.URA")
    if len(training) != len(names_of(dates, 57, 57)):
        fail(where, "USERHORS.URA", "not one line of training dates per horse")
    owned = player_horses(game_dir)
    nam = read_bytes(game_dir, "KYOSOBA.NAM") or b""
    in_index = {}
    for at in range(0, len(nam) - 28 + 1, 28):
        in_index[nam[at + 4:at + 22]] = in_index.get(nam[at + 4:at + 22], 0) + 1
    for name in training:
        if len(owned.get(name, [])) != 1:
            fail(where, "KYOSOBA.DTA", "horse %s is %d times the player's" % (show(name), len(owned.get(name, []))))
        if in_index.get(name, 0) != 1:
            fail(where, "KYOSOBA.NAM", "horse %s is %d times in the index" % (show(name), in_index.get(name, 0)))
    for name in owned:
        if name not in training:
            fail(where, "KYOSOBA.DTA", "horse %s is the player's but not in training" % show(name))
    return owned


def show(name):
    return name.decode("cp932", "replace").rstrip()


def runs_and_wins(owned, year):
    """Races of the year in the histories of the player's horses, and wins."""
    runs = wins = 0
    for recs in owned.values():
        for rec in recs:
            for k in range(HISTORY_ENTRIES):
                e = rec[HISTORY_AT + k * HISTORY_ENTRY:HISTORY_AT + (k + 1) * HISTORY_ENTRY]
                if e[37:41] == b"0000" or e[2:4] != b"%02d" % (year % 100):
                    continue
                runs += 1
                wins += e[11:13] == b"01"
    return runs, wins


def file_sizes(game_dir):
    return {n: os.path.getsize(os.path.join(game_dir, n)) for n in sorted(os.listdir(game_dir))
            if os.path.isfile(os.path.join(game_dir, n)) and not n.startswith("soak-")}


# ---- the scripts a person would type ---------------------------------------

OUT = "idle 5\nkey Enter\nuntil 市  街\nidle 20\n"
PARK = "idle 5\nmove 636 396\nidle 5\n"
HOME = "key Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\nquit\n"
# Asleep to the next race morning; a month's fees report that opens is read
# and closed, as a person does (Enter at the home menu without one opens the
# sleep question, which the quit closes).
SLEEP = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil 眠ります\nkey Enter\nidle 400\nkey Enter\nidle 50\nquit\n"
TRAINING_FEE, KEEPING_COST = 400000.0, 100000.0  # yen a month, per horse in training and per animal at the ranch


def stake(x, y, units):
    return "click %d %d\nidle 20\ntype %d\nkey Enter\nidle 20\n" % (x, y, units)


def racecourse(rng, stats):
    """Bet on the win of a few horses in the odds window, watch the next race."""
    s = OUT + "key Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n"
    if rng.random() < 0.7:
        s += "key Down\nkey Enter\nidle 50\n"
        for h in rng.sample(range(12), rng.randint(1, 4)):
            s += stake(460, 110 + 16 * h, rng.randint(1, 5))
            stats["tickets"] += 1
        s += "click 32 44\nidle 30\n"
    s += "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\nkey Esc\nidle 50\n"
    stats["watched"] += 1
    return s + HOME


def market(rng, stats, month):
    """Buy a local horse (named as proposed), a mare or a stallion share."""
    s = OUT + "click 105 102\nidle 25\n" + PARK
    first = "key Down 5\nkey Enter\nidle 5\nkey Enter\n"
    what = rng.choice(["local", "local", "mare", "share"])
    if what == "local":
        s += "click 80 130\n" + PARK + first + "until 馬名入力 3000\nidle 5\nkey Enter\nidle 30\nkey Enter\nidle 20\n"
    else:
        s += ("click 80 170\n" if what == "mare" else "click 80 150\n") + PARK
        s += "click 190 138\n" + PARK + first + "idle 20\nkey Enter\nidle 20\n"
    stats["market"] += 1
    return s + "key Esc\nidle 20\n" + HOME


def ranch(rng, stats, month):
    """April to July: a covering (a mare, a share, decided); else take in a foal."""
    s = OUT + "click 493 145\nidle 30\n" + PARK
    if 4 <= month <= 7 and rng.random() < 0.7:
        s += "key Enter\nidle 5\nkey Down 5\nkey Enter\nkey Enter\nkey Down 5\nkey Enter\nkey Enter\nkey Enter\nkey Esc\nidle 5\n"
    else:
        s += "key Down\nkey Enter\nidle 5\nkey Down 5\nkey Enter\nidle 5\nkey Enter\nidle 20\n"
    stats["ranch"] += 1
    return s + HOME


COURSES = ["SAPPORO", "HAKODATE", "FUKUSIMA", "NIIGATA", "TOKYO", "NAKAYAMA", "CHUKYO", "KYOTO", "HANSHIN", "KOKURA"]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
FULL_DIGITS = "０１２３４５６７８９"


def ordinal(month, day):
    return sum(MONTH_DAYS[:month - 1]) + day


def race_for(game_dir, s, horse):
    """A race of the coming days that the horse may run in, as a person reads
    the programme: its age in the race's name, a maiden race while it has
    not won; (course, row of the course's list) or None."""
    age = horse[22:26].decode("cp932", "replace")  # "４歳"
    if len(age) < 2 or age[0] not in FULL_DIGITS:
        return None
    today = ordinal(s["month"], s["day"])
    found = []
    for c, stem in enumerate(COURSES):
        data = read_bytes(game_dir, stem + ".dta") or b""
        for row, at in enumerate(range(63, len(data) - 65, 66)):
            line = data[at:at + 66]
            try:
                month, day = int(line[7:9]), int(line[10:12])
                name = line[13:53].decode("cp932")
            except ValueError:
                continue
            if not 0 < ordinal(month, day) - today <= 8 or "障害" in name:
                continue
            if name.startswith(age + "未勝利") or name.startswith(age + "新馬"):
                found.append((c, row))
    return found


def stable(rng, stats, game_dir=None, s=None):
    """A trainer's button for the first horse: an entry in a race of the
    coming days (the course, its list paged to the race, the first
    jockey, agreed), a training or a rest."""
    horses = read_bytes(game_dir, "USERHORS.DTA") if game_dir else None
    races = race_for(game_dir, s, horses[62:62 + 69]) if horses and len(horses) >= 131 else None
    button = rng.choice([1, 1, 2, 3, 4]) if races else rng.choice([2, 3, 4])
    s_ = OUT + "click 518 330\nidle 50\n"
    s_ += "key Down %d\nkey Enter\nidle 50\nclick 100 185\nidle 50\n" % button
    if button == 1:
        # By the pointer: a list keeps its highlight between visits.
        course, row = rng.choice(races)
        s_ += "click 40 %d\nidle 50\n" % (66 + 20 * course)
        s_ += "click 580 336\nidle 20\n" * (row // 12)  # the race list's page-down button
        s_ += "click 150 %d\nidle 50\n" % (114 + 20 * (row % 12))
        s_ += "click 240 195\nidle 50\nkey Enter\nidle 30\n"  # the first jockey, agreed
        s_ += "key Esc\nidle 20\nkey Esc\nidle 20\n"
        stats["entries"] += 1
    else:
        s_ += "key Enter\nidle 50\nkey Enter\nidle 30\n"
    stats["stable"] += 1
    return s_ + "key Esc\nidle 20\n" + HOME


# The game over, the two game clears and the end of the period.
ENDINGS = ["ゲームオーバー", "ゲームクリア", "ゲーム期間が満了しました。"]
END_OF_PERIOD = (18, 10, 25)  # the last day of play: 25 October '18

# ---- the run ----------------------------------------------------------------


class Soak:
    def __init__(self, args):
        self.args = args
        self.bin = os.path.join(args.build, "bin")
        self.rng = random.Random(args.seed)
        self.failures = []
        self.sessions = 0
        self.misses = 0
        self.game_seconds = 0.0
        self.seconds = {}  # wall time by kind of session
        self.kills_left = args.kills
        self.kills = 0
        self.last_killed = False
        self.kill_window = 0.2  # seconds: the longest recent session, where a kill may fall

    def fail(self, where, name, what):
        line = "FAIL year %d month %d day %d %s: %s (seed %d)" % (where + (name, what, self.args.seed))
        self.failures.append(line)
        print(line, flush=True)

    def session(self, script, where, may_kill=True):
        """One run of the game on the directory; returns the trace."""
        self.sessions += 1
        if self.args.verbose:
            print("  session %d on %d-%02d-%02d: %s" % ((self.sessions,) + where + (script.count("\n"),)), flush=True)
        spath = os.path.join(self.dir, "soak-script.txt")
        tpath = os.path.join(self.dir, "soak-trace.txt")
        with open(spath, "w", encoding="utf-8") as f:
            f.write(script)
        if os.path.exists(tpath):
            os.remove(tpath)
        env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=spath, TURFHOLD_TRACE=tpath,
                   TURFHOLD_SEED=str(self.rng.randrange(1, 1 << 31)),
                   TURFHOLD_GLYPHS=os.path.join(self.dir, "soak-glyphs.bin"))
        start = time.monotonic()
        killed = False
        with open(os.devnull, "wb") as null:
            p = subprocess.Popen([os.path.join(self.bin, "turfhold")], cwd=self.dir, env=env, stdout=null, stderr=null)
            if may_kill and self.kills_left > 0 and self.rng.random() < self.args.kill_chance:
                # SIGKILL at a random moment of the run: no shutdown of its own.
                try:
                    p.wait(timeout=self.rng.uniform(0.0, self.kill_window))
                except subprocess.TimeoutExpired:
                    p.kill()
                    killed = True
            try:
                status = p.wait(timeout=120)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                status = "hang"
        self.game_seconds += time.monotonic() - start
        self.kill_window = max(self.kill_window * 0.9, time.monotonic() - start)
        if may_kill:
            self.last_killed = killed
        if killed:
            self.kills_left -= 1
            self.kills += 1
            self.after_kill(where)
            return ""
        trace = ""
        if os.path.exists(tpath):
            with open(tpath, encoding="utf-8", errors="replace") as f:
                trace = f.read()
        if status == 4:
            self.misses += 1  # a text the bot waited for did not come: the bot's miss, not the game's
        elif status not in (0, 3):
            self.keep(where)
            self.fail(where, "turfhold", "exit status %s" % status)
        for line in trace.splitlines():
            if line.startswith("fatal ") or line.startswith("error "):
                self.keep(where)
                self.fail(where, line.split(" ")[1] if line.startswith("error ") else "turfhold", line)
        return trace

    def after_kill(self, where):
        """After a kill: the game starts to its home menu, turfcheck passes,
        no horse is lost or duplicated, the money agrees with the ledger and
        the save is not behind the register."""
        trace = self.session("idle 50\nquit\n", where, may_kill=False)
        if "外出する" not in trace:
            self.fail(where, "turfhold", "after a kill the game did not start to its home menu")
        self.check_money(where)
        self.check_dir(where)

    def keep(self, where):
        """Keeps the script and trace of a failed session for its replay."""
        for n in ("soak-script.txt", "soak-trace.txt"):
            src = os.path.join(self.dir, n)
            if os.path.exists(src):
                shutil.copy(src, os.path.join(self.out, "%d-%02d-%02d-%s" % (where + (n[5:],))))

    def check_money(self, where):
        s = read_save(self.dir)
        if s is None:
            self.fail(where, SAVE, "not %d bytes" % SAVE_SIZE)
            return None
        if s["money"] != s["money"] or abs(s["money"] - ledger_money(s)) > 0.5:
            self.fail(where, SAVE, "money %.0f, the ledger says %.0f" % (s["money"], ledger_money(s)))
        return s

    def check_dir(self, where):
        p = subprocess.run([os.path.join(self.bin, "turfcheck"), self.dir], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        if p.returncode != 0:
            for line in p.stdout.decode("utf-8", "replace").splitlines()[:20]:
                self.fail(where, line.split(":")[0], "turfcheck: " + line)
        owned = check_files(self.dir, where, self.fail)
        s = read_save(self.dir)
        for name, recs in owned.items():
            serial = recs[0][0:7]
            if s and serial.isdigit() and int(serial) >= s["serial"]:
                self.fail(where, SAVE, "next serial %d, but horse %s has %s" % (s["serial"], show(name), serial.decode()))
        return owned

    def run(self):
        a = self.args
        self.out = a.dir or tempfile.mkdtemp(prefix="turfsoak-")
        self.dir = os.path.join(self.out, "game")
        if os.path.exists(self.dir):
            shutil.rmtree(self.dir)
        shutil.copytree(os.path.join(a.build, "dataset"), self.dir)
        s = read_save(self.dir)
        first_year, first_month = s["year"], s["month"]
        months_total = a.months if a.months else (a.years * 12 if a.years else 10 ** 6)
        stats = self.fresh_stats()
        year_start = time.monotonic()
        report_year = s["year"]
        sizes_before = file_sizes(self.dir)
        print("seed %d, game directory %s" % (a.seed, self.dir), flush=True)
        print("%-5s %15s %6s %5s %5s %8s %12s %12s %8s" % ("year", "money", "horses", "runs", "wins",
                                                            "tickets", "staked", "paid", "seconds"))
        last_progress = (s["year"], s["month"], s["day"], s["hour"])
        stuck = 0
        while True:
            where = (s["year"], s["month"], s["day"])
            if s["weekday"] in (0, 6) and s["hour"] < 17:
                self.play_day(s, stats)
                s = self.check_money(where) or s
                stats["staked"] += s["ledger"][LEDGER_TICKETS][1]
                stats["paid"] += s["ledger"][LEDGER_TICKETS][0]
            herd = self.herd()
            start = time.monotonic()
            self.note_ending(self.session(SLEEP, where))
            kind = "sleep, race day" if s["weekday"] in (0, 6) else "sleep, other days"
            self.seconds[kind] = self.seconds.get(kind, 0.0) + time.monotonic() - start
            s2 = self.check_money(where)
            if s2 is None:
                break
            progress = (s2["year"], s2["month"], s2["day"], s2["hour"])
            # A sleep cut short by a kill is slept again.
            stuck = stuck + 1 if progress == last_progress and not self.last_killed else 0
            last_progress = progress
            if stuck >= 3:
                if (s2["year"], s2["month"], s2["day"]) == END_OF_PERIOD:
                    self.ending = True  # the end of the game period: the date stays
                else:
                    self.fail(where, SAVE, "the date does not move on")
                    break
            month_changed = (s2["year"], s2["month"]) != (s["year"], s["month"])
            if month_changed and not self.last_killed:
                # The month's fees, charged on the first day of the new month.
                led = s2["ledger"]
                if (led[5][1], led[3][1]) != (TRAINING_FEE * herd[0], KEEPING_COST * herd[1]):
                    self.fail(where, SAVE, "the monthly fees for %d horses in training and %d at the ranch are "
                              "%.0f and %.0f yen in the ledger" % (herd + (led[5][1], led[3][1])))
            year_changed = s2["year"] != s["year"]
            ended = self.ended()
            done = (s2["year"] - first_year) % 100 * 12 + s2["month"] - first_month >= months_total
            owned = None
            if month_changed and a.months:
                owned = self.check_dir(where)
            if year_changed or done or ended:
                if owned is None:
                    owned = self.check_dir(where)
                runs, wins = runs_and_wins(owned, report_year)
                self.report(report_year, s2, owned, runs, wins, stats, time.monotonic() - year_start)
                sizes = file_sizes(self.dir)
                self.report_sizes(report_year, sizes_before, sizes)
                sizes_before = sizes
                stats = self.fresh_stats()
                year_start = time.monotonic()
                report_year = s2["year"]
            s = s2
            if done or ended:
                break
        print("wall time by session: " + ", ".join("%s %.1f s" % kv for kv in sorted(self.seconds.items())))
        if self.args.kills:
            print("%d kills (SIGKILL), each followed by a start, turfcheck and the file checks" % self.kills)
        print("%d sessions (%d with a text that did not come), %.1f s in the game, %d failures"
              % (self.sessions, self.misses, self.game_seconds, len(self.failures)))
        if not self.failures and not a.dir and not a.keep:
            shutil.rmtree(self.out)
        elif self.failures:
            print("scripts and traces of the failed sessions kept in %s" % self.out)
        return 1 if self.failures else 0

    def ended(self):
        """An ending: the game-over or game-clear screens, or the end of the period."""
        return getattr(self, "ending", False)

    def herd(self):
        """Horses in training, and mares, foals and stallions at the ranch."""
        n = lambda name, header, length: len(names_of(read_bytes(self.dir, name), header, length))
        return (n("USERHORS.DTA", 62, 69),
                n("USERMARE.DTA", 52, 55) + n("USERCHLD.DTA", 68, 73) + n("USERTANE.DTA", 52, 55))

    def note_ending(self, trace):
        for text in ENDINGS:
            if text in trace:
                self.ending = text
                print("ending: %s" % text, flush=True)

    def fresh_stats(self):
        return dict(tickets=0, staked=0.0, paid=0.0, watched=0, market=0, ranch=0, stable=0, entries=0)

    def play_day(self, s, stats):
        rng = self.rng
        where = (s["year"], s["month"], s["day"])
        horses = len(names_of(read_bytes(self.dir, "USERHORS.DTA"), 62, 69))
        plan = []
        # A careful owner: buys only while the cash stays above 20 million.
        if rng.random() < 0.25 and horses < 8 and s["money"] > 2e7:
            plan.append(("market", market(rng, stats, s["month"])))
        if rng.random() < 0.25:
            plan.append(("ranch", ranch(rng, stats, s["month"])))
        if horses and rng.random() < 0.35:
            plan.append(("stable", stable(rng, stats, self.dir, s)))
        if rng.random() < 0.6:
            plan.append(("racecourse", racecourse(rng, stats)))
        for kind, script in plan:
            start = time.monotonic()
            self.note_ending(self.session(script, where))
            self.seconds[kind] = self.seconds.get(kind, 0.0) + time.monotonic() - start
            self.check_money(where)

    def report(self, year, s, owned, runs, wins, stats, seconds):
        print("'%02d   %15.0f %6d %5d %5d %8d %12.0f %12.0f %8.1f   (watched %d, market %d, ranch %d, stable %d, entries %d)"
              % (year % 100, s["money"], len(owned), runs, wins, stats["tickets"], stats["staked"], stats["paid"],
                 seconds, stats["watched"], stats["market"], stats["ranch"], stats["stable"], stats["entries"]), flush=True)

    def report_sizes(self, year, before, after):
        grown = ["%s %+d" % (n, after.get(n, 0) - before.get(n, 0)) for n in after
                 if after.get(n, 0) != before.get(n, 0)]
        grown += ["%s removed" % n for n in before if n not in after]
        total = sum(after.values())
        print("      files: %d bytes in all; changed: %s" % (total, ", ".join(grown) or "none"), flush=True)


# ---- hostile data sets ------------------------------------------------------

MUTATIONS = ["flip", "overwrite", "truncate", "delete"]


def mutate(rng, game_dir):
    """Damages one file of the data set; returns its name and what was done."""
    names = sorted(n for n in os.listdir(game_dir) if os.path.isfile(os.path.join(game_dir, n)))
    name = rng.choice(names)
    path = os.path.join(game_dir, name)
    kind = rng.choice(MUTATIONS)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if kind == "delete" or not data:
        os.remove(path)
        return name, "deleted"
    if kind == "flip":
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    elif kind == "overwrite":
        at = rng.randrange(len(data))
        n = min(len(data) - at, rng.randint(1, 512))
        data[at:at + n] = bytes(rng.randrange(256) for _ in range(n))
    else:
        data = data[:rng.randrange(len(data))]
    with open(path, "wb") as f:
        f.write(data)
    return name, kind


def problem_lines(bin_dir, game_dir, trouble):
    """turfcheck's lines; its own crash or sanitizer report is trouble too."""
    p = subprocess.run([os.path.join(bin_dir, "turfcheck"), game_dir], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    text = p.stdout.decode("utf-8", "replace")
    if p.returncode not in (0, 1) or "Sanitizer" in text or "runtime error:" in text:
        trouble.append("turfcheck status %d: %s" % (p.returncode, next(
            (l for l in text.splitlines() if "Sanitizer" in l or "runtime error:" in l), "")))
    return set(text.splitlines())


def new_problems(before, after):
    """The lines of AFTER more often there than in BEFORE, history entries
    counted without their numbers."""
    import collections
    import re

    def key(line):
        return re.sub(r"history \d+:", "history #:", line)

    seen = collections.Counter(key(l) for l in before)
    new = []
    for line in sorted(after):
        if seen[key(line)] > 0:
            seen[key(line)] -= 1
        else:
            new.append(line)
    return new


def hostile(args):
    """The bot's first race day on data sets with one file damaged each:
    no sanitizer report, no crash, no hang, and no new fault in a file that
    was not damaged."""
    rng = random.Random(args.seed)
    bin_dir = os.path.join(args.build, "bin")
    out = args.dir or tempfile.mkdtemp(prefix="turfsoak-hostile-")
    counts = dict(runs=0, crashes=0, sanitizer=0, hangs=0, spread=0, refused=0)
    kinds = dict((k, 0) for k in MUTATIONS)
    failures = []
    started = time.monotonic()
    os.makedirs(out, exist_ok=True)
    log = open(os.path.join(out, "runs.txt"), "a", encoding="utf-8")
    stats = dict(tickets=0, watched=0)
    for i in range(args.hostile):
        game = os.path.join(out, "game")
        if os.path.exists(game):
            shutil.rmtree(game)
        shutil.copytree(os.path.join(args.build, "dataset"), game)
        name, kind = mutate(rng, game)
        kinds["delete" if kind == "deleted" else kind] += 1
        trouble = []
        before = problem_lines(bin_dir, game, trouble)
        statuses = []
        scripts = [SLEEP, racecourse(rng, stats)]
        for k, script in enumerate(scripts):
            spath, tpath, epath = (os.path.join(out, n) for n in ("script.txt", "trace.txt", "stderr.txt"))
            with open(spath, "w", encoding="utf-8") as f:
                f.write(script)
            env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=spath, TURFHOLD_TRACE=tpath,
                       TURFHOLD_SEED=str(args.seed * 100003 + i), TURFHOLD_GLYPHS=os.path.join(out, "glyphs.bin"),
                       ASAN_OPTIONS="detect_leaks=1", UBSAN_OPTIONS="print_stacktrace=1")
            with open(epath, "wb") as err, open(os.devnull, "wb") as null:
                try:
                    status = subprocess.run([os.path.join(bin_dir, "turfhold")], cwd=game, env=env, stdout=null,
                                            stderr=err, timeout=args.hang_seconds).returncode
                except subprocess.TimeoutExpired:
                    status = "hang"
            with open(epath, "rb") as f:
                err_text = f.read().decode("utf-8", "replace")
            counts["runs"] += 1
            statuses.append(str(status))
            if status == "hang":
                counts["hangs"] += 1
                trouble.append("a hang")
            elif "Sanitizer" in err_text or "runtime error:" in err_text:
                counts["sanitizer"] += 1
                trouble.append("a sanitizer report: " + next(l for l in err_text.splitlines()
                                                             if "Sanitizer" in l or "runtime error:" in l))
            elif status < 0:
                counts["crashes"] += 1
                trouble.append("signal %d" % -status)
            elif status not in (0, 3, 4):
                counts["refused"] += 1  # the game's own refusal of a broken file
                break
        # A new problem that names the damaged file (a reference into it that
        # can no longer be followed) is the damage itself; the count of
        # further problems stands for lines already judged. A race history
        # moves down one entry when the horse runs again: the same problem
        # under the next entry's number is not a new one.
        spread = sorted(l for l in new_problems(before, problem_lines(bin_dir, game, trouble))
                        if l.split(":")[0] not in (name, name.upper()) and name not in l
                        and not l.endswith("further problems"))
        if spread:
            counts["spread"] += 1
            trouble.append("new faults in files that were not damaged: " + "; ".join(spread[:3]))
        log.write("%d %s %s %s %s\n" % (i, name, kind, ",".join(statuses), "FAIL" if trouble else "ok"))
        log.flush()
        for what in trouble:
            line = "FAIL run %d, %s %s: %s (seed %d)" % (i, name, kind, what, args.seed)
            failures.append(line)
            print(line, flush=True)
        if trouble:
            keep = os.path.join(out, "failed-%d" % i)
            shutil.copytree(game, keep)
            for n in ("script.txt", "trace.txt", "stderr.txt"):
                if os.path.exists(os.path.join(out, n)):
                    shutil.copy(os.path.join(out, n), keep)
    print("%d data sets with one file damaged, %d runs of the game: %d crashes, %d sanitizer reports, %d hangs, "
          "%d with faults spread to another file, %d refused by the game" % (
              args.hostile, counts["runs"], counts["crashes"], counts["sanitizer"], counts["hangs"], counts["spread"],
              counts["refused"]))
    print("damage by kind: %s; %.0f s wall" % (", ".join("%s %d" % kv for kv in kinds.items()),
                                              time.monotonic() - started))
    log.close()
    if not failures and not args.dir and not args.keep:
        shutil.rmtree(out)
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=BUILD, help="the build tree (bin/, dataset/)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--months", type=int, default=0, help="play this many game months, checking after each")
    ap.add_argument("--years", type=int, default=0, help="play this many game years, checking after each")
    ap.add_argument("--period", action="store_true", help="play to the end of the game period")
    ap.add_argument("--dir", help="work here (kept) instead of a temporary directory")
    ap.add_argument("--kills", type=int, default=0, help="kill the game (SIGKILL) this many times at random moments")
    ap.add_argument("--kill-chance", type=float, default=0.3, help="the chance that a run is killed, while kills remain")
    ap.add_argument("--hostile", type=int, default=0,
                    help="instead: this many runs of the first race day, each on a data set with one file damaged")
    ap.add_argument("--hang-seconds", type=float, default=120, help="a run longer than this is a hang")
    ap.add_argument("--verbose", action="store_true", help="one line per session")
    ap.add_argument("--keep", action="store_true", help="keep the temporary directory")
    a = ap.parse_args()
    if a.hostile:
        return hostile(a)
    if not (a.months or a.years or a.period):
        a.years = 1
    return Soak(a).run()


if __name__ == "__main__":
    sys.exit(main())
