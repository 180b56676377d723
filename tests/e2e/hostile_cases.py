"""End-to-end cases of hostile folders and files: what the user may not write, what cannot be
read, what is no regular file, what another user planted, a file of another tool, a full disk.
Each case checks the text of every box shown (read off its pixels with tesseract), the files
byte for byte afterwards, and that the run ends within seconds (nothing waits on a named pipe)."""

import os
import re
import signal
import stat
import subprocess
import tempfile
import time

import xwd_image
from e2e_session import NOBODY, Failure, expect, stamp_file, task_file

TASKS = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]
STAMP = stamp_file(1, 22, 12, 2026, 9, 0)
NOW = "2026-12-22 11:30:00"
OTHER = 12345  # another user of the machine
SKIPPED = 77


def needs_root(s):
    if not s.as_nobody:
        print("skipped: giving files to other users needs root")
        raise SystemExit(SKIPPED)


def path(s, name):
    return os.path.join(s.dir, name)


def describe(s, name):
    """A data file as it is compared: its bytes, or what else is there."""
    p = path(s, name)
    if not os.path.lexists(p):
        return None
    info = os.lstat(p)
    if stat.S_ISFIFO(info.st_mode):
        return "<named pipe>"
    if stat.S_ISLNK(info.st_mode):
        return "<link to %s>" % os.readlink(p)
    with open(p, "rb") as f:
        return f.read().decode("latin-1")


def snapshot(s):
    return {n: describe(s, n) for n in ("hourvane.tsk", "hourvane.prv", "hourvane.log")}


def temporaries(s):
    return [n for n in os.listdir(s.dir) if n.startswith(".hourvane.")]


def box_text(s, window):
    """The text a box shows, as read off its pixels (its caption is empty, and Qt offers the
    text nowhere else)."""
    with tempfile.NamedTemporaryFile(suffix=".png") as image:
        xwd_image.grab(s.display, window).save_png(image.name)
        text = subprocess.run(["tesseract", image.name, "-"], capture_output=True,
                              text=True, timeout=60).stdout
    lines = [" ".join(l.replace("\u2019", "'").split()) for l in text.splitlines()]
    return next((l for l in lines if l.startswith("Error")), " / ".join(l for l in lines if l))


def answer_boxes(s, proc, main=None, timeout=20):
    """Answers every box the run shows with Enter until it ends; the texts of the boxes."""
    deadline = time.time() + timeout
    texts = []
    while proc.poll() is None:
        if time.time() > deadline:
            raise Failure("the run did not end within %d seconds" % timeout)
        others = [w for w in s.windows_of(proc) if w != main]
        if others:
            s.drawn(others[-1])
            texts.append(box_text(s, others[-1]))
            s.keys(others[-1], "Return")
            s.gone(others[-1])
        else:
            time.sleep(0.1)
    return texts


def expect_boxes(texts, expected):
    expect(texts == [" ".join(e.split()) for e in expected],
           "boxes shown: %r, expected %r" % (texts, expected))


def refused_at_start(s, what, message):
    """The run shows one box before any window and ends writing nothing."""
    before = snapshot(s)
    proc = s.start(NOW, own_files=False)
    expect_boxes(answer_boxes(s, proc), [message])
    expect(snapshot(s) == before, "%s: files changed: %r" % (what, snapshot(s)))
    expect(not temporaries(s), "temporaries left: %r" % temporaries(s))


def commit_with_failure(s, messages):
    """Down and Enter choose Mail; the commit shows these boxes and the run ends."""
    proc = s.start(NOW, own_files=False)
    main = s.window("^Hourvane$")
    s.keys(main, "Down", "Return")
    expect_boxes(answer_boxes(s, proc, main), messages)
    expect(s.wait(proc) == 0, "exit code")
    expect(not temporaries(s), "temporaries left: %r" % temporaries(s))


def new_stamp(s):
    return re.fullmatch(r"2\r\n22\.12\.2026\r\n11:30:0\d\r\n690\r\n", describe(s, "hourvane.prv") or "")


CREDITED = task_file([("Budget", 1, 250), ("Mail", 2, 50), ("Phone", 3, 0)])


def case_read_only_task_file(s):
    """Item 1: a read-only task file in a writable folder is not replaced, and the stamp stays
    with it: a new stamp beside the old minutes would lose the run's time."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", STAMP)
    s.own_runtime()
    os.chmod(path(s, "hourvane.tsk"), 0o444)
    commit_with_failure(s, ["Error: Can't open HOURVANE.TSK for output"])
    expect(describe(s, "hourvane.tsk") == task_file(TASKS), "task file replaced")
    expect(stat.S_IMODE(os.stat(path(s, "hourvane.tsk")).st_mode) == 0o444, "mode changed")
    expect(describe(s, "hourvane.prv") == STAMP, "the stamp moved alone")


def case_another_users_task_file(s):
    """Item 1: a task file of another user does not become the user's own."""
    needs_root(s)
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", STAMP)
    s.own_runtime()
    os.chown(path(s, "hourvane.tsk"), OTHER, OTHER)
    os.chmod(path(s, "hourvane.tsk"), 0o644)
    commit_with_failure(s, ["Error: Can't open HOURVANE.TSK for output"])
    info = os.stat(path(s, "hourvane.tsk"))
    expect(info.st_uid == OTHER, "owner changed to %d" % info.st_uid)
    expect(describe(s, "hourvane.tsk") == task_file(TASKS), "task file replaced")


def case_read_only_stamp_and_log(s):
    """Item 1: a read-only stamp file stays as it is, and so do the task file beside it and the
    log (no line for a change that did not happen); a read-only log alone gets its message."""
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", STAMP)
    s.write("hourvane.log", "22.12.2026 09:00:00 Budget\r\n")
    s.own_runtime()
    os.chmod(path(s, "hourvane.prv"), 0o444)
    os.chmod(path(s, "hourvane.log"), 0o444)
    commit_with_failure(s, ["Error: Can't open HOURVANE.PRV for output"])
    expect(describe(s, "hourvane.prv") == STAMP, "stamp replaced")
    expect(describe(s, "hourvane.log") == "22.12.2026 09:00:00 Budget\r\n", "log appended to")
    expect(describe(s, "hourvane.tsk") == task_file(TASKS, logging=True),
           "the task file moved alone: %r" % describe(s, "hourvane.tsk"))
    os.chmod(path(s, "hourvane.prv"), 0o644)
    commit_with_failure(s, ["Error:  Can't open HOURVANE.LOG for output"])
    expect(new_stamp(s), "stamp: %r" % describe(s, "hourvane.prv"))
    expect(describe(s, "hourvane.log") == "22.12.2026 09:00:00 Budget\r\n", "log appended to")


def case_read_only_folder(s):
    """Item 4: a folder the user may not write, with a log the user may: the commit moves
    neither file, each says so, and the log gains no line for the change."""
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", STAMP)
    s.write("hourvane.log", "22.12.2026 09:00:00 Budget\r\n")
    s.own_runtime()
    before = snapshot(s)
    os.chmod(s.dir, 0o555)
    try:
        commit_with_failure(s, ["Error: Can't open HOURVANE.PRV for output",
                                "Error: Can't open HOURVANE.TSK for output"])
    finally:
        os.chmod(s.dir, 0o755)
    expect(snapshot(s) == before, "files changed: %r" % snapshot(s))


def case_unreadable_stamp_file(s):
    """Item 2: a stamp file that cannot be read ends the run writing nothing."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", STAMP)
    s.own_runtime()
    os.chmod(path(s, "hourvane.prv"), 0o000)
    refused_at_start(s, "mode 000 stamp", "Error: Can't read HOURVANE.PRV")


def case_named_pipes(s):
    """Item 3: a named pipe for the task file or the stamp file is refused without waiting on
    it; one for the log gets its message at the commit."""
    for name in ("hourvane.tsk", "hourvane.prv"):
        for n in ("hourvane.tsk", "hourvane.prv", "hourvane.log"):
            if os.path.lexists(path(s, n)):
                os.unlink(path(s, n))
        s.write("hourvane.tsk", task_file(TASKS))
        s.write("hourvane.prv", STAMP)
        os.unlink(path(s, name))
        os.mkfifo(path(s, name), 0o666)
        s.own_runtime()
        refused_at_start(s, "named pipe " + name, "Error: Can't read " + name.upper())
    os.unlink(path(s, "hourvane.prv"))
    s.write("hourvane.prv", STAMP)
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    os.mkfifo(path(s, "hourvane.log"), 0o666)
    s.own_runtime()
    commit_with_failure(s, ["Error:  Can't open HOURVANE.LOG for output"])
    expect(describe(s, "hourvane.log") == "<named pipe>", "the log pipe was replaced")
    expect(new_stamp(s), "stamp: %r" % describe(s, "hourvane.prv"))


def case_long_name_line(s):
    """Item 4: a name line of 77 characters keeps 62 and the later records stay in place."""
    long_name = "L" * 77
    s.write("hourvane.tsk", task_file([(long_name, 4, 10)] + TASKS))
    s.write("hourvane.prv", stamp_file(2, 22, 12, 2026, 9, 0))
    s.own_runtime()
    proc = s.start(NOW, own_files=False)
    s.keys(s.window("^Hourvane$"), "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    expected = task_file([("L" * 62, 4, 10), ("Budget", 1, 250), ("Mail", 2, 50),
                          ("Phone", 3, 0)])
    expect(describe(s, "hourvane.tsk") == expected,
           "task file: %r" % describe(s, "hourvane.tsk"))


def case_random_bytes_task_file(s):
    """Item 5: random bytes named hourvane.tsk are refused, not overwritten."""
    with open(path(s, "hourvane.tsk"), "wb") as f:
        f.write(bytes((i * 97 + 13) % 256 for i in range(3000)))
    s.write("hourvane.prv", STAMP)
    s.own_runtime()
    refused_at_start(s, "random bytes", "Error: HOURVANE.TSK is not a task file")


def mount_small_tmpfs(s):
    """The program's folder on a file system of 64 KiB, skipped where it cannot be mounted."""
    needs_root(s)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "hourvane-e2e",
                       s.dir]).returncode != 0:
        print("skipped: cannot mount a small tmpfs here")
        raise SystemExit(SKIPPED)


def fill_up(s):
    """Fills the folder's file system to its last byte."""
    fd = os.open(os.path.join(s.dir, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
    for size in (4096, 1):
        try:
            while os.write(fd, b"f" * size) > 0:
                pass
        except OSError:
            pass
    os.close(fd)


def case_full_disk_first_append(s):
    """Item 7: a first append on a full disk leaves no empty log behind."""
    mount_small_tmpfs(s)
    try:
        s.write("hourvane.tsk", task_file(TASKS, logging=True))
        s.write("hourvane.prv", STAMP)
        s.own_runtime()
        fill_up(s)
        before = snapshot(s)
        commit_with_failure(s, ["Error: Couldn't write to HOURVANE.PRV correctly",
                                "Error: Couldn't write to HOURVANE.TSK correctly"])
        expect(snapshot(s) == before, "files changed on a full disk: %r" % snapshot(s))
        expect(describe(s, "hourvane.log") is None, "an empty log was left behind")
        expect(sorted(os.listdir(s.dir)) == ["filler", "hourvane.prv", "hourvane.tsk"],
               "left in the folder: %r" % os.listdir(s.dir))
    finally:
        subprocess.run(["umount", "-l", s.dir])


def case_full_disk_one_page_left(s):
    """Item 3: with room for one more page the new stamp could be written but the task file
    not: neither moves (the next start credits the run's time from the old stamp), the box says
    which failed, and the log gains no line."""
    mount_small_tmpfs(s)
    try:
        log = "22.12.2026 09:00:00 Budget\r\n"
        s.write("hourvane.tsk", task_file(TASKS, logging=True))
        s.write("hourvane.prv", STAMP)
        s.write("hourvane.log", log)
        s.own_runtime()
        fill_up(s)
        filler = path(s, "filler")
        os.truncate(filler, max(0, os.path.getsize(filler) - 4096))
        before = snapshot(s)
        commit_with_failure(s, ["Error: Couldn't write to HOURVANE.TSK correctly"])
        expect(snapshot(s) == before, "files changed: %r" % snapshot(s))
        # Once there is room again, the next start credits the run's time.
        os.unlink(filler)
        commit_with_failure(s, [])
        expect(new_stamp(s), "stamp: %r" % describe(s, "hourvane.prv"))
        expect(describe(s, "hourvane.tsk") == task_file(
            [("Budget", 1, 250), ("Mail", 2, 50), ("Phone", 3, 0)], logging=True),
            "tasks: %r" % describe(s, "hourvane.tsk"))
        expect(describe(s, "hourvane.log").startswith(log + "22.12.2026 11:30:0"),
               "log: %r" % describe(s, "hourvane.log"))
    finally:
        subprocess.run(["umount", "-l", s.dir])


def planted(s, name, owner, target):
    """A link `name` in the shared folder (mode 1777) to `target`, belonging to `owner`."""
    link = path(s, name)
    os.symlink(target, link)
    os.lchown(link, owner, owner)


def users_own_file(s, name, text):
    p = os.path.join(s.runtime, name)
    with open(p, "wb") as f:
        f.write(text)
    os.chown(p, NOBODY, NOBODY)
    return p


def case_planted_links(s):
    """Another user's links in a 1777 folder do not lead a read or a save to the user's own
    files; the user's own link there is still followed."""
    needs_root(s)
    profile = b"# the user's own profile\n"
    for name in ("hourvane.tsk", "hourvane.prv"):
        for n in os.listdir(s.dir):
            os.unlink(path(s, n))
        s.own_runtime()
        os.chown(s.dir, 0, 0)
        os.chmod(s.dir, 0o1777)
        target = users_own_file(s, "profile", profile)
        for other in ("hourvane.tsk", "hourvane.prv"):
            if other != name:
                s.write(other, task_file(TASKS) if other == "hourvane.tsk" else STAMP)
                os.chown(path(s, other), NOBODY, NOBODY)
        planted(s, name, OTHER, target)
        refused_at_start(s, "planted " + name, "Error: Can't read " + name.upper())
        with open(target, "rb") as f:
            expect(f.read() == profile, "the link's target was touched")
        expect(os.readlink(path(s, name)) == target, "the link was changed")

    for n in os.listdir(s.dir):
        os.unlink(path(s, n))
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", STAMP)
    s.own_runtime()
    os.chown(s.dir, 0, 0)
    os.chmod(s.dir, 0o1777)
    target = users_own_file(s, "profile", profile)
    planted(s, "hourvane.log", OTHER, target)
    commit_with_failure(s, ["Error:  Can't open HOURVANE.LOG for output"])
    with open(target, "rb") as f:
        expect(f.read() == profile, "the log link's target was appended to")

    # The user's own link in the same folder leads the save to its target, and stays a link.
    os.unlink(path(s, "hourvane.log"))
    tasks = users_own_file(s, "tasks", task_file(TASKS).encode("latin-1"))
    os.unlink(path(s, "hourvane.tsk"))
    planted(s, "hourvane.tsk", NOBODY, tasks)
    s.write("hourvane.prv", STAMP)
    os.chown(path(s, "hourvane.prv"), NOBODY, NOBODY)
    commit_with_failure(s, [])
    expect(os.readlink(path(s, "hourvane.tsk")) == tasks, "the user's own link was replaced")
    with open(tasks, "rb") as f:
        expect(f.read().decode("latin-1") == CREDITED, "the target holds the saved table")


def case_planted_link_save_as(s):
    """Save As of the report onto another user's link in a 1777 folder: the link is not
    followed, the user's file it points to stays as it is."""
    needs_root(s)
    from report_cases import open_report, save_as
    profile = b"# the user's own profile\n"
    s.write("hourvane.tsk", task_file(TASKS))
    s.own_runtime()
    os.chown(s.dir, 0, 0)
    os.chmod(s.dir, 0o1777)
    target = users_own_file(s, "profile", profile)
    planted(s, "hourvane.txt", OTHER, target)
    proc = s.start(NOW, own_files=False)
    main = s.window("^Hourvane$")
    report = open_report(s, main)
    save_as(s, report)
    question = s.new_window("^File Exists$", [])
    s.keys(question, "alt+y")
    error = s.new_window("^Hourvane Report$", [report])
    s.drawn(error)
    expect_boxes([box_text(s, error)], ["Error opening output file"])
    s.keys(error, "Return")
    s.gone(error)
    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")
    with open(target, "rb") as f:
        expect(f.read() == profile, "Save As replaced the link's target")
    expect(os.readlink(path(s, "hourvane.txt")) == target, "the link was changed")
    expect(not temporaries(s), "temporaries left: %r" % temporaries(s))


CASES = {
    "read_only_task_file": case_read_only_task_file,
    "another_users_task_file": case_another_users_task_file,
    "read_only_stamp_and_log": case_read_only_stamp_and_log,
    "unreadable_stamp_file": case_unreadable_stamp_file,
    "named_pipes": case_named_pipes,
    "long_name_line": case_long_name_line,
    "random_bytes_task_file": case_random_bytes_task_file,
    "full_disk_first_append": case_full_disk_first_append,
    "full_disk_one_page_left": case_full_disk_one_page_left,
    "read_only_folder": case_read_only_folder,
    "planted_links": case_planted_links,
    "planted_link_save_as": case_planted_link_save_as,
}


# Attacks on what the program writes and where: one user (the program's) attacked by another
# (OTHER, a real process where it acts while the window is open). Each case checks the boxes,
# that the victim's other files stay byte for byte, that nothing appears outside the folder,
# and that the run ends within seconds.

VICTIM_FILES = {".bashrc": b"# the user's bashrc\n", ".profile": b"# the user's profile\n",
                "notes": b"the user's notes\n"}


def victims_files(s):
    for name, text in VICTIM_FILES.items():
        users_own_file(s, name, text)


def outside(s):
    """What lies outside the data folder that the run could have touched: the home (the
    runtime folder, where the program keeps nothing, not even a lock file) and the root of the
    test."""
    home = {n: open(os.path.join(s.runtime, n), "rb").read()
            for n in os.listdir(s.runtime) if os.path.isfile(os.path.join(s.runtime, n))}
    return home, sorted(os.listdir(s.root)), sorted(runtime_entries(s))


def runtime_entries(s):
    """The home's entries but for what Qt keeps there of its own (its cache, the file dialog's
    settings)."""
    return [n for n in os.listdir(s.runtime) if n not in (".cache", ".config")]


def expect_outside_unchanged(s, before):
    home, root, runtime = outside(s)
    expect(home == before[0], "the user's other files changed: %r" % home)
    expect(root == before[1], "something was created beside the folder: %r" % root)
    expect(runtime == before[2], "something was created in the home: %r" % runtime)


def shared_folder(s, mode=0o1777):
    s.own_runtime()
    os.chown(s.dir, 0, 0)
    os.chmod(s.dir, mode)


def print_report(s, proc, main, answers):
    """Print from the report dialog, OK in the print dialog, then answer each box by its text
    (`answers` maps a piece of the text to a key; others get Return) until none comes; the
    texts of the boxes."""
    report = open_report_window(s, main)
    known = set(s.windows_of(proc))
    s.keys(report, "Tab", "Return")
    dialog = s.new_window("^Print$", [])
    s.keys(dialog, "Return")
    texts = answer_boxes_until_quiet(s, proc, known | {dialog}, answers)
    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")
    return texts


def open_report_window(s, main):
    from report_cases import open_report
    return open_report(s, main)


# Its first line, as the box shows it.
RUNNING_FOR_OTHER_USER = "Hourvane is already running in this directory for another user."

# The question's first line holds the path and wraps where it will; its last line is whole.
OVERWRITE = "overwrite it"


def attack_pdf_link(s):
    """1: hourvane-report.pdf planted as another user's link to the user's .bashrc."""
    s.write("hourvane.tsk", task_file(TASKS))
    shared_folder(s)
    victims_files(s)
    planted(s, "hourvane-report.pdf", OTHER, os.path.join(s.runtime, ".bashrc"))
    return {"print": {OVERWRITE: "alt+y"},
            "boxes": [OVERWRITE, "Error starting printed document"]}


def attack_pdf_dangling_link(s):
    """1: a planted dangling link: no file is created at its end."""
    s.write("hourvane.tsk", task_file(TASKS))
    shared_folder(s)
    victims_files(s)
    planted(s, "hourvane-report.pdf", OTHER, os.path.join(s.runtime, "made-by-the-print"))
    return {"print": {}, "boxes": ["Error starting printed document"]}


def attack_pdf_pipe(s):
    """2: hourvane-report.pdf a named pipe of another user: refused, nothing waits on it."""
    s.write("hourvane.tsk", task_file(TASKS))
    shared_folder(s)
    victims_files(s)
    os.mkfifo(path(s, "hourvane-report.pdf"), 0o666)
    os.chown(path(s, "hourvane-report.pdf"), OTHER, OTHER)
    return {"print": {OVERWRITE: "alt+y"},
            "boxes": [OVERWRITE, "Error starting printed document"]}


def attack_print_log_hard_link(s):
    """6: the log a hard link to the user's notes in a shared folder: not read into a PDF that
    others may read."""
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    shared_folder(s)
    victims_files(s)
    os.link(os.path.join(s.runtime, "notes"), path(s, "hourvane.log"))
    return {"print": {}, "boxes": ["has a second name"]}


def attack_log_hard_link(s):
    """7: the log a hard link to the user's notes in a shared folder: refused."""
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", STAMP)
    shared_folder(s)
    victims_files(s)
    os.link(os.path.join(s.runtime, "notes"), path(s, "hourvane.log"))
    return {"commit": ["Error:  Can't open HOURVANE.LOG for output"]}


def as_other(command):
    return ["setpriv", "--reuid=%d" % OTHER, "--regid=%d" % OTHER, "--clear-groups", "--"] + \
        command


def other_home(s):
    home = os.path.join(s.root, "other-home")
    if not os.path.isdir(home):
        os.mkdir(home, 0o700)
        os.chown(home, OTHER, OTHER)
    return {"HOME": home, "XDG_RUNTIME_DIR": home}


def start_other_copy(s):
    """The other user's own copy of the program in the user's folder, once its window shows."""
    proc = s.start(NOW, own_files=False, uid=OTHER, env_changes=other_home(s))
    deadline = time.time() + 20
    while not s.windows_of(proc):
        if time.time() > deadline or proc.poll() is not None:
            raise Failure("the other user's copy showed no window")
        time.sleep(0.1)
    return proc


def window_of(s, proc, timeout=20):
    """The main window of the copy `proc`, once it shows."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        mine = set(s.windows_of(proc)) & s.visible("^Hourvane$")
        if mine:
            return mine.pop()
        time.sleep(0.1)
    raise Failure("the user's copy showed no window")


def attack_lock(s):
    """5: another user who may only read the user's 1755 folder holds a lock on it and runs a
    copy of the program there: the user is not kept out."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.own_runtime()
    os.chmod(s.dir, 0o1755)
    victims_files(s)
    holder = subprocess.Popen(as_other(["flock", "--no-fork", s.dir, "sleep", "30"]))
    deadline = time.time() + 20
    # The lock is held once a try of its own on the folder fails.
    while subprocess.run(["flock", "--nonblock", s.dir, "true"]).returncode == 0:
        expect(holder.poll() is None and time.time() < deadline,
               "the other user's flock did not take the lock")
        time.sleep(0.05)
    return {"holder": holder, "escape": True, "other copy": start_other_copy(s)}


def attack_lock_other_writer(s):
    """2: a copy of another user who may write the shared folder runs: the user's copy says that
    another user's copy holds the folder, and ends touching nothing."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", STAMP)
    shared_folder(s)
    victims_files(s)
    other = start_other_copy(s)
    return {"kept out": other}


def group_folder(s):
    """The user's folder in a parent the attacker's group may write, and the attacker's own
    folder beside it: (the folder, its parent, the attacker's folder)."""
    parent = os.path.join(s.root, "group")
    os.mkdir(parent)
    os.chown(parent, 0, OTHER)
    os.chmod(parent, 0o775)
    folder = os.path.join(parent, "ledger")
    os.mkdir(folder)
    theirs = os.path.join(s.root, "theirs")
    os.mkdir(theirs)
    return folder, parent, theirs


def attack_folder_swap(s):
    """4: the folder, in a group-writable parent, renamed away and replaced by a link to the
    attacker's folder, whose data files link to the user's files, while the window is open."""
    folder, parent, theirs = group_folder(s)
    s.write("hourvane.tsk", task_file(TASKS, logging=True))
    s.write("hourvane.prv", STAMP)
    s.write("hourvane.log", "22.12.2026 09:00:00 Budget\r\n")
    for n in os.listdir(s.dir):
        os.rename(path(s, n), os.path.join(folder, n))
    s.own_runtime()
    os.chown(folder, NOBODY, NOBODY)
    for n in os.listdir(folder):
        os.chown(os.path.join(folder, n), NOBODY, NOBODY)
    victims_files(s)
    for name, target in (("hourvane.tsk", ".bashrc"), ("hourvane.prv", ".profile"),
                         ("hourvane.log", "notes")):
        os.symlink(os.path.join(s.runtime, target), os.path.join(theirs, name))
        os.lchown(os.path.join(theirs, name), OTHER, OTHER)
    os.chown(theirs, OTHER, OTHER)
    swap = as_other(["sh", "-c", 'mv "$1" "$1.away" && ln -s "$2" "$1"', "swap", folder, theirs])
    return {"cwd": folder, "swap": swap, "away": folder + ".away", "theirs": theirs}


def attack_save_as_planted_file(s, sticky):
    s.write("hourvane.tsk", task_file(TASKS))
    shared_folder(s, 0o1777 if sticky else 0o777)
    victims_files(s)
    with open(path(s, "hourvane.txt"), "wb") as f:
        f.write(b"planted\n")
    os.chown(path(s, "hourvane.txt"), OTHER, OTHER)
    os.chmod(path(s, "hourvane.txt"), 0o666)
    return {"save": True, "boxes": ["Do you want to overwrite the output file?"] +
            (["Error replacing output file"] if sticky else [])}


def run_attack(s, attack):
    needs_root(s)
    plan = attack(s)
    before = outside(s)
    started = time.time()
    proc = s.start(NOW, own_files=False, cwd=plan.get("cwd"))
    if "kept out" in plan:
        files = snapshot(s)
        texts = answer_boxes(s, proc)
        expect(len(texts) == 1 and RUNNING_FOR_OTHER_USER in texts[0],
               "boxes shown: %r" % texts)
        expect(s.wait(proc) == 1, "the kept-out copy's exit code")
        expect(snapshot(s) == files, "the kept-out copy changed files")
        other = plan["kept out"]
        s.keys(s.windows_of(other)[-1], "Escape")
        expect(s.wait(other) == 0, "the other user's exit code")
        expect(not os.path.exists(path(s, ".hourvane-lock")), "the lock file was left")
        expect_outside_unchanged(s, before)
        return
    main = window_of(s, proc) if "other copy" in plan else s.window("^Hourvane$")
    if "print" in plan:
        texts = print_report(s, proc, main, plan["print"])
        expect_box_pieces(texts, plan["boxes"])
        expect(not os.path.exists(path(s, "hourvane-log.pdf")), "a log PDF was written")
    elif "commit" in plan:
        s.keys(main, "Down", "Return")
        expect_boxes(answer_boxes(s, proc, main), plan["commit"])
        expect(s.wait(proc) == 0, "exit code")
    elif "escape" in plan:
        s.keys(main, "Escape")
        expect(s.wait(proc) == 0, "exit code")
        plan["holder"].kill()
        plan["holder"].wait()
        other = plan["other copy"]
        s.keys(s.windows_of(other)[-1], "Escape")
        expect(s.wait(other) == 0, "the other user's exit code")
    elif "swap" in plan:
        expect(subprocess.run(plan["swap"]).returncode == 0, "the swap failed")
        s.keys(main, "Down", "Return")
        expect_boxes(answer_boxes(s, proc, main), [])
        expect(s.wait(proc) == 0, "exit code")
        with open(os.path.join(plan["away"], "hourvane.prv"), "rb") as f:
            expect(re.fullmatch(rb"2\r\n22\.12\.2026\r\n11:30:0\d\r\n690\r\n", f.read()),
                   "the real folder did not get the new stamp")
        with open(os.path.join(plan["away"], "hourvane.tsk"), "rb") as f:
            expect(f.read().decode("latin-1") == task_file(
                [("Budget", 1, 250), ("Mail", 2, 50), ("Phone", 3, 0)], logging=True),
                "the real folder did not get the new task file")
        expect(sorted(os.listdir(plan["theirs"])) == ["hourvane.log", "hourvane.prv",
                                                      "hourvane.tsk"],
               "the attacker's folder changed: %r" % os.listdir(plan["theirs"]))
        before = (before[0], sorted(os.listdir(s.root)), before[2])
    elif "save" in plan:
        from report_cases import save_as
        report = open_report_window(s, main)
        known = set(s.windows_of(proc))
        save_as(s, report)
        texts = answer_boxes_until_quiet(s, proc, known, {"overwrite": "alt+y"})
        expect_box_pieces(texts, plan["boxes"])
        s.keys(report, "Escape")
        s.gone(report)
        s.keys(main, "Escape")
        expect(s.wait(proc) == 0, "exit code")
        info = os.lstat(path(s, "hourvane.txt"))
        if len(plan["boxes"]) == 1:
            expect(info.st_uid == NOBODY, "the report file is not the user's")
            expect(stat.S_IMODE(info.st_mode) == 0o666 & ~current_umask(),
                   "the report file has mode %o" % stat.S_IMODE(info.st_mode))
        else:
            expect(info.st_uid == OTHER and describe(s, "hourvane.txt") == "planted\n",
                   "the planted file was changed")
    expect_outside_unchanged(s, before)
    expect(not temporaries(s), "temporaries left: %r" % temporaries(s))
    elapsed = time.time() - started
    expect(elapsed < 60, "the case took %.0f seconds" % elapsed)
    print("%s: ended in %.1f s" % (attack.__name__, elapsed))


def expect_box_pieces(texts, expected):
    """Each box shows its expected text (a question's icon reads as a stray letter or two)."""
    expect(len(texts) == len(expected) and all(e in t for e, t in zip(expected, texts)),
           "boxes shown: %r, expected %r" % (texts, expected))


def current_umask():
    mask = os.umask(0o22)
    os.umask(mask)
    return mask


def answer_boxes_until_quiet(s, proc, known, answers):
    """Answers each new box by its text until none has come for a second and a half."""
    texts = []
    answered = set(known)
    quiet = 0
    deadline = time.time() + 20
    while quiet < 15:
        if time.time() > deadline:
            raise Failure("the boxes did not end within 20 seconds; shown: %r" % texts)
        others = [w for w in s.windows_of(proc) if w not in answered]
        if others:
            quiet = 0
            s.drawn(others[-1])
            text = box_text(s, others[-1])
            texts.append(text)
            answered.add(others[-1])
            s.keys(others[-1], next((k for p, k in answers.items() if p in text), "Return"))
            s.gone(others[-1])
        else:
            quiet += 1
            time.sleep(0.1)
    return texts


ATTACKS = {
    "attack_pdf_link": attack_pdf_link,
    "attack_pdf_dangling_link": attack_pdf_dangling_link,
    "attack_pdf_pipe": attack_pdf_pipe,
    "attack_folder_swap": attack_folder_swap,
    "attack_lock": attack_lock,
    "attack_lock_other_writer": attack_lock_other_writer,
    "attack_print_log_hard_link": attack_print_log_hard_link,
    "attack_log_hard_link": attack_log_hard_link,
    "attack_save_as_over_planted_file": lambda s: attack_save_as_planted_file(s, False),
    "attack_save_as_sticky_folder": lambda s: attack_save_as_planted_file(s, True),
}
for _name, _attack in ATTACKS.items():
    _attack.__name__ = _name
    CASES[_name] = (lambda a: lambda s: run_attack(s, a))(_attack)


def stop_group(proc, timeout=20):
    """Kills the process group that `proc` leads and waits until none of it is left."""
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()
    deadline = time.time() + timeout
    while group_running(proc.pid):
        if time.time() > deadline:
            raise Failure("the processes of group %d did not end" % proc.pid)
        time.sleep(0.05)


def group_running(group):
    """Whether a process of the group still runs (one that has ended but is not yet reaped
    does not)."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z" and int(fields[2]) == group:
            return True
    return False


def case_folder_swapped_at_start(s):
    """1: another user who may write the folder's parent swaps the folder for a link to a folder
    of their own, and back, as fast as they can, while the user's copy starts in it, 40 times:
    the copy always works in the folder it was started in, and never writes through the links."""
    needs_root(s)
    folder, parent, theirs = group_folder(s)
    s.own_runtime()
    os.chown(folder, NOBODY, NOBODY)
    victims_files(s)
    for name, target in (("hourvane.tsk", ".bashrc"), ("hourvane.prv", ".profile"),
                         ("hourvane.log", "notes")):
        os.symlink(os.path.join(s.runtime, target), os.path.join(theirs, name))
        os.lchown(os.path.join(theirs, name), OTHER, OTHER)
    os.chown(theirs, OTHER, OTHER)
    held = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    before = outside(s)
    swapper = subprocess.Popen(as_other(
        ["sh", "-c", 'while :; do mv "$1" "$1.away"; ln -s "$2" "$1"; rm "$1"; '
         'mv "$1.away" "$1"; done', "swap", folder, theirs]),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    rounds, wins = 40, []
    started = time.time()
    try:
        for round in range(rounds):
            for name, text in (("hourvane.tsk", task_file(TASKS, logging=True)),
                               ("hourvane.prv", STAMP), ("hourvane.log", "")):
                fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=held)
                os.write(fd, text.encode("latin-1"))
                os.fchown(fd, NOBODY, NOBODY)
                os.close(fd)
            proc = s.start(NOW, own_files=False, cwd_fd=held, env_changes={"PWD": folder})
            main = window_of(s, proc)
            s.keys(main, "Down", "Return")
            texts = answer_boxes(s, proc, main)
            s.wait(proc)
            with os.fdopen(os.open("hourvane.prv", os.O_RDONLY, dir_fd=held), "rb") as f:
                stamp = f.read()
            committed = texts == [] and re.fullmatch(
                rb"2\r\n22\.12\.2026\r\n11:30:0\d\r\n690\r\n", stamp)
            if not committed or outside(s)[0] != before[0] or \
                    sorted(os.listdir(theirs)) != ["hourvane.log", "hourvane.prv", "hourvane.tsk"]:
                wins.append((round, texts))
    finally:
        # The loop's mv, ln or rm of the moment goes too, before the folder is put back.
        stop_group(swapper)
        if os.path.islink(folder):
            os.unlink(folder)
        if os.path.isdir(folder + ".away"):
            os.rename(folder + ".away", folder)
    leftovers = [n for n in os.listdir(held) if n.startswith(".hourvane")]
    os.close(held)
    print("folder_swapped_at_start: %d starts, %d won by the swap, %.0f s" %
          (rounds, len(wins), time.time() - started))
    expect(not wins, "the swap won: %r" % wins)
    expect(not leftovers, "left in the folder: %r" % leftovers)
    expect_outside_unchanged(s, (before[0], sorted(os.listdir(s.root)), before[2]))


CASES["folder_swapped_at_start"] = case_folder_swapped_at_start


def case_full_disk_print(s):
    """3: the report and the log printed to PDF on a full file system: each document says it
    was not ended, no part of a PDF is left, and the log is not offered for erasing."""
    mount_small_tmpfs(s)
    try:
        log = "".join("22.12.2026 09:%02d:00 Budget\r\n" % m for m in range(40))
        s.write("hourvane.tsk", task_file(TASKS, logging=True))
        s.write("hourvane.log", log)
        s.own_runtime()
        fill_up(s)
        started = time.time()
        proc = s.start(NOW, own_files=False)
        main = s.window("^Hourvane$")
        texts = print_report(s, proc, main, {})
        expect_box_pieces(texts, ["Error ending printed document",
                                  "Do you want to print the log file?",
                                  "Error ending printed document"])
        expect(describe(s, "hourvane.log") == log, "the log changed")
        expect(sorted(os.listdir(s.dir)) == ["filler", "hourvane.log", "hourvane.tsk"],
               "left in the folder: %r" % os.listdir(s.dir))
        print("full_disk_print: ended in %.1f s" % (time.time() - started))
    finally:
        subprocess.run(["umount", "-l", s.dir])


CASES["full_disk_print"] = case_full_disk_print
