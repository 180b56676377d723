#!/usr/bin/env python3
"""Whole-process timings under a private Xvfb, in interleaved rounds: each round starts every
program once, in a new random order, so that the load of the machine falls on all of them
alike. Hourvane opens a 1003-task file; beside it run three floors (floor_dialog): an empty
window, a window holding one label in Liberation Sans 8, and a dialog with a 1003-row list.
window_timer gives the time from exec to the window mapped, from exec to the end after Enter,
and the peak memory. No session bus is named, as on a bare X server, where every Qt program
spawns dbus-launch at its start to look for one; Hourvane and the label window start once more
in each round with a private session bus, as a desktop session has one. In the same rounds Hourvane starts in a terminal too (a pseudo-terminal
of 100 x 40, no display named): terminal_timer gives the time from exec until the bytes written
to the terminal hold the main screen's last row (the whole screen is drawn, top to bottom, in
one refresh), and to the end after Enter, beside its floor (floor_terminal, a C program on
ncursesw drawing a frame, a title and 20 rows). In the same rounds the report of those tasks is
printed to PDF: from Enter in the print dialog to the PDF file in place, beside floor_print
(QPrintDialog, then QPrinter writing the same lines with drawText). As root, every program runs
as nobody, with a home of its own.

At the end one table gives each start of the program beside its floor, the task file's load and
save (task_file_bench's JSON, when bench/run.sh ran it first) included.

Each ratio is the median of the per-round ratios (a round's two runs met the same load), with
its interquartile range and a distribution-free 95% interval of that median.

Usage: process_bench.py BUILD_DIR [ROUNDS]
"""

import glob
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

NOBODY = 65534


def task_file(count):
    lines = ["%.1f" % count + " " * 40 + "1"]
    for n in range(1, count + 1):
        lines.append(("Task %d" % n).ljust(25) + "second line of task %d" % n)
        lines.append("%d,%d" % (n % 100, n * 7))
    return "\r\n".join(lines) + "\r\n"


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp", "-ac", "-noreset"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        return xvfb, ":" + f.readline().strip()


def start_session_bus(root, uid):
    """A session bus of the user's own, as a desktop session has one (with no accessibility
    bus on it): the window's starts are timed with it too, beside the same floor."""
    address = "unix:path=" + os.path.join(root, "session-bus")
    bus = subprocess.Popen(as_user(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    "--address=" + address, "--print-address=1"], uid),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    bus.stdout.readline()  # listening once it says where
    return bus, address


def timed_run(timer, command, enter, cwd, env, uid):
    if command[0] == "terminal":
        # The main screen's last row is "[ ] Logging", its mnemonic L underlined apart.
        timer = os.path.join(os.path.dirname(timer), "terminal_timer")
        command = ["--until", "ogging", "--"] + command[1:]
        # As over SSH: no display named, the platform choice finds the terminal.
        env = {name: value for name, value in env.items()
               if name not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env["TERM"] = "xterm-256color"
    args = [timer] + (["--uid", str(uid)] if uid is not None else [])
    args += (["--enter"] if enter else []) + (["--"] if command[0] != "--until" else []) + command
    out = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True,
                         timeout=60, check=True).stdout.split()
    values = dict(zip(out[0::2], out[1::2]))
    return float(values["end_ms" if enter else "shown_ms"]), int(values["peak_kb"])


def as_user(command, uid):
    if uid is None:
        return command
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "--"] + command


def xdotool(env, *args):
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True,
                          timeout=30, check=True).stdout.split()


def wait_window(env, name, known=()):
    """A window named `name` (a regular expression) that was not there before."""
    while True:
        found = [w for w in xdotool(env, "search", "--sync", "--onlyvisible", "--name", name)
                 if w not in known]
        if found:
            return found[0]


def press(env, window, *keys):
    xdotool(env, "windowfocus", "--sync", window, "key", "--delay", "0", *keys)


def printed_run(command, to_dialog, pdf, cwd, env, uid):
    """The milliseconds from Enter in the print dialog (once xdotool has sent it) to `pdf` in
    place; `to_dialog` opens the dialog first, unmeasured."""
    proc = subprocess.Popen(as_user(command, uid), cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        to_dialog(env)
        dialog = wait_window(env, "^Print$")
        xdotool(env, "windowfocus", "--sync", dialog)
        xdotool(env, "key", "--delay", "0", "Return")
        start = time.monotonic()
        while not os.path.exists(pdf):
            if time.monotonic() - start > 30:
                raise RuntimeError("%s never appeared" % pdf)
            time.sleep(0.0002)
        return (time.monotonic() - start) * 1000
    finally:
        proc.terminate()
        proc.wait(timeout=30)


def printed_lines(pdf, path):
    """The lines of a PDF printed in Liberation Mono 10 (6 points a character) as they were
    drawn, their blanks included, for the floor to draw the same: pdftotext's layout mode
    squeezes runs of blanks, its fixed pitch keeps them."""
    text = subprocess.run(["pdftotext", "-fixed", "6", pdf, "-"], capture_output=True,
                          text=True, check=True).stdout.replace("\f", "")
    lines = text.split("\n")
    while lines and not lines[-1].strip():
        lines.pop()
    margin = min(len(line) - len(line.lstrip(" ")) for line in lines if line.strip())
    with open(path, "w") as f:
        f.write("\n".join(line[margin:] for line in lines))
    os.chmod(path, 0o644)


def hourvane_report_print_dialog(env):
    main = wait_window(env, "^Hourvane$")
    press(env, main, "alt+r")
    report = wait_window(env, "^Hourvane Report$")
    press(env, report, "Tab", "Return")  # from Done to Print


def quantile(values, q):
    ordered = sorted(values)
    at = q * (len(ordered) - 1)
    low = int(at)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (at - low)


def median_interval(values):
    """A distribution-free 95% interval of the median: the order statistics whose ranks the
    normal approximation of the binomial gives."""
    ordered = sorted(values)
    n = len(ordered)
    half = 0.98 * n ** 0.5
    low = max(1, int(n / 2 - half))
    high = min(n, -int(-(1 + n / 2 + half) // 1))
    return ordered[low - 1], ordered[high - 1]


def paired(numerator, denominator):
    ratios = [a / b for a, b in zip(numerator, denominator)]
    low, high = median_interval(ratios)
    return statistics.median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75), low, high


def hyperfine(commands, cwd, env, runs):
    """The whole commands once more, timed by hyperfine (not interleaved): a cross-check of
    window_timer's own clock."""
    report = os.path.join(cwd, "..", "hyperfine.json")
    subprocess.run(["hyperfine", "--warmup", "2", "--runs", str(runs), "--export-json", report,
                    "-N"] + commands, cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        return [r["median"] * 1000 for r in json.load(f)["results"]]


def copy_for(uid, path, folder):
    """The binary where the user it runs as can reach it (a build may lie in root's home)."""
    if uid is None:
        return path
    copy = os.path.join(folder, os.path.basename(path))
    shutil.copy2(path, copy)
    os.chmod(copy, 0o755)
    # The program's modules lie beside it in a build tree, and go along.
    for module in glob.glob(os.path.join(os.path.dirname(path), "libhourvane-*.so")):
        shutil.copy2(module, folder)
    return copy


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 31
    uid = NOBODY if os.geteuid() == 0 else None
    root = tempfile.mkdtemp(prefix="hourvane-bench-")
    os.chmod(root, 0o755)
    timer = os.path.join(build, "bench", "window_timer")
    floor = copy_for(uid, os.path.join(build, "bench", "floor_dialog"), root)
    program = copy_for(uid, os.path.join(build, "hourvane"), root)
    terminal_floor = copy_for(uid, os.path.join(build, "bench", "floor_terminal"), root)
    print_floor = copy_for(uid, os.path.join(build, "bench", "floor_print"), root)
    data = os.path.join(root, "data")
    home = os.path.join(root, "home")
    os.mkdir(data)
    os.mkdir(home, 0o700)
    task_text = task_file(1003)
    xvfb, display = start_xvfb()
    bus, bus_address = start_session_bus(root, uid)
    programs = {
        "empty window": [floor, "empty"],
        "one-label window": [floor, "label"],
        "list dialog": [floor, "list"],
        "list dialog, no rows": [floor, "list", "0"],
        "hourvane": [program],
        "hourvane, session bus": [program],
        "one-label window, session bus": [floor, "label"],
        "hourvane, terminal": ["terminal", program],
        "ncursesw floor, terminal": ["terminal", terminal_floor],
    }
    printing = {
        "hourvane": ([program], hourvane_report_print_dialog, "hourvane-report.pdf"),
        "floor": ([print_floor, os.path.join(root, "report.txt"), os.path.join(data, "floor.pdf")],
                  lambda env: None, "floor.pdf"),
    }
    printed = {name: [] for name in printing}
    shown = {name: [] for name in programs}
    ended = {name: [] for name in programs}
    peak = {name: [] for name in programs}
    try:
        # No print service answers: PDF is the printer, for the program and its floor alike.
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "HOME": home,
               "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "xcb", "TZ": "UTC",
               "LANG": "C.UTF-8", "CUPS_SERVER": os.path.join(root, "no-cups")}
        order = random.Random(24)
        # Two unmeasured rounds first: the page cache and fontconfig's caches warm up.
        for round_number in range(rounds + 2):
            runs = [(name, enter) for name in programs for enter in (False, True)]
            runs += [(name, "print") for name in printing]
            order.shuffle(runs)
            if round_number == 0:
                # The floor prints the lines the program printed.
                runs.sort(key=lambda run: run != ("hourvane", "print"))
            for name, enter in runs:
                # Every run of Hourvane starts from the same files: a commit would move them.
                with open(os.path.join(data, "hourvane.tsk"), "w", newline="") as f:
                    f.write(task_text)
                for leftover in ("hourvane.prv", "hourvane.log"):
                    if os.path.exists(os.path.join(data, leftover)):
                        os.remove(os.path.join(data, leftover))
                if uid is not None:
                    for entry in [data, home] + [os.path.join(data, x) for x in os.listdir(data)]:
                        os.lchown(entry, uid, uid)
                if enter == "print":
                    command, to_dialog, pdf = printing[name]
                    path = os.path.join(data, pdf)
                    ms = printed_run(command, to_dialog, path, data, env, uid)
                    if name == "hourvane" and round_number == 0:
                        printed_lines(path, os.path.join(root, "report.txt"))
                    os.remove(path)
                    if round_number >= 2:
                        printed[name].append(ms)
                    continue
                on_bus = name.endswith(", session bus")
                ms, kb = timed_run(timer, programs[name], enter, data,
                                   dict(env, DBUS_SESSION_BUS_ADDRESS=bus_address) if on_bus
                                   else env, uid)
                if round_number < 2:
                    continue
                (ended if enter else shown)[name].append(ms)
                peak[name].append(kb)
        user = ["--uid", str(uid)] if uid is not None else []
        checked = ("one-label window", "hourvane")
        whole = hyperfine([" ".join([timer] + user + ["--enter", "--"] + programs[name])
                           for name in checked], data, env, rounds)
    finally:
        bus.terminate()
        bus.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)

    print("%d interleaved rounds, 1003 tasks; medians in ms" % rounds)
    for name in programs:
        print("  %-22s shown %6.1f   ended after Enter %6.1f   peak %6d kB"
              % (name, statistics.median(shown[name]), statistics.median(ended[name]),
                 statistics.median(peak[name])))
    report = {"rounds": rounds}
    for floor_name, target in (("empty window", None), ("one-label window", 1.15),
                               ("list dialog", None)):
        for label, values in (("start to window shown", shown), ("start to end", ended)):
            ratio, q1, q3, low, high = paired(values["hourvane"], values[floor_name])
            report["%s / %s" % (label, floor_name)] = ratio
            wanted = ("  (target: at most %.2f)" % target
                      if target is not None and values is shown else "")
            print("hourvane / %s, %s: %.2f (IQR %.2f-%.2f, 95%% interval %.2f-%.2f)%s"
                  % (floor_name, label, ratio, q1, q3, low, high, wanted))
    for label, values in (("start to first full screen / to window shown", shown),
                          ("start to end after Enter", ended)):
        ratio, q1, q3, low, high = paired(values["hourvane, terminal"], values["hourvane"])
        report["terminal / X11, %s" % label] = ratio
        print("hourvane in a terminal / under X11, %s: %.2f (IQR %.2f-%.2f, 95%% interval "
              "%.2f-%.2f)%s" % (label, ratio, q1, q3, low, high,
                                "  (target: at most 1.20)" if values is shown else ""))
    label_kb = statistics.median(peak["one-label window"])
    names_kb = statistics.median(peak["list dialog"]) - statistics.median(
        peak["list dialog, no rows"])
    hourvane_kb = statistics.median(peak["hourvane"])
    limit = 1.1 * label_kb + names_kb
    print("hyperfine, whole command with Enter (median ms): %s"
          % ", ".join("%s %.1f" % (name, ms) for name, ms in zip(checked, whole)))
    print("peak memory: hourvane %d kB, one-label window %d kB, ratio %.2f; 1003 names in a "
          "list take %d kB; hourvane / (1.1 x label + names) %.2f (target: at most 1.00)"
          % (hourvane_kb, label_kb, hourvane_kb / label_kb, names_kb, hourvane_kb / limit))
    summary(build, shown, peak, printed)
    with open(os.path.join(build, "bench", "results", "process.json"), "w") as f:
        json.dump({"shown_ms": shown, "ended_ms": ended, "peak_kb": peak, "printed_ms": printed,
                   "ratios": report}, f)


def task_file_runs(build):
    """The task file's load and save and its floor, one time per repetition, from
    task_file_bench's JSON; empty where it has not run."""
    path = os.path.join(build, "bench", "results", "task_file.json")
    if not os.path.exists(path):
        return [], []
    runs = [r for r in json.load(open(path))["benchmarks"] if r.get("run_type") == "iteration"]
    times = lambda name: [r["real_time"] for r in runs if r["run_name"].split("/")[0] == name]
    return times("BM_LoadSaveTaskFile"), times("BM_FloorReadReplace")


def summary(build, shown, peak, printed):
    """Each start beside its floor: the medians, and the median of the paired ratios with its
    interquartile range."""
    program, floor = task_file_runs(build)
    rows = [
        ("terminal, 100 x 40, exec to the first full main screen", "ms",
         shown["hourvane, terminal"], shown["ncursesw floor, terminal"], 1.5),
        ("terminal, peak memory", "MiB", [kb / 1024 for kb in peak["hourvane, terminal"]],
         [kb / 1024 for kb in peak["ncursesw floor, terminal"]], 2.0),
        ("X11, exec to the window mapped", "ms", shown["hourvane"], shown["one-label window"],
         1.05),
        ("the same, with a session bus, as a desktop has", "ms", shown["hourvane, session bus"],
         shown["one-label window, session bus"], 1.05),
        ("printing the report to PDF, Enter to file in place", "ms", printed["hourvane"],
         printed["floor"], 1.10),
        ("loading and saving the 1003-task file", "ms", [t / 1000 for t in program],
         [t / 1000 for t in floor], 1.20),
    ]
    print()
    print("| start | Hourvane | floor | ratio (IQR) | target |")
    print("|---|---|---|---|---|")
    for label, unit, values, floors, target in rows:
        if not values or not floors:
            print("| %s | not measured | | | at most %.2fx |" % (label, target))
            continue
        ratio, q1, q3, _, _ = paired(values, floors)
        print("| %s | %.2f %s (IQR %.2f-%.2f) | %.2f %s (IQR %.2f-%.2f) | %.2fx (%.2f-%.2f) | "
              "at most %.2fx%s |"
              % (label, statistics.median(values), unit, quantile(values, 0.25),
                 quantile(values, 0.75), statistics.median(floors), unit,
                 quantile(floors, 0.25), quantile(floors, 0.75), ratio, q1, q3, target,
                 "" if ratio <= target else ", missed"))


if __name__ == "__main__":
    main()
