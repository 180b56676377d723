"""End-to-end cases of the report: Save As to a typed name, Save As over an existing file, and
Zero Times followed by staying on the current task."""

import os

from e2e_session import CRLF, expect, stamp_file, task_file

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "report", "fixtures")
NOW = "2026-12-22 11:30:00"

# The tasks of the report fixture names.txt: a two-line name, a UTF-8 name, a Windows-1252
# name, a name longer than the name column and a task without time. Names are bytes, here as
# the Latin-1 characters the session writes byte for byte.
NAMES_TASKS = [
    ("Budget" + " " * 19 + "Quarterly figures", 1, 250),
    ("Café Müller – Zürich".encode("utf-8").decode("latin-1"), 2, 95),
    ("Caf\xe9 cr\xe8me", 3, 50),
    ("Long name that runs past the name column of the report: sixty2", 4, 5),
    ("Phone", 3, 0),
]


def fixture(name):
    with open(os.path.join(FIXTURES, name + ".txt"), "rb") as f:
        return f.read().decode("latin-1")


def open_report(s, main):
    s.keys(main, "alt+r")
    return s.window("^HOURVANE REPORT$")


def save_as(s, report, typed=None, first=True):
    """Save As: Tab to it from Done when the report has just opened (after a Save As the focus
    stays on it), run it and accept the proposed or a typed name."""
    s.keys(report, *(["Tab"] * 3 if first else []), "Return")
    dialog = s.new_window("^Save As$", [])
    if typed is None:
        s.keys(dialog, "Return")
    else:
        s.keys(dialog, "ctrl+a")
        s.type_text(dialog, typed)
        s.keys(dialog, "Return")
    s.gone(dialog)


def case_save_as_typed_name(s):
    """Save As to a name typed in the dialog writes the report lines with CR LF."""
    s.write("hourvane.tsk", task_file(NAMES_TASKS))
    before = s.snapshot()
    proc = s.start(NOW, frozen=True)
    main = s.window("^Hourvane$")
    report = open_report(s, main)
    save_as(s, report, typed="weekly")
    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")
    saved = s.read("weekly.txt")
    expect(saved == fixture("names_saved"), "weekly.txt: %r" % saved)
    expect(s.read("hourvane.txt") is None, "the proposed name was written too")
    expect(s.snapshot() == before, "a data file changed: %r" % s.snapshot())


def case_save_as_over_existing(s):
    """No keeps the file; a read-only file stays as it is; Yes on a writable one replaces it."""
    s.write("hourvane.tsk", task_file(NAMES_TASKS))
    earlier = "earlier report" + CRLF
    s.write("hourvane.txt", earlier)
    path = os.path.join(s.dir, "hourvane.txt")
    proc = s.start(NOW, frozen=True)
    main = s.window("^Hourvane$")
    report = open_report(s, main)

    save_as(s, report)
    question = s.new_window("^File Exists$", [])
    s.keys(question, "Return")  # No is the default
    s.gone(question)
    expect(s.read("hourvane.txt") == earlier, "No changed the file")

    os.chmod(path, 0o444)
    save_as(s, report, first=False)
    question = s.new_window("^File Exists$", [])
    s.keys(question, "alt+y")
    error = s.new_window("^Hourvane Report$", [report])
    s.keys(error, "Return")
    s.gone(error)
    expect(s.read("hourvane.txt") == earlier, "a read-only file was replaced")
    expect(os.stat(path).st_mode & 0o777 == 0o444, "its mode changed")

    os.chmod(path, 0o644)
    save_as(s, report, first=False)
    question = s.new_window("^File Exists$", [])
    s.keys(question, "alt+y")
    s.gone(question)
    expect(s.read("hourvane.txt") == fixture("names_saved"), "Yes did not replace the file")

    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")
    leftovers = [n for n in os.listdir(s.dir) if n.startswith(".hourvane.")]
    expect(not leftovers, "temporary files left: %r" % leftovers)


def case_zero_times_then_remain(s):
    """Zero Times, then REMAIN ON CURRENT TASK: zeros, the clock reading as the stamp, no log."""
    tasks = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]
    s.write("hourvane.tsk", task_file(tasks, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    log = "22.12.2026 09:00:00 Budget" + CRLF
    s.write("hourvane.log", log)
    proc = s.start(NOW, frozen=True)
    main = s.window("^Hourvane$")
    report = open_report(s, main)
    s.keys(report, "Tab", "Tab", "Tab", "Tab", "Tab", "Return")
    question = s.new_window("^Hourvane Zero Times$", [])
    s.keys(question, "alt+y")
    s.gone(report)
    # The focus is on Report; one step back is the commit button.
    s.keys(main, "shift+Tab", "Return")
    expect(s.wait(proc) == 0, "exit code")
    expect(s.read("hourvane.tsk") == task_file(
        [(n, t, 0) for n, t, _ in tasks], logging=True),
        "times not zeroed: %r" % s.read("hourvane.tsk"))
    expect(s.read("hourvane.prv") == stamp_file(1, 22, 12, 2026, 11, 30),
           "stamp: %r" % s.read("hourvane.prv"))
    expect(s.read("hourvane.log") == log, "log: %r" % s.read("hourvane.log"))


CASES = {
    "report_save_as_typed_name": case_save_as_typed_name,
    "report_save_as_over_existing": case_save_as_over_existing,
    "report_zero_times_then_remain": case_zero_times_then_remain,
}
