#!/usr/bin/env python3
"""Pictures of the real program under Xvfb for docs/screenshots/, taken by hand:
    screenshots.py BUILD/hourvane docs/screenshots
main_focus.png: the main window as it opens, the list's focus on its current row;
main_dark.png: the same under a dark desktop palette."""

import os
import sys

import xwd_image
from desktop_cases import TASKS, dark_desktop
from e2e_session import Session, stamp_file, task_file


def shoot(binary, path, dark):
    s = Session(binary)
    try:
        s.write("hourvane.tsk", task_file(TASKS + [("Meetings                 Planning group", 3, 120),
                                                   ("Travel                   Client visits", 4, 0)],
                                          logging=True))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = s.start("2026-12-22 11:30:00", env_changes=dark_desktop(s) if dark else None)
        window = s.window("^Hourvane$")
        s.keys(window)  # focused, and a moment to draw
        xwd_image.grab(s.display, window).save_png(path)
        s.keys(window, "Escape")
        s.wait(proc)
        print("wrote", path)
    finally:
        s.close()


def main():
    binary, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    shoot(binary, os.path.join(folder, "main_focus.png"), dark=False)
    shoot(binary, os.path.join(folder, "main_dark.png"), dark=True)


if __name__ == "__main__":
    main()
