#!/usr/bin/env python3
"""The SDL host's footprint on both presentation paths, side by side.

Starts the engine on the demo under a virtual X server (its own Xvfb unless DISPLAY is set),
once per run and path: reads the first-frame time from --timings, clicks the title's first
button so the story reaches its first click wait, then reads resident memory and threads from
/proc/PID/status and the processor time spent over the idle window from /proc/PID/stat.
Prints the median of the runs for each path. Run by hand (not by CTest):

    bench/window_footprint.py [--build build] [--runs 5] [--idle-seconds 10]
"""
import argparse
import ctypes
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PATHS = ("surface", "accelerated")
TITLE_BUTTON = (400, 405)  # the demo title's first button, in picture pixels
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def start_xvfb():
    """A fresh Xvfb on the first free display number; returns (process, display)."""
    for number in range(90, 200):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        display = f":{number}"
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, display
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.kill()
    sys.exit("window_footprint: cannot start Xvfb")


class Pointer:
    """Clicks into the engine's window through the XTEST extension (libX11 and libXtst)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                        ctypes.POINTER(ctypes.c_uint)]
        self.x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                                   ctypes.c_int, ctypes.c_int,
                                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                                   ctypes.POINTER(ctypes.c_ulong)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f"window_footprint: cannot open display {display}")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def find(self, title):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return None
        for i in range(count.value):
            name = ctypes.c_char_p()
            if self.x11.XFetchName(self.display, children[i], ctypes.byref(name)) and name.value == title:
                return children[i]
        return None

    def click(self, title, x, y):
        window = self.find(title)
        if window is None:
            return False
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.display, window, self.root, x, y, ctypes.byref(rx),
                                       ctypes.byref(ry), ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.display, -1, rx.value, ry.value, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)
        return True

    def close(self):
        self.x11.XCloseDisplay(self.display)


def first_frame(process, timeout):
    """Reads --timings lines until the first frame; returns (wall ms, cpu ms, path line)."""
    pattern = re.compile(r"timings:\s+([\d.]+) ms \(cpu\s+([\d.]+) ms\)\s+(.*)")
    path, deadline, buffered = "?", time.monotonic() + timeout, b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([process.stderr], [], [], 0.2)
        if not ready:
            continue
        chunk = os.read(process.stderr.fileno(), 4096)
        if not chunk:
            break
        buffered += chunk
        while b"\n" in buffered:
            line, buffered = buffered.split(b"\n", 1)
            match = pattern.search(line.decode(errors="replace"))
            if not match:
                continue
            if match.group(3).startswith("presentation:"):
                path = match.group(3)
            if match.group(3) == "first frame presented":
                return float(match.group(1)), float(match.group(2)), path
    return None, None, path


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime and stime, fields 14 and 15


def start(binary, game, home, path, display):
    env = dict(os.environ, DISPLAY=display, PENDRELO_PRESENT=path)
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.Popen([binary, "--game", game, "--home", home, "--timings"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def warm_up(binary, game, home, path, display):
    """A first start writes the player's files; later starts, the usual case, only read them."""
    process = start(binary, game, home, path, display)
    first_frame(process, 30)
    process.kill()
    process.wait()


def one_run(binary, game, home, path, display, pointer, idle_seconds):
    process = start(binary, game, home, path, display)
    try:
        frame_ms, frame_cpu, chosen = first_frame(process, 30)
        if frame_ms is None:
            return None
        time.sleep(1.5)  # the title settles
        if not pointer.click(b"Sorvane", *TITLE_BUTTON):
            return None
        time.sleep(3.0)  # the first scene fades in and its text reaches the click wait
        rss_kib = status_field(process.pid, "VmRSS")
        threads = status_field(process.pid, "Threads")
        before = cpu_ticks(process.pid)
        time.sleep(idle_seconds)
        idle = (cpu_ticks(process.pid) - before) * 1000.0 / CLOCK_TICKS / idle_seconds
        return {"frame": frame_ms, "frame_cpu": frame_cpu, "rss": rss_kib / 1024.0, "threads": threads,
                "idle": idle, "chosen": chosen}
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build tree (holds src/pendrelo and demo/game)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--fresh-home", action="store_true",
                        help="measure first starts (a new home each run) instead of later ones")
    args = parser.parse_args()
    binary = os.path.join(args.build, "src", "pendrelo")
    game = os.path.join(args.build, "demo", "game")
    if not os.path.exists(binary) or not os.path.isdir(game):
        sys.exit(f"window_footprint: build the targets pendrelo and demo in {args.build} first")

    server, display = (None, os.environ["DISPLAY"]) if os.environ.get("DISPLAY") else start_xvfb()
    pointer = Pointer(display)
    results = {path: [] for path in PATHS}
    homes = {path: tempfile.mkdtemp(prefix="footprint-") for path in PATHS}
    try:
        for path in PATHS:
            if not args.fresh_home:
                warm_up(binary, game, homes[path], path, display)
        for run in range(args.runs):
            for path in PATHS:  # interleaved, so a busy moment of the machine hits both
                if args.fresh_home:
                    shutil.rmtree(homes[path], ignore_errors=True)
                    homes[path] = tempfile.mkdtemp(prefix="footprint-")
                result = one_run(binary, game, homes[path], path, display, pointer, args.idle_seconds)
                if result:
                    results[path].append(result)
                print(f"run {run + 1} {path}: {result}", file=sys.stderr)
    finally:
        pointer.close()
        for home in homes.values():
            shutil.rmtree(home, ignore_errors=True)
        if server:
            server.kill()
            server.wait()

    rows = [("first frame after process start (ms)", "frame", "{:.0f}"),
            ("  processor time until then (ms)", "frame_cpu", "{:.0f}"),
            ("resident memory at a click wait (MiB)", "rss", "{:.1f}"),
            ("threads at a click wait", "threads", "{:.0f}"),
            ("idle processor time at a click wait (ms/s)", "idle", "{:.1f}")]
    starts = "first starts" if args.fresh_home else "later starts"
    print(f"medians of {args.runs} runs ({starts}), display {display}, "
          f"load average {os.getloadavg()[0]:.1f}")
    print(f"{'':46}{PATHS[0]:>14}{PATHS[1]:>14}")
    for label, key, form in rows:
        cells = []
        for path in PATHS:
            values = [r[key] for r in results[path]]
            cells.append(form.format(statistics.median(values)) if values else "-")
        print(f"{label:46}{cells[0]:>14}{cells[1]:>14}")
    for path in PATHS:
        if results[path]:
            print(f"{path}: {results[path][0]['chosen']} ({len(results[path])} runs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
