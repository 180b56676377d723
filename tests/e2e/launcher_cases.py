"""End-to-end cases of the command line and of a start from the desktop's launcher."""

import os
import re
import shlex
import subprocess
import time

from e2e_session import expect, task_file

DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                             "resources", "desktop", "app.desktop.in")
EMPTY_TASKS = task_file([])


def launcher_arguments():
    """The arguments of the desktop entry's command, which must start the program itself."""
    with open(DESKTOP_ENTRY, encoding="utf-8") as f:
        exec_line = next(line for line in f if line.startswith("Exec="))
    words = shlex.split(exec_line[len("Exec="):])
    expect(words[0] == "hourvane", "the launcher runs %r" % words[0])
    return words[1:]


def output(proc):
    return proc.stdout.read().decode(errors="replace")


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(base, name), folder)
                  for base, dirs, files in os.walk(folder) for name in dirs + files)


def case_help_and_version(s):
    """Without any display both print their text and end at once, touching no file."""
    named = "Hourvane " + os.environ["HOURVANE_VERSION"]
    rows = [
        (["--version"], lambda text: text == named + "\n"),
        (["--help"], lambda text: text.startswith("Usage: hourvane") and
         "--data-folder" in text and named in text),
        (["-style", "Fusion", "--help"], lambda text: text.startswith("Usage: hourvane")),
    ]
    home_before = files_below(s.runtime)
    for args, printed in rows:
        proc = s.start("2026-12-22 11:30:00", args=args,
                       env_changes={"DISPLAY": None, "XDG_DATA_HOME": s.runtime + "/data"})
        status = s.wait(proc)
        text = output(proc)
        expect(status == 0, "%r ended with %d: %r" % (args, status, text))
        expect(printed(text), "%r printed %r" % (args, text))
    expect(files_below(s.dir) == [], "files appeared: %r" % files_below(s.dir))
    expect(files_below(s.runtime) == home_before,
           "the home folder changed: %r" % files_below(s.runtime))
    # Text that could not be written is no success.
    with open("/dev/full", "w") as full:
        status = subprocess.run([s.binary, "--version"], stdout=full, stderr=subprocess.DEVNULL,
                                env={"PATH": "/usr/bin:/bin"}, timeout=30).returncode
    expect(status == 1, "--version into a full device ended with %d" % status)


def case_launcher_data_folder(s):
    """The launcher's command works in the data folder, created, whatever folder it starts in;
    the folder it starts in keeps its own files."""
    s.write("hourvane.tsk", task_file([("Budget", 1, 100)]))
    before = s.snapshot()
    rows = [
        ("below the home folder", {"XDG_DATA_HOME": None},
         os.path.join(s.runtime, ".local", "share", "hourvane")),
        ("below XDG_DATA_HOME", {"XDG_DATA_HOME": os.path.join(s.runtime, "xdg", "data")},
         os.path.join(s.runtime, "xdg", "data", "hourvane")),
    ]
    for name, env_changes, folder in rows:
        proc = s.start("2026-12-22 17:00:00", args=launcher_arguments(),
                       env_changes=env_changes)
        s.keys(s.window("^Hourvane$"), "alt+s")
        expect(s.wait(proc) == 0, "%s: exit code; printed %r" % (name, output(proc)))
        expect(os.path.isdir(folder), "%s: no folder %s" % (name, folder))
        expect(os.stat(folder).st_mode & 0o777 == 0o700,
               "%s: the data folder is not private" % name)
        expect(sorted(os.listdir(folder)) == ["hourvane.prv", "hourvane.tsk"],
               "%s: %r" % (name, os.listdir(folder)))
        with open(os.path.join(folder, "hourvane.tsk"), "rb") as f:
            expect(f.read().decode("latin-1") == EMPTY_TASKS, "%s: task file" % name)
        with open(os.path.join(folder, "hourvane.prv"), "rb") as f:
            stamp = f.read().decode("latin-1")
        expect(re.fullmatch(r"0\r\n22\.12\.2026\r\n17:00:0\d\r\n1020\r\n", stamp),
               "%s: stamp %r" % (name, stamp))
        expect(s.snapshot() == before, "%s: the starting folder changed" % name)


def case_launcher_folder_refused(s):
    """A data folder that cannot be made is said, with its reason; the run ends with 1."""
    blocker = os.path.join(s.runtime, "blocked")
    with open(blocker, "w") as f:
        f.write("a file where the data folder should be\n")
    proc = s.start("2026-12-22 17:00:00", args=["--data-folder"],
                   env_changes={"XDG_DATA_HOME": blocker})
    deadline = time.time() + 20
    box = None
    while time.time() < deadline and box is None and proc.poll() is None:
        ids = s.windows_of(proc)
        box = ids[-1] if ids else None
        time.sleep(0.2)
    expect(box is not None, "no message was shown; printed %r" %
           (output(proc) if proc.poll() is not None else ""))
    s.keys(box, "Return")
    expect(s.wait(proc) == 1, "exit code")
    printed = output(proc)
    expect("hourvane: can't use the data folder %s/hourvane: Not a directory" % blocker
           in printed, "printed %r" % printed)
    expect(files_below(s.dir) == [], "files appeared: %r" % files_below(s.dir))


CASES = {
    "help_and_version": case_help_and_version,
    "launcher_data_folder": case_launcher_data_folder,
    "launcher_folder_refused": case_launcher_folder_refused,
}
