#!/usr/bin/env python3
"""Start-up as the user meets it: starts the program and a plain Qt main window of the same size,
each RUNS times by turns, on one Xvfb screen, and reads each start's first-paint mark written by
the preloaded probe: the time from the start to the window's first flush to the screen and the
main process's resident memory then. After the mark it waits SETTLE seconds and adds up the memory
of the process and all it started (the browser's processes). Prints min and median per measure
and the program's ratios to the plain window's.

  xvfb-run -a -s "-screen 0 1920x1080x24" bench/startup/firstpaint.py [build] [--runs N] [--settle S]

Targets: first paint at most 1.5x the plain window's, memory at that paint at most 2x.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def resident_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/status").read_text().splitlines():
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def session_pids(sid):
    pids = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # The fields after the command's closing parenthesis: state, ppid, pgrp, session, ...
        fields = stat[stat.rfind(")") + 2:].split()
        if int(fields[3]) == sid:
            pids.append(int(entry.name))
    return pids


def start_once(command, probe, settle, timeout=60):
    with tempfile.TemporaryDirectory() as folder:
        mark = Path(folder) / "mark"
        env = dict(os.environ)
        env["LD_PRELOAD"] = str(probe)
        env["TALVORA_FIRST_PAINT_MARK"] = str(mark)
        env["QT_LOGGING_RULES"] = "qt.widgets.painting=true"
        env.pop("QT_QPA_PLATFORM", None)
        started = time.time_ns()
        process = subprocess.Popen(command, env=env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + timeout
            while not (mark.exists() and mark.read_text().endswith("\n")):
                if process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"{command[0]} wrote no first-paint mark")
                time.sleep(0.005)
            paint_ns, kib, width, height = (int(v) for v in mark.read_text().split())
            time.sleep(settle)
            tree_kib = resident_kib(session_pids(process.pid))
        finally:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
            # The X server takes up to a second to drop a killed program's windows and OpenGL
            # context; a program started meanwhile cannot connect to it.
            time.sleep(2)
        return {"ms": (paint_ns - started) / 1e6, "mib": kib / 1024, "tree_mib": tree_kib / 1024,
                "size": (width, height)}


def summary(values):
    return f"min {min(values):8.1f}  median {statistics.median(values):8.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=Path(__file__).resolve().parents[2] / "build",
                        type=Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=4.0)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("firstpaint.py: no DISPLAY; run it under xvfb-run")
    build = args.build.resolve()
    program = build / "bin" / "Talvora"
    plain = build / "bench" / "plain_qt_window"
    probe = build / "bench" / "libtalvora_firstpaint_probe.so"
    if not all(p.exists() for p in (program, plain, probe, build / "KARTEN")):
        sys.exit("firstpaint.py: build Talvora, sampledata, plain_qt_window and "
                 "talvora_firstpaint_probe first")

    # One start of each to warm the file cache; the program tells the window size.
    size = start_once([str(program)], probe, 0)["size"]
    start_once([str(plain), str(size[0]), str(size[1])], probe, 0)
    runs = {"Talvora": [], "plain": []}
    for _ in range(args.runs):
        runs["Talvora"].append(start_once([str(program)], probe, args.settle))
        runs["plain"].append(start_once([str(plain), str(size[0]), str(size[1])], probe,
                                        args.settle))

    print(f"window {size[0]} x {size[1]}, {args.runs} runs each")
    for name, results in runs.items():
        print(f"{name:8s} first paint ms   {summary([r['ms'] for r in results])}")
        print(f"{name:8s} memory MiB      {summary([r['mib'] for r in results])}")
        print(f"{name:8s} with children   {summary([r['tree_mib'] for r in results])}"
              f"  (after {args.settle:g} s)")
    for key, label, target in (("ms", "first paint", 1.5), ("mib", "memory at paint", 2.0)):
        ratios = [p[key] / q[key] for p, q in zip(runs["Talvora"], runs["plain"])]
        verdict = "met" if statistics.median(ratios) <= target else "MISSED"
        print(f"x_plain {label:16s} min {min(ratios):5.2f}  median "
              f"{statistics.median(ratios):5.2f}  (target <= {target:g}: {verdict})")


if __name__ == "__main__":
    main()
