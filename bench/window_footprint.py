#!/usr/bin/env python3
"""The SDL host's footprint on both presentation paths, side by side.

Starts the engine on the demo under a virtual X server (its own Xvfb unless DISPLAY is set),
once per run and path: reads the first-frame time from --timings, clicks the title's first
button so the story reaches its first click wait, then reads resident memory and threads from
/proc/PID/status and the processor time spent over the idle window from /proc/PID/stat.
Prints the median of the runs for each path. Run by hand (not by CTest):

    bench/window_footprint.py [--build build] [--runs 5] [--idle-seconds 10]
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder beside the sources
import window_session as ws  # noqa: E402

PATHS = ("surface", "accelerated")
TITLE_BUTTON = (400, 405)  # the demo title's first button, in picture pixels


def start(binary, game, home, path, display):
    return ws.start(binary, game, home, display, {"PENDRELO_PRESENT": path})


def one_run(binary, game, home, path, display, pointer, idle_seconds):
    process = start(binary, game, home, path, display)
    try:
        frame_ms, frame_cpu, chosen = ws.first_frame(process, 30)
        if frame_ms is None:
            return None
        time.sleep(1.5)  # the title settles
        if not pointer.click(b"Sorvane", *TITLE_BUTTON):
            return None
        time.sleep(3.0)  # the first scene fades in and its text reaches the click wait
        rss_kib = ws.status_field(process.pid, "VmRSS")
        threads = ws.status_field(process.pid, "Threads")
        idle = ws.cpu_rate(process.pid, idle_seconds)
        return {"frame": frame_ms, "frame_cpu": frame_cpu, "rss": rss_kib / 1024.0, "threads": threads,
                "idle": idle, "chosen": chosen}
    finally:
        process.kill()
        process.wait()


def main():
    def options(parser):
        parser.add_argument("--fresh-home", action="store_true",
                            help="measure first starts (a new home each run) instead of later ones")

    args, binary, game = ws.parse_args("window_footprint", __doc__.splitlines()[0], options)
    with ws.display("window_footprint") as display:
        return measure(args, binary, game, display)


def measure(args, binary, game, display):
    pointer = ws.Pointer(display)
    results = {path: [] for path in PATHS}
    homes = {path: tempfile.mkdtemp(prefix="footprint-") for path in PATHS}
    try:
        for path in PATHS:
            if not args.fresh_home:
                ws.warm_up(binary, game, homes[path], display, {"PENDRELO_PRESENT": path})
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
