"""End-to-end cases of what the user types and sees: fields typed over as they open, the task
editor's byte limits, a Windows-1252 name edited in one line, a report of wide names saved and
printed, the focus frame of the hot areas and the contrast of the controls, under the light
and a dark palette."""

import html
import os
import re
import subprocess
import unicodedata

from desktop_cases import TASKS, dark_desktop
from e2e_session import CRLF, expect, stamp_file, task_file, template_size
from editing_cases import add_task, wait_gone
from print_cases import pdf_lines
from report_cases import NOW, fixture, open_report, save_as


def utf8(text):
    """A UTF-8 text as the Latin-1 characters the session reads and writes byte for byte."""
    return text.encode("utf-8").decode("latin-1")


def to_access_time(s, main):
    """From the list to Swap Tasks (three Shift+Tab), then the arrows through the sort buttons'
    group: three reach the current time, four the access time."""
    s.keys(main, "shift+Tab", "shift+Tab", "shift+Tab", "Right", "Right", "Right", "Right")


def task_file_after_shut_down(s, proc, main):
    """Shut Down System, then the task file the run wrote."""
    s.keys(main, "alt+s")
    expect(s.wait(proc) == 0, "exit code")
    return s.read("hourvane.tsk")


def case_typed_over_opened_fields(s):
    """The work time query opens on 2:30 with the hours selected: "1", Tab, "5" read 1:05, not
    21 and 305, without selecting anything first."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    proc = s.start("2026-12-22 11:30:00")
    main = s.window("^Hourvane$")
    to_access_time(s, main)
    s.keys(main, "space")
    query = s.window("^HOURVANE WORK TIME QUERY$")
    s.type_text(query, "1")
    s.keys(query, "Tab")
    s.type_text(query, "5")
    s.keys(query, "Return")
    wait_gone(s, "^HOURVANE WORK TIME QUERY$")
    tasks = task_file_after_shut_down(s, proc, main)
    expected = task_file([(TASKS[0][0], 1, 250 + 65)] + TASKS[1:])
    expect(tasks == expected, "1:05 credited in place of 2:30: %r" % tasks)


def case_task_editor_limits(s):
    """Typed past each limit, line 1 keeps 24 bytes and line 2 34, accented letters two bytes
    each and never half of one: the file holds exactly what the fields showed."""
    proc = s.start("2026-12-22 09:00:00")
    main = s.window("^Hourvane$")
    add_task(s, main, "Customer support tickets and calls",
             "Customer support tickets and calls, mail")
    s.keys(main, "alt+e")
    s.keys(s.window("^Hourvane Task Edit$"), "alt+a")
    editor = s.window("^HOURVANE TASK EDITOR$")
    s.type_text(editor, "Grüße aus Köln, Zürich")
    s.keys(editor, "Return")
    wait_gone(s, "^HOURVANE TASK EDITOR$")
    tasks = task_file_after_shut_down(s, proc, main)
    expected = task_file([("Customer support tickets " + "Customer support tickets and calls", 0, 0),
                          (utf8("Grüße aus Köln, Züri"), 0, 0)])
    expect(tasks == expected, "task file: %r" % tasks)


def case_windows_1252_line_2(s):
    """"Überweisungen für Gebühr" (24 bytes in Windows-1252) over "Konto": Modify, Tab, "Konten"
    typed over the selected line 2. Line 1 keeps its bytes whole."""
    line1 = "Überweisungen für Gebühr"  # written as Latin-1, which is Windows-1252 here
    s.write("hourvane.tsk", task_file([(line1 + " " + "Konto", 1, 30), ("Mail", 2, 10)]))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 11, 30))
    proc = s.start("2026-12-22 11:30:00", frozen=True)
    main = s.window("^Hourvane$")
    s.keys(main, "alt+e")
    s.keys(s.window("^Hourvane Task Edit$"), "alt+m")
    s.keys(main, "Return")  # the current task is selected: Modify it
    editor = s.window("^HOURVANE TASK EDITOR$")
    s.keys(editor, "Tab")
    s.type_text(editor, "Konten")
    s.keys(editor, "Return")
    wait_gone(s, "^HOURVANE TASK EDITOR$")
    tasks = task_file_after_shut_down(s, proc, main)
    expected = task_file([(line1 + " " + "Konten", 1, 30), ("Mail", 2, 10)])
    expect(tasks == expected, "line 1 lost characters: %r" % tasks)


WIDE_TASKS = [
    (utf8("漢字の仕事"), 1, 90),
    (utf8("会議") + " " * 19 + utf8("東京支社"), 2, 45),
    (utf8("Cafe\u0301 cre\u0300me"), 3, 30),
    (utf8("Müller Köln") + " " * 12 + utf8("Zürich"), 2, 75),
]


def pdf_words(path):
    """The words of a PDF's first page with their boxes, as pdftotext -bbox reads them, in
    lines from the top (a word belongs to the line its middle is in)."""
    out = subprocess.run(["pdftotext", "-bbox", "-l", "1", path, "-"], capture_output=True,
                         text=True, timeout=60)
    expect(out.returncode == 0, "pdftotext -bbox: %s" % out.stderr)
    words = [(float(x0), (float(y0) + float(y1)) / 2, float(x1), html.unescape(text))
             for x0, y0, x1, y1, text in re.findall(
                 r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                 r'([^<]*)</word>', out.stdout)]
    lines = []
    for word in sorted(words, key=lambda w: w[1]):
        if lines and word[1] - lines[-1][0][1] < 4:
            lines[-1].append(word)
        else:
            lines.append([word])
    return [sorted(line) for line in lines]


def case_wide_names_report(s):
    """CJK, combining and accented names: the saved report is the fixture byte for byte; on the
    printed page every task line's work type and time end where the header's and the rule's do,
    and line 2 of a name starts in column 26, read back with pdftotext. (-layout counts a wide
    glyph as one column, so the columns are measured from the words' boxes, -bbox.)"""
    s.write("hourvane.tsk", task_file(WIDE_TASKS))
    proc = s.start(NOW, frozen=True)
    main = s.window("^Hourvane$")
    report = open_report(s, main)
    save_as(s, report)
    s.keys(report, "shift+Tab", "shift+Tab", "Return")  # from Save As back to Print
    dialog = s.new_window("^Print$", [])
    s.keys(dialog, "Return")
    s.gone(dialog)
    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")
    expected = fixture("wide_names")
    expect(s.read("hourvane.txt") == expected, "saved: %r" % s.read("hourvane.txt"))

    pdf = os.path.join(s.dir, "hourvane-report.pdf")
    lines = pdf_words(pdf)
    header, rule, tasks = lines[3], lines[4], lines[5:9]
    column = (rule[0][2] - rule[0][0]) / 60
    left = rule[0][0]
    for line in tasks:
        expect(abs(line[-1][2] - header[-1][2]) < 0.1 and abs(line[-2][2] - rule[1][2]) < 0.1,
               "Type and Time out of their columns: %r" % line)
    for line in (tasks[1], tasks[3]):
        second = [w for w in line if w[0] > left + 20 * column][0]
        expect(abs(second[0] - (left + 25 * column)) <= column / 2 + 0.5,
               "line 2 does not start in column 26: %r" % line)
    # The names as -layout reads them, marks composed as the page draws them.
    wanted = expected.encode("latin-1").decode("utf-8").split(CRLF)[6:10]
    printed = [line for line in pdf_lines(pdf) if line.split()[-1] in ("1:30", "0:45", "0:30",
                                                                       "1:15")]
    expect([unicodedata.normalize("NFC", line).split()[:-2] for line in printed] ==
           [unicodedata.normalize("NFC", line).split()[:-2] for line in wanted],
           "names on paper: %r" % printed)


def luminance(pixel):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in pixel)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Units:
    """Dialog units of a template of width x height, on a window's picture."""

    def __init__(self, picture, width, height):
        self.picture, self.sx, self.sy = picture, picture.width / width, picture.height / height
        self.background = picture.pixel(1, picture.height - 2)

    def box(self, x, y, width, height):
        left, top = round(x * self.sx), round(y * self.sy)
        return left, top, round((x + width) * self.sx), round((y + height) * self.sy)

    def contrasts(self, box):
        left, top, right, bottom = box
        return [contrast(self.picture.pixel(x, y), self.background)
                for y in range(top, bottom) for x in range(left, right)]


def edge_band(box, band=3):
    """The left, right and bottom strips of a box, `band` pixels wide (the top is left out: a
    group box's title runs there)."""
    left, top, right, bottom = box
    return [(left, top, left + band, bottom), (right - band, top, right, bottom),
            (left, bottom - band, right, bottom)]


def strong_pixels(units, boxes, floor=3.0):
    return sum(1 for box in boxes for ratio in units.contrasts(box) if ratio >= floor)


PALETTES = [("light", lambda s: None), ("dark", dark_desktop)]


def case_hot_area_focus_frame(s):
    """Under both palettes: no frame on either hot area while the list has the focus; with the
    arrows on the current time, then on the access time, a frame of at least 3:1 is drawn on
    the area that has the focus, and only there."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    for name, environment in PALETTES:
        proc = s.start("2026-12-22 11:30:00", frozen=True, env_changes=environment(s))
        main = s.window("^Hourvane$")
        areas = {"current": (224, 33, 53, 20), "access": (224, 128, 53, 20)}

        def frames(picture):
            units = Units(picture, *template_size("MainTemplate"))
            return {area: strong_pixels(units, edge_band(units.box(*rect)))
                    for area, rect in areas.items()}

        first = s.still(main)
        unfocused = frames(first)
        s.keys(main, "shift+Tab", "shift+Tab", "shift+Tab", "Right", "Right", "Right")
        second = s.still(main, unlike=first)
        on_current = frames(second)
        s.keys(main, "Right")
        on_access = frames(s.still(main, unlike=second))
        print("%s: strong edge pixels %r, current focused %r, access focused %r"
              % (name, unfocused, on_current, on_access))
        expect(on_current["current"] >= unfocused["current"] + 40 and
               on_current["access"] == unfocused["access"],
               "%s: current time focused: %r against %r" % (name, on_current, unfocused))
        expect(on_access["access"] >= unfocused["access"] + 40 and
               on_access["current"] == unfocused["current"],
               "%s: access time focused: %r against %r" % (name, on_access, unfocused))
        s.keys(main, "Escape")
        expect(s.wait(proc) == 0, "exit code")


def case_control_contrast(s):
    """Under both palettes the edges of the radio buttons (AM and PM), the fields, the push
    buttons, the task list and the check box keep at least 3:1 against the window."""
    s.write("hourvane.tsk", task_file(TASKS))
    s.write("hourvane.prv", stamp_file(1, 22, 12, 2026, 9, 0))
    for name, environment in PALETTES:
        proc = s.start("2026-12-22 11:30:00", frozen=True, env_changes=environment(s))
        main = s.window("^Hourvane$")
        units = Units(s.still(main), *template_size("MainTemplate"))
        # (what, dialog units of a strip across the control's edge, pixels it must have at 3:1)
        checks = [(units, "task list edge", (4, 60, 3, 60), 20),
                  (units, "Report button edge", (225, 154, 1, 14), 12),
                  (units, "Logging box", (237, 229, 7, 12), 12)]
        s.keys(main, "shift+Tab", "shift+Tab", "shift+Tab", "Right", "Right", "Right", "space")
        editor = s.window("^HOURVANE DATE/TIME EDIT$")
        dates = Units(s.still(editor), 101, 59)
        checks += [(dates, "AM radio button", (69, 19, 7, 12), 8),
                   (dates, "PM radio button", (69, 29, 7, 12), 8),
                   (dates, "Cancel button edge", (50, 44, 1, 14), 12)]
        s.keys(editor, "Escape")
        wait_gone(s, "^HOURVANE DATE/TIME EDIT$")
        s.keys(main, "shift+Tab", "shift+Tab", "shift+Tab", "Right", "Right", "Right", "Right",
               "space")
        query = s.window("^HOURVANE WORK TIME QUERY$")
        hours = Units(s.still(query), 128, 69)
        checks += [(hours, "hours field edge", (9, 19, 1, 12), 12)]
        s.keys(query, "Escape")
        wait_gone(s, "^HOURVANE WORK TIME QUERY$")
        for picture, what, rect, needed in checks:
            ratios = picture.contrasts(picture.box(*rect))
            strong = sum(1 for ratio in ratios if ratio >= 3.0)
            print("%s: %s: %.2f:1 at most, %d pixels at 3:1" % (name, what, max(ratios), strong))
            expect(strong >= needed, "%s: %s: %d pixels at 3:1 (best %.2f)"
                   % (name, what, strong, max(ratios)))
        s.keys(main, "Escape")
        expect(s.wait(proc) == 0, "exit code")


CASES = {
    "typed_over_opened_fields": case_typed_over_opened_fields,
    "task_editor_limits": case_task_editor_limits,
    "windows_1252_line_2": case_windows_1252_line_2,
    "wide_names_report": case_wide_names_report,
    "hot_area_focus_frame": case_hot_area_focus_frame,
    "control_contrast": case_control_contrast,
}
