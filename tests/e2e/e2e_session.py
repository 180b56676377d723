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
        self.found = []  # (window, process id) in the order the case found them
        bind_typed_letters(self.display)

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
                return self.found_window(ids.split()[-1])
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
                return self.found_window(fresh.pop())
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
            colours = drawn_colours(image)
            if colours is None:
                return image
            if time.time() > deadline:
                raise Failure("window %s was not drawn: %d colours" % (window, colours))
            time.sleep(0.1)

    def still(self, window, unlike=None, timeout=20):
        """The window's picture once it is drawn and stays the same from one grab to the next,
        and, given the picture `unlike`, differs from it: what the keys sent since change has
        been drawn. At the deadline the last picture, for the case to judge."""
        deadline = time.time() + timeout
        shown = self.drawn(window, timeout)
        while True:
            time.sleep(0.05)
            again = xwd_image.grab(self.display, window)
            settled = again.rgb == shown.rgb and (unlike is None or again.rgb != unlike.rgb)
            if settled or time.time() > deadline:
                return again
            shown = again

    def found_window(self, window):
        """Notes a window the case has found, with its program, for ready()."""
        self.found = [entry for entry in self.found if entry[0] != window]
        self.found.append((window, self.xdotool("getwindowpid", window)))
        return window

    def ready(self, window, timeout=20):
        """Waits until `window` is its program's newest window: the windows of that program
        found after it have closed. Keys sent while a box or dialog answered a moment ago is
        still open would reach the window it blocks, which drops them."""
        position = next((i for i, entry in enumerate(self.found) if entry[0] == window), None)
        if position is None:
            return
        pid = self.found[position][1]
        later = [w for w, p in self.found[position + 1:] if pid and p == pid]
        deadline = time.time() + timeout
        while True:
            open_ones = [w for w in later if w in self.visible(".")]
            if not open_ones:
                break
            if time.time() > deadline:
                raise Failure("window %s stays behind the open windows %r" % (window, open_ones))
            time.sleep(0.05)
        self.found = [entry for entry in self.found if entry[0] not in later]

    def focus(self, window):
        """The window ready for keys and holding the focus."""
        self.ready(window)
        if window not in self.visible("."):
            raise Failure("window %s is not shown: keys for it would go nowhere" % window)
        self.xdotool("windowfocus", "--sync", window)

    def still_focused(self, window, key):
        focused = self.xdotool("getwindowfocus")
        if focused != window:
            raise Failure("%r would go to window %s, not %s: a key before it opened or closed "
                          "a window, so end the keys there and wait for that window" %
                          (key, focused, window))

    def keys(self, window, *keys):
        """The keys, each pressed and released, to the window; X11 hands them to the program
        in order, so they need no pause between them. A key that opens or closes a window ends
        a call: the next keys go to the window that was waited for."""
        self.focus(window)
        for number, key in enumerate(keys):
            if number:
                self.still_focused(window, key)
            self.xdotool("key", "--clearmodifiers", key)

    def type_text(self, window, text):
        """Types the text into the focused field of the window: every letter is on a key of
        the keyboard map (see bind_typed_letters), so no key is remapped while the program may
        still be reading an earlier one."""
        unbound = sorted({c for c in text if not c.isascii() and c not in TYPED_LETTERS})
        if unbound:
            raise Failure("%r cannot be typed: add them to TYPED_LETTERS" % "".join(unbound))
        self.focus(window)
        self.xdotool("type", "--delay", "0", text)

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


# The letters beyond ASCII that the cases type, as (lower, upper) on one key each.
TYPED_KEYS = ["äÄ", "öÖ", "üÜ", "ß", "éÉ", "èÈ", "会", "議", "の", "準", "備"]
TYPED_LETTERS = "".join(TYPED_KEYS)


def bind_typed_letters(display):
    """Puts TYPED_LETTERS on keys of the display's keyboard map that have none, before any
    program starts. Without them xdotool would bind a spare key for each letter and unbind it
    after the key press, and a program that reads the map after the unbinding takes the key
    for nothing."""
    shown = subprocess.run(["xkbcomp", "-xkb", display, "-"], capture_output=True, text=True,
                           timeout=30).stdout
    codes = re.search(r"xkb_keycodes[^{]*\{(.*?)\n\};", shown, re.S)
    symbols = re.search(r"(xkb_symbols[^{]*\{.*?)(\n\};)", shown, re.S)
    if not codes or not symbols:
        raise Failure("the keyboard map of %s cannot be read" % display)
    named = re.findall(r"(<\w+>)\s*=\s*\d+;", codes.group(1))
    bound = set(re.findall(r"key\s+(<\w+>)", symbols.group(1)))
    free = [name for name in named if name not in bound]
    if len(free) < len(TYPED_KEYS):
        raise Failure("the keyboard map has only %d free keys" % len(free))
    added = "".join("\n    key %s { [ %s ] };" % (name, ", ".join("U%04X" % ord(c) for c in key))
                    for name, key in zip(free, TYPED_KEYS))
    keymap = shown[:symbols.end(1)] + added + shown[symbols.end(1):]
    loaded = subprocess.run(["xkbcomp", "-w", "0", "-", display], input=keymap,
                            capture_output=True, text=True, timeout=30)
    if loaded.returncode != 0:
        raise Failure("the keyboard map of %s was not loaded: %s" % (display, loaded.stderr))


def drawn_colours(image):
    """None when the picture looks drawn (dark marks on a light face, or light on dark: more
    than a few colours), else how many colours it has."""
    colours = {image.pixel(x, y)
               for x in range(0, image.width, 2) for y in range(0, image.height, 2)}
    if (len(colours) > 8 and any(sum(c) < 150 for c in colours)
            and any(sum(c) > 600 for c in colours)):
        return None
    return len(colours)


def libfaketime():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not found:
        raise Failure("libfaketime is not installed")
    return found[0]


def expect(condition, message):
    if not condition:
        raise Failure(message)
