#!/usr/bin/env python3
"""Pictures of the real program under Xvfb for docs/screenshots/, taken by hand:
    screenshots.py BUILD/hourvane docs/screenshots
main_focus.png: the main window as it opens, the list's focus on its current row;
main_dark.png: the same under a dark desktop palette;
first_start.png: the first start in an empty folder, the empty list with its hint;
box_focus.png: the question about more than eight hours, the focus moved to No by Tab;
logging_focus.png: the main window with the focus on the Logging check box."""

import os
import sys

from desktop_cases import TASKS, dark_desktop
from e2e_session import Session, stamp_file, task_file


def shoot(binary, path, dark, empty=False):
    s = Session(binary)
    try:
        if not empty:
            s.write("hourvane.tsk", task_file(
                TASKS + [("Meetings                 Planning group", 3, 120),
                         ("Travel                   Client visits", 4, 0)], logging=True))
            s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = s.start("2026-12-22 11:30:00", env_changes=dark_desktop(s) if dark else None)
        window = s.window("^Hourvane$")
        s.still(window).save_png(path)
        s.keys(window, "Escape")
        s.wait(proc)
        print("wrote", path)
    finally:
        s.close()


def shoot_focus(binary, folder):
    s = Session(binary)
    try:
        s.write("hourvane.tsk", task_file(TASKS, logging=True))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = s.start("2026-12-22 17:30:00")
        box = s.window("^Hourvane$")
        opened = s.still(box)
        s.keys(box, "Tab")
        s.still(box, unlike=opened).save_png(os.path.join(folder, "box_focus.png"))
        s.keys(box, "shift+Tab", "Return")
        s.gone(box)
        main = s.window("^Hourvane$")
        opened = s.still(main)
        # Alt+L twice: the check box is clicked twice, so logging stays as it was.
        s.keys(main, "alt+l", "alt+l")
        s.still(main, unlike=opened).save_png(os.path.join(folder, "logging_focus.png"))
        s.keys(main, "Escape")
        s.wait(proc)
        print("wrote box_focus.png and logging_focus.png")
    finally:
        s.close()


def main():
    binary, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    shoot(binary, os.path.join(folder, "main_focus.png"), dark=False)
    shoot(binary, os.path.join(folder, "main_dark.png"), dark=True)
    shoot(binary, os.path.join(folder, "first_start.png"), dark=False, empty=True)
    shoot_focus(binary, folder)


if __name__ == "__main__":
    main()
