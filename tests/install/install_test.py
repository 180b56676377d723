#!/usr/bin/env python3
"""What `make install` and `make package` deliver, checked as a desktop and a user meet it.

install_test.py BUILD_DIR APP_ID VERSION MODULE_DIR CASE, with CASE one of:
  staged   installs into a scratch root with DESTDIR: the files, the validators, the manual
  package  builds the .deb with CPack, unpacks it with dpkg -x and starts its binary under Xvfb;
           then, its window module removed, in a terminal (tmux) with the display still named
  scripts  installs into a scratch root and runs the binary from scripts, without a display
           or a terminal, and its bash completion in bash (scripted_runs.py)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_session import Failure, Session, base_everyone_may_pass, expect  # noqa: E402
from scripted_runs import check_scripted  # noqa: E402
from terminal_cases import Tmux  # noqa: E402

MODULES = ("libhourvane-qt.so", "libhourvane-print.so", "libhourvane-terminal.so")


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)
    if done.returncode != 0:
        raise Failure("%s ended with %d:\n%s%s" % (" ".join(command), done.returncode,
                                                  done.stdout, done.stderr))
    return done


def installed_files(root):
    found = set()
    for base, _, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(base, name), root))
    return found


def expected_files(app_id, module_dir):
    icons = ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id)
             for s in (32, 64, 128, 256)]
    return set(icons + [
        "usr/bin/hourvane",
        "usr/share/applications/%s.desktop" % app_id,
        "usr/share/metainfo/%s.metainfo.xml" % app_id,
        "usr/share/icons/hicolor/scalable/apps/%s.svg" % app_id,
        "usr/share/man/man1/hourvane.1.gz",
        "usr/share/bash-completion/completions/hourvane",
    ] + [os.path.join("usr", module_dir, module) for module in MODULES])


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


def check_staged(root, app_id, version):
    share = os.path.join(root, "usr", "share")
    desktop = os.path.join(share, "applications", app_id + ".desktop")
    metainfo = os.path.join(share, "metainfo", app_id + ".metainfo.xml")
    manual = os.path.join(share, "man", "man1", "hourvane.1.gz")

    run(["desktop-file-validate", desktop])
    run(["appstreamcli", "validate", "--no-net", metainfo])
    # The tree as a whole: the metainfo's launchable names the installed desktop entry.
    run(["appstreamcli", "validate-tree", "--no-net", root])

    entry = desktop_entry(desktop)
    expect(entry.get("Categories") == "Office;ProjectManagement;", "categories: %r" % entry)
    expect(entry.get("Icon") == app_id, "icon name: %r" % entry.get("Icon"))
    expect(entry.get("Exec", "").split()[0] == "hourvane", "Exec: %r" % entry.get("Exec"))

    component = ElementTree.parse(metainfo).getroot()
    releases = [r.get("version") for r in component.iter("release")]
    expect(releases == [version], "releases %r, expected [%r]" % (releases, version))
    shots = [i.text for i in component.iter("image")]
    expect(len(shots) == 1 and shots[0].startswith("https://") and
           shots[0].endswith("/screenshots/main.png"), "screenshot reference: %r" % shots)

    for size in (32, 64, 128, 256):
        path = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                            app_id + ".png")
        expect(png_size(path) == (size, size), "%s is %r" % (path, png_size(path)))
    svg = ElementTree.parse(os.path.join(share, "icons", "hicolor", "scalable", "apps",
                                         app_id + ".svg")).getroot()
    expect(svg.get("viewBox") == "0 0 32 32" and len(list(svg)) > 32,
           "the SVG is not the 32 x 32 picture: %r" % svg.attrib)

    # man warns on stderr about anything it cannot lay out; the page must render cleanly.
    env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8")
    page = subprocess.run(["man", "--warnings", "-l", manual], capture_output=True, text=True,
                          env=env, timeout=60)
    expect(page.returncode == 0 and page.stderr == "",
           "man -l: %d %s" % (page.returncode, page.stderr))
    text = re.sub(".\b", "", page.stdout)
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "MESSAGES",
                    "EXIT STATUS"):
        expect(re.search(r"^%s$" % heading, text, re.M), "the manual has no %s" % heading)
    for needle in ("hourvane.tsk", "hourvane.prv", "hourvane.log", "Hourvane " + version,
                   "Error: Can't open HOURVANE.TSK for output", "--status=json", "--list",
                   "--switch name", "--shut-down", "--report", "waybar"):
        expect(needle in text, "the manual does not mention %r" % needle)
    expect("@" not in text, "the manual keeps a placeholder:\n" + text)


def case_staged(build, app_id, version, module_dir, scratch):
    root = os.path.join(scratch, "root")
    run(["cmake", "--install", build, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=root))
    found = installed_files(root)
    wanted = expected_files(app_id, module_dir)
    expect(found == wanted, "installed files differ: missing %r, extra %r" % (
        sorted(wanted - found), sorted(found - wanted)))
    check_staged(root, app_id, version)


def case_package(build, app_id, version, module_dir, scratch):
    out = os.path.join(scratch, "deb")
    run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    debs = [n for n in os.listdir(out) if n.endswith(".deb")]
    expect(len(debs) == 1 and re.fullmatch(r"hourvane_%s_\w+\.deb" % re.escape(version),
                                            debs[0]), "packages: %r" % debs)
    deb = os.path.join(out, debs[0])
    fields = run(["dpkg-deb", "-f", deb, "Version", "Depends"]).stdout
    expect(re.search(r"^Version: %s$" % re.escape(version), fields, re.M), fields)
    depends = re.search(r"^Depends: (.*)$", fields, re.M)
    names = {d.strip().split()[0] for d in depends.group(1).split(",")} if depends else set()
    # The fonts and the Wayland plugin are named by hand; the libraries come from shlibdeps.
    for needed in ("fonts-liberation", "qt6-wayland", "libqt6widgets6", "libqt6printsupport6"):
        expect(needed in names, "Depends lacks %s: %r" % (needed, sorted(names)))
    expect(any(n.startswith("libicu") for n in names), "Depends lacks ICU: %r" % sorted(names))

    root = os.path.join(scratch, "root")
    run(["dpkg", "-x", deb, root])
    expect(installed_files(root) == expected_files(app_id, module_dir),
           "the package holds %r" % sorted(installed_files(root)))
    check_staged(root, app_id, version)

    binary = os.path.join(root, "usr", "bin", "hourvane")
    printed = run([binary, "--version"], env={"PATH": "/usr/bin:/bin"}).stdout
    expect(printed == "Hourvane %s\n" % version, "--version printed %r" % printed)

    # Qt and the terminal are modules: the binary itself maps none of Qt, ICU or ncurses.
    linked = run(["ldd", binary]).stdout
    expect(not re.search(r"libQt|libicu|libncurses|libtinfo", linked),
           "the binary links Qt, ICU or ncurses:\n" + linked)

    # The packaged binary, not the build's, starts a run under Xvfb and ends with Escape.
    session = Session(binary, in_place=True)
    try:
        proc = session.start("2026-12-22 11:30:00")
        session.keys(session.window("^Hourvane$"), "Escape")
        expect(session.wait(proc) == 0, "the packaged binary's exit code")
        expect(session.snapshot() == {"hourvane.tsk": None, "hourvane.prv": None,
                                      "hourvane.log": None}, "Cancel wrote files")
    finally:
        session.close()

    # Without its window module, a start where a display answers says so in one line and
    # goes on in the terminal it was started in.
    os.remove(os.path.join(root, "usr", module_dir, MODULES[0]))
    session = Session(binary, in_place=True)
    terminal = Tmux(session)
    errors = os.path.join(session.root, "errors")
    try:
        terminal.start("2026-12-22 11:30:00", env=["DISPLAY=" + session.display], errors=errors)
        terminal.wait_for("Shut Down System")
        terminal.keys("Escape")
        expect(terminal.ended() == 0, "the terminal run's exit code")
        with open(errors) as f:
            said = f.read()
        expect(re.fullmatch(r"hourvane: can't load \S*/%s: no such file\n" % MODULES[0], said),
               "the missing module was told as %r" % said)
        expect(session.snapshot() == {"hourvane.tsk": None, "hourvane.prv": None,
                                      "hourvane.log": None}, "Cancel wrote files")
    finally:
        terminal.close()
        session.close()

    # Without its terminal module too, a start in the terminal says so in one line and ends
    # before it looks at any file.
    os.remove(os.path.join(root, "usr", module_dir, MODULES[2]))
    folder = os.path.join(scratch, "folder")
    os.mkdir(folder)
    done = subprocess.run([binary, "--terminal"], cwd=folder, capture_output=True, text=True,
                          timeout=60, env={"PATH": "/usr/bin:/bin"})
    expect(done.returncode == 1, "the start without its terminal module ended with %d"
           % done.returncode)
    expect(re.fullmatch(r"hourvane: can't load \S*/%s: no such file\n" % MODULES[2],
                        done.stderr), "the missing module was told as %r" % done.stderr)
    expect(os.listdir(folder) == [], "the start left %r" % os.listdir(folder))


def case_scripts(build, app_id, version, module_dir, scratch):
    root = os.path.join(scratch, "root")
    run(["cmake", "--install", build, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=root))
    check_scripted(os.path.join(root, "usr", "bin", "hourvane"),
                   os.path.join(root, "usr", "share", "bash-completion", "completions",
                                "hourvane"))


CASES = {"staged": case_staged, "package": case_package, "scripts": case_scripts}


def main():
    build, app_id, version, module_dir, name = sys.argv[1:6]
    # The user the installed binary runs as reaches it there, with its modules.
    scratch = tempfile.mkdtemp(prefix="hourvane-install-", dir=base_everyone_may_pass())
    os.chmod(scratch, 0o755)
    try:
        CASES[name](os.path.abspath(build), app_id, version, module_dir, scratch)
    except Failure as failure:
        print("FAILED %s: %s" % (name, failure))
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("passed %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
