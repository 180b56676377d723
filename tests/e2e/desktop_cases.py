"""End-to-end cases of what the desktop sees of the main window: the hints of a fixed-size
window, the desktop's dark palette and a style the user names."""

import os
import re
import subprocess

from e2e_session import expect, stamp_file, task_file

# A KDE desktop with a dark colour scheme, as Qt itself reads it from kdeglobals.
DARK_KDEGLOBALS = """[Colors:Window]
BackgroundNormal=35,38,41
ForegroundNormal=234,234,234

[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=234,234,234

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=234,234,234

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=255,255,255
"""

TASKS = [("Budget                   Quarterly figures", 1, 250), ("Mail", 2, 50),
         ("Phone calls              Customers", 2, 35)]

MOTIF_RESIZE, MOTIF_MINIMIZE, MOTIF_MAXIMIZE = 1 << 1, 1 << 3, 1 << 4


def dark_desktop(s):
    """The environment changes of a dark KDE desktop, its settings in the session's home."""
    config = os.path.join(s.runtime, ".config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kdeglobals"), "w") as f:
        f.write(DARK_KDEGLOBALS)
    return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5",
            "XDG_CONFIG_HOME": config}


def lightness(pixel):
    return (max(pixel) + min(pixel)) // 2


def xprop(s, window, *names):
    env = dict(os.environ, DISPLAY=s.display)
    return subprocess.run(["xprop", "-id", window] + list(names), env=env, capture_output=True,
                          text=True, timeout=30).stdout


def case_fixed_size_hints(s):
    """Neither the size hints nor the Motif hints let a window manager resize or maximise."""
    s.write("hourvane.tsk", task_file(TASKS))
    proc = s.start("2026-12-22 11:30:00")
    window = s.window("^Hourvane$")
    hints = xprop(s, window, "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS")
    sizes = re.findall(r"program specified (minimum|maximum) size: (\d+) by (\d+)", hints)
    expect(len(sizes) == 2 and sizes[0][1:] == sizes[1][1:], "size hints: %s" % hints)
    motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", hints)
    expect(motif, "no Motif hints: %s" % hints)
    flags, functions = (int(v, 16) for v in motif.group(1).split(", ")[:2])
    expect(flags & 1 and not functions & (MOTIF_RESIZE | MOTIF_MINIMIZE | MOTIF_MAXIMIZE),
           "the Motif hints allow resizing: %s" % motif.group(1))
    s.keys(window, "Escape")
    expect(s.wait(proc) == 0, "exit code")


def case_dark_palette(s):
    """A dark desktop gives a dark window with light text."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 11:30:00", env_changes=dark_desktop(s))
    window = s.window("^Hourvane$")
    picture = s.still(window)
    corner = picture.pixel(2, picture.height - 3)
    expect(lightness(corner) < 60, "the window is not dark: %r" % (corner,))
    light = sum(1 for y in range(picture.height) for x in range(picture.width)
                if lightness(picture.pixel(x, y)) > 180)
    expect(light > 500, "hardly any light text: %d pixels" % light)
    s.keys(window, "Escape")
    expect(s.wait(proc) == 0, "exit code")


def case_named_style(s):
    """A style named with -style (either spelling) or QT_STYLE_OVERRIDE is used; Fusion is not
    forced over it."""
    s.write("hourvane.tsk", task_file(TASKS))

    def drawn(args=(), env_changes=None):
        proc = s.start("2026-12-22 11:30:00", args=args, env_changes=env_changes)
        window = s.window("^Hourvane$")
        picture = s.still(window)
        s.keys(window, "Escape")
        expect(s.wait(proc) == 0, "exit code with %r %r" % (args, env_changes))
        # The buttons below the clock texts, whose seconds may differ from run to run.
        first = picture.height * 5 // 8
        return picture.rgb[3 * picture.width * first:]

    fusion = drawn()
    expect(drawn(env_changes={"QT_STYLE_OVERRIDE": "Fusion"}) == fusion,
           "naming Fusion changes the picture")
    windows = drawn(args=["-style", "Windows"])
    expect(windows != fusion, "-style Windows draws as Fusion does")
    expect(drawn(args=["-style=Windows"]) == windows, "-style=Windows differs from -style Windows")
    expect(drawn(env_changes={"QT_STYLE_OVERRIDE": "Windows"}) == windows,
           "QT_STYLE_OVERRIDE=Windows differs from -style Windows")


CASES = {
    "named_style": case_named_style,
    "fixed_size_hints": case_fixed_size_hints,
    "dark_palette": case_dark_palette,
}
