"""End-to-end: a whole day in the terminal, in tmux without a display, and the same day in the
window under Xvfb; the files both leave are compared whole."""

import os
import re
import shutil
import subprocess
import time

from e2e_session import CRLF, Failure, expect, libfaketime, stamp_file, task_file
from print_cases import LOG_LINES, expect_report_and_log_printed

TASKS = [("Budget", 1, 0), ("Mail", 2, 30), ("Phone", 3, 0)]
MORNING = "2026-12-22 11:30:00"
EVENING = "2026-12-22 17:00:00"
NAME_LINE_1 = "Café crème"
NAME_LINE_2 = "会議の準備"

# The day, step by step: what the user waits for (a window title under X11, a text on the
# terminal's screen), the keys (xdotool's names, tmux's names) and the text typed.
MORNING_STEPS = [
    ("wait", "^Hourvane$", "Shut Down System"),
    ("keys", ["alt+e"], ["M-e"]),
    ("wait", "^Hourvane Task Edit$", "Edit Task"),
    ("keys", ["alt+a"], ["M-a"]),
    ("wait", "^HOURVANE TASK EDITOR$", "HOURVANE TASK EDITOR"),
    ("type", NAME_LINE_1),
    ("keys", ["Tab"], ["Tab"]),
    ("type", NAME_LINE_2),
    ("keys", ["Tab"], ["Tab"]),
    ("type", "4"),
    ("keys", ["Return"], ["Enter"]),
    ("gone", "^HOURVANE TASK EDITOR$", "HOURVANE TASK EDITOR"),
    ("keys", ["alt+n"], ["M-n"]),
    ("keys", ["alt+r"], ["M-r"]),
    ("wait", "^HOURVANE REPORT$", "HOURVANE REPORT"),
    ("keys", ["Tab", "Tab", "Tab", "Return"], ["Tab", "Tab", "Tab", "Enter"]),
    ("wait", "^Save As$", "File name:"),
    ("keys", ["Return"], ["Enter"]),
    ("gone", "^Save As$", "File name:"),
    ("keys", ["Escape"], ["Escape"]),
    ("gone", "^HOURVANE REPORT$", "HOURVANE REPORT"),
    # From the Report button back to the list, one task down, and that task from now on.
    ("keys", ["shift+Tab", "shift+Tab", "Down", "Return"], ["BTab", "BTab", "Down", "Enter"]),
]
EVENING_STEPS = [
    ("wait", "^Hourvane$", "Shut Down System"),
    ("keys", ["alt+s"], ["M-s"]),
]


def prepare(s):
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))


def files(s):
    found = s.snapshot()
    found["hourvane.txt"] = s.read("hourvane.txt")
    return found


def windowed_day(s):
    for when, steps in ((MORNING, MORNING_STEPS), (EVENING, EVENING_STEPS)):
        proc = s.start(when, frozen=True)
        windows = []  # the open ones, innermost last
        for step in steps:
            if step[0] == "wait":
                windows.append(s.new_window(step[1], windows))
            elif step[0] == "gone":
                s.gone(windows.pop())
            elif step[0] == "keys":
                s.keys(windows[-1], *step[1])
            else:
                s.xdotool("type", "--delay", "80", step[1])
                time.sleep(0.3)
        expect(s.wait(proc) == 0, "the windowed run's exit code")


class Tmux:
    """One tmux server on a private socket, the program alone in its one pane."""

    def __init__(self, s):
        self.s = s
        self.socket = os.path.join(s.root, "tmux.socket")
        self.status = os.path.join(s.root, "status")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True,
                              text=True, timeout=30).stdout

    def start(self, fake_time, env=()):
        self.s.own_runtime()
        if os.path.exists(self.status):
            os.remove(self.status)
        program = ["env", "-i", "PATH=/usr/bin:/bin", "HOME=" + self.s.runtime, "TZ=UTC",
                   "LANG=C.UTF-8", "TERM=tmux-256color", "FAKETIME=" + fake_time,
                   "FAKETIME_DONT_FAKE_MONOTONIC=1", "LD_PRELOAD=" + libfaketime()]
        program += list(env) + [self.s.binary]
        inner = " ".join("'%s'" % part for part in self.s.as_user(program))
        command = "cd '%s' && %s; echo $? > '%s'" % (self.s.dir, inner, self.status)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "100", "-y", "40", "sh", "-c",
                  command)

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def wait_for(self, text, present=True, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if (re.search(re.escape(text), self.screen()) is not None) == present:
                return
            time.sleep(0.1)
        raise Failure("%r %s on the terminal:\n%s" % (
            text, "never appeared" if present else "stayed", self.screen()))

    def keys(self, *keys):
        for key in keys:
            self.tmux("send-keys", key)
            time.sleep(0.15)

    def type(self, text):
        self.tmux("send-keys", "-l", text)
        time.sleep(0.3)

    def ended(self, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status):
                with open(self.status) as f:
                    return int(f.read().strip() or "-1")
            time.sleep(0.1)
        raise Failure("the program did not end:\n" + self.screen())

    def close(self):
        self.tmux("kill-server")


def terminal_day(s, shots=None):
    terminal = Tmux(s)
    try:
        for when, steps in ((MORNING, MORNING_STEPS), (EVENING, EVENING_STEPS)):
            terminal.start(when)
            for step in steps:
                if step[0] == "wait":
                    terminal.wait_for(step[2])
                    if shots is not None:
                        shots.append(terminal.screen())
                elif step[0] == "gone":
                    terminal.wait_for(step[2], present=False)
                elif step[0] == "keys":
                    terminal.keys(*step[2])
                else:
                    terminal.type(step[1])
            expect(terminal.ended() == 0, "the terminal run's exit code")
    finally:
        terminal.close()


def reset(s):
    for name in os.listdir(s.dir):
        os.remove(os.path.join(s.dir, name))
    prepare(s)


def case_terminal_day(s):
    """The day in tmux without a display leaves the files the windowed day leaves."""
    prepare(s)
    windowed_day(s)
    windowed = files(s)
    expect(windowed["hourvane.txt"] is not None, "the windowed day saved no report")
    expect(NAME_LINE_2.encode("utf-8").decode("latin-1") in windowed["hourvane.tsk"],
           "the CJK name was not typed: %r" % windowed["hourvane.tsk"])
    reset(s)
    terminal_day(s)
    expect(files(s) == windowed,
           "the terminal's files differ:\n%r\nfrom the window's:\n%r" % (files(s), windowed))


def case_terminal_print(s):
    """Print from the report in tmux: the terminal's printer dialog by keys (the proposed PDF
    file typed over with another name), Yes to printing the log, Yes to erasing it; both PDFs
    through Qt on the offscreen platform, read back as text."""
    s.write("hourvane.tsk", task_file([("Budget", 1, 250), ("Mail", 2, 95)], logging=True))
    s.write("hourvane.log", CRLF.join(LOG_LINES) + CRLF)
    terminal = Tmux(s)
    try:
        # No print service answers here, so PDF is the only printer, as on a bare server.
        terminal.start("2026-12-22 11:30:00", env=["CUPS_SERVER=" + os.path.join(s.root, "none")])
        terminal.wait_for("Shut Down System")
        terminal.keys("M-r")
        terminal.wait_for("HOURVANE REPORT")
        terminal.keys("Tab", "Enter")  # from Done to Print
        terminal.wait_for("PDF file:")
        expect(re.search(r"PDF file: +" + re.escape(s.dir), terminal.screen()) is not None,
               "the file proposed in the program's folder:\n" + terminal.screen())
        terminal.keys("Tab")  # from the printers to the file, all of it selected
        terminal.type("day.pdf")
        terminal.keys("Enter")
        terminal.wait_for("print the log file?")
        terminal.keys("Enter")  # Yes is the default
        terminal.wait_for("erase the log file?")
        terminal.keys("M-y")  # No is the default
        terminal.wait_for("erase the log file?", present=False)
        terminal.keys("Escape")
        terminal.wait_for("HOURVANE REPORT", present=False)
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the terminal run's exit code")
    finally:
        terminal.close()
    expect_report_and_log_printed(s, "day.pdf", "hourvane-log.pdf")


CASES = {
    "terminal_day": case_terminal_day,
    "terminal_print": case_terminal_print,
}
