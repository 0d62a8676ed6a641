#!/usr/bin/env python3
"""The player bot: plays a new game headless, as a person would, and checks
the game directory as it goes.

Every session is one run of build/bin/turfhold on the same game directory
with a script written for the moment: out through the city map to one place
(the stable to enter, train or rest his horses, the racecourse to bet and
watch, the off-track hall for a prediction and tickets, the market to buy
or sell, the ranch to cover a mare or take in a foal), or at home the
reference desk; home, quit. With tickets held or a horse running he waits
at home for the afternoon's races; then he sleeps to the next race morning.
The game saves at every save point, so the next session starts where the
last one ended.

With --session the whole game is one run of turfhold, its script a named
pipe: the bot writes a visit's lines, waits until the game waits for more,
reads the trace they gave and the files, and decides the next move. Besides
the checks below: the clock moved during every race-day visit (or in a
while at home after it), every odds window asked for opened, every sleep
came back to another day, and the run ends with quit and status 0.

After every session: the exit status, the trace's "fatal" and "error" lines,
and the money of the save file against the day's ledger. After every sleep:
each horse booked for a race now past has run it; the month's fees. After
every month (or year): turfcheck, every horse of the player's files once in
the register and the indexes, and the files' sizes.

    scripts/soak.py --session --months 1  # one game month in one run (the test command's soak)
    scripts/soak.py --session --period    # the whole game in one run
    scripts/soak.py --months 1            # one game month, a run of the game per visit
    scripts/soak.py --years 1             # one game year
    scripts/soak.py --period              # to the end of the game period or an ending
    scripts/soak.py --years 2 --kills 200 --kill-chance 0.6

Exit status 0 when no check failed, 1 otherwise; each failure is one line
"FAIL year Y month M day D FILE: what".
"""
import argparse
import fcntl
import os
import random
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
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
    """The files' sizes; the spare copies (.new) and the work file a running
    game keeps are its own and left out."""
    return {n: os.path.getsize(os.path.join(game_dir, n)) for n in sorted(os.listdir(game_dir))
            if os.path.isfile(os.path.join(game_dir, n)) and not n.startswith("soak-") and not n.endswith(".new")
            and n != "TMPFILE"}


# ---- the scripts a person would type ---------------------------------------

OUT = "idle 5\nkey Enter\nuntil 市  街\nidle 20\n"
PARK = "idle 5\nmove 636 396\nidle 5\n"
HOME = "key Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\nquit\n"
# Asleep to the next race morning; a month's fees report that opens is read
# and closed, as a person does (Enter at the home menu without one opens the
# sleep question, which the quit closes).
SLEEP = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil 眠ります\nkey Enter\nidle 400\nkey Enter\nidle 50\nquit\n"
# A sleep into a new month waits for the month's bill (and, in January, for
# the New Year's work before it, whose announcements of a big year of
# retirements take millions of polls) and closes the sheet.
SLEEP_MONTH = ("idle 5\nkey Down\nkey Down\nkey Enter\nuntil 眠ります\nkey Enter\nuntil 預託料 20000000\nidle 20\nkey Enter\n"
               "idle 50\nquit\n")
# At home on a race day until the last race's post time has passed.
WAIT_AT_HOME = "idle 5\nuntil )17:30 600000\nidle 3000\nquit\n"
TRAINING_FEE, KEEPING_COST = 400000.0, 100000.0  # yen a month, per horse in training and per animal at the ranch

# In one session the home menu's cursor is wherever the last visit left it:
# an item is pointed at (the highlight follows the pointer), the pointer goes
# back to where a new run of the game has it, and Enter chooses the item.
def home_item(k):
    return "move 140 %d\nidle 5\nmove 320 200\nidle 5\nkey Enter\n" % (258 + 20 * k)


LIVE_OUT = "idle 5\n" + home_item(0) + OUT[len("idle 5\nkey Enter\n"):]
# The city map keeps its highlight on the place last visited: the
# racecourse, chosen by the keys from a new run's first button, is pointed at.
MAP_RACECOURSE_KEYS = "key Down 5\nkey Enter\n"
LIVE_MAP_RACECOURSE = "move 305 335\nidle 5\nmove 320 200\nidle 5\nkey Enter\n"
# Asleep to the next race morning. Into a new month the bot waits for the
# month's bill without a limit of polls (the New Year's announcements before
# January's bill can take many; a game that never shows it is a hang, by
# the wall clock) and closes it before it closes by itself; a bill after any
# other sleep is closed too.
LIVE_SLEEP = "idle 5\n" + home_item(2) + "until 眠ります 3000\nkey Enter\nidle 400\n"
LIVE_SLEEP_MONTH = ("idle 5\n" + home_item(2) + "until 眠ります 3000\nkey Enter\nuntil 今月の預託料 2147483647\n"
                    "idle 20\nkey Enter\nidle 50\n")
CLOSE_SHEET = "idle 20\nkey Enter\nidle 50\n"
MONTH_SHEET = "今月の預託料・飼育費"
# The secretary's news of the player's runners in races nobody watched: when
# the home menu comes back (after a sleep), closed by a key.
NEWS = "見ていないレースの結果です"
# The odds window's pair table, and the home's question whether to end the game.
ODDS_WINDOW = "枠  連"
QUIT_TITLE, QUIT_QUESTION = "ｹﾞｰﾑ終了", "終了します。"
# The date bar: year (two places, 2000 as ' 0), month, day, weekday, hour, minute.
DATE_BAR = re.compile(r"^text 457 8 0 7 '([ \d]\d)年\s*(\d+)月\s*(\d+)日\((.)\)(\d\d):(\d\d)$")


def stake(x, y, units):
    return "click %d %d\nidle 20\ntype %d\nkey Enter\nidle 20\n" % (x, y, units)


def racecourse(rng, stats, bets=True):
    """Bet on the win of a few horses in the odds window, watch the next race."""
    s = OUT + "key Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n"
    if bets and rng.random() < 0.7:
        s += "key Down\nkey Enter\nidle 50\n"
        for h in rng.sample(range(12), rng.randint(1, 4)):
            s += stake(460, 110 + 16 * h, rng.randint(1, 5))
            stats["tickets"] += 1
        s += "click 32 44\nidle 30\n"
    s += "key Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\nkey Esc\nidle 50\n"
    stats["watched"] += 1
    return s + HOME


def market(rng, stats, month, sell=None, what=None, row=None):
    """Buy a local horse (row `row` of the offers, named as proposed), a mare
    or a stallion share; or sell the first of the owner's shares, mares or
    foals."""
    s = OUT + "click 105 102\nidle 25\n" + PARK
    first = "key Down 5\nkey Enter\nidle 5\nkey Enter\n"
    if sell:
        s += MARKET_ITEMS[sell] + PARK + "click 190 158\n" + PARK + first + "idle 20\nkey Enter\nidle 20\n"
        stats["sales"] += 1
        return s + "key Esc\nidle 20\nkey Esc\nidle 20\n" + HOME
    what = what or rng.choice(["local", "local", "mare", "share"])
    if what == "local":
        pick = first if row is None else "click 100 %d\nidle 5\nkey Enter\n" % (175 + 20 * row)
        s += "click 80 130\n" + PARK + pick + "until 馬名入力 3000\nidle 5\nkey Enter\nidle 30\nkey Enter\nidle 20\n"
    else:
        s += MARKET_ITEMS[what] + PARK
        s += "click 190 138\n" + PARK + first + "idle 20\nkey Enter\nidle 20\n"
    stats["market"] += 1
    return s + "key Esc\nidle 20\n" + HOME


# Out to the market's local horses, whose list shows six offers and prices.
LOCAL_OFFERS = OUT + "click 105 102\nidle 25\n" + PARK + "click 80 130\n" + PARK


def offer_prices(trace):
    """The local horses' prices (10,000 yen) by row, read from the list's rows."""
    prices = {}
    for line in trace.splitlines():
        m = re.match(r"text 24 (\d+) .* (\d+)\\u001B$", line)
        if m and (int(m.group(1)) - 167) % 20 == 0 and 0 <= (int(m.group(1)) - 167) // 20 < 6:
            prices[(int(m.group(1)) - 167) // 20] = int(m.group(2))
    return prices


# The market's items of the owner's files, and the file each sells from.
MARKET_ITEMS = {"foal": "click 80 110\n", "share": "click 80 150\n", "mare": "click 80 170\n"}
SALE_FILES = {"share": ("USERSIRE.DTA", 52, 55), "mare": ("USERMARE.DTA", 52, 55), "foal": ("USERCHLD.DTA", 68, 73)}


def offtrack(rng, stats):
    """The off-track hall: now and then a tipster's prediction for the first
    racecourse, then tickets on the win of a few horses of its next race."""
    s = OUT + "click 470 246\nidle 50\n"
    if rng.random() < 0.5:
        s += "key Enter\nidle 30\nkey Enter\nidle 30\nkey Enter\nidle 50\nkey Enter\nidle 30\nkey Esc\nidle 30\n"
        stats["predictions"] += 1
    s += "key Down\nkey Enter\nidle 50\nkey Down\nkey Enter\nidle 30\nkey Enter\nidle 50\n"
    for h in rng.sample(range(16), rng.randint(1, 4)):
        s += stake(460, 110 + 16 * h, rng.randint(1, 5))
        stats["tickets"] += 1
    s += "click 32 44\nidle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n"
    stats["hall"] += 1
    return s + HOME


def desk_item(x, y, i):
    return "click %d %d\nidle 50\n" % (x + 20, y + 16 + 20 * i)


# The home's 資料を見る: each path opens a viewer and comes back to the
# desk's menu; the text that shows the viewer was reached.
DESK_PATHS = [
    ("newspaper", desk_item(16, 60, 0) + "key Enter\nidle 50\nkey Esc\nidle 30\nkey Esc\nidle 30\n",
     "競  馬  新  聞"),
    ("results detail", desk_item(16, 60, 1) + desk_item(140, 100, 0) + "key Down 4\nkey Enter\nidle 50\nkey Enter\n"
     "idle 50\nkey Esc\nidle 30\nkey Esc\nidle 30\n"
     "key Esc\nidle 30\n", None),
    ("racehorse record", desk_item(16, 60, 1) + desk_item(140, 100, 1) + desk_item(200, 140, 0) +
     "key Enter\nidle 50\nkey Down 6\nkey Enter\nidle 50\nkey Esc\nidle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n", "通算成績"),
    ("stallion pedigree", desk_item(16, 60, 1) + desk_item(140, 100, 1) + desk_item(200, 140, 1) +
     "key Enter\nidle 50\nkey Esc\nidle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n", "血統"),
    ("jockey record", desk_item(16, 60, 1) + desk_item(140, 100, 2) + "key Down 6\nkey Enter\nidle 50\nkey Esc\n"
     "idle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n", None),
    ("trainer list", desk_item(16, 60, 1) + desk_item(140, 100, 3) + "idle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n",
     None),
    ("graded races", desk_item(16, 60, 1) + desk_item(140, 100, 4) + "idle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n",
     None),
    ("glossary", desk_item(16, 60, 2) + "key Enter\nidle 50\nkey Enter\nidle 30\nkey Esc\nidle 30\n", None),
    ("programme", desk_item(16, 60, 3) + desk_item(16, 60, 4) + "idle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\n", None),
    ("management table", desk_item(16, 60, 4) + "key Enter\nidle 30\n", "前日現金残"),
    ("holdings", desk_item(16, 60, 5) + "idle 30\nkey Esc\nidle 30\n", None),
    ("graded wins", desk_item(16, 60, 6) + "idle 30\nkey Esc\nidle 30\n", "ＧⅠ勝利馬"),
]


def desk(rng, stats):
    """At home, 資料を見る (by the pointer: the menu keeps its highlight) and
    one of the desk's viewers. Returns the script and the texts that must
    show."""
    name, path, text = rng.choice(DESK_PATHS)
    stats["desk"] += 1
    return "idle 5\nclick 140 278\nidle 30\n" + path + "idle 10\nquit\n", [text] if text else []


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
# The racecourses' short names as a booking holds them.
COURSE_SHORT = [n.encode("cp932") for n in ["札幌", "函館", "福島", "新潟", "東京", "中山", "中京", "京都", "阪神", "小倉"]]
MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
RACE_RECORD = 829  # a race's conditions record in the course's .ssk
REST_WORDS = [w.encode("cp932") for w in ("放  牧", "温  泉", "笹  針")]
# Horses in training: a line of USERHORS.DTA after its header.
TRAINING_HEADER, TRAINING_LINE = 62, 69
PLANNED_AT, PLANNED_LEN, JOCKEY_AT, JOCKEY_LEN = 40, 16, 57, 10
# The jockeys of the registration's list (KIJO.DTA), by row; row 0 is the
# player's own jockey, who may be booked like the others.
JOCKEY_ROWS_SHOWN = 6


def ordinal(month, day):
    return sum(MONTH_DAYS[:month - 1]) + day


def digits(b, default=0):
    try:
        return int(b)
    except ValueError:
        return default


def training_lines(game_dir):
    """The horses in training: name, training column, planned race, jockey."""
    data = read_bytes(game_dir, "USERHORS.DTA") or b""
    lines = []
    for at in range(TRAINING_HEADER, len(data) - TRAINING_LINE + 1, TRAINING_LINE):
        line = data[at:at + TRAINING_LINE]
        lines.append(dict(name=line[0:18], training=line[33:39], planned=line[PLANNED_AT:PLANNED_AT + PLANNED_LEN],
                          jockey=line[JOCKEY_AT:JOCKEY_AT + JOCKEY_LEN]))
    return lines


def races_since_rest(game_dir, k):
    data = read_bytes(game_dir, "USERHORS.URA") or b""
    at = 57 + 57 * k
    return digits(data[at + 7:at + 13].strip() or b"0")


def rest_over(game_dir, k, s):
    """Whether horse k's rest has ended by today: the stable's first visit
    from that day on brings it back."""
    data = read_bytes(game_dir, "USERHORS.URA") or b""
    ends = data[57 + 57 * k:57 + 57 * k + 6]
    today = b"%02d%02d%02d" % (s["year"] % 100, s["month"], s["day"])
    if not ends.strip(b" ") or (today[:1] == b"9" and ends[:1] == b"0"):
        return False
    return today >= ends


def horse_class(rec, year, month):
    """Age, sex and class value of a register record, as the trainer reckons them."""
    age = year - digits(rec[94:96]) + 1
    if age < 0:
        age += 100
    counts = [digits(rec[397 + 3 * i:400 + 3 * i]) for i in range(12)]
    starts, wins = sum(counts), counts[0] + counts[4] + counts[8]
    e = digits(rec[433:440]) // 10  # tens of thousands of yen
    if not starts:
        value = 701 if age <= 3 or (age == 4 and month <= 3) else 702 if age == 4 else 703
    elif not wins:
        value = 703
    elif age <= 3:
        value = 4 if e <= 400 else 999
    elif age == 4:
        value = 999 if e > 1500 else (e + 99) // 100
    else:
        value = 999 if e > 3000 else (e + 199) // 200
    return age, rec[91:92], value


def may_run(age, sex, value, conditions):
    """The race's conditions (type, symbol, class) against the horse."""
    race_type, symbol = conditions[8], conditions[9:11]
    limit = struct.unpack_from("<h", conditions, 11)[0]
    if age >= 10:
        return False
    if limit in (999, 701, 702, 703):
        if limit != value:
            return False
    elif limit < (0 if 701 <= value <= 703 else value):
        return False
    if (race_type in (11, 21) and age != 3) or (race_type in (12, 22) and age != 4):
        return False
    if (race_type in (13, 18, 23) and age < 4) or (race_type in (14, 19, 24) and age < 5):
        return False
    filly, colt, gelding = sex == b"2", sex == b"1", sex == b"3"
    first, second = symbol[0:1], symbol[1:2]
    if (first in (b"A", b"Q") and not filly) or (first in (b"R", b"S") and not colt):
        return False
    if (first in (b"T", b"U") or second == b"W") and filly:
        return False
    return not (second in (b"Y", b"Z") and gelding)


def races_ahead(game_dir, s, rec):
    """Races of the coming eight days (not today's) that the horse may run
    in, as a person reads the programme and its conditions: a list of
    (course, row of the course's list, month, day, race number)."""
    today = ordinal(s["month"], s["day"])
    age, sex, value = horse_class(rec, s["year"], s["month"])
    found = []
    for c, stem in enumerate(COURSES):
        data = read_bytes(game_dir, stem + ".dta") or b""
        conditions = read_bytes(game_dir, stem + ".ssk") or b""
        for row, at in enumerate(range(63, len(data) - 65, 66)):
            line = data[at:at + 66]
            month, day, race = digits(line[7:9], -1), digits(line[10:12], -1), digits(line[4:6], -1)
            meeting, meeting_day = digits(line[0:1], -1), digits(line[2:3], -1)
            if min(month, day, race, meeting, meeting_day) < 1 or month > 12:
                continue
            ahead = ordinal(month, day) - today
            next_year = ahead < 0
            if next_year:
                ahead += 365
            if not 0 < ahead <= 8:
                continue
            index = (meeting - 1) * 96 + (meeting_day - 1) * 12 + race - 1
            cond = conditions[index * RACE_RECORD:(index + 1) * RACE_RECORD]
            if len(cond) == RACE_RECORD and may_run(age + next_year, sex, value, cond):
                found.append((c, row, month, day, race, index))
    return found


def booking_key(course, month, day, race):
    return b"%2d\x8c\x8e%2d\x93\xfa%2d\x82\x71" % (month, day, race) + COURSE_SHORT[course]


def jockey_rows(game_dir):
    """The short names of the registration's jockey list, by row."""
    data = read_bytes(game_dir, "KIJO.DTA") or b""
    lines = data.split(b"\r\n")[1:]
    return [l[:JOCKEY_LEN] for l in lines if l.strip()][:JOCKEY_ROWS_SHOWN]


def stable_plan(rng, game_dir, s):
    """What the owner asks of the trainer today, reading his horses' lines:
    an available horse without a booking is entered in a race it may run in
    (a free jockey), else trained once after a race; a horse that has run
    five races since its rest goes to pasture for a month. Returns
    (button, row, details) or None."""
    lines = training_lines(game_dir)
    owned = player_horses(game_dir)
    today = b"%2d\x8c\x8e%2d\x93\xfa" % (s["month"], s["day"])
    jockeys = jockey_rows(game_dir)
    entries, trainings, rests = [], [], []
    for k, h in enumerate(lines[:8]):  # the list shows eight rows
        if not h["name"].strip(b" ") or h["planned"].startswith(today):
            continue
        if h["training"] in REST_WORDS and not rest_over(game_dir, k, s):
            continue
        if h["planned"].strip(b" "):
            continue  # booked: the owner waits for the race
        if races_since_rest(game_dir, k) >= 5:
            rests.append(k)
            continue
        recs = owned.get(h["name"])
        races = races_ahead(game_dir, s, recs[0]) if recs else []
        if races:
            entries.append((k, races))
        elif not h["training"].strip(b" ") or h["training"] in REST_WORDS:
            trainings.append(k)
    # The stable lad announces every horse back from its rest before the menu.
    back = sum(1 for k, h in enumerate(lines) if h["training"] in REST_WORDS and rest_over(game_dir, k, s))
    # Short of money, the owner retires a horse (a riding horse pays 800,000
    # yen and its fees stop) while he keeps one.
    free = [k for k, h in enumerate(lines[:8]) if h["name"].strip(b" ") and not h["planned"].strip(b" ")
            and (h["training"] not in REST_WORDS or rest_over(game_dir, k, s))]
    if s["money"] < 5e6 and len([h for h in lines if h["name"].strip(b" ")]) > 1 and free:
        return 5, rng.choice(free), dict(back=back, lines=len(lines))
    if entries:
        k, races = rng.choice(entries)
        course, row, month, day, race, index = rng.choice(races)
        # A jockey who rides no other horse of the owner's in a race of the same number that day.
        taken = {l["jockey"] for l in lines if l["planned"][:12] == booking_key(course, month, day, race)[:12]}
        free = [j for j, name in enumerate(jockeys) if name not in taken] or [1]
        return 1, k, dict(course=course, row=row, month=month, day=day, race=race, index=index,
                          jockey=rng.choice(free), name=lines[k]["name"], back=back, lines=len(lines))
    if rests and rng.random() < 0.5:
        return 3, rng.choice(rests), dict(back=back, lines=len(lines))
    if trainings:
        return 2, rng.choice(trainings), dict(back=back, lines=len(lines))
    return None


# What the stable says when it takes no entry.
REFUSALS = ["休養中です", "本日出走です", "今日のレースに登録す", "出走条件に合いません", "すみません。その日は"]


def stable(rng, stats, plan):
    """The trainer's button for one horse of the list: an entry (the course,
    its list paged to the race, the jockey, agreed), a training on the dirt
    course, a month at pasture or the retirement."""
    button, k, d = plan
    # The horse list is centred on its rows: five to eight, blank lines too.
    top = (333 - 20 * max(5, min(8, d["lines"]))) // 2 + 35
    s_ = OUT + "click 518 330\nidle 50\n"
    s_ += "key Enter\nidle 30\n" * d["back"]
    s_ += "key Down %d\nkey Enter\nidle 50\nclick 100 %d\nidle 50\n" % (button, top + 34 + 20 * k)
    if button == 1:
        # By the pointer: the course, the race list paged down, the race, the jockey.
        s_ += "click 40 %d\nidle 50\n" % (66 + 20 * d["course"])
        s_ += "click 580 336\nidle 20\n" * (d["row"] // 12)  # the race list's page-down button
        s_ += "click 150 %d\nidle 50\n" % (114 + 20 * (d["row"] % 12))
        s_ += "click 240 %d\nidle 50\nkey Enter\nidle 30\n" % (175 + 20 * d["jockey"])
        s_ += "key Esc\nidle 20\nkey Esc\nidle 20\n"
    elif button == 5:
        s_ += "key Enter\nidle 50\nkey Enter\nidle 50\n"  # 決定, the stable lad's word read
    elif button == 2:
        s_ += "key Enter\nidle 50\nkey Enter\nidle 30\nkey Enter\nidle 30\nkey Enter\nidle 30\n"
    else:
        s_ += "key Enter\nidle 50\nkey Enter\nidle 30\nkey Enter\nidle 30\nkey Enter\nidle 30\n"
    stats["stable"] += 1
    return s_ + "key Esc\nidle 20\n" + HOME


# The game over, the two game clears and the end of the period.
ENDINGS = ["ゲームオーバー", "ゲームクリア", "ゲーム期間が満了しました。"]
END_OF_PERIOD = (18, 10, 25)  # the last day of play: 25 October '18

# Work the game does behind a wait window, timed from its title to the
# next text drawn: the race programme and the results of unwatched races.
# The odds are timed from the odds-and-tickets item to the odds window.
PHASES = [("programme", "出馬表作成中"), ("unwatched results", "レース結果更新中"), ("odds", "オッズ・購入")]
WAIT_SECOND_LINE = "しばらくお待ち下さい。"
TICK = os.sysconf("SC_CLK_TCK")

# ---- what a session leaves in the game directory ---------------------------

HOLDING_FILES = [("USERHORS.DTA", 62, 69), ("USERSIRE.DTA", 52, 55), ("USERTANE.DTA", 52, 55),
                 ("USERMARE.DTA", 52, 55), ("USERCHLD.DTA", 68, 73)]


def holdings(game_dir):
    """The owner's animals by file, the register's records of his, the save."""
    files = {name: [n for n in names_of(read_bytes(game_dir, name), h, l) if n.strip(b" ")]
             for name, h, l in HOLDING_FILES}
    return dict(files=files, register=player_horses(game_dir), save=read_save(game_dir))


def compare_with_save_point(before, after, kind):
    """After a killed session and a restart: what changed since the session
    began must be nothing or the whole of the one action the session was
    in; the save agrees with the other files. Returns a list of faults."""
    faults = []
    b, a = before["save"], after["save"]
    if a is None:
        return ["the save file is not whole"]
    every = lambda h: [n for names in h["files"].values() for n in names]
    had, has = every(before), every(after)
    for name in set(has):
        if has.count(name) > 1:
            faults.append("horse %s is in more than one of the owner's files" % show(name))
    lost = sorted(set(had) - set(has))
    new = sorted(set(has) - set(had))
    if b and (a["year"], a["month"], a["day"]) != (b["year"], b["month"], b["day"]):
        return faults  # a day change: its work (bills, the New Year) is checked by the day's own checks
    if not b:
        return faults
    delta = lambda row, col: a["ledger"][row][col] - b["ledger"][row][col]
    trade_in, trade_out = delta(6, 0) + delta(7, 0), delta(6, 1) + delta(7, 1)
    if len(lost) + len(new) > 1:
        faults.append("%d animals lost and %d new in one action" % (len(lost), len(new)))
    if new and trade_out <= 0 and kind == "market":
        faults.append("%s bought but no price paid (the save behind the files)" % show(new[0]))
    if trade_out > 0 and not new and a["serial"] == b["serial"]:
        faults.append("%.0f yen paid at the market for nothing (the files behind the save)" % trade_out)
    if lost and trade_in <= 0 and kind in ("market", "stable"):
        faults.append("%s gone but no price received" % show(lost[0]))
    if trade_in > 0 and not lost:
        faults.append("%.0f yen received at the market for nothing" % trade_in)
    if lost and kind not in ("market", "stable"):
        faults.append("%s lost in a %s visit" % (show(lost[0]), kind))
    if new and kind not in ("market", "ranch"):
        faults.append("%s appeared in a %s visit" % (show(new[0]), kind))
    # Money moves only with its ledger row.
    spent = b["money"] - a["money"]
    booked = sum(-delta(r, 0) + delta(r, 1) for r in range(1, 8))
    if abs(spent - booked) > 0.5:
        faults.append("money moved by %.0f yen, the ledger by %.0f" % (-spent, -booked))
    return faults


# ---- one session: the game driven through a named pipe ---------------------


class LiveGame:
    """One run of turfhold whose script is a named pipe: the bot writes a few
    lines, the game runs them and waits for more; the bot knows it waits
    when the game sleeps reading the pipe with nothing left in it. The trace
    is read as the game writes it."""

    def __init__(self, bin_dir, game_dir, fifo, trace, log, seed, hang_seconds):
        self.trace_path, self.log, self.hang = trace, log, hang_seconds
        for path in (fifo, trace):
            if os.path.lexists(path):
                os.remove(path)
        os.mkfifo(fifo, 0o600)
        env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=fifo, TURFHOLD_TRACE=trace,
                   TURFHOLD_SEED=str(seed), TURFHOLD_GLYPHS=os.path.join(game_dir, "soak-glyphs.bin"))
        with open(os.devnull, "wb") as null:
            self.p = subprocess.Popen([os.path.join(bin_dir, "turfhold")], cwd=game_dir, env=env, stdout=null,
                                      stderr=null)
        self.status, self.usage, self.fd, self.tf, self.pending = None, None, None, None, b""
        started = time.monotonic()
        while self.fd is None:  # the game opens the pipe at its start
            try:
                self.fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK | os.O_CLOEXEC)
            except OSError:
                if self.exited() or time.monotonic() - started > hang_seconds:
                    self.kill()
                    return
                time.sleep(0.001)
        fcntl.fcntl(self.fd, fcntl.F_SETFL, fcntl.fcntl(self.fd, fcntl.F_GETFL) & ~os.O_NONBLOCK)
        os.remove(fifo)  # both ends are open: the name is no longer needed

    def exited(self):
        if self.status is None:
            pid, raw, usage = os.wait4(self.p.pid, os.WNOHANG)
            if pid:
                self.status, self.usage = os.waitstatus_to_exitcode(raw), usage
                self.p.returncode = self.status
        return self.status is not None

    def kill(self):
        if not self.exited():
            os.kill(self.p.pid, signal.SIGKILL)
            _, raw, self.usage = os.wait4(self.p.pid, 0)
            self.status = "hang"
        self.close()

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def cpu(self):
        if self.usage is not None:
            return self.usage.ru_utime + self.usage.ru_stime
        return Soak.cpu_of(self.p.pid)

    def waiting(self):
        """The game sleeps reading the pipe, and has read all of it."""
        if struct.unpack("i", fcntl.ioctl(self.fd, termios.FIONREAD, b"\0\0\0\0"))[0]:
            return False
        try:
            with open("/proc/%d/stat" % self.p.pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] != "S":
                    return False
            with open("/proc/%d/wchan" % self.p.pid) as f:
                wchan = f.read()
        except OSError:
            return False
        return "pipe" in wchan or wchan in ("", "0")  # where the kernel does not name it, asleep is enough

    def lines(self):
        if self.tf is None and os.path.exists(self.trace_path):
            self.tf = open(self.trace_path, "rb")
        if self.tf is None:
            return []
        self.pending += self.tf.read()
        *done, self.pending = self.pending.split(b"\n")
        return [line.decode("utf-8", "replace") for line in done]

    def run(self, text, on_line):
        """Gives the game the lines and lets it run them: returns when it
        waits for more or has ended (status set). A game that neither waits
        nor ends within the hang limit is killed."""
        if self.fd is None or self.exited():
            return
        self.log.write(text)
        self.log.flush()
        try:
            os.write(self.fd, text.encode("utf-8"))
        except BrokenPipeError:
            pass
        started, nap = time.monotonic(), 0.00005
        while True:
            for line in self.lines():
                on_line(line)
            if self.exited():
                for line in self.lines():
                    on_line(line)
                self.close()
                return
            if self.waiting():
                for line in self.lines():
                    on_line(line)
                self.trim()
                return
            if time.monotonic() - started > self.hang:
                self.kill()
                return
            time.sleep(nap)
            nap = min(nap * 2, 0.0003)

    def trim(self):
        """While the game waits (and writes nothing), a long trace read to its
        end is emptied, so that a whole game does not fill the disk."""
        if self.tf is not None and self.tf.tell() > (8 << 20) and not self.pending:
            os.truncate(self.trace_path, 0)
            self.tf.seek(0)

    def end(self, on_line):
        """quit, and the game's end."""
        self.run("quit\n", on_line)
        if not self.exited():
            self.kill()
        return self.status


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
        self.year_time = {}  # wall and CPU seconds of the year, by where they went
        self.all_time = {}
        self.kills_left = args.kills
        self.kills = 0
        self.kill_outcomes = {}  # what a restart found, by outcome
        self.kill_places = {}  # where the kills fell: the session's kind and what it was doing
        self.last_killed = False
        self.kill_window = 0.2  # seconds: the longest recent session, where a kill may fall
        self.bookings = []  # (name, year, month, day, course, race) booked and not yet run
        self.desk_before = None
        # One session (--session): the game running, its runs, the clock of
        # the date bar as last drawn, and a race-day visit whose clock is to
        # be seen moving.
        self.game = None
        self.runs = 0
        self.clock = None
        self.clock_due = None
        self.tail = []
        self.live_phase = None

    def fail(self, where, name, what):
        line = "FAIL year %d month %d day %d %s: %s (seed %d)" % (where + (name, what, self.args.seed))
        self.failures.append(line)
        print(line, flush=True)

    def spend(self, what, wall, cpu):
        for t in (self.year_time, self.all_time):
            w, c = t.get(what, (0.0, 0.0))
            t[what] = (w + wall, c + cpu)

    def session(self, script, where, kind="visit", may_kill=True, seed=None):
        """One run of the game on the directory; returns the trace. The
        trace is read while the game writes it, so that the wait windows'
        work is timed (wall and CPU) and a kill knows what it interrupted.
        In one session (--session), the visit is played in the running game."""
        if self.args.session:
            return self.live_visit(script, where, kind)
        self.sessions += 1
        if self.args.verbose:
            print("  session %d on %d-%02d-%02d: %s, %d lines" % ((self.sessions,) + where + (kind, script.count("\n"))),
                  flush=True)
        spath = os.path.join(self.dir, "soak-script.txt")
        tpath = os.path.join(self.dir, "soak-trace.txt")
        with open(spath, "w", encoding="utf-8") as f:
            f.write(script)
        if os.path.exists(tpath):
            os.remove(tpath)
        env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=spath, TURFHOLD_TRACE=tpath,
                   TURFHOLD_SEED=str(seed or self.rng.randrange(1, 1 << 31)),
                   TURFHOLD_GLYPHS=os.path.join(self.dir, "soak-glyphs.bin"))
        kill_at = None
        snapshot = None
        if may_kill and self.kills_left > 0 and self.rng.random() < self.args.kill_chance:
            kill_at = self.rng.uniform(0.0, self.kill_window)
            snapshot = holdings(self.dir)  # the last save point and the files as the session finds them
        start = time.monotonic()
        killed, status, usage = False, None, None
        trace, pending, recent = [], b"", []
        phase = None  # (name, wall, cpu) of an open wait window
        with open(os.devnull, "wb") as null:
            p = subprocess.Popen([os.path.join(self.bin, "turfhold")], cwd=self.dir, env=env, stdout=null, stderr=null)
            tf = None
            while True:
                pid, raw, usage = os.wait4(p.pid, os.WNOHANG)
                if tf is None and os.path.exists(tpath):
                    tf = open(tpath, "rb")
                if tf is not None:
                    pending += tf.read()
                    *done, pending = pending.split(b"\n")
                    for line in done:
                        text = line.decode("utf-8", "replace")
                        trace.append(text)
                        if phase and WAIT_SECOND_LINE not in text and phase[3] not in text:
                            cpu = self.cpu_of(p.pid) if not pid else phase[2]
                            self.spend(phase[0], time.monotonic() - phase[1], max(0.0, cpu - phase[2]))
                            phase = None
                        for name, marker in PHASES:
                            if not phase and marker in text and text.startswith("text "):
                                phase = (name, time.monotonic(), self.cpu_of(p.pid), marker)
                        if text.startswith("text "):
                            recent = (recent + [text.split(" ", 5)[-1]])[-4:]
                if pid:
                    status = os.waitstatus_to_exitcode(raw)
                    p.returncode = status
                    break
                elapsed = time.monotonic() - start
                if kill_at is not None and elapsed >= kill_at and not killed:
                    os.kill(p.pid, signal.SIGKILL)  # no shutdown of its own
                    killed = True
                elif elapsed > self.args.hang_seconds and not killed:
                    os.kill(p.pid, signal.SIGKILL)
                    killed, status = True, "hang"
                time.sleep(0.002)
            if tf is not None:
                tf.close()
        seconds = time.monotonic() - start
        cpu = (usage.ru_utime + usage.ru_stime) if usage else 0.0
        self.game_seconds += seconds
        self.spend("sessions", seconds, cpu)
        self.last_cpu = cpu
        if not killed:
            self.kill_window = max(self.kill_window * 0.9, seconds)
        if may_kill:
            self.last_killed = killed and status != "hang"
        if killed and status != "hang":
            self.kills_left -= 1
            self.kills += 1
            self.after_kill(where, kind, snapshot, "\n".join(recent))
            return ""
        text = "\n".join(trace)
        if status in (0, 3):
            self.check_odds(script, text, where, kind)
        if status == 4:
            self.misses += 1  # a text the bot waited for did not come: the bot's miss, not the game's
        elif status not in (0, 3):
            self.keep(where)
            self.fail(where, "turfhold", "exit status %s" % status)
        for line in trace:
            if line.startswith("fatal ") or line.startswith("error "):
                self.keep(where)
                self.fail(where, line.split(" ")[1] if line.startswith("error ") else "turfhold", line)
        return text

    # ---- one session ----

    def live_line(self, text):
        """A trace line as the running game writes it: the date bar's clock,
        the wait windows' work timed, the last lines kept for a report."""
        self.trace_delta.append(text)
        m = DATE_BAR.match(text)
        if m:
            self.clock = (int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(5)), int(m.group(6)))
        phase = self.live_phase
        if phase and WAIT_SECOND_LINE not in text and phase[3] not in text:
            self.spend(phase[0], time.monotonic() - phase[1], max(0.0, self.game.cpu() - phase[2]))
            self.live_phase = phase = None
        if not phase and text.startswith("text "):
            for name, marker in PHASES:
                if marker in text:
                    self.live_phase = (name, time.monotonic(), self.game.cpu(), marker)
                    break

    def live_send(self, text, where, kind):
        """Lines for the running game (a new run when none runs); returns the
        trace they gave. The game's end here is checked: a failed "until" is
        the bot's miss, an ending ends the game; anything else fails."""
        if self.game is None:
            self.runs += 1
            seed = self.rng.randrange(1, 1 << 31)
            self.script_log.write("# run %d of the game, TURFHOLD_SEED=%d\n" % (self.runs, seed))
            self.game = LiveGame(self.bin, self.dir, os.path.join(self.out, "soak-script.fifo"),
                                 os.path.join(self.dir, "soak-trace.txt"), self.script_log, seed,
                                 self.args.hang_seconds)
        self.trace_delta = []
        self.game.run(text, self.live_line)
        delta = self.trace_delta
        self.tail = (self.tail + delta)[-400:]
        for line in delta:
            if line.startswith("fatal ") or line.startswith("error "):
                self.keep_live(where)
                self.fail(where, line.split(" ")[1] if line.startswith("error ") else "turfhold", line)
        if self.game.status is not None:
            status = self.game.status
            self.game_cpu += self.game.cpu()
            self.game = None
            ended = any(t in line for line in delta for t in ENDINGS)
            if status == 4:
                self.misses += 1
                if kind == "sleep":
                    self.keep_live(where)
                    self.fail(where, "turfhold", "a sleep did not come back (%s)" % " / ".join(delta[-2:]))
            elif status == "hang":
                self.keep_live(where)
                self.fail(where, "turfhold", "a hang in a %s visit: the game neither waited for a line nor ended "
                          "in %.0f s" % (kind, self.args.hang_seconds))
            elif not (status == 0 and ended):
                self.keep_live(where)
                self.fail(where, "turfhold", "exit status %s in a %s visit" % (status, kind))
        return "\n".join(delta)

    def check_odds(self, script, trace, where, kind):
        """Every odds window the bot asked for (to stake in it) opened."""
        if "\nclick 460 " in script and ODDS_WINDOW not in trace:
            self.keep(where) if not self.args.session else self.keep_live(where)
            self.fail(where, "turfhold", "the odds window of a %s visit did not open" % kind)

    def live_home(self, where, kind):
        """Back home from wherever the visit ended: the Escs a run per visit
        ends with, then one at a time until the home's question whether to
        end the game has shown; an open question is answered No (Esc)."""
        trace = ""
        for esc in ["key Esc\nidle 20\n" * 3] + ["key Esc\nidle 20\n"] * 6:
            if self.game is None:
                return trace
            got = self.live_send(esc, where, kind)
            trace += "\n" + got
            asked = got.rfind(QUIT_QUESTION)
            if asked >= 0 and QUIT_TITLE in got:
                if asked > got.rfind(" 外出する "):
                    trace += "\n" + self.live_send("key Esc\nidle 20\n", where, kind)
                return trace
        self.keep_live(where)
        self.fail(where, "turfhold", "no way home from a %s visit: nine times Esc" % kind)
        return trace

    def settle_clock(self):
        """The clock moved during the last race-day visit: over the visit and
        back home, else over a while at home after it."""
        if not self.clock_due or self.game is None:
            self.clock_due = None
            return
        where, kind, before = self.clock_due
        self.clock_due = None
        if self.clock == before:
            self.live_send("idle 1500\n", where, kind)
        if self.game is not None and self.clock == before:
            self.keep_live(where)
            self.fail(where, "turfhold", "the clock stands at %02d:%02d after a %s visit and two minutes at home"
                      % (before[3], before[4], kind))

    def live_visit(self, script, where, kind, stay=False, resume=False):
        """A visit of the per-run scripts played in the running game: from
        the home menu wherever its cursor is, and back home after (no quit).
        stay: the visit goes on (the caller sends more); resume: it goes on
        from where the last one stayed."""
        if not resume:
            self.sessions += 1
            self.settle_clock()
            if self.args.verbose:
                print("  visit %d on %d-%02d-%02d: %s, %d lines" % ((self.sessions,) + where + (kind, script.count("\n"))),
                      flush=True)
            self.visit_clock = self.clock
        wall0, cpu0 = time.monotonic(), (self.game.cpu() if self.game else 0.0)
        cpu_before = self.game_cpu
        body = script[:-len("quit\n")] if script.endswith("quit\n") else script
        home = body.endswith(HOME[:-len("quit\n")])
        if home:
            body = body[:-len(HOME) + len("quit\n")]
        if body.startswith(OUT) and not resume:
            body = body[len(OUT):]
            if body.startswith(MAP_RACECOURSE_KEYS):
                body = LIVE_MAP_RACECOURSE + body[len(MAP_RACECOURSE_KEYS):]
            body = LIVE_OUT + body
        if kind == "sleep":
            body = LIVE_SLEEP_MONTH if script == SLEEP_MONTH else LIVE_SLEEP
        date = self.clock[:3] if self.clock else None
        trace = self.live_send(body, where, kind)
        if self.game is not None and NEWS in trace and trace.rfind(" 外出する ") < trace.rfind(NEWS):
            trace += "\n" + self.live_send(CLOSE_SHEET, where, kind)  # the secretary's news, read and closed
        if self.game is not None:
            self.check_odds(body, trace, where, kind)
        if kind == "sleep" and self.game is not None:
            if script != SLEEP_MONTH and MONTH_SHEET in trace:
                trace += "\n" + self.live_send(CLOSE_SHEET, where, kind)  # a bill the bot did not expect
            if self.clock and self.clock[:3] == date and self.clock[:3] != END_OF_PERIOD:
                self.keep_live(where)
                self.fail(where, "turfhold", "a sleep did not come back to another day: the date bar says %d/%d "
                          "%02d:%02d" % self.clock[1:])
        elif kind != "home" and not stay and self.game is not None:
            trace += self.live_home(where, kind)
        if kind != "sleep" and not stay and self.game is not None:
            self.clock_due = (where, kind, self.visit_clock)
        wall = time.monotonic() - wall0
        cpu = (self.game.cpu() if self.game else 0.0) - cpu0 + (self.game_cpu - cpu_before)
        self.game_seconds += wall
        self.spend("sessions", wall, cpu)
        self.last_cpu = cpu
        self.last_killed = False
        return trace

    def keep_live(self, where):
        """Keeps the session's script so far (a replay: the same lines and
        seeds give the same run) and the trace's last lines."""
        name = "%d-%02d-%02d-" % where
        if self.script_log:
            self.script_log.flush()
            shutil.copy(self.script_log.name, os.path.join(self.out, name + "script.txt"))
        with open(os.path.join(self.out, name + "trace-tail.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(self.tail) + "\n")

    def live_end(self, where):
        """The session ends: quit, status 0, the trace's last line exit 0."""
        self.settle_clock()
        if self.game is None:
            return
        self.trace_delta = []
        status = self.game.end(self.live_line)
        self.game_cpu += self.game.cpu()
        self.game = None
        if status != 0 or not self.trace_delta or self.trace_delta[-1] != "exit 0":
            self.keep_live(where)
            self.fail(where, "turfhold", "quit at the end of the session: status %s, trace ends %r" % (
                status, self.trace_delta[-1] if self.trace_delta else ""))

    @staticmethod
    def cpu_of(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / TICK
        except (OSError, IndexError, ValueError):
            return 0.0

    def after_kill(self, where, kind, before, last_line):
        """After a kill: the game starts to its home menu, turfcheck passes,
        every horse once in the register and the indexes, the money agrees
        with the ledger, and against the files as they were when the
        session began (the last save point): no horse duplicated or lost,
        no money created or lost, nothing but the one action."""
        place = "%s: %s" % (kind, kill_place(last_line))
        self.kill_places[place] = self.kill_places.get(place, 0) + 1
        if self.args.verbose:
            print("    killed on %d-%02d-%02d in %s (%s)" % (where + (place, last_line.replace("\n", " / "))), flush=True)
        failures = len(self.failures)
        trace = self.session("idle 50\nquit\n", where, "restart", may_kill=False)
        if NEWS in trace and trace.rfind(" 外出する ") < trace.rfind(NEWS):
            # The secretary's news of races run before the kill, kept until
            # she has told it: read and closed, as at any homecoming.
            trace = self.session(CLOSE_SHEET + "quit\n", where, "restart", may_kill=False)
        if "外出する" not in trace:
            self.fail(where, "turfhold", "after a kill the game did not start to its home menu")
        self.check_money(where)
        self.check_dir(where)
        after = holdings(self.dir)
        for fault in compare_with_save_point(before, after, kind):
            self.fail(where, SAVE, "after a kill in %s: %s" % (place, fault))
        b, a = before["save"], after["save"]
        if len(self.failures) > failures:
            outcome = "failed"
        elif b and a and (a["year"], a["month"], a["day"], a["hour"], a["minute"]) != \
                (b["year"], b["month"], b["day"], b["hour"], b["minute"]) or holdings_changed(before, after):
            outcome = "came back after the action or a later save point"
        else:
            outcome = "came back at the session's start"
        self.kill_outcomes[outcome] = self.kill_outcomes.get(outcome, 0) + 1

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

    # ---- a game year ----

    def run(self):
        a = self.args
        self.out = os.path.abspath(a.dir) if a.dir else tempfile.mkdtemp(prefix="turfsoak-")
        self.dir = os.path.join(self.out, "game")
        if os.path.exists(self.dir):
            shutil.rmtree(self.dir)
        shutil.copytree(os.path.join(a.build, "dataset"), self.dir)
        self.script_log = open(os.path.join(self.dir, "soak-script.txt"), "w", encoding="utf-8") if a.session else None
        self.game_cpu = 0.0
        run_start = time.monotonic()
        s = read_save(self.dir)
        first_year, first_month = s["year"], s["month"]
        months_total = a.months if a.months else (a.years * 12 if a.years else 10 ** 6)
        stats = self.fresh_stats()
        year_start = time.monotonic()
        report_year = s["year"]
        sizes_before = file_sizes(self.dir)
        print("seed %d, game directory %s" % (a.seed, self.dir), flush=True)
        print("%-5s %15s %6s %5s %5s %8s %12s %12s %8s %8s" % ("year", "money", "horses", "runs", "wins", "tickets",
                                                                "staked", "paid", "seconds", "CPU s"))
        last_progress = (s["year"], s["month"], s["day"], s["hour"])
        stuck = 0
        while True:
            where = (s["year"], s["month"], s["day"])
            race_day = s["weekday"] in (0, 6)
            if race_day and s["hour"] < 17:
                self.play_day(s, stats)
                s = self.check_money(where) or s
                if self.waits_at_home(s):
                    # Tickets held or a horse of his running today: the owner
                    # waits at home for the afternoon's results.
                    self.timed("race days: at home, the clock running", lambda: self.session(WAIT_AT_HOME, where, "home"))
                    s = self.check_money(where) or s
                stats["staked"] += s["ledger"][LEDGER_TICKETS][1]
                stats["paid"] += s["ledger"][LEDGER_TICKETS][0]
                stats["prizes"] += s["ledger"][4][0]
            herd = self.herd()
            script = SLEEP_MONTH if crosses_month(s) else SLEEP
            # From a race day's morning the sleep plays out its races; from
            # its evening (or a weekday) it passes the other days.
            kind = "race days: sleep" if race_day and s["hour"] < 17 else "other days: sleep"
            self.note_ending(self.timed(kind, lambda: self.session(script, where, "sleep")))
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
            self.check_bookings(where, s2, stats)
            month_changed = (s2["year"], s2["month"]) != (s["year"], s["month"])
            if s2["month"] == 1 and month_changed:
                herd = self.herd()  # the New Year's retirements come before January's bill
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
                self.year_time = {}
                year_start = time.monotonic()
                report_year = s2["year"]
            s = s2
            if done or ended:
                break
        if a.session:
            self.live_end((s["year"], s["month"], s["day"]))
            self.script_log.close()
            print("one session: %d runs of the game (%s), %d visits; the game %.1f s CPU; %.1f s wall in all" % (
                self.runs, "one run, as it should be" if self.runs == 1 else "a new run after each end",
                self.sessions, self.game_cpu, time.monotonic() - run_start))
        print("whole run: " + self.time_split(self.all_time))
        if self.args.kills:
            print("%d kills (SIGKILL), each followed by a start to the home menu, turfcheck, the file checks and a "
                  "comparison with the files and the save as the killed session found them" % self.kills)
            for outcome, n in sorted(self.kill_outcomes.items()):
                print("  %4d %s" % (n, outcome))
            print("  where the kills fell:")
            for place, n in sorted(self.kill_places.items(), key=lambda kv: -kv[1]):
                print("  %4d %s" % (n, place))
        print("%d %s (%d with a text that did not come), %.1f s in the game, %d failures"
              % (self.sessions, "visits" if a.session else "sessions", self.misses, self.game_seconds,
                 len(self.failures)))
        if not self.failures and not a.dir and not a.keep:
            shutil.rmtree(self.out)
        elif self.failures:
            print("scripts and traces of the failed sessions kept in %s" % self.out)
        return 1 if self.failures else 0

    def timed(self, what, fn):
        """Runs a session; its wall and CPU time go to `what`, less what its
        wait windows took (timed as they were seen)."""
        inner = {k: v for k, v in self.year_time.items() if k in dict(PHASES)}
        start = time.monotonic()
        result = fn()
        wall = time.monotonic() - start
        cpu = getattr(self, "last_cpu", 0.0)
        for name in dict(PHASES):
            w0, c0 = inner.get(name, (0.0, 0.0))
            w1, c1 = self.year_time.get(name, (0.0, 0.0))
            wall, cpu = wall - (w1 - w0), cpu - (c1 - c0)
        self.spend(what, max(0.0, wall), max(0.0, cpu))
        return result

    def waits_at_home(self, s):
        save = read_bytes(self.dir, SAVE) or b""
        if any(save[30:30 + 3872]):
            return True
        today = b"%2d\x8c\x8e%2d\x93\xfa" % (s["month"], s["day"])
        return any(h["planned"].startswith(today) for h in training_lines(self.dir))

    def check_bookings(self, where, s, stats):
        """A horse booked for a race of a day now past has run in it: its
        record holds the race."""
        today = ((s["year"] - 95) % 100, ordinal(s["month"], s["day"]))
        left = []
        owned = None
        for b in self.bookings:
            name, year, month, day, course, race, index = b
            if ((year - 95) % 100, ordinal(month, day)) >= today:
                left.append(b)
                continue
            owned = owned if owned is not None else player_horses(self.dir)
            recs = owned.get(name)
            if not recs:
                continue  # no longer his
            entries = (recs[0][HISTORY_AT + k * HISTORY_ENTRY:HISTORY_AT + (k + 1) * HISTORY_ENTRY]
                       for k in range(HISTORY_ENTRIES))
            if any(e[37:41] == b"%02d%02d" % (month, day) and e[0:2] == b"%02d" % (course + 1)
                   and e[6:8] == b"%02d" % race for e in entries):
                stats["ran"] += 1
            else:
                # Whether the race itself was run: its result of the year in the course's conditions file.
                ssk = read_bytes(self.dir, COURSES[course] + ".ssk") or b""
                result = ssk[index * RACE_RECORD:(index + 1) * RACE_RECORD]
                run = len(result) == RACE_RECORD and result[1] == year
                self.fail(where, "KYOSOBA.DTA", "horse %s was booked for race %d at %s on %d/%d but did not run (%s)"
                          % (show(name), race, COURSES[course], month, day,
                             "the race's result is recorded; the horse's record lacks it" if run else
                             "the race has no result"))
        self.bookings = left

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
        return dict(tickets=0, staked=0.0, paid=0.0, prizes=0.0, watched=0, market=0, sales=0, ranch=0, stable=0,
                    entries=0, ran=0, hall=0, predictions=0, desk=0, refused=0, retired=0)

    def play_day(self, s, stats):
        rng = self.rng
        where = (s["year"], s["month"], s["day"])
        horses = len(names_of(read_bytes(self.dir, "USERHORS.DTA"), 62, 69))
        plan = []
        # A careful owner: buys a local horse whose price leaves two years
        # of the herd's fees and 10 million in hand, a mare or a share while 40
        # million and two years of fees are; sells a share, a mare or a foal
        # when the cash falls below 10 million; bets only while he holds 20
        # million.
        monthly = TRAINING_FEE * (horses + 1) + KEEPING_COST * self.herd()[1]
        if rng.random() < 0.3 and horses < (2 if s["money"] < 4e7 else 6):
            plan.append(("local horse", None))
        elif rng.random() < 0.1 and s["money"] > 4e7 + 24 * monthly:
            plan.append(("market", lambda: market(rng, stats, s["month"], what=rng.choice(["mare", "share"]))))
        elif s["money"] < 1e7 and rng.random() < 0.5:
            # Shares go first, then mares, foals last (they are next year's horses).
            what = [w for w, (f, h, l) in SALE_FILES.items() if names_of(read_bytes(self.dir, f), h, l)]
            if what:
                sold = what[0]
                plan.append(("market", lambda: market(rng, stats, s["month"], sell=sold)))
        if rng.random() < 0.25:
            plan.append(("ranch", lambda: ranch(rng, stats, s["month"])))
        if horses and rng.random() < 0.8:
            plan += [("stable", None)] * min(horses, 3)
        if rng.random() < 0.5:
            plan.append(("racecourse", lambda: racecourse(rng, stats, s["money"] > 2e7)))
        if rng.random() < 0.25 and s["money"] > 2e7:
            plan.append(("hall", lambda: offtrack(rng, stats)))
        if rng.random() < 0.2:
            plan.append(("desk", None))
        rng.shuffle(plan)
        for kind, make in plan:
            if kind == "stable":
                self.visit_stable(where, stats)
            elif kind == "local horse":
                self.buy_local_horse(where, stats, 1e7 + 24 * monthly)
            elif kind == "desk":
                self.visit_desk(where, stats)
            else:
                self.note_ending(self.timed("race days: " + VISIT_NAMES[kind], lambda: self.session(make(), where, kind)))
            self.check_money(where)

    def buy_local_horse(self, where, stats, reserve):
        """A look at the local horses' prices, then, with the same seed (so
        the same offers), the purchase of one the cash allows."""
        if self.args.session:
            return self.buy_local_horse_live(where, stats, reserve)
        seed = self.rng.randrange(1, 1 << 31)
        trace = self.timed("race days: market", lambda: self.session(LOCAL_OFFERS + "idle 10\nquit\n", where, "market",
                                                                    seed=seed))
        s = read_save(self.dir)
        if self.last_killed or not s:
            return
        prices = offer_prices(trace)
        fit = [k for k, price in prices.items() if price * 10000.0 <= s["money"] - reserve]
        if not fit:
            return
        k = self.rng.choice(fit)
        script = market(self.rng, stats, s["month"], what="local", row=k)
        self.note_ending(self.timed("race days: market", lambda: self.session(script, where, "market", seed=seed)))
        after = read_save(self.dir)
        if after and not self.last_killed and after["money"] < 0:
            self.fail(where, SAVE, "a local horse of %d0,000 yen took the cash below zero" % prices[k])

    def buy_local_horse_live(self, where, stats, reserve):
        """In one session: the local horses' prices read from their list, and
        one the cash allows bought from the same list."""
        trace = self.timed("race days: market", lambda: self.live_visit(LOCAL_OFFERS + "idle 10\n", where, "market",
                                                                      stay=True))
        if self.game is None:
            return
        s = read_save(self.dir)
        prices = offer_prices(trace)
        fit = [k for k, price in prices.items() if s and price * 10000.0 <= s["money"] - reserve]
        if not fit:
            self.timed("race days: market", lambda: self.live_visit("", where, "market", resume=True))
            return
        k = self.rng.choice(fit)
        script = market(self.rng, stats, s["month"], what="local", row=k)
        self.note_ending(self.timed("race days: market", lambda: self.live_visit(script[len(LOCAL_OFFERS):], where,
                                                                                  "market", resume=True)))
        after = read_save(self.dir)
        if after and after["money"] < 0:
            self.fail(where, SAVE, "a local horse of %d0,000 yen took the cash below zero" % prices[k])

    def visit_stable(self, where, stats):
        s = read_save(self.dir)
        plan = stable_plan(self.rng, self.dir, s) if s else None
        if not plan:
            return
        button, k, d = plan
        lines_before = training_lines(self.dir)
        trace = self.timed("race days: " + VISIT_NAMES["stable"],
                           lambda: self.session(stable(self.rng, stats, plan), where, "stable"))
        if button == 5 and not self.last_killed:
            if all(h["name"] != lines_before[k]["name"] for h in training_lines(self.dir)):
                stats["retired"] += 1
            return
        if self.last_killed or button != 1:
            return
        lines = training_lines(self.dir)
        want = booking_key(d["course"], d["month"], d["day"], d["race"])
        if k < len(lines) and lines[k]["name"] == d["name"] and lines[k]["planned"] == want:
            stats["entries"] += 1
            year = s["year"] + (1 if ordinal(d["month"], d["day"]) < ordinal(s["month"], s["day"]) else 0)
            self.bookings.append((d["name"], year % 100, d["month"], d["day"], d["course"], d["race"], d["index"]))
        else:
            # The trainer or the jockey said no, or the bot's clicks went astray.
            stats["refused"] += 1
            said = [t for t in REFUSALS if t in trace]
            if self.args.verbose or said:
                print("    no booking of %s for race %d at %s on %d/%d: %s" % (
                    show(d["name"]), d["race"], COURSES[d["course"]], d["month"], d["day"], ", ".join(said) or "?"))

    def visit_desk(self, where, stats):
        """The reference desk changes no data file."""
        if self.args.session:
            self.settle_clock()  # its while at home, if any, before the files are noted
        before = data_files(self.dir)
        script, shown = desk(self.rng, stats)
        trace = self.timed("race days: " + VISIT_NAMES["desk"], lambda: self.session(script, where, "desk"))
        if self.last_killed:
            return
        for text in shown:
            if text not in trace:
                self.misses += 1
        after = data_files(self.dir)
        for name in sorted(set(before) | set(after)):
            if before.get(name) != after.get(name):
                self.fail(where, name, "changed by a look at the reference desk")

    def report(self, year, s, owned, runs, wins, stats, seconds):
        cpu = sum(c for k, (w, c) in self.year_time.items() if k == "sessions")
        print("'%02d   %15.0f %6d %5d %5d %8d %12.0f %12.0f %8.1f %8.1f" % (
            year % 100, s["money"], len(owned), runs, wins, stats["tickets"], stats["staked"], stats["paid"], seconds,
            cpu), flush=True)
        print("      entries %d (ran as booked %d, not booked %d), prizes %.0f yen; visits: racecourse %d, market %d "
              "bought and %d sold, ranch %d, stable %d (%d retired), hall %d (%d predictions), desk %d" % (
                  stats["entries"], stats["ran"], stats["refused"], stats["prizes"], stats["watched"], stats["market"],
                  stats["sales"], stats["ranch"], stats["stable"], stats["retired"], stats["hall"], stats["predictions"],
                  stats["desk"]))
        print("      time: " + self.time_split(self.year_time), flush=True)

    @staticmethod
    def time_split(t):
        """Wall (CPU) seconds: race days by the game's work, then other days."""
        get = lambda k: t.get(k, (0.0, 0.0))
        race = [("programme", get("programme")), ("odds", get("odds")),
                ("unwatched results", get("unwatched results")),
                ("watched races", get("race days: " + VISIT_NAMES["racecourse"]))]
        race += [(k[11:], v) for k, v in sorted(t.items()) if k.startswith("race days: ")
                 and k != "race days: " + VISIT_NAMES["racecourse"]]
        other = get("other days: sleep")
        total = lambda items: (sum(w for _, (w, c) in items), sum(c for _, (w, c) in items))
        rw, rc = total(race)
        return "race days %.1f s (CPU %.1f s: %s); other days %.1f s (CPU %.1f s)" % (
            rw, rc, ", ".join("%s %.1f (%.1f)" % (k, w, c) for k, (w, c) in race), other[0], other[1])

    def report_sizes(self, year, before, after):
        grown = ["%s %+d" % (n, after.get(n, 0) - before.get(n, 0)) for n in after
                 if after.get(n, 0) != before.get(n, 0)]
        grown += ["%s removed" % n for n in before if n not in after]
        total = sum(after.values())
        print("      files: %d bytes in all; changed: %s" % (total, ", ".join(grown) or "none"), flush=True)


VISIT_NAMES = {"market": "market", "ranch": "ranch", "stable": "stable", "racecourse": "racecourse (tickets, a race)",
               "hall": "off-track hall", "desk": "reference desk", "home": "at home"}


def crosses_month(s):
    """Whether the sleep from this day passes the end of the month: to the
    next Saturday from a weekday or Sunday, to Sunday from Saturday."""
    ahead = 1 if s["weekday"] == 6 else (6 - s["weekday"]) % 7 or 7
    return s["day"] + ahead > MONTH_DAYS[s["month"] - 1]


def holdings_changed(before, after):
    return before["files"] != after["files"]


def data_files(game_dir):
    """Every file of the game directory but the save, the work file and the bot's own."""
    out = {}
    for n in sorted(os.listdir(game_dir)):
        path = os.path.join(game_dir, n)
        if os.path.isfile(path) and n not in (SAVE, "TMPFILE") and not n.startswith("soak-"):
            with open(path, "rb") as f:
                out[n] = f.read()
    return out


# What the game showed last before a kill, by the texts of its screens.
KILL_PLACES = [("出馬表作成中", "the race programme"), ("レース結果更新中", "unwatched results"),
               ("年次処理実行中", "the New Year"), ("月次処理実行中", "the month's bill"), ("預託料", "the month's bill"),
               ("しばらくお待ち下さい", "a wait window"), ("馬名入力", "naming a horse"), ("承知しました", "an entry"),
               ("眠ります", "going to sleep")]


def kill_place(last_line):
    for text, place in KILL_PLACES:
        if text in last_line:
            return place
    if not last_line:
        return "starting"
    return "at play"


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


def bench(args):
    """The same game played both ways, one after the other: a run of the
    game per visit, then one session; wall and processor seconds (the bot,
    the game and turfcheck) of each."""
    mode_args = ["--seed", str(args.seed), "--build", args.build, "--hang-seconds", str(args.hang_seconds)]
    if args.period:
        mode_args.append("--period")
    elif args.years:
        mode_args += ["--years", str(args.years)]
    elif args.months:
        mode_args += ["--months", str(args.months)]
    else:
        mode_args += ["--years", "1"]
    results, status = [], 0
    for name, extra in (("a run per visit", []), ("one session", ["--session"])):
        if args.dir:
            extra = extra + ["--dir", os.path.join(os.path.abspath(args.dir), "session" if extra else "per-visit")]
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        p = subprocess.run([sys.executable, os.path.abspath(__file__)] + mode_args + extra, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        out = p.stdout.decode("utf-8", "replace").splitlines()
        years = [l.split()[0] for l in out if l.startswith("'")]
        status |= p.returncode != 0
        results.append((name, wall, cpu, years, out[-1] if out else ""))
        print("%-16s %8.1f s wall %8.1f s CPU  years %s..%s  %s" % (
            name, wall, cpu, years[0] if years else "?", years[-1] if years else "?", out[-1] if out else ""),
            flush=True)
    (_, w0, c0, y0, _), (_, w1, c1, y1, _) = results
    print("one session / a run per visit: wall %.2f, CPU %.2f; wall per game year played %.1f s against %.1f s" % (
        w1 / w0 if w0 else 0, c1 / c0 if c0 else 0, w1 / max(1, len(y1)), w0 / max(1, len(y0))))
    return 1 if status else 0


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
    ap.add_argument("--session", action="store_true",
                    help="play the whole game in one run of turfhold, its script a named pipe")
    ap.add_argument("--bench", action="store_true",
                    help="play the game both ways (a run per visit, then --session): wall and CPU of each")
    ap.add_argument("--verbose", action="store_true", help="one line per session")
    ap.add_argument("--keep", action="store_true", help="keep the temporary directory")
    a = ap.parse_args()
    a.build = os.path.abspath(a.build)  # the game runs in its own directory
    if a.session and (a.kills or a.hostile):
        ap.error("--session plays one run of the game: no --kills, no --hostile (those need a run per visit)")
    if a.bench:
        return bench(a)
    if a.hostile:
        return hostile(a)
    if not (a.months or a.years or a.period):
        a.years = 1
    return Soak(a).run()


if __name__ == "__main__":
    sys.exit(main())
