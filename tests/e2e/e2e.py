#!/usr/bin/env python3
"""End-to-end runs of the real binary: a private Xvfb, libfaketime for the clock, real key
presses with xdotool, and an unprivileged user when started as root. Each case checks the
files the program leaves behind.

Usage: e2e.py BINARY CASE
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NOBODY = 65534
CRLF = "\r\n"


def task_file(tasks, top=1, logging=False):
    count = len(tasks)
    header = ("-%.1f" % (count + 0.1)) if logging else ("%.1f" % count)
    lines = [header + " " * 40 + str(top)]
    for name, work_type, minutes in tasks:
        lines.append(name)
        lines.append("%d,%d" % (work_type, minutes))
    return CRLF.join(lines) + CRLF


def stamp_file(task, day, month, year, hour, minute, second=0):
    return "%d\r\n%02d.%02d.%04d\r\n%02d:%02d:%02d\r\n%d\r\n" % (
        task, day, month, year, hour, minute, second, hour * 60 + minute)


class Failure(Exception):
    pass


class Session:
    """One Xvfb display and one data folder, both removed at the end."""

    def __init__(self, binary):
        self.binary = os.path.abspath(binary)
        self.root = tempfile.mkdtemp(prefix="hourvane-e2e-")
        os.chmod(self.root, 0o755)
        self.dir = os.path.join(self.root, "data")
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.dir)
        os.mkdir(self.runtime, 0o700)
        self.as_nobody = os.geteuid() == 0
        if self.as_nobody:
            # The build may sit in a folder the unprivileged user cannot enter (root's home).
            copy = os.path.join(self.root, "hourvane")
            shutil.copy2(self.binary, copy)
            os.chmod(copy, 0o755)
            self.binary = copy
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-ac"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(text.encode("latin-1"))

    def read(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("latin-1")

    def snapshot(self):
        return {n: self.read(n) for n in ("hourvane.tsk", "hourvane.prv", "hourvane.log")}

    def start(self, fake_time):
        if self.as_nobody:
            for path in (self.dir, self.runtime):
                for base, dirs, files in os.walk(path):
                    for entry in [base] + [os.path.join(base, x) for x in files]:
                        os.chown(entry, NOBODY, NOBODY)
        env = {
            "PATH": "/usr/bin:/bin",
            "DISPLAY": self.display,
            "HOME": self.runtime,
            "XDG_RUNTIME_DIR": self.runtime,
            "TZ": "UTC",
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        # The fake clock applies to the program alone, not to the tool that drops root.
        command = ["env", "FAKETIME=@" + fake_time, "FAKETIME_DONT_FAKE_MONOTONIC=1",
                   "LD_PRELOAD=" + libfaketime(), self.binary]
        if self.as_nobody:
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                       "--clear-groups", "--"] + command
        proc = subprocess.Popen(command, cwd=self.dir, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        out = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True,
                             text=True, timeout=30)
        return out.stdout.strip()

    def window(self, name, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.xdotool("search", "--onlyvisible", "--name", name)
            if ids:
                return ids.split()[-1]
            time.sleep(0.1)
        printed = ""
        for proc in self.procs:
            if proc.poll() is not None:
                printed += proc.stdout.read().decode(errors="replace")
        raise Failure("no window named %r appeared; the program printed:\n%s" % (name, printed))

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.2)

    def wait(self, proc, timeout=20):
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            out = proc.stdout.read().decode(errors="replace")
            raise Failure("the program did not end; it printed:\n" + out)

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.xvfb.send_signal(signal.SIGTERM)
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
        shutil.rmtree(self.root, ignore_errors=True)


def libfaketime():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not found:
        raise Failure("libfaketime is not installed")
    return found[0]


def expect(condition, message):
    if not condition:
        raise Failure(message)


THREE_TASKS = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]


def case_arrow_and_enter(s):
    """Budget was current since 09:00; at 11:30 Down and Enter choose Mail."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 11:30:00")
    s.keys(s.window("^Hourvane$"), "Down", "Return")
    expect(s.wait(proc) == 0, "exit code")
    stamp = s.read("hourvane.prv")
    expect(re.fullmatch(r"2\r\n22\.12\.2026\r\n11:30:0\d\r\n690\r\n", stamp or ""),
           "stamp names Mail at 11:30: %r" % stamp)
    expect(s.read("hourvane.tsk") == task_file(
        [("Budget", 1, 250), ("Mail", 2, 50), ("Phone", 3, 0)]),
        "150 minutes credited to Budget: %r" % s.read("hourvane.tsk"))
    expect(s.read("hourvane.log") is None, "no log with logging off")


def case_shut_down_mnemonic(s):
    """Alt+S is Shut Down System: the stamp names no task, the log says so."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(2, 22, 12, 2026, 16, 0))
    proc = s.start("2026-12-22 17:00:00")
    s.keys(s.window("^Hourvane$"), "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    stamp = s.read("hourvane.prv")
    expect(re.fullmatch(r"0\r\n22\.12\.2026\r\n17:00:0\d\r\n1020\r\n", stamp or ""),
           "stamp names no task: %r" % stamp)
    log = s.read("hourvane.log") or ""
    expect(re.fullmatch(r"22\.12\.2026 17:00:0\d Shutting Down System\r\n", log),
           "log line: %r" % log)
    expect(s.read("hourvane.tsk") == task_file(
        [("Budget", 1, 100), ("Mail", 2, 110), ("Phone", 3, 0)], logging=True),
        "60 minutes credited to Mail: %r" % s.read("hourvane.tsk"))


def case_escape_keeps_files(s):
    """Escape is Cancel: every file stays byte for byte."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    s.write("hourvane.log", "22.12.2026 09:00:00 Budget\r\n")
    before = s.snapshot()
    proc = s.start("2026-12-22 11:30:00")
    s.keys(s.window("^Hourvane$"), "Escape")
    expect(s.wait(proc) == 0, "exit code")
    expect(s.snapshot() == before, "files changed: %r" % s.snapshot())
    leftovers = [n for n in os.listdir(s.dir) if n.startswith(".hourvane.")]
    expect(not leftovers, "temporary files left: %r" % leftovers)


def case_second_copy_refused(s):
    """A second copy in the same folder says so and touches nothing."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    before = s.snapshot()
    first = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    second = s.start("2026-12-22 11:31:00")
    # The box is the second copy's only window (setpriv and env exec, so the PID stays).
    deadline = time.time() + 20
    box = None
    while time.time() < deadline and box is None:
        ids = s.xdotool("search", "--onlyvisible", "--pid", str(second.pid)).split()
        box = ids[-1] if ids else None
        time.sleep(0.2)
    expect(box is not None, "the second copy showed no message")
    s.keys(box, "Return")
    expect(s.wait(second) != 0, "the second copy should end with a failure code")
    expect(s.snapshot() == before, "the second copy changed files")
    s.keys(main, "Escape")
    expect(s.wait(first) == 0, "first copy exit code")
    expect(s.snapshot() == before, "files changed")


CASES = {
    "arrow_and_enter": case_arrow_and_enter,
    "shut_down_mnemonic": case_shut_down_mnemonic,
    "escape_keeps_files": case_escape_keeps_files,
    "second_copy_refused": case_second_copy_refused,
}


def main():
    binary, name = sys.argv[1], sys.argv[2]
    session = Session(binary)
    try:
        CASES[name](session)
    except Failure as failure:
        print("FAILED %s: %s" % (name, failure))
        return 1
    finally:
        session.close()
    print("passed %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
