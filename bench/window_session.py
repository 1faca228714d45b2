"""What the window benchmarks share: their common options, a virtual X server, synthetic
pointer input through XTEST, the first-frame time from --timings and a process's figures from
/proc. Imported by bench/window_footprint.py and bench/idle_cost.py (not a script itself)."""
import argparse
import contextlib
import ctypes
import os
import re
import select
import subprocess
import sys
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def parse_args(name, description, add_options=None):
    """The options every window benchmark takes (and the script's own, added by add_options);
    returns (args, engine binary, demo game folder), or exits when the build lacks them."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", default="build", help="the build tree (holds src/pendrelo and demo/game)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    if add_options:
        add_options(parser)
    args = parser.parse_args()
    binary = os.path.join(args.build, "src", "pendrelo")
    game = os.path.join(args.build, "demo", "game")
    if not os.path.exists(binary) or not os.path.isdir(game):
        sys.exit(f"{name}: build the targets pendrelo and demo in {args.build} first")
    return args, binary, game


def start_xvfb(name):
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
    sys.exit(f"{name}: cannot start Xvfb")


@contextlib.contextmanager
def display(name):
    """The display to run on: $DISPLAY when set, else an Xvfb of our own, stopped at the end."""
    if os.environ.get("DISPLAY"):
        yield os.environ["DISPLAY"]
        return
    server, number = start_xvfb(name)
    try:
        yield number
    finally:
        server.kill()
        server.wait()


class Pointer:
    """Clicks into the engine's window through the XTEST extension (libX11 and libXtst)."""

    def __init__(self, display_name):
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
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            sys.exit(f"cannot open display {display_name}")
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

    def click_at(self, window, x, y, button=1):
        """Moves the pointer to (x, y) of the window, then presses and releases the button."""
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x11.XTranslateCoordinates(self.display, window, self.root, x, y, ctypes.byref(rx),
                                       ctypes.byref(ry), ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.display, -1, rx.value, ry.value, 0)
        self.x11.XFlush(self.display)
        time.sleep(0.1)
        self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
        self.x11.XFlush(self.display)

    def click(self, title, x, y):
        window = self.find(title)
        if window is None:
            return False
        self.click_at(window, x, y)
        return True

    def close(self):
        self.x11.XCloseDisplay(self.display)


def start(binary, game, home, display_name, extra_env=None, extra_args=()):
    """The engine on the demo, with --timings on a pipe for first_frame."""
    env = dict(os.environ, DISPLAY=display_name, **(extra_env or {}))
    env.pop("WAYLAND_DISPLAY", None)
    return subprocess.Popen([binary, "--game", game, "--home", home, "--timings", *extra_args], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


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


def warm_up(binary, game, home, display_name, extra_env=None):
    """A first start writes the player's files; later starts, the usual case, only read them."""
    process = start(binary, game, home, display_name, extra_env)
    first_frame(process, 30)
    process.kill()
    process.wait()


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


def cpu_rate(pid, seconds):
    """Processor time of the process in ms per second of wall time over `seconds`."""
    before = cpu_ticks(pid)
    time.sleep(seconds)
    return (cpu_ticks(pid) - before) * 1000.0 / CLOCK_TICKS / seconds
