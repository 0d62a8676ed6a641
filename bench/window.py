#!/usr/bin/env python3
"""The game in a window: resident memory, threads and idle processor time.

    bench/window.py [--seconds S] BUILD

Starts BUILD/bin/turfhold in a window on a copy of BUILD/dataset (on the
display named by DISPLAY, else on a virtual X server started for the run),
lets it sit at the home menu, and prints for the music off and the music on:
the resident memory (VmRSS) and the threads after the settling time, and the
processor time (user + system) the game took over S seconds, as a share of
one core. Beside them, the floor: the same game headless at its home menu
(its resident memory and threads, waiting on a live script).

The music is switched through the system menu (Home, the music item); which
state each run measured is read from the item's label in the trace. Without
a sound card SDL plays to its dummy device, so the music's emulation still
runs.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SETTLE = 3.0  # seconds for the window, the fonts and the home to be up
TICKS = os.sysconf("SC_CLK_TCK")


def status(pid):
    rss, threads = 0, 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    return rss, threads


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def start_display(work):
    if os.environ.get("DISPLAY"):
        return None, os.environ["DISPLAY"]
    if not shutil.which("Xvfb"):
        sys.exit("no DISPLAY and no Xvfb: nothing to open a window on")
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def game_copy(build, work, name):
    game = os.path.join(work, name)
    shutil.copytree(os.path.join(build, "dataset"), game)
    return game


def environment(work, **extra):
    env = dict(os.environ, TURFHOLD_GLYPHS=os.path.join(work, "glyphs.bin"), TURFHOLD_SEED="1")
    env.update(extra)
    return env


def window_run(build, work, display, toggle, seconds):
    game = game_copy(build, work, "window-%d" % toggle)
    script = os.path.join(work, "window-%d.txt" % toggle)
    trace = os.path.join(work, "window-%d.trace" % toggle)
    menu = "idle 100\nkey Home\nidle 20\nkey Down\nkey Enter\nidle 20\nkey Down\nkey Enter\nidle 20\n" if toggle else ""
    with open(script, "w", encoding="utf-8") as f:
        f.write("idle 20\n" + menu + "idle 100000000\n")
    env = environment(work, TURFHOLD_VIDEO="sdl", DISPLAY=display, TURFHOLD_SCRIPT=script, TURFHOLD_TRACE=trace)
    if not os.path.exists("/dev/snd"):
        env.setdefault("SDL_AUDIODRIVER", "dummy")
    game_process = subprocess.Popen([os.path.join(build, "bin", "turfhold")], cwd=game, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE + (2.0 if toggle else 0.0))
        if game_process.poll() is not None:
            sys.exit("the game ended at once (status %d) in the window" % game_process.returncode)
        start = cpu_seconds(game_process.pid)
        time.sleep(seconds)
        used = cpu_seconds(game_process.pid) - start
        rss, threads = status(game_process.pid)
    finally:
        game_process.send_signal(signal.SIGKILL)
        game_process.wait()
    # The menu's music item names the state the music was in when the menu
    # opened; the choice then switched it.
    before = None
    with open(trace, encoding="utf-8", errors="replace") as f:
        text = f.read()
    at = text.find("音楽")
    if at >= 0:
        before = "on" if text[at:at + 6].startswith("音楽 ＯＮ") else "off"
    return dict(rss=rss, threads=threads, cpu=used / seconds, before=before)


def headless_floor(build, work):
    game = game_copy(build, work, "headless")
    fifo = os.path.join(work, "live")
    os.mkfifo(fifo)
    trace = os.path.join(work, "headless.trace")
    env = environment(work, TURFHOLD_VIDEO="headless", TURFHOLD_SCRIPT=fifo, TURFHOLD_TRACE=trace)
    game_process = subprocess.Popen([os.path.join(build, "bin", "turfhold")], cwd=game, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(fifo, "w") as live:
        live.write("idle 50\n")
        live.flush()
        time.sleep(SETTLE)
        rss, threads = status(game_process.pid)
        live.write("quit\n")
    game_process.wait()
    return dict(rss=rss, threads=threads)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="build tree (bin/, dataset/)")
    ap.add_argument("--seconds", type=float, default=10.0, help="idle time measured per run")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="turf-window-")
    server, display = start_display(work)
    try:
        floor = headless_floor(build, work)
        runs = [window_run(build, work, display, toggle, a.seconds) for toggle in (0, 1)]
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("floor (headless at the home): %.1f MB resident, %d threads" % (floor["rss"] / 1024, floor["threads"]))
    first = runs[1]["before"]  # the state the game started in
    states = {"on": "music on", "off": "music off", None: "music as the game starts"}
    other = {"on": "off", "off": "on", None: None}
    for state, r in zip((first, other[first] if first else "switched"), runs):
        print("window, %s: %.1f MB resident (%.1fx the floor), %d threads; idle %.2f %% of a core over %.0f s"
              % (states.get(state, "music switched"), r["rss"] / 1024, r["rss"] / max(floor["rss"], 1),
                 r["threads"], 100 * r["cpu"], a.seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
