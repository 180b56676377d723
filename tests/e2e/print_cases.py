"""End-to-end case of printing: the report and the log printed to PDF from the report dialog,
the log then erased."""

import os
import subprocess

from e2e_session import CRLF, expect, task_file
from report_cases import NOW, open_report

LOG_LINES = [
    "22.12.2026 09:00:00 Budget",
    "    Time actually worked on above:45 minutes",
    "22.12.2026 10:15:00 " + "x" * 100,
]


def pdf_lines(path):
    out = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True,
                         timeout=60)
    expect(out.returncode == 0, "pdftotext %s: %s" % (path, out.stderr))
    return [line.strip() for line in out.stdout.splitlines() if line.strip()]


def case_print_report_and_log(s):
    """Print, Enter in the print dialog (PDF where no print service runs), Yes to printing
    the log, Yes to erasing it: two PDF files in the folder and an empty log."""
    s.write("hourvane.tsk", task_file([("Budget", 1, 250), ("Mail", 2, 95)], logging=True))
    s.write("hourvane.log", CRLF.join(LOG_LINES) + CRLF)
    proc = s.start(NOW, frozen=True)
    main = s.window("^Hourvane$")
    report = open_report(s, main)
    s.keys(report, "Tab", "Return")  # from Done to Print
    dialog = s.new_window("^Print$", [])
    s.keys(dialog, "Return")
    s.gone(dialog)
    question = s.new_window("^Hourvane Report$", [report])
    s.keys(question, "Return")  # Yes is the default
    s.gone(question)
    question = s.new_window("^Hourvane Report$", [report])
    s.keys(question, "alt+y")  # No is the default
    s.gone(question)
    s.keys(report, "Escape")
    s.gone(report)
    s.keys(main, "Escape")
    expect(s.wait(proc) == 0, "exit code")

    expect_report_and_log_printed(s, "hourvane-report.pdf", "hourvane-log.pdf")


def expect_report_and_log_printed(s, report_name, log_name):
    """The report and the log as their PDFs in the program's folder hold them (the log's long
    line in pieces of 79 characters), and the log emptied after them."""
    report_pdf = os.path.join(s.dir, report_name)
    log_pdf = os.path.join(s.dir, log_name)
    expect(os.path.exists(report_pdf), "no report PDF: %r" % os.listdir(s.dir))
    expect(os.path.exists(log_pdf), "no log PDF: %r" % os.listdir(s.dir))
    printed = pdf_lines(report_pdf)
    expect(printed[0] == "Hourvane Report", "report: %r" % printed)
    expect([line.split() for line in printed if line.startswith(("Budget", "Mail"))] ==
           [["Budget", "1", "4:10"], ["Mail", "2", "1:35"]], "report: %r" % printed)
    pieces = LOG_LINES[:2] + [LOG_LINES[2][:79], LOG_LINES[2][79:]]
    expect(pdf_lines(log_pdf) == [line.strip() for line in pieces],
           "log: %r" % pdf_lines(log_pdf))
    expect(s.read("hourvane.log") == "", "log not emptied: %r" % s.read("hourvane.log"))


CASES = {
    "print_report_and_log": case_print_report_and_log,
}
