"""End-to-end cases of a whole run: choosing a task, Shut Down System, Cancel, a second copy."""

import os
import re
import time

from e2e_session import expect, stamp_file, task_file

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
    """A second copy in the same folder says so and touches nothing, though it started without
    the first one's runtime folder (from cron, su or another login)."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    before = s.snapshot()
    first = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    second = s.start("2026-12-22 11:31:00", env_changes={"XDG_RUNTIME_DIR": None})
    # The box is the second copy's only window (setpriv and env exec, so the PID stays).
    deadline = time.time() + 20
    box = None
    while time.time() < deadline and box is None:
        ids = s.windows_of(second)
        box = ids[-1] if ids else None
        time.sleep(0.2)
    expect(box is not None, "the second copy showed no message")
    s.keys(box, "Return")
    expect(s.wait(second) != 0, "the second copy should end with a failure code")
    expect(s.snapshot() == before, "the second copy changed files")
    s.keys(main, "Escape")
    expect(s.wait(first) == 0, "first copy exit code")
    expect(s.snapshot() == before, "files changed")
    left = [n for n in os.listdir(s.dir) + os.listdir(s.runtime) if n.endswith("lock")]
    expect(not left, "lock files left: %r" % left)




def case_daylight_saving_spring(s):
    """In Berlin the clocks skip from 02:00 to 03:00 on 29 March 2026: from 01:30 to 03:30 one
    hour passed, and one hour is credited to Budget."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 29, 3, 2026, 1, 30))
    proc = s.start("2026-03-29 03:30:00", frozen=True, env_changes={"TZ": "Europe/Berlin"})
    s.keys(s.window("^Hourvane$"), "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    expect(s.read("hourvane.prv") == "0\r\n29.03.2026\r\n03:30:00\r\n210\r\n",
           "stamp at 03:30 local time: %r" % s.read("hourvane.prv"))
    expect(s.read("hourvane.tsk") == task_file(
        [("Budget", 1, 160), ("Mail", 2, 50), ("Phone", 3, 0)]),
        "60 minutes credited to Budget: %r" % s.read("hourvane.tsk"))


CASES = {
    "arrow_and_enter": case_arrow_and_enter,
    "shut_down_mnemonic": case_shut_down_mnemonic,
    "escape_keeps_files": case_escape_keeps_files,
    "second_copy_refused": case_second_copy_refused,
    "daylight_saving_spring": case_daylight_saving_spring,
}
