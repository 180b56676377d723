#!/usr/bin/env python3
"""Whole-process timings under a private Xvfb: start to the main window shown, and start to
exit for a run that commits with Enter, each with a 1003-task file, beside the floor (a
minimal Qt 6 dialog with a 1003-row list box). hyperfine times the whole commands;
window_timer gives the moment of mapping and the peak memory.

Usage: process_bench.py BUILD_DIR [RUNS]
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def task_file(count):
    lines = ["%.1f" % count + " " * 40 + "1"]
    for n in range(1, count + 1):
        lines.append(("Task %d" % n).ljust(25) + "second line of task %d" % n)
        lines.append("%d,%d" % (n % 100, n * 7))
    return "\r\n".join(lines) + "\r\n"


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp", "-ac"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        return xvfb, ":" + f.readline().strip()


def window_timer_runs(timer, command, enter, runs, cwd, env):
    shown, total, peak = [], [], []
    for _ in range(runs):
        args = [timer] + (["--enter"] if enter else []) + ["--"] + command
        out = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True,
                             timeout=60).stdout.split()
        values = dict(zip(out[0::2], out[1::2]))
        shown.append(float(values["shown_ms"]))
        total.append(float(values["end_ms"]))
        peak.append(int(values["peak_kb"]))
    return statistics.median(shown), statistics.median(total), max(peak)


def hyperfine(commands, cwd, env, runs):
    report = os.path.join(cwd, "hyperfine.json")
    subprocess.run(["hyperfine", "--warmup", "2", "--runs", str(runs), "--export-json", report,
                    "-N"] + commands, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return [r["median"] * 1000 for r in json.load(f)["results"]]


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    timer = os.path.join(build, "bench", "window_timer")
    floor = os.path.join(build, "bench", "floor_dialog")
    program = os.path.join(build, "hourvane")
    folder = tempfile.mkdtemp(prefix="hourvane-bench-")
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", TZ="UTC")
        data = task_file(1003)
        with open(os.path.join(folder, "hourvane.tsk"), "w", newline="") as f:
            f.write(data)
        results = {}
        for label, command in (("floor", [floor]), ("hourvane", [program])):
            results[label] = window_timer_runs(timer, command, False, runs, folder, env)
            results[label + "+enter"] = window_timer_runs(timer, command, True, runs, folder,
                                                          env)
        whole = hyperfine(["%s --enter -- %s" % (timer, floor),
                           "%s --enter -- %s" % (timer, program)], folder, env, runs)
        f_shown, _, f_peak = results["floor"]
        h_shown, _, h_peak = results["hourvane"]
        _, f_exit, f_peak2 = results["floor+enter"]
        _, h_exit, h_peak2 = results["hourvane+enter"]
        print("start to window shown (median ms): floor %.1f, hourvane %.1f, ratio %.2f"
              % (f_shown, h_shown, h_shown / f_shown))
        print("start to exit after Enter (median ms): floor %.1f, hourvane %.1f, ratio %.2f"
              % (f_exit, h_exit, h_exit / f_exit))
        print("hyperfine, whole command with Enter (median ms): floor %.1f, hourvane %.1f"
              % (whole[0], whole[1]))
        print("peak memory (kB): floor %d, hourvane %d, ratio %.2f"
              % (max(f_peak, f_peak2), max(h_peak, h_peak2),
                 max(h_peak, h_peak2) / max(f_peak, f_peak2)))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
