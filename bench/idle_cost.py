#!/usr/bin/env python3
"""Idle processor time of the SDL host at the demo's waits, beside the same waits woken every
millisecond (--spin-waits, how every wait slept before), and the lean window's figures.

Per run and mode, one engine on the demo under a virtual X server (its own Xvfb unless DISPLAY
is set), driven with synthetic pointer events: the title (a screen-button wait), the first click
wait of the story, the log view opened over it, and the choice. Over each the processor time is
read from /proc/PID/stat during --idle-seconds. At the click wait it also reads resident memory
and threads, and from --timings the first frame. Prints the medians of the runs. Run by hand
(not by CTest):

    bench/idle_cost.py [--build build] [--runs 5] [--idle-seconds 10] [--shots DIR]
"""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder beside the sources
import window_session as ws  # noqa: E402

MODES = ("idle", "spin")
WAITS = ("title", "click wait", "log view", "choice")
# Points of the 800 x 600 picture, from the demo's own script (demo/play.input).
TITLE_START = (400, 405)
NAME_KEYS = ((56, 248), (125, 248), (150, 298))  # katakana, ナ, ギ
NAME_DONE = (56, 448)
STORY = (400, 300)
CLICKS_TO_CHOICE = 5  # clicks from the first click wait to the choice


class Driver(ws.Pointer):
    """Clicks and turns the wheel at points of the picture, below the window's menu strip."""

    def __init__(self, display):
        super().__init__(display)
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4

    def picture_top(self, window):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.x11.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return max(0, h.value - 600)  # the menu strip above the picture (the window's scale is 1)

    def press(self, point, button=1):
        window = self.find(b"Sorvane")
        if window is None:
            return False
        self.click_at(window, point[0], point[1] + self.picture_top(window), button)
        return True


def grab(shots, mode, run, name, display):
    if shots:
        path = os.path.join(shots, f"{mode}-{run}-{name.replace(' ', '-')}.png")
        subprocess.run(["import", "-display", display, "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def one_run(binary, game, home, mode, display, driver, idle_seconds, shots, run):
    process = ws.start(binary, game, home, display, extra_args=["--spin-waits"] if mode == "spin" else [])
    result = {}
    try:
        result["frame"], _, _ = ws.first_frame(process, 30)
        if result["frame"] is None:
            return None
        steps = [(STORY, 2.5)]  # the opening movie, skipped by a click
        for point, pause in steps:
            if not driver.press(point):
                return None
            time.sleep(pause)
        grab(shots, mode, run, "title", display)
        result["title"] = ws.cpu_rate(process.pid, idle_seconds)
        steps = [(TITLE_START, 1.4)] + [(key, 0.3) for key in NAME_KEYS] + [(NAME_DONE, 9.0)]
        for point, pause in steps:
            if not driver.press(point):
                return None
            time.sleep(pause)
        grab(shots, mode, run, "click wait", display)
        result["rss"] = ws.status_field(process.pid, "VmRSS") / 1024.0
        result["threads"] = ws.status_field(process.pid, "Threads")
        result["click wait"] = ws.cpu_rate(process.pid, idle_seconds)
        driver.press(STORY)  # the next message: the log has a page to show
        time.sleep(4.0)
        driver.press(STORY, button=4)  # the wheel turned away opens the log
        time.sleep(1.0)
        grab(shots, mode, run, "log view", display)
        result["log view"] = ws.cpu_rate(process.pid, idle_seconds)
        driver.press(STORY, button=3)  # the right button closes it
        time.sleep(1.0)
        for _ in range(CLICKS_TO_CHOICE - 1):
            driver.press(STORY)
            time.sleep(4.0)
        grab(shots, mode, run, "choice", display)
        result["choice"] = ws.cpu_rate(process.pid, idle_seconds)
        return result
    finally:
        process.kill()
        process.wait()


def main():
    def options(parser):
        parser.add_argument("--shots", help="a folder for a screenshot of each wait (to check the pages)")

    args, binary, game = ws.parse_args("idle_cost", __doc__.splitlines()[0], options)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    with ws.display("idle_cost") as display:
        return measure(args, binary, game, display)


def measure(args, binary, game, display):
    driver = Driver(display)
    results = {mode: [] for mode in MODES}
    home = tempfile.mkdtemp(prefix="idle-cost-")
    loads = []
    try:
        ws.warm_up(binary, game, home, display)
        for run in range(args.runs):
            for mode in MODES:  # interleaved, so a busy moment of the machine hits both
                result = one_run(binary, game, home, mode, display, driver, args.idle_seconds, args.shots, run + 1)
                loads.append(os.getloadavg()[0])
                if result:
                    results[mode].append(result)
                print(f"run {run + 1} {mode}: {result}", file=sys.stderr)
    finally:
        driver.close()
        shutil.rmtree(home, ignore_errors=True)

    def median(mode, key, form):
        values = [r[key] for r in results[mode] if r.get(key) is not None]
        return form.format(statistics.median(values)) if values else "-"

    print(f"medians of {args.runs} runs, display {display}, load average during the runs "
          f"{min(loads, default=0):.1f} to {max(loads, default=0):.1f}")
    print(f"{'':44}{'idle waits':>12}{'1 ms spin':>12}")
    for wait in WAITS:
        print(f"{'processor time at the ' + wait + ' (ms/s)':44}"
              f"{median('idle', wait, '{:.1f}'):>12}{median('spin', wait, '{:.1f}'):>12}")
    for label, key, form in (("resident memory at the click wait (MiB)", "rss", "{:.1f}"),
                             ("threads at the click wait", "threads", "{:.0f}"),
                             ("first frame after process start (ms)", "frame", "{:.0f}")):
        print(f"{label:44}{median('idle', key, form):>12}{median('spin', key, form):>12}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
