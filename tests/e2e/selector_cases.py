"""End-to-end cases of the selector's commands and modes: a sort, a swap of the current task,
the access time correction, Logging, and a close request from outside during swap mode."""

import ctypes
import re

from e2e_session import Failure, expect, stamp_file, task_file, template_size

THREE_TASKS = [("Budget", 1, 30), ("Mail", 2, 90), ("Phone", 3, 60)]


def close_request(s, window):
    """What a window manager sends when the user closes a window: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(s.display.encode())
    if not display:
        raise Failure("cannot open the display for the close request")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def click_dialog_units(s, window, x, y):
    """A click at a point of MAIN given in dialog units, once no box the case answered is
    still open above it."""
    s.ready(window)
    geometry = s.xdotool("getwindowgeometry", window)
    found = re.search(r"Geometry: (\d+)x(\d+)", geometry)
    expect(found, "no geometry: %r" % geometry)
    width, height = int(found.group(1)), int(found.group(2))
    units_x, units_y = template_size("MainTemplate")
    s.xdotool("mousemove", "--window", window, str(round(x * width / units_x)),
              str(round(y * height / units_y)))
    s.xdotool("click", "1")


def case_sort_mnemonic_then_enter(s):
    """Alt+Z sorts by size; Phone, current, moves to row 2; Tab to the list and Enter stays
    on it, so the stamp keeps its moment under the new number."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(3, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 09:00:00")
    s.keys(s.window("^Hourvane$"), "alt+z", "Tab", "Tab", "Tab", "Tab", "Return")
    expect(s.wait(proc) == 0, "exit code")
    tasks = s.read("hourvane.tsk")
    expect(tasks == task_file([("Mail", 2, 90), ("Phone", 3, 60), ("Budget", 1, 30)]),
           "sorted by size: %r" % tasks)
    expect(s.read("hourvane.prv") == stamp_file(2, 22, 12, 2026, 9, 0),
           "stamp under the new number: %r" % s.read("hourvane.prv"))


def case_swap_current_then_remain(s):
    """Phone (current since 09:00) is swapped to the top at 11:30 and kept: the stamp names
    task 1 at 09:00, the credit is taken back, no log line."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(3, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 11:30:00")
    s.keys(s.window("^Hourvane$"), "alt+w", "Return", "Home", "Return", "Return")
    expect(s.wait(proc) == 0, "exit code")
    tasks = s.read("hourvane.tsk")
    expect(tasks == task_file([("Phone", 3, 60), ("Mail", 2, 90), ("Budget", 1, 30)],
                              logging=True), "swapped, credit taken back: %r" % tasks)
    expect(s.read("hourvane.prv") == stamp_file(1, 22, 12, 2026, 9, 0),
           "old moment, new number: %r" % s.read("hourvane.prv"))
    expect(s.read("hourvane.log") is None, "no log line: %r" % s.read("hourvane.log"))


def case_access_time_click(s):
    """A click on the access time: 2:30 corrected to 0:45, then Shut Down System."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(3, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    click_dialog_units(s, main, 250, 138)
    query = s.window("^HOURVANE WORK TIME QUERY$")
    s.keys(query, "ctrl+a", "0", "Tab", "ctrl+a", "4", "5", "Return")
    s.keys(main, "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    tasks = s.read("hourvane.tsk")
    expect(tasks == task_file([("Budget", 1, 30), ("Mail", 2, 90), ("Phone", 3, 105)],
                              logging=True), "45 minutes credited: %r" % tasks)
    log = s.read("hourvane.log") or ""
    expect(re.fullmatch(r"    Time actually worked on above:45 minutes\r\n"
                        r"22\.12\.2026 11:30:\d\d Shutting Down System\r\n", log),
           "log: %r" % log)


def case_logging_alt_l_then_commit(s):
    """Alt+L, Space on the check box, Alt+L: logging ends up on, and the commit's task file
    carries it as the sign of its count."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 09:30:00")
    s.keys(s.window("^Hourvane$"), "alt+l", "space", "alt+l", "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    tasks = s.read("hourvane.tsk")
    expect(tasks == task_file([("Budget", 1, 60), ("Mail", 2, 90), ("Phone", 3, 60)],
                              logging=True), "logging on in the header: %r" % tasks)
    log = s.read("hourvane.log") or ""
    expect(re.fullmatch(r"22\.12\.2026 09:30:\d\d Shutting Down System\r\n", log),
           "log: %r" % log)


def close_leaves_files(s, steps, logging=True):
    """Each step is keys for the window then named (the main window first), and the name of
    the window that has to be open before the close request comes."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=logging))
    s.write("hourvane.prv", stamp_file(3, 22, 12, 2026, 9, 0))
    s.write("hourvane.log", "22.12.2026 09:00:00 Phone\r\n")
    before = s.snapshot()
    proc = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    window = main
    for keys, name in steps:
        s.keys(window, *keys)
        window = s.window(name)
    close_request(s, main)
    expect(s.wait(proc) == 0, "exit code")
    expect(s.snapshot() == before, "files changed: %r" % s.snapshot())


def case_close_request_in_swap_mode(s):
    """The window closed from outside while swap mode waits for the second task."""
    close_leaves_files(s, [(["alt+w", "Return", "Home"], "^Hourvane$")])


def case_close_request_in_a_dialog(s):
    """The window closed from outside while the date and time editor is open (reached with
    Shift+Tab to Swap Tasks, the arrow to the current time and Space)."""
    close_leaves_files(s, [(["shift+Tab", "Right", "space"], "^HOURVANE DATE/TIME EDIT$")])


def case_close_request_in_a_box(s):
    """The window closed from outside while the question about the system clock is open; OK
    in the editor would otherwise credit the edited reading."""
    close_leaves_files(s, [(["shift+Tab", "Right", "space"], "^HOURVANE DATE/TIME EDIT$"),
                           (["Return"], "^Hourvane Time/Date Edit$")], logging=False)


def case_eight_hours_box_escape_and_close(s):
    """The question about more than eight hours, shown before the main window: Escape answers
    No, and so does the window manager's close; each time the work time query follows, whose
    1 hour is credited."""
    for answer in ("Escape", "close"):
        s.write("hourvane.tsk", task_file(THREE_TASKS))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = s.start("2026-12-22 17:30:00")
        box = s.window("^Hourvane$")
        if answer == "Escape":
            s.keys(box, "Escape")
        else:
            close_request(s, box)
        query = s.window("^HOURVANE WORK TIME QUERY$")
        s.keys(query, "1", "Tab", "0", "Return")
        s.keys(s.window("^Hourvane$"), "alt+s")
        expect(s.wait(proc) == 0, "exit code after %s" % answer)
        tasks = s.read("hourvane.tsk")
        expect(tasks == task_file([("Budget", 1, 90), ("Mail", 2, 90), ("Phone", 3, 60)]),
               "one hour credited after %s: %r" % (answer, tasks))


CASES = {
    "eight_hours_box_escape_and_close": case_eight_hours_box_escape_and_close,
    "sort_mnemonic_then_enter": case_sort_mnemonic_then_enter,
    "swap_current_then_remain": case_swap_current_then_remain,
    "access_time_click": case_access_time_click,
    "logging_alt_l_then_commit": case_logging_alt_l_then_commit,
    "close_request_in_swap_mode": case_close_request_in_swap_mode,
    "close_request_in_a_dialog": case_close_request_in_a_dialog,
    "close_request_in_a_box": case_close_request_in_a_box,
}
