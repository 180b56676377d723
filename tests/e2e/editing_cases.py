"""End-to-end cases of task editing: adding through the task editor, the full table, removing."""

import re
import time

from e2e_session import CRLF, Failure, expect, stamp_file, task_file


def add_task(s, main, line1, line2=None, work_type=None):
    """Edit, Add, the two lines and the work type, OK."""
    s.keys(main, "alt+e")
    s.keys(s.window("^Hourvane Task Edit$"), "alt+a")
    editor = s.window("^HOURVANE TASK EDITOR$")
    s.type_text(editor, line1)
    if line2 is not None:
        s.keys(editor, "Tab")
        s.type_text(editor, line2)
    if work_type is not None:
        s.keys(editor, "Tab", "ctrl+a")
        s.type_text(editor, work_type)
    s.keys(editor, "Return")
    wait_gone(s, "^HOURVANE TASK EDITOR$")


def wait_gone(s, name, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if not s.xdotool("search", "--onlyvisible", "--name", name):
            return
        time.sleep(0.1)
    raise Failure("the window %r did not close" % name)


def case_first_task_in_an_empty_folder(s):
    """Alt+E, Alt+A, two lines and a work type, OK; Shut Down System writes the new record."""
    proc = s.start("2026-12-22 09:00:00")
    main = s.window("^Hourvane$")
    add_task(s, main, "Budget", "Quarterly figures", "7")
    s.keys(main, "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    expected = ("1.0" + " " * 40 + "1" + CRLF +
                "Budget" + " " * 19 + "Quarterly figures" + CRLF + "7,0" + CRLF)
    expect(s.read("hourvane.tsk") == expected, "task file: %r" % s.read("hourvane.tsk"))
    stamp = s.read("hourvane.prv")
    expect(re.fullmatch(r"0\r\n22\.12\.2026\r\n09:00:0\d\r\n540\r\n", stamp or ""),
           "stamp names no task: %r" % stamp)


def case_twenty_first_addition_refused(s):
    """Without a task file the table has room for 20 tasks; the 21st addition is refused."""
    proc = s.start("2026-12-22 09:00:00")
    main = s.window("^Hourvane$")
    for number in range(1, 21):
        add_task(s, main, "T%d" % number)
    s.keys(main, "alt+e")
    query = s.window("^Hourvane Task Edit$")
    s.keys(query, "alt+a")
    # The refusal has the query's caption: it is the next window of that name.
    box = s.new_window("^Hourvane Task Edit$", [query])
    s.keys(box, "Return")
    expect(not s.xdotool("search", "--onlyvisible", "--name", "^HOURVANE TASK EDITOR$"),
           "the editor opened although the table is full")
    s.keys(main, "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    # ListTopIndex 19 after the last addition puts row 19 on top, which the list of 14 rows
    # clamps to row 7 (count - visible rows + 1); the commit reads that back.
    tasks = [("T%d" % number, 0, 0) for number in range(1, 21)]
    expect(s.read("hourvane.tsk") == task_file(tasks, top=7),
           "task file: %r" % s.read("hourvane.tsk"))


def case_remove_a_task_without_time(s):
    """Edit, Remove on a task with no time, Yes: the task is gone from the file."""
    s.write("hourvane.tsk", task_file([("Budget", 1, 100), ("Mail", 2, 0), ("Phone", 3, 5)]))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 09:30:00")
    main = s.window("^Hourvane$")
    s.keys(main, "alt+e")
    query = s.window("^Hourvane Task Edit$")
    s.keys(query, "alt+r")
    s.gone(query)
    s.keys(main, "Down", "Return")
    box = s.window("^Hourvane Edit Remove$")
    s.keys(box, "alt+y")
    wait_gone(s, "^Hourvane Edit Remove$")
    # Back in the normal mode on Budget: Enter stays on it and saves the table.
    s.keys(main, "Return")
    expect(s.wait(proc) == 0, "exit code")
    expect(s.read("hourvane.tsk") == task_file([("Budget", 1, 100), ("Phone", 3, 5)]),
           "task file: %r" % s.read("hourvane.tsk"))
    expect(s.read("hourvane.prv") == stamp_file(1, 22, 12, 2026, 9, 0), "stamp unchanged")


CASES = {
    "first_task_in_an_empty_folder": case_first_task_in_an_empty_folder,
    "twenty_first_addition_refused": case_twenty_first_addition_refused,
    "remove_a_task_without_time": case_remove_a_task_without_time,
}
