"""End-to-end cases of the platform floor: message boxes are drawn wherever the program shows
one (checked in a screenshot of the screen taken with xwd, as a user's screen tools read it),
and a start without a display says so in one line and touches nothing."""

import os
import socket
import subprocess
import time

import xwd_image
from e2e_session import Failure, expect, stamp_file, task_file

THREE_TASKS = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]


def geometry(s, window):
    out = s.xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def box_of(s, proc, main=None, timeout=20):
    """The message box the program shows: its only window, or the one besides the main one."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = s.windows_of(proc)
        boxes = [i for i in ids if i != main]
        if boxes:
            return boxes[-1]
        time.sleep(0.2)
    raise Failure("no message box appeared")


def expect_drawn(s, window, what):
    """The box's place on the screen holds its text: dark pixels on a light face, not one colour."""
    s.drawn(window)
    x, y, width, height = geometry(s, window)
    screen = xwd_image.grab(s.display)
    colours = {screen.pixel(x + dx, y + dy)
               for dx in range(0, width, 2) for dy in range(0, height, 2)}
    dark = [c for c in colours if sum(c) < 150]
    light = [c for c in colours if sum(c) > 600]
    expect(len(colours) > 8 and dark and light,
           "%s is not drawn at %d,%d %dx%d: %d colours" % (what, x, y, width, height, len(colours)))


def case_commit_error_box_is_drawn(s):
    """Each of the commit's error boxes is drawn: the stamp file's and the task file's in a
    folder the user may not write (where the log gains no line), then the log's alone for a
    read-only log beside a commit that succeeds."""
    s.write("hourvane.tsk", task_file(THREE_TASKS, logging=True))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    s.write("hourvane.log", "")
    before = s.snapshot()
    for folder_mode, log_mode, boxes in (
            (0o555, 0o644, ("the stamp file's box", "the task file's box")),
            (0o755, 0o444, ("the log's box",))):
        proc = s.start("2026-12-22 11:30:00")
        main = s.window("^Hourvane$")
        os.chmod(os.path.join(s.dir, "hourvane.log"), log_mode)
        os.chmod(s.dir, folder_mode)
        try:
            s.keys(main, "Down", "Return")
            for what in boxes:
                box = box_of(s, proc, main)
                expect_drawn(s, box, what)
                s.keys(box, "Return")
                s.gone(box)
            expect(s.wait(proc) == 0, "exit code")
        finally:
            os.chmod(s.dir, 0o755)
        if folder_mode == 0o555:
            expect(s.snapshot() == before, "files changed: %r" % s.snapshot())
    expect(s.read("hourvane.log") == "", "the read-only log changed")


def case_start_box_is_drawn(s):
    """A box shown at start, before the main window (a second copy), is drawn too."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    first = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    second = s.start("2026-12-22 11:31:00")
    box = box_of(s, second)
    expect_drawn(s, box, "the second copy's box")
    s.keys(box, "Return")
    expect(s.wait(second) == 1, "the second copy's exit code")
    s.keys(main, "Escape")
    expect(s.wait(first) == 0, "first copy exit code")


def run_without_display(s, displays):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.runtime, "XDG_RUNTIME_DIR": s.runtime,
           "LANG": "C.UTF-8"}
    env.update(displays)
    # A session of its own: no controlling terminal either, which it would draw on.
    return subprocess.run([s.binary], cwd=s.dir, env=env, capture_output=True, text=True,
                          timeout=30, start_new_session=True)


def case_no_display_says_so(s):
    """Without DISPLAY and WAYLAND_DISPLAY, with displays that refuse the connection, or with
    an X display that accepts it and never answers: one line, status 1, no file."""
    s.write("hourvane.tsk", task_file(THREE_TASKS))
    s.write(".hourvane.abc123", "a leftover temporary file")
    # A socket file nobody listens on, as a compositor that ended leaves it.
    stale = socket.socket(socket.AF_UNIX)
    stale.bind(os.path.join(s.runtime, "wayland-ended"))
    stale.close()
    # An X server's socket (the abstract one, which X clients try first) that takes the
    # connection and never replies.
    silent = socket.socket(socket.AF_UNIX)
    number = next(n for n in range(4700, 4800) if try_bind(silent, "\0/tmp/.X11-unix/X%d" % n))
    silent.listen(8)
    before = sorted(os.listdir(s.dir)), s.snapshot()
    lead = "hourvane: no graphical display "
    rows = [({}, lead + "(DISPLAY and WAYLAND_DISPLAY are not set)\n"),
            ({"DISPLAY": ":77777"},
             lead + "(cannot connect to DISPLAY=:77777; WAYLAND_DISPLAY is not set)\n"),
            ({"WAYLAND_DISPLAY": "wayland-ended"},
             lead + "(DISPLAY is not set; cannot connect to WAYLAND_DISPLAY=wayland-ended)\n"),
            ({"DISPLAY": ":77777", "WAYLAND_DISPLAY": "wayland-ended"},
             lead + "(cannot connect to DISPLAY=:77777; "
             "cannot connect to WAYLAND_DISPLAY=wayland-ended)\n"),
            ({"DISPLAY": ":%d" % number},
             lead + "(cannot connect to DISPLAY=:%d; WAYLAND_DISPLAY is not set)\n" % number)]
    for displays, line in rows:
        done = run_without_display(s, displays)
        expect(done.returncode == 1, "status %d for %r" % (done.returncode, displays))
        expect(done.stderr == line and done.stdout == "",
               "printed %r %r for %r" % (done.stdout, done.stderr, displays))
        expect((sorted(os.listdir(s.dir)), s.snapshot()) == before,
               "files changed for %r" % displays)
    silent.close()


def try_bind(sock, address):
    try:
        sock.bind(address)
        return True
    except OSError:
        return False


CASES = {
    "commit_error_box_is_drawn": case_commit_error_box_is_drawn,
    "start_box_is_drawn": case_start_box_is_drawn,
    "no_display_says_so": case_no_display_says_so,
}
