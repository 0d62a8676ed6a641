#!/usr/bin/env python3
"""Slept race days, timed and compared.

    bench/race_days.py [--days N] [--seed S] BUILD [BUILD2]

Plays a new game headless in a copy of BUILD/dataset: asleep to the first
race morning, then N times asleep again (each a race day run unseen at every
racecourse: the day's results, odds and payouts at twelve post times, then
the next race day's programme), with a bet and a watched race every fourth
day. Prints per build the wall time and the processor time (user + system)
of the slept race days, their mean, the syncs of the game's files and the
reads of its directory when strace is there, and a digest of the whole trace and of the game directory. Beside
them, the floor: a start of the same game to the home and its quit (the
mean of as many runs as there are days, on a copy of the game directory).

With two builds it plays the same days on both and exits 1 when any file of
the game directories or the trace differ: the same seed must give the same
game, byte for byte. The date bar's clock and post-time box are left out of
the trace's comparison (a build may leave a box alone that already shows its
text); whether the whole traces are the same is printed beside.
"""
import argparse
import hashlib
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

# Started to the home menu and ended there.
HOME_AND_QUIT = "idle 5\nquit\n"
# The date bar's clock and post-time box in the trace.
BAR_BOXES = (b"text 457 8 ", b"text 285 8 ")
SLEEP = "idle 5\nkey Down\nkey Down\nkey Enter\nuntil 眠ります\nkey Enter\nidle 400\nkey Enter\nidle 50\nquit\n"
# Out through the map to the racecourse, win tickets on three horses, the
# next race watched, home.
RACECOURSE = ("idle 5\nkey Enter\nuntil 市  街\nidle 20\nkey Down 5\nkey Enter\nidle 20\nkey Enter\nidle 30\n"
              "key Down\nkey Enter\nidle 50\n"
              + "".join("click 460 %d\nidle 20\ntype %d\nkey Enter\nidle 20\n" % (110 + 16 * h, u)
                        for h, u in ((0, 3), (4, 1), (9, 5)))
              + "click 32 44\nidle 30\nkey Down 2\nkey Enter\nidle 3000\nkey Esc\nidle 50\nkey Esc\nidle 50\n"
              "key Esc\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\nquit\n")


def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def run(build, game, script, trace, seed, count_syncs):
    spath = os.path.join(os.path.dirname(game), "script.txt")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=spath, TURFHOLD_TRACE=trace,
               TURFHOLD_SEED=str(seed), TURFHOLD_GLYPHS=os.path.join(os.path.dirname(game), "glyphs.bin"))
    cmd = [os.path.join(build, "bin", "turfhold")]
    syncs, scans = 0, 0
    if count_syncs:
        out = os.path.join(os.path.dirname(game), "strace.txt")
        cmd = ["strace", "-f", "-c", "-e", "trace=fsync,fdatasync,rename,renameat2,getdents64", "-o", out] + cmd
    start = time.monotonic()
    subprocess.run(cmd, cwd=game, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    if count_syncs:
        with open(out) as f:
            for line in f:
                cells = line.split()
                if cells and cells[-1] in ("fsync", "fdatasync", "rename", "renameat2"):
                    syncs += int(cells[3])
                if cells and cells[-1] == "getdents64":
                    scans += int(cells[3])
    return wall, (syncs, scans)


def digest_dir(game):
    h = hashlib.sha256()
    for name in sorted(os.listdir(game)):
        path = os.path.join(game, name)
        if os.path.isfile(path) and name != "fullwidth16.cache":
            with open(path, "rb") as f:
                data = f.read()
            if name == "ACTION.JNL" and not data.startswith((b"TFJ1", b"TFJ2", b"TFJ3")):
                continue  # the kept journal, holding no action: no file of the game's state
            h.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    return h.hexdigest()[:16]


def play(build, days, seed, work, count_syncs):
    game = os.path.join(work, "game")
    shutil.copytree(os.path.join(build, "dataset"), game)
    trace = os.path.join(work, "trace.txt")
    run(build, game, SLEEP, trace, seed, False)  # to the first race morning
    scans = []
    walls, cpus, syncs = [], [], []
    for d in range(days):
        if d % 4 == 3:
            run(build, game, RACECOURSE, trace, seed + d, False)
        cpu = children_cpu()
        wall, (n, reads) = run(build, game, SLEEP, trace, seed + d, count_syncs)
        cpus.append(children_cpu() - cpu)
        walls.append(wall)
        syncs.append(n)
        scans.append(reads)
    with open(trace, "rb") as f:
        whole = f.read()
    trace_digest = hashlib.sha256(whole).hexdigest()[:16]
    played = b"".join(line for line in whole.splitlines(keepends=True) if not line.startswith(BAR_BOXES))
    files = digest_dir(game)
    # The floor, on a copy: the days' directory stays as they left it.
    floor_game = os.path.join(work, "floor", "game")
    shutil.copytree(game, floor_game)
    floor_trace = os.path.join(work, "floor", "trace.txt")
    floors = []
    for d in range(days):
        floors.append(run(build, floor_game, HOME_AND_QUIT, floor_trace, seed + d, False)[0])
    return dict(walls=walls, cpus=cpus, syncs=syncs, scans=scans, trace=trace_digest, played=hashlib.sha256(played).hexdigest()[:16],
                files=files, game=game, tracefile=trace, floors=floors)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+", help="build trees (bin/, dataset/)")
    ap.add_argument("--days", type=int, default=16)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--syncs", action="store_true", help="count fsync and rename calls (strace, slower)")
    ap.add_argument("--keep", action="store_true", help="keep the game directories")
    a = ap.parse_args()
    with open("/proc/loadavg") as f:
        print("load average: %s" % " ".join(f.read().split()[:3]))
    results = []
    for build in a.builds:
        work = tempfile.mkdtemp(prefix="turf-racedays-")
        r = play(os.path.abspath(build), a.days, a.seed, work, a.syncs)
        results.append(r)
        n = len(r["walls"])
        floor = sum(r["floors"]) / len(r["floors"])
        print("%s: %d slept race days, wall %.3f s (mean %.3f, min %.3f), processor %.3f s (mean %.3f)%s; "
              "floor (a start to the home and quit) mean %.4f s, min %.4f s: %.1fx; trace %s (played %s), files %s"
              % (build, n, sum(r["walls"]), sum(r["walls"]) / n, min(r["walls"]),
                 sum(r["cpus"]), sum(r["cpus"]) / n,
                 ", %.1f syncs and renames and %.1f directory reads (getdents64) a day"
                 % (sum(r["syncs"]) / n, sum(r["scans"]) / n) if a.syncs else "",
                 floor, min(r["floors"]), (sum(r["walls"]) / n) / floor, r["trace"], r["played"], r["files"]))
        if not a.keep:
            r["cleanup"] = work
    status = 0
    if len(results) == 2:
        x, y = results
        same = x["played"] == y["played"] and x["files"] == y["files"]
        print(("same game on both builds (%s)" % ("the whole traces the same" if x["trace"] == y["trace"] else
                                                  "the date bar's boxes drawn a different number of times"))
              if same else "THE BUILDS PLAY DIFFERENT GAMES")
        if not same:
            subprocess.run(["diff", "-rq", x["game"], y["game"]])
            status = 1
    for r in results:
        if "cleanup" in r and status == 0:
            shutil.rmtree(r["cleanup"])
    return status


if __name__ == "__main__":
    sys.exit(main())
