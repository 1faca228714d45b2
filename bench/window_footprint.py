#!/usr/bin/env python3
"""The SDL host's footprint on both presentation paths, side by side.

Starts the engine on the demo under a virtual X server (its own Xvfb unless DISPLAY is set),
once per run and path: reads the first-frame time from --timings, clicks the title's first
button so the story reaches its first click wait, then reads resident memory and threads from
/proc/PID/status and the processor time spent over the idle window from /proc/PID/stat.
Prints the median of the runs for each path. Run by hand (not by CTest):

    bench/window_footprint.py [--build build] [--runs 5] [--idle-seconds 10] [--smaps]
                              [--no-movie] [--paths surface,accelerated]

--smaps adds, per path, the resident memory of the last run split by mapping (each library, the
heap, anonymous memory, stacks), largest first; --no-movie hides the modules from the engine
(an empty module folder), so the demo's opening movie fails at once and nothing of FFmpeg loads.
"""
import collections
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


def smaps_by_mapping(pid):
    """Resident KiB of the process by mapping: a file's base name, or [heap], [stack], [anon]."""
    totals, name = collections.Counter(), "[anon]"
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if fields[0] == "Rss:":
                totals[name] += int(fields[1])
            elif "-" in fields[0] and not fields[0].endswith(":"):  # a mapping's header line
                path = fields[5] if len(fields) > 5 else "[anon]"
                name = path if path.startswith("[") else os.path.basename(path)
                name = "[stack]" if name.startswith("[stack") else name
    return totals


def one_run(binary, game, home, path, display, pointer, idle_seconds, env):
    process = ws.start(binary, game, home, display, dict(env, PENDRELO_PRESENT=path))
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
        smaps = smaps_by_mapping(process.pid)
        idle = ws.cpu_rate(process.pid, idle_seconds)
        return {"frame": frame_ms, "frame_cpu": frame_cpu, "rss": rss_kib / 1024.0, "threads": threads,
                "idle": idle, "chosen": chosen, "smaps": smaps}
    finally:
        process.kill()
        process.wait()


def main():
    def options(parser):
        parser.add_argument("--fresh-home", action="store_true",
                            help="measure first starts (a new home each run) instead of later ones")
        parser.add_argument("--smaps", action="store_true",
                            help="print the last run's resident memory by mapping, per path")
        parser.add_argument("--no-movie", action="store_true",
                            help="run without the engine's modules (the opening movie cannot play)")
        parser.add_argument("--paths", default=",".join(PATHS),
                            help="the presentation paths to measure, comma-separated")

    args, binary, game = ws.parse_args("window_footprint", __doc__.splitlines()[0], options)
    paths = [path for path in args.paths.split(",") if path]
    if not paths or any(path not in PATHS for path in paths):
        sys.exit(f"window_footprint: --paths takes {', '.join(PATHS)}")
    with ws.display("window_footprint") as display:
        return measure(args, binary, game, display, paths)


def print_smaps(path, smaps, shown=25):
    total = sum(smaps.values())
    print(f"{path}: resident memory by mapping, last run ({total / 1024:.1f} MiB in all)")
    for name, kib in smaps.most_common(shown):
        print(f"  {kib / 1024:8.1f} MiB  {name}")
    rest = smaps.most_common()[shown:]
    if rest:
        print(f"  {sum(kib for _, kib in rest) / 1024:8.1f} MiB  {len(rest)} more mappings")


def measure(args, binary, game, display, paths):
    pointer = ws.Pointer(display)
    results = {path: [] for path in paths}
    homes = {path: tempfile.mkdtemp(prefix="footprint-") for path in paths}
    no_modules = tempfile.mkdtemp(prefix="footprint-modules-")
    env = {"PENDRELO_MODULE_DIR": no_modules} if args.no_movie else {}
    try:
        for path in paths:
            if not args.fresh_home:
                ws.warm_up(binary, game, homes[path], display, dict(env, PENDRELO_PRESENT=path))
        for run in range(args.runs):
            for path in paths:  # interleaved, so a busy moment of the machine hits both
                if args.fresh_home:
                    shutil.rmtree(homes[path], ignore_errors=True)
                    homes[path] = tempfile.mkdtemp(prefix="footprint-")
                result = one_run(binary, game, homes[path], path, display, pointer, args.idle_seconds,
                                 env)
                if result:
                    results[path].append(result)
                shown = {k: v for k, v in (result or {}).items() if k != "smaps"}
                print(f"run {run + 1} {path}: {shown}", file=sys.stderr)
    finally:
        pointer.close()
        for home in (*homes.values(), no_modules):
            shutil.rmtree(home, ignore_errors=True)

    rows = [("first frame after process start (ms)", "frame", "{:.0f}"),
            ("  processor time until then (ms)", "frame_cpu", "{:.0f}"),
            ("resident memory at a click wait (MiB)", "rss", "{:.1f}"),
            ("threads at a click wait", "threads", "{:.0f}"),
            ("idle processor time at a click wait (ms/s)", "idle", "{:.1f}")]
    starts = "first starts" if args.fresh_home else "later starts"
    movie = ", without the modules" if args.no_movie else ""
    print(f"medians of {args.runs} runs ({starts}{movie}), display {display}, "
          f"load average {os.getloadavg()[0]:.1f}")
    print(f"{'':46}" + "".join(f"{path:>14}" for path in paths))
    for label, key, form in rows:
        cells = []
        for path in paths:
            values = [r[key] for r in results[path]]
            cells.append(form.format(statistics.median(values)) if values else "-")
        print(f"{label:46}" + "".join(f"{cell:>14}" for cell in cells))
    for path in paths:
        if results[path]:
            print(f"{path}: {results[path][0]['chosen']} ({len(results[path])} runs)")
    if args.smaps:
        for path in paths:
            if results[path]:
                print_smaps(path, results[path][-1]["smaps"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
