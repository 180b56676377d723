"""End-to-end: a whole day in the terminal, in tmux without a display, and the same day in the
window under Xvfb; the files both leave are compared whole."""

import os
import re
import shutil
import signal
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
    ("gone", "^Hourvane Task Edit$", "Edit Task"),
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
                s.type_text(windows[-1], step[1])
        expect(s.wait(proc) == 0, "the windowed run's exit code")


class Tmux:
    """One tmux server on a private socket, the program alone in its one pane."""

    def __init__(self, s):
        self.s = s
        self.socket = os.path.join(s.root, "tmux.socket")
        self.status = os.path.join(s.root, "status")
        self.pid_file = os.path.join(s.runtime, "pid")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True,
                              text=True, timeout=30).stdout

    def start(self, fake_time, env=(), size=(100, 40), wrapper=(), linger=False, args=(),
              errors=None):
        """The program alone in the pane, at fake_time (frozen), in a terminal of `size`;
        `wrapper` runs it (a command taking the program's command line as its arguments). The
        program's pid goes to self.pid_file; with `linger` the pane stays after it ended, so
        that what it left on the terminal can be looked at. `errors`: a file for what the
        program writes to its standard error."""
        self.s.own_runtime()
        for path in (self.status, self.pid_file):
            if os.path.exists(path):
                os.remove(path)
        program = ["env", "-i", "PATH=/usr/bin:/bin", "HOME=" + self.s.runtime, "TZ=UTC",
                   "LANG=C.UTF-8", "TERM=tmux-256color", "FAKETIME=" + fake_time,
                   "FAKETIME_DONT_FAKE_MONOTONIC=1", "LD_PRELOAD=" + libfaketime()]
        program += list(env) + ["sh", "-c", 'echo $$ > "$0"; exec "$@"', self.pid_file]
        program += list(wrapper) + [self.s.binary] + list(args)
        inner = " ".join("'%s'" % part for part in self.s.as_user(program))
        if errors is not None:
            inner += " 2>'%s'" % errors
        command = "cd '%s' && ulimit -c 0 && %s; echo $? > '%s'" % (self.s.dir, inner,
                                                                  self.status)
        if linger:
            command += "; sleep 120"
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(size[0]), "-y", str(size[1]),
                  "sh", "-c", command)

    def pid(self, timeout=20):
        """The program's process id (its wrapper's, which it replaces or runs under)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.pid_file):
                with open(self.pid_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise Failure("the program never started:\n" + self.screen())

    def flag(self, name):
        """A tmux format flag of the pane, such as alternate_on or mouse_any_flag."""
        return self.tmux("display-message", "-p", "#{%s}" % name).strip()

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def settled_screen(self, timeout=5):
        """The screen once it stays the same for a moment: a screen drawn in several writes is
        not taken half drawn."""
        deadline = time.time() + timeout
        shown = self.screen()
        while time.time() < deadline:
            time.sleep(0.2)
            again = self.screen()
            if again == shown:
                break
            shown = again
        return shown

    def wait_for(self, text, present=True, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if (re.search(re.escape(text), self.screen()) is not None) == present:
                return
            time.sleep(0.1)
        raise Failure("%r %s on the terminal:\n%s" % (
            text, "never appeared" if present else "stayed", self.screen()))

    def wait_for_either(self, text, path, timeout=20):
        """Waits until the text is on the terminal or the file `path` exists."""
        deadline = time.time() + timeout
        while text not in self.screen() and not os.path.exists(path):
            if time.time() > deadline:
                raise Failure("%r never appeared on the terminal:\n%s" % (text, self.screen()))
            time.sleep(0.05)

    def keys(self, *keys):
        """The keys in order; the terminal hands the program their bytes in that order, so
        they need no pause between them. An Escape ends a call: bytes close behind it would
        make it the start of another key's sequence, so the case waits for what it does."""
        if "Escape" in keys[:-1]:
            raise Failure("Escape before %r: end the keys there and wait for what it does" %
                          (keys[keys.index("Escape") + 1:],))
        self.tmux("send-keys", *keys)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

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


def terminal_day(s, shots=None, size=(100, 40)):
    terminal = Tmux(s)
    try:
        for when, steps in ((MORNING, MORNING_STEPS), (EVENING, EVENING_STEPS)):
            terminal.start(when, size=size)
            for step in steps:
                if step[0] == "wait":
                    terminal.wait_for(step[2])
                    if shots is not None:
                        shots.append(terminal.settled_screen())
                elif step[0] == "gone":
                    terminal.wait_for(step[2], present=False)
                elif step[0] == "keys":
                    terminal.keys(*step[2])
                else:
                    terminal.type(step[1])
            expect(terminal.ended() == 0, "the terminal run's exit code")
    finally:
        terminal.close()


FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal", "fixtures")


def expect_screen(s, name, shown):
    """A screen as tmux shows it, against its golden copy (HOURVANE_WRITE_SCREENS=1 writes it
    anew). A field that shows the data folder's name, which differs each run, shows as '#'
    from the name's start to the frame beside it, whatever the name's length."""
    lines = []
    for line in shown.split("\n"):
        at = line.find(s.dir[:8])
        if at >= 0:
            end = line.find("\u2502", at)
            end = len(line) if end < 0 else end
            line = line[:at] + "#" * (end - at) + line[end:]
        lines.append(line)
    shown = "\n".join(lines)
    path = os.path.join(FIXTURES, name + ".txt")
    if os.environ.get("HOURVANE_WRITE_SCREENS"):
        with open(path, "w") as f:
            f.write(shown)
    with open(path) as f:
        golden = f.read()
    expect(shown == golden, "screen %s differs from %s:\n%s" % (name, path, shown))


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
    for size in ((100, 40), (80, 24)):
        reset(s)
        shots = []
        terminal_day(s, shots, size)
        expect(files(s) == windowed, "the terminal's files at %d x %d differ:\n%r\nfrom the "
               "window's:\n%r" % (size + (files(s), windowed)))
    # Every screen of the day at 80 x 24, as the user saw it.
    for number, shot in enumerate(shots):
        expect_screen(s, "day_80x24_%d" % number, shot)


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


SMALL = (80, 24)
MANY_TASKS = [("Budget", 1, 250), ("Mail", 2, 95)] + [
    ("Task %d" % n, n % 5, 7 * n) for n in range(1, 31)]


def restored(terminal):
    """What the program left the terminal in: the normal screen, no mouse reports, no
    application keypad."""
    return {flag: terminal.flag(flag)
            for flag in ("alternate_on", "mouse_any_flag", "keypad_flag", "keypad_cursor_flag")}


RESTORED = {"alternate_on": "0", "mouse_any_flag": "0", "keypad_flag": "0",
            "keypad_cursor_flag": "0"}


def case_terminal_dialogs_80x24(s):
    """At 80 x 24 the dialogs the day does not show: the question about a long time and the
    work time query, the report scrolled to its end, the printer dialog, the date and time
    editor; each screen against its golden copy, and nothing written by the Escapes."""
    s.write("hourvane.tsk", task_file(MANY_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 1, 0))
    before = s.snapshot()
    terminal = Tmux(s)
    try:
        terminal.start("2026-12-22 11:30:00", size=SMALL,
                       env=["CUPS_SERVER=" + os.path.join(s.root, "none")])
        terminal.wait_for("REALLY work")
        expect_screen(s, "long_time_80x24", terminal.settled_screen())
        terminal.keys("M-n")
        terminal.wait_for("HOURVANE WORK TIME QUERY")
        expect_screen(s, "work_time_80x24", terminal.settled_screen())
        terminal.keys("Escape")
        terminal.wait_for("Shut Down System")
        terminal.keys("M-r")
        terminal.wait_for("HOURVANE REPORT")
        terminal.keys("PageDown", "PageDown", "PageDown")
        terminal.wait_for("=======")
        expect_screen(s, "report_scrolled_80x24", terminal.settled_screen())
        terminal.keys("Tab", "Enter")  # from Done to Print
        terminal.wait_for("PDF file:")
        expect_screen(s, "print_80x24", terminal.settled_screen())
        terminal.keys("Escape")
        terminal.wait_for("PDF file:", present=False)
        terminal.keys("Escape")
        terminal.wait_for("HOURVANE REPORT", present=False)
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the exit code after Cancel")
        expect(s.snapshot() == before, "Cancel wrote: %r" % s.snapshot())
        # A clock behind the stamp opens the date and time editor first.
        s.write("hourvane.prv", stamp_file(1, 23, 12, 2026, 9, 0))
        terminal.close()
        terminal.start("2026-12-22 11:30:00", size=SMALL)
        terminal.wait_for("HOURVANE DATE/TIME EDIT")
        expect_screen(s, "date_time_80x24", terminal.settled_screen())
    finally:
        terminal.close()


def started(s, terminal, size=SMALL, **options):
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    before = s.snapshot()
    terminal.start(MORNING, size=size, **options)
    terminal.wait_for("Shut Down System")
    return before


def case_terminal_ctrl_c_and_ctrl_z(s):
    """Ctrl-Z gives the shell its terminal back (job control: the program stops, the lock kept),
    `fg` draws the screen again where it was; Ctrl-C then ends the run as Cancel with status
    130, writing nothing, the terminal restored."""
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    before = s.snapshot()
    s.own_runtime()
    terminal = Tmux(s)
    try:
        shell = ["env", "-i", "PATH=/usr/bin:/bin", "HOME=" + s.runtime, "PS1=$ ",
                 "TERM=tmux-256color", "bash", "--norc", "--noprofile", "-i"]
        inner = " ".join("'%s'" % part for part in s.as_user(shell))
        terminal.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24", "sh", "-c",
                      "cd '%s' && %s" % (s.dir, inner))
        terminal.wait_for("$")
        line = ("env TZ=UTC LANG=C.UTF-8 FAKETIME='%s' LD_PRELOAD=%s %s --terminal"
                % (MORNING, libfaketime(), s.binary))
        terminal.type(line)
        terminal.keys("Enter")
        terminal.wait_for("Shut Down System")
        terminal.keys("Down")  # the list's cursor on Mail, to be found again after fg
        terminal.keys("C-z")
        terminal.wait_for("Stopped")
        expect(restored(terminal) == RESTORED,
               "the terminal while stopped: %r\n%s" % (restored(terminal), terminal.screen()))
        expect(s.snapshot() == before, "Ctrl-Z wrote: %r" % s.snapshot())
        terminal.type("fg")
        terminal.keys("Enter")
        terminal.wait_for("Shut Down System")
        expect(terminal.flag("alternate_on") == "1", "fg did not take the screen back")
        screen = terminal.screen()
        expect(re.search(r"Mail +\u2502", screen) is not None and "Stopped" not in screen,
               "after fg:\n" + screen)
        terminal.keys("C-c")
        terminal.wait_for("Shut Down System", present=False)
        terminal.type("echo status=$?")
        terminal.keys("Enter")
        terminal.wait_for("status=130")
        expect(restored(terminal) == RESTORED, "the terminal after Ctrl-C: %r" % restored(terminal))
    finally:
        terminal.close()
    expect(s.snapshot() == before, "Ctrl-C wrote: %r" % s.snapshot())


def gone(pid, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if not os.path.exists("/proc/%d" % pid):
            return True
        time.sleep(0.05)
    return False


def idle(pid, timeout=20):
    """Waits until the process has taken every signal sent to it and sleeps, waiting for
    input, in three looks in a row: a resize it was told of has been dealt with."""
    deadline = time.time() + timeout
    quiet = 0
    while quiet < 3:
        if time.time() > deadline:
            raise Failure("process %d did not settle" % pid)
        try:
            with open("/proc/%d/stat" % pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open("/proc/%d/status" % pid) as f:
                pending = re.findall(r"^(?:SigPnd|ShdPnd):\s*([0-9a-f]+)", f.read(), re.M)
        except OSError:
            return  # it ended: the case says what that means
        quiet = quiet + 1 if state == "S" and all(int(p, 16) == 0 for p in pending) else 0
        time.sleep(0.05)


def case_terminal_hang_up_and_input_end(s):
    """A terminal that goes away while SIGHUP is ignored, and standard input at its end with no
    terminal to read instead: each ends the run as Cancel at once, writing nothing."""
    terminal = Tmux(s)
    try:
        before = started(s, terminal, wrapper=["sh", "-c", 'trap "" HUP; exec "$@"', "sh"])
        pid = terminal.pid()
        terminal.tmux("kill-server")  # the pane's terminal closes
        expect(gone(pid), "the program outlived its terminal")
        expect(s.snapshot() == before, "the hang-up wrote: %r" % s.snapshot())
        # Without a controlling terminal (setsid), input from /dev/null is all there is.
        terminal.start(MORNING, size=SMALL, args=["--terminal"],
                       wrapper=["setsid", "-w", "sh", "-c", 'exec "$@" </dev/null', "sh"])
        terminal.ended(timeout=10)
        expect(s.snapshot() == before, "input at its end wrote: %r" % s.snapshot())
    finally:
        terminal.close()


def case_terminal_typed_bytes_and_paste(s):
    """A Latin-1 "é" and then Enter: the byte is dropped, the Enter commits. A bracketed paste
    of "Mail⏎notes⏎" on the list commits nothing; in the task editor's field it is the text
    "Mailnotes"."""
    terminal = Tmux(s)
    try:
        started(s, terminal)
        terminal.tmux("set-buffer", "Mail\nnotes\n")
        terminal.tmux("paste-buffer", "-p")
        terminal.keys("M-e")
        # The program reads the paste before Alt+E: a paste that committed would have ended
        # the run before the query showed.
        terminal.wait_for_either("Edit Task", terminal.status)
        expect(not os.path.exists(terminal.status), "the paste on the list ended the run")
        terminal.keys("M-a")
        terminal.wait_for("HOURVANE TASK EDITOR")
        terminal.tmux("paste-buffer", "-p")
        terminal.wait_for("Mailnotes")
        terminal.keys("Escape")
        terminal.wait_for("HOURVANE TASK EDITOR", present=False)
        terminal.keys("Escape")
        terminal.wait_for("Edit Task", present=False)
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the exit code after Cancel")
        terminal.close()
        started(s, terminal)
        terminal.keys("Down")  # Mail, in the list
        terminal.tmux("send-keys", "-H", "e9", "0d")
        expect(terminal.ended() == 0, "é then Enter did not commit")
        expect(s.read("hourvane.prv").startswith("2\r\n"),
               "é then Enter did not commit Mail: %r" % s.read("hourvane.prv"))
    finally:
        terminal.close()


def case_terminal_huge_size(s):
    """The terminal resized to 32767 x 32767: the program goes on in the top-left part of it,
    without taking the memory such a screen would need, and is whole again back at 80 x 24."""
    terminal = Tmux(s)
    try:
        before = started(s, terminal)
        pid = terminal.pid()
        tty = terminal.tmux("display-message", "-p", "#{pane_tty}").strip()
        subprocess.run(["stty", "-F", tty, "rows", "32767", "cols", "32767"], check=True)
        idle(pid)
        expect(os.path.exists("/proc/%d" % pid), "the program died at 32767 x 32767")
        with open("/proc/%d/status" % pid) as f:
            resident = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        expect(resident < 300 * 1024, "%d kB resident at 32767 x 32767" % resident)
        subprocess.run(["stty", "-F", tty, "rows", "24", "cols", "80"], check=True)
        terminal.wait_for("Shut Down System")
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the exit code after Escape")
        expect(s.snapshot() == before, "Escape wrote: %r" % s.snapshot())
    finally:
        terminal.close()


def case_terminal_signals(s):
    """Each signal that ends the process, SIGHUP with the terminal still there among them, ends
    the run as Cancel with the terminal restored (normal screen, no mouse reports) and the
    status a shell expects of that signal."""
    terminal = Tmux(s)
    try:
        for name, number in (("HUP", 1), ("QUIT", 3), ("ABRT", 6), ("USR1", 10), ("TERM", 15)):
            before = started(s, terminal, linger=True)
            os.kill(terminal.pid(), getattr(signal, "SIG" + name))
            status = terminal.ended()
            expect(status == 128 + number, "SIG%s: status %d" % (name, status))
            expect(restored(terminal) == RESTORED,
                   "SIG%s left the terminal %r" % (name, restored(terminal)))
            expect(s.snapshot() == before, "SIG%s wrote: %r" % (name, s.snapshot()))
            terminal.close()
    finally:
        terminal.close()


def case_terminal_output_to_a_file(s):
    """`hourvane > file` in a terminal without a display draws on the controlling terminal and
    writes nothing to the file."""
    out = os.path.join(s.runtime, "out")
    terminal = Tmux(s)
    try:
        before = started(s, terminal, wrapper=["sh", "-c", 'exec "$@" > "%s"' % out, "sh"])
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the exit code after Escape")
        expect(os.path.getsize(out) == 0, "the program wrote to its output: %r" % open(out).read())
        expect(s.snapshot() == before, "Escape wrote: %r" % s.snapshot())
    finally:
        terminal.close()


CASES = {
    "terminal_day": case_terminal_day,
    "terminal_print": case_terminal_print,
    "terminal_dialogs_80x24": case_terminal_dialogs_80x24,
    "terminal_ctrl_c_and_ctrl_z": case_terminal_ctrl_c_and_ctrl_z,
    "terminal_hang_up_and_input_end": case_terminal_hang_up_and_input_end,
    "terminal_typed_bytes_and_paste": case_terminal_typed_bytes_and_paste,
    "terminal_huge_size": case_terminal_huge_size,
    "terminal_signals": case_terminal_signals,
    "terminal_output_to_a_file": case_terminal_output_to_a_file,
}
