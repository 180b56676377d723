#!/usr/bin/env python3
"""End-to-end runs of the real binary: a private Xvfb, libfaketime for the clock, real key
presses with xdotool, and an unprivileged user when started as root. Each case checks the
files the program leaves behind.

The cases live in the *_cases.py files beside this one, one file a topic; each defines CASES,
a dictionary of names to functions taking a Session.

The runner is e2e.py: e2e.py BINARY CASES_FILE CASE
"""

import glob
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

import xwd_image

NOBODY = 65534
CRLF = "\r\n"


def task_file(tasks, top=1, logging=False):
    count = len(tasks)
    header = ("-%.1f" % (count + 0.1)) if logging else ("%.1f" % count)
    lines = [header + " " * 40 + str(top)]
    for name, work_type, minutes in tasks:
        lines.append(name)
        lines.append("%d,%d" % (work_type, minutes))
    return CRLF.join(lines) + CRLF


def stamp_file(task, day, month, year, hour, minute, second=0):
    return "%d\r\n%02d.%02d.%04d\r\n%02d:%02d:%02d\r\n%d\r\n" % (
        task, day, month, year, hour, minute, second, hour * 60 + minute)


class Failure(Exception):
    pass


def base_everyone_may_pass():
    """TMPDIR, unless some user cannot pass through it (mktemp -d makes it private): /tmp then,
    since the unprivileged user that runs the binary must reach its folder."""
    base = os.path.abspath(tempfile.gettempdir())
    step = base
    while True:
        try:
            if not os.stat(step).st_mode & stat.S_IXOTH:
                return "/tmp"
        except OSError:
            return "/tmp"
        if step == os.path.dirname(step):
            return base
        step = os.path.dirname(step)


def program_modules(binary):
    """The modules of a binary: beside it in a build tree, below the library folder installed."""
    folder = os.path.dirname(os.path.abspath(binary))
    found = glob.glob(os.path.join(folder, "libhourvane-*.so"))
    return found or glob.glob(os.path.join(folder, "..", "lib*", "hourvane", "libhourvane-*.so"))


class Session:
    """One Xvfb display and one data folder, both removed at the end."""

    def __init__(self, binary, in_place=False):
        """`in_place`: the binary runs where it lies (an installed tree the user may reach),
        and finds its modules there, rather than as a copy beside them."""
        self.binary = os.path.abspath(binary)
        self.root = tempfile.mkdtemp(prefix="hourvane-e2e-", dir=base_everyone_may_pass())
        os.chmod(self.root, 0o755)
        self.dir = os.path.join(self.root, "data")
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.dir)
        os.mkdir(self.runtime, 0o700)
        self.as_nobody = os.geteuid() == 0
        if self.as_nobody and not in_place:
            # The build may sit in a folder the unprivileged user cannot enter (root's home).
            copy = os.path.join(self.root, "hourvane")
            shutil.copy2(self.binary, copy)
            os.chmod(copy, 0o755)
            # Its modules go beside it, where the program looks when they are not installed.
            for module in program_modules(self.binary):
                shutil.copy2(module, self.root)
            self.binary = copy
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-ac", "-noreset"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(text.encode("latin-1"))

    def read(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("latin-1")

    def snapshot(self):
        return {n: self.read(n) for n in ("hourvane.tsk", "hourvane.prv", "hourvane.log")}

    def as_user(self, command, uid=NOBODY):
        """The command as it runs for the user the program runs as (or `uid`)."""
        if not self.as_nobody:
            return command
        return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid,
                "--clear-groups", "--"] + command

    def own_runtime(self):
        """Hands the data and runtime folders, their files and links (never what a link points
        to), to the user the program runs as."""
        if self.as_nobody:
            for path in (self.dir, self.runtime):
                for base, dirs, files in os.walk(path):
                    for entry in [base] + [os.path.join(base, x) for x in files + dirs]:
                        os.lchown(entry, NOBODY, NOBODY)

    def start(self, fake_time, frozen=False, args=(), env_changes=None, cwd=None, own_files=True,
              uid=NOBODY, cwd_fd=None):
        """Starts the program at fake_time; frozen stops its clock there, so that the seconds
        the program reads are known exactly. `args` go to the program, which runs in `cwd`
        (the data folder when None), or in the folder open as `cwd_fd` (entered by its
        descriptor, whatever its name leads to meanwhile); `env_changes` sets variables of its
        environment, or removes those given as None. As root it first gives the folder and its
        files to the user it runs as, unless the case has set their owners itself
        (own_files=False), and runs it as `uid`."""
        if own_files:
            self.own_runtime()
        env = {
            "PATH": "/usr/bin:/bin",
            "DISPLAY": self.display,
            "HOME": self.runtime,
            "XDG_RUNTIME_DIR": self.runtime,
            "TZ": "UTC",
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        for name, value in (env_changes or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        # The fake clock applies to the program alone, not to the tool that drops root.
        clock = ("" if frozen else "@") + fake_time
        command = ["env", "FAKETIME=" + clock, "FAKETIME_DONT_FAKE_MONOTONIC=1",
                   "LD_PRELOAD=" + libfaketime(), self.binary] + list(args)
        entered = {}
        if cwd_fd is not None:
            entered = {"preexec_fn": lambda: os.fchdir(cwd_fd), "pass_fds": (cwd_fd,)}
        proc = subprocess.Popen(self.as_user(command, uid),
                                cwd=None if cwd_fd is not None else cwd or self.dir, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **entered)
        self.procs.append(proc)
        return proc

    def xdotool(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        out = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True,
                             text=True, timeout=30)
        return out.stdout.strip()

    def window(self, name, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.xdotool("search", "--onlyvisible", "--name", name)
            if ids:
                return ids.split()[-1]
            time.sleep(0.1)
        printed = ""
        for proc in self.procs:
            if proc.poll() is not None:
                printed += proc.stdout.read().decode(errors="replace")
        raise Failure("no window named %r appeared; the program printed:\n%s" % (name, printed))

    def visible(self, name):
        """The shown windows whose name matches `name`."""
        return set(self.xdotool("search", "--onlyvisible", "--name", name).split())

    def windows_of(self, proc):
        """The shown windows of a program started by start()."""
        return self.xdotool("search", "--onlyvisible", "--pid", str(proc.pid)).split()

    def new_window(self, name, known=(), timeout=20):
        """The window called `name` that is not among the windows `known`."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            fresh = self.visible(name) - set(known)
            if fresh:
                return fresh.pop()
            time.sleep(0.1)
        raise Failure("no new window named %r appeared" % name)

    def gone(self, window, timeout=20):
        """Waits until the window is no longer shown."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if window not in self.visible("."):
                return
            time.sleep(0.1)
        raise Failure("window %s did not close" % window)

    def drawn(self, window, timeout=20):
        """Waits until the window is drawn: dark marks on a light face, not one colour."""
        deadline = time.time() + timeout
        while True:
            image = xwd_image.grab(self.display, window)
            colours = {image.pixel(x, y)
                       for x in range(0, image.width, 2) for y in range(0, image.height, 2)}
            if (len(colours) > 8 and any(sum(c) < 150 for c in colours)
                    and any(sum(c) > 600 for c in colours)):
                return
            if time.time() > deadline:
                raise Failure("window %s was not drawn: %d colours" % (window, len(colours)))
            time.sleep(0.1)

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        time.sleep(0.3)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.2)

    def wait(self, proc, timeout=20):
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            out = proc.stdout.read().decode(errors="replace")
            raise Failure("the program did not end; it printed:\n" + out)

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.xvfb.send_signal(signal.SIGTERM)
        try:
            self.xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
        shutil.rmtree(self.root, ignore_errors=True)


TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                         "templates.cpp")


def template_size(constant):
    """The width and height in dialog units of the template named by `constant` (MainTemplate)
    in the program's resources, so that no test repeats them."""
    with open(TEMPLATES, encoding="utf-8") as f:
        source = f.read()
    found = re.search(r"\{" + constant + r",[^{}]*?,\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+),"
                      r"\s*\w+Controls\}", source)
    if not found:
        raise Failure("no template %s in %s" % (constant, TEMPLATES))
    return int(found.group(3)), int(found.group(4))


def libfaketime():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not found:
        raise Failure("libfaketime is not installed")
    return found[0]


def expect(condition, message):
    if not condition:
        raise Failure(message)
