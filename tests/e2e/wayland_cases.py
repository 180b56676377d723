"""End-to-end cases in a Wayland session: a headless weston of the session's user in its
private runtime folder, pictures taken with weston-screenshooter. The main window shows with
only WAYLAND_DISPLAY set, and its title bar offers no buttons; with an X display too, the
program uses X11 unless the user names a platform or X refuses the connection. Weston cannot
ask a client to close a window; a headless sway can (swaymsg's kill sends xdg_toplevel.close),
with keys typed by wtype: the compositor's close ends the run whatever is open."""

import glob
import json
import os
import re
import shutil
import struct
import subprocess
import time
import zlib

import xwd_image
from e2e_session import Failure, expect, stamp_file, task_file

BACKGROUND = (0x33, 0x66, 0x99)
WESTON_INI = """[core]
idle-time=0
[shell]
background-image=
background-color=0xff336699
panel-position=none
locking=false
"""
THREE_TASKS = [("Budget", 1, 100), ("Mail", 2, 50), ("Phone", 3, 0)]
SKIPPED = 77
SWAY_CONFIG = """xwayland disable
output HEADLESS-1 resolution 1024x768
"""


class Picture:
    """An 8-bit RGB or RGBA PNG, as weston-screenshooter writes it, decoded into rows."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        expect(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG: " + path)
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(
                    ">IIBBBBB", body)
                expect(depth == 8 and colour in (2, 6) and interlace == 0,
                       "unexpected PNG kind in " + path)
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        step = 3 if colour == 2 else 4
        raw = zlib.decompress(idat)
        stride = self.width * step
        self.rows, previous = [], bytearray(stride)
        for y in range(self.height):
            kind = raw[y * (stride + 1)]
            line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for x in range(stride):
                left = line[x - step] if x >= step else 0
                up = previous[x]
                corner = previous[x - step] if x >= step else 0
                if kind == 1:
                    line[x] = (line[x] + left) & 0xFF
                elif kind == 2:
                    line[x] = (line[x] + up) & 0xFF
                elif kind == 3:
                    line[x] = (line[x] + (left + up) // 2) & 0xFF
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    guess = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                    line[x] = (line[x] + guess) & 0xFF
            self.rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
            previous = line

    def colours(self, left, top, right, bottom):
        return {self.rows[y][x] for y in range(top, bottom) for x in range(left, right)}

    def window_box(self):
        """The rectangle (left, top, right, bottom) of all that is not the background."""
        xs, ys = [], []
        for y, row in enumerate(self.rows):
            found = [x for x, pixel in enumerate(row) if pixel != BACKGROUND]
            if found:
                xs += [found[0], found[-1]]
                ys.append(y)
        if not ys:
            return None
        return min(xs), ys[0], max(xs) + 1, ys[-1] + 1

    def save(self, path, box):
        left, top, right, bottom = box
        rgb = bytes(v for row in self.rows[top:bottom] for pixel in row[left:right] for v in pixel)
        xwd_image.Picture(right - left, bottom - top, rgb).save_png(path)


def stop_compositor(proc):
    """Ends a compositor this test started, by its process."""
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def start_on_wayland(s, clock, socket):
    """The program started with only the compositor's socket to connect to."""
    return s.start(clock, env_changes={"DISPLAY": None, "QT_QPA_PLATFORM": None,
                                       "WAYLAND_DISPLAY": socket})


class Weston:
    """A headless weston, started and stopped by its PID, that lets the screenshooter in."""

    def __init__(self, s, socket="wayland-hourvane"):
        self.session = s
        self.socket = socket
        config = os.path.join(s.root, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        s.own_runtime()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": s.runtime, "XDG_RUNTIME_DIR": s.runtime,
                    "WAYLAND_DISPLAY": socket}
        self.log = os.path.join(s.root, "weston.log")
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen(
                s.as_user(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                           "--socket=" + socket, "--width=640", "--height=480",
                           "--config=" + config]),
                env=self.env, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while not os.path.exists(os.path.join(s.runtime, socket)):
            if self.proc.poll() is not None or time.time() > deadline:
                raise Failure("weston did not start:\n" + self.printed())
            time.sleep(0.1)
        # Pictures show windows only once the desktop has drawn its background.
        while self.picture().window_box() is not None:
            if time.time() > deadline:
                raise Failure("weston drew no background:\n" + self.printed())
            time.sleep(0.2)

    def printed(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def picture(self):
        before = set(glob.glob(os.path.join(self.session.runtime, "wayland-screenshot-*.png")))
        subprocess.run(self.session.as_user(["weston-screenshooter"]), cwd=self.session.runtime,
                       env=self.env, capture_output=True, timeout=30)
        taken = set(glob.glob(os.path.join(self.session.runtime, "wayland-screenshot-*.png")))
        new = sorted(taken - before)
        if not new:
            raise Failure("weston-screenshooter took no picture:\n" + self.printed())
        picture = Picture(new[-1])
        for path in new:
            os.remove(path)
        return picture

    def window_appears(self, proc, timeout=20):
        """The picture and the box of the first window to appear, or None when none does."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if proc.poll() is not None:
                raise Failure("the program ended: " + proc.stdout.read().decode(errors="replace"))
            picture = self.picture()
            box = picture.window_box()
            if box is not None:
                return self.still(picture, deadline)
            time.sleep(0.3)
        return None

    def still(self, picture, deadline):
        """The picture once the next one shows the same: the window's first frame may still
        be on its way when its box shows. At the deadline the last one."""
        while True:
            again = self.picture()
            if again.rows == picture.rows or time.time() > deadline:
                return again, again.window_box()
            picture = again

    def stop(self):
        stop_compositor(self.proc)


def case_wayland_frame(s):
    """With only WAYLAND_DISPLAY set the main window shows, titled, with no buttons."""
    weston = Weston(s)
    try:
        s.write("hourvane.tsk", task_file(THREE_TASKS))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        proc = start_on_wayland(s, "2026-12-22 11:30:00", weston.socket)
        shown = weston.window_appears(proc)
        expect(shown is not None, "no window appeared in weston")
        picture, box = shown
        left, top, right, bottom = box
        expect(right - left > 300 and bottom - top > 250, "a window of %r is too small" % (box,))
        # A band through the title bar, below its border and above the client.
        band = (top + 3, top + 17)
        centre = (left + right) // 2
        expect(len(picture.colours(centre - 50, band[0], centre + 50, band[1])) > 1,
               "no title is drawn in the middle of the title bar")
        expect(len(picture.colours(right - 90, band[0], right - 3, band[1])) == 1,
               "the right end of the title bar holds buttons")
        out = os.path.join(os.getcwd(), "wayland.png")
        picture.save(out, box)
        print("the window as weston shows it: " + out)
    finally:
        weston.stop()


def case_platform_choice(s):
    """With X and Wayland displays both set, the window is on X unless the user names Wayland
    or the X display refuses the connection."""
    weston = Weston(s)
    rows = [
        ("both displays", {}, (), "x11"),
        ("QT_QPA_PLATFORM names Wayland", {"QT_QPA_PLATFORM": "wayland"}, (), "wayland"),
        ("-platform names Wayland", {}, ("-platform", "wayland"), "wayland"),
        ("the X display refuses", {"DISPLAY": ":77777"}, (), "wayland"),
    ]
    try:
        s.write("hourvane.tsk", task_file(THREE_TASKS))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
        before = s.snapshot()
        for name, environment, arguments, where in rows:
            # As in a Wayland session, where Qt on its own would choose Wayland.
            env = {"QT_QPA_PLATFORM": None, "WAYLAND_DISPLAY": weston.socket,
                   "XDG_SESSION_TYPE": "wayland"}
            env.update(environment)
            proc = s.start("2026-12-22 11:30:00", args=arguments, env_changes=env)
            if where == "x11":
                s.keys(s.window("^Hourvane$"), "Escape")
                expect(s.wait(proc) == 0, name + ": exit code")
                box = weston.picture().window_box()
                expect(box is None, name + ": a window in weston too, at %r" % (box,))
            else:
                expect(weston.window_appears(proc) is not None, name + ": not in weston")
                ids = s.xdotool("search", "--onlyvisible", "--name", "^Hourvane$")
                expect(ids == "", name + ": a window on X too")
                proc.kill()
                proc.wait()
                deadline = time.time() + 10
                while weston.picture().window_box() is not None and time.time() < deadline:
                    time.sleep(0.2)
            expect(s.snapshot() == before, name + ": files changed")
    finally:
        weston.stop()


def read_text(path):
    with open(path, errors="replace") as f:
        return f.read()


def title_bar_ink(picture, box):
    """The leftmost and rightmost column drawn in another colour than the bar's own, in a
    band through the title bar of the window in `box` inside its border; None for a plain
    bar."""
    left, top, right, bottom = box
    bar = picture.rows[top + 3][left + 2]
    columns = [x for y in range(top + 3, top + 17) for x in range(left + 2, right - 2)
               if picture.rows[y][x] != bar]
    return (min(columns), max(columns) + 1) if columns else None


def case_wayland_dialog_before_the_frame(s):
    """A clock behind the stamp opens the date and time editor before the main window: the
    compositor knows the window by the desktop entry's name, and the dialog draws the frame's
    title bar, its caption without buttons."""
    weston = Weston(s)
    protocol = os.path.join(s.root, "protocol.log")
    s.own_runtime()
    with open(protocol, "wb") as out:
        listener = subprocess.Popen(s.as_user(["weston-debug", "proto"]), env=weston.env,
                                    stdout=out, stderr=subprocess.STDOUT)
    try:
        s.write("hourvane.tsk", task_file(THREE_TASKS))
        s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 12, 0))
        proc = start_on_wayland(s, "2026-12-22 11:30:00", weston.socket)
        shown = weston.window_appears(proc)
        expect(shown is not None, "no window appeared in weston")
        picture, box = shown
        left, top, right, bottom = box
        expect(right - left < 300, "the first window is not the editor: %r" % (box,))
        ink = title_bar_ink(picture, box)
        expect(ink is not None, "no caption is drawn in the editor's title bar")
        # A centred caption and nothing else: a button would stand on one side only.
        expect(abs((ink[0] - left) - (right - ink[1])) <= 4,
               "the editor's title bar holds more than its centred caption: ink from %d to %d "
               "in a bar from %d to %d" % (ink[0], ink[1], left, right))
        out = os.path.join(os.getcwd(), "wayland_dialog.png")
        picture.save(out, box)
        print("the editor as weston shows it: " + out)
        proc.kill()
        proc.wait()
        # weston-debug may write a request down after the compositor has taken it.
        deadline = time.time() + 10
        while time.time() < deadline and "set_app_id" not in read_text(protocol):
            time.sleep(0.05)
    finally:
        listener.terminate()
        listener.wait(timeout=10)
        weston.stop()
    with open(protocol, errors="replace") as f:
        seen = f.read()
    app_ids = set(re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', seen))
    expect(app_ids == {"org.example.Hourvane"},
           "the compositor saw the application IDs %r" % sorted(app_ids))


class Sway:
    """A headless sway without input devices, started and stopped by its PID; wtype types
    into the focused window and swaymsg closes windows as the compositor's own close does."""

    def __init__(self, s):
        missing = [tool for tool in ("sway", "swaymsg", "wtype") if shutil.which(tool) is None]
        if missing:
            print("skipped: %s not installed" % ", ".join(missing))
            raise SystemExit(SKIPPED)
        self.session = s
        config = os.path.join(s.root, "sway.conf")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG)
        s.own_runtime()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": s.runtime, "XDG_RUNTIME_DIR": s.runtime,
                    "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                    "WLR_RENDERER": "pixman"}
        self.log = os.path.join(s.root, "sway.log")
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen(s.as_user(["sway", "-c", config]), env=self.env,
                                         stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while True:
            sockets = [p for p in glob.glob(os.path.join(s.runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(s.runtime, "sway-ipc.*.sock"))
            if sockets and ipc:
                break
            if self.proc.poll() is not None or time.time() > deadline:
                self.stop()
                print("skipped: sway does not run here:\n" + self.printed())
                raise SystemExit(SKIPPED)
            time.sleep(0.1)
        self.socket = os.path.basename(sockets[0])
        self.ipc = ipc[0]
        self.env["WAYLAND_DISPLAY"] = self.socket

    def printed(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def message(self, *args):
        out = subprocess.run(self.session.as_user(["swaymsg", "-s", self.ipc] + list(args)),
                             env=self.env, capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise Failure("swaymsg %r: %s%s" % (args, out.stdout, out.stderr))
        return out.stdout

    def windows(self):
        """The program's windows the compositor shows: (id, title, focused) each."""
        found, nodes = [], [json.loads(self.message("-t", "get_tree"))]
        while nodes:
            node = nodes.pop()
            if node.get("app_id") == "org.example.Hourvane":
                found.append((node["id"], node.get("name") or "", node.get("focused")))
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return found

    def window(self, title, proc, timeout=20):
        """The id of the focused window titled `title` (a pattern), once there is one."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if proc.poll() is not None:
                raise Failure("the program ended: " + proc.stdout.read().decode(errors="replace"))
            for node, name, focused in self.windows():
                if focused and re.search(title, name):
                    return node
            time.sleep(0.2)
        raise Failure("no focused window %r; sway shows %r" % (title, self.windows()))

    def keys(self, *keys):
        """Keys named as xdotool names them ("shift+Tab", "Return"). A virtual keyboard is new
        to the program each time, so wtype waits until the program has taken it up."""
        command = ["wtype", "-s", "1000"]
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                command += ["-M", modifier]
            command += ["-k", name, "-s", "300"]
            for modifier in reversed(modifiers):
                command += ["-m", modifier]
        subprocess.run(self.session.as_user(command), env=self.env, capture_output=True,
                       timeout=30, check=True)

    def close(self, node):
        self.message("[con_id=%d] kill" % node)

    def stop(self):
        stop_compositor(self.proc)


def compositor_close_ends_the_run(s, rows, logging=True):
    """Each row: its name, the stamp and clock of the start, the steps (keys, then the title of
    the window they open; the main window is there first when the first step has keys), and
    whether the close goes to the main window rather than the last one opened. Each run ends
    within a few seconds of the close and leaves the files as they were."""
    sway = Sway(s)
    try:
        for name, stamp, clock, steps, to_main in rows:
            s.write("hourvane.tsk", task_file(THREE_TASKS, logging=logging))
            s.write("hourvane.prv", stamp)
            s.write("hourvane.log", "22.12.2026 09:00:00 Budget\r\n")
            before = s.snapshot()
            proc = start_on_wayland(s, clock, sway.socket)
            main = None
            window = None
            for keys, title in steps:
                if keys:
                    main = main or window
                    sway.keys(*keys)
                window = sway.window(title, proc)
            closed = time.time()
            sway.close(main if to_main else window)
            expect(s.wait(proc, timeout=10) == 0, name + ": exit code")
            took = time.time() - closed
            print("%s: the program ended %.2f s after the close" % (name, took))
            expect(took < 5, name + ": the program took %.1f s to end" % took)
            expect(s.snapshot() == before, name + ": files changed: %r" % s.snapshot())
            deadline = time.time() + 10
            while sway.windows() and time.time() < deadline:
                time.sleep(0.2)
    finally:
        sway.stop()


MAIN = (None, "^Hourvane$")
EDITOR = "^HOURVANE DATE/TIME EDIT$"
AT_NINE = stamp_file(1, 22, 12, 2026, 9, 0)


def case_wayland_close_in_a_dialog(s):
    """The date and time editor, opened from the current time (Shift+Tab to Swap Tasks, the
    arrow, Space), and the question about the system clock after its OK: the compositor closes
    the main window they block, or the modal window itself."""
    editor = (["shift+Tab", "Right", "space"], EDITOR)
    box = (["Return"], "^Hourvane Time/Date Edit$")
    rows = [
        ("the main window behind the editor", AT_NINE, "2026-12-22 11:30:00",
         [MAIN, editor], True),
        ("the editor", AT_NINE, "2026-12-22 11:30:00", [MAIN, editor], False),
        ("the main window behind the clock question", AT_NINE, "2026-12-22 11:30:00",
         [MAIN, editor, box], True),
        ("the clock question", AT_NINE, "2026-12-22 11:30:00", [MAIN, editor, box], False),
    ]
    compositor_close_ends_the_run(s, rows, logging=False)


def case_wayland_close_at_the_start(s):
    """Before the main window: the date and time editor at a clock behind the stamp, and the
    question after more than eight hours, whose Yes would credit them all."""
    rows = [
        ("the editor at a clock behind the stamp", stamp_file(1, 22, 12, 2026, 12, 0),
         "2026-12-22 11:30:00", [(None, EDITOR)], False),
        ("Did you REALLY work that long?", AT_NINE, "2026-12-22 18:30:00",
         [(None, "^Hourvane$")], False),
    ]
    compositor_close_ends_the_run(s, rows)


CASES = {
    "wayland_frame": case_wayland_frame,
    "wayland_dialog_before_the_frame": case_wayland_dialog_before_the_frame,
    "platform_choice": case_platform_choice,
    "wayland_close_in_a_dialog": case_wayland_close_in_a_dialog,
    "wayland_close_at_the_start": case_wayland_close_at_the_start,
}
