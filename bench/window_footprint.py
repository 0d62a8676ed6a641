#!/usr/bin/env python3
"""What the game costs in a window while the player rests at the home menu:
resident memory, threads and processor time, with the music on and off.

    bench/window_footprint.py [--build build] [--seconds 10] [--aspect 16:10|4:3]

It needs an X display: the one DISPLAY names, else a virtual one it starts
itself (Xvfb, Debian package xvfb, 1920 x 1080). Each run plays a copy of
build/dataset in a window, driven by an input script (the real keyboard and
mouse are ignored while it runs): to the home menu, music switched off
through the system menu for the second run, then idle. The figures are read
from /proc while the game idles; the sound goes to SDL's dummy audio driver
(the FM chip is emulated and its samples taken as by a sound card), so no
sound server is needed; --audio names another (pulseaudio, with its server). Beside them, the floor: the same home headless.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HOME_TEXT = "外出する"
TICKS = os.sysconf("SC_CLK_TCK")


def proc_figures(pid):
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f if ":" in line)
    rss_kb = int(status["VmRSS"].split()[0])
    threads = int(status["Threads"])
    return rss_kb, threads


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def wait_for_home(trace, proc, limit=60.0):
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if proc.poll() is not None:
            return False
        try:
            with open(trace, encoding="utf-8", errors="replace") as f:
                if HOME_TEXT in f.read():
                    return True
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    return False


def one_run(build, seconds, env_extra, music_off, headless=False):
    work = tempfile.mkdtemp(prefix="turf_footprint_")
    try:
        game = os.path.join(work, "game")
        shutil.copytree(os.path.join(build, "dataset"), game)
        script = os.path.join(work, "script.txt")
        trace = os.path.join(work, "trace.txt")
        lines = [f"until {HOME_TEXT}"]
        if music_off:
            # The system menu: its second item switches the music, Esc closes it.
            lines += ["key Home", "idle 500", "key Down", "key Enter", "idle 500", "key Esc", f"until {HOME_TEXT}"]
        # Headless, a poll is a virtual millisecond; in a window the polls
        # are paced at 10,000 a second.
        per_second = 1000 if headless else 10000
        lines += [f"idle {int((seconds + 3) * per_second)}", "quit"]
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        env = dict(os.environ)
        env.update({"TURFHOLD_SCRIPT": script, "TURFHOLD_TRACE": trace, "TURFHOLD_SEED": "1"})
        env.update(env_extra)
        proc = subprocess.Popen([os.path.join(build, "bin", "turfhold")], cwd=game, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if headless:
            # Over in a moment: its peak, as the system kept it.
            _, status, usage = os.wait4(proc.pid, 0)
            proc.returncode = os.waitstatus_to_exitcode(status)
            return usage.ru_maxrss, 1, None, proc.stderr.read().decode(errors="replace")
        if not wait_for_home(trace, proc):
            proc.kill()
            err = proc.communicate()[1].decode(errors="replace")
            raise RuntimeError(f"the game did not reach its home menu: {err.strip()}")
        time.sleep(2.0)  # the home drawn, the music under way or faded
        cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
        rss, threads = 0, 0
        while time.monotonic() - t0 < seconds:
            r, t = proc_figures(proc.pid)
            rss, threads = max(rss, r), max(threads, t)
            time.sleep(0.25)
        cpu = (cpu_seconds(proc.pid) - cpu0) / (time.monotonic() - t0)
        proc.wait(timeout=60)
        return rss, threads, cpu, proc.stderr.read().decode(errors="replace")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def free_display():
    for n in range(90, 130):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free X display number")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--seconds", type=float, default=10.0)
    ap.add_argument("--aspect", default="")
    ap.add_argument("--audio", default="dummy", help="SDL's audio driver (pulseaudio, alsa, ...); dummy by default")
    args = ap.parse_args()
    build = os.path.abspath(args.build)

    xvfb = None
    display = os.environ.get("DISPLAY")
    if not display:
        if not shutil.which("Xvfb"):
            sys.exit("window_footprint: no DISPLAY and no Xvfb (apt-get install xvfb)")
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        window = {"DISPLAY": display, "TURFHOLD_VIDEO": "sdl", "SDL_AUDIODRIVER": args.audio}
        if args.aspect:
            window["TURFHOLD_ASPECT"] = args.aspect
        floor_rss, _, _, _ = one_run(build, 0, {"TURFHOLD_VIDEO": "headless"}, False, headless=True)
        print(f"display {display}, audio {args.audio}, {args.seconds:g} s idle at the home menu each")
        for label, off in (("music on ", False), ("music off", True)):
            rss, threads, cpu, err = one_run(build, args.seconds, window, off)
            print(f"window, {label}: {rss / 1024:6.1f} MB resident, {threads:2d} threads, "
                  f"{100 * cpu:4.1f} % of a core   (headless floor: {floor_rss / 1024:.1f} MB at its peak, 1 thread)")
            for line in err.splitlines():
                print(f"    console: {line}")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
