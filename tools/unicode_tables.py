#!/usr/bin/env python3
"""Writes the Unicode tables of the text rules from the character database of Debian's
unicode-data package, as two headers in OUTPUT_FOLDER:
- display_width_table.h: the code points that do not take one column in a fixed-pitch font:
  none for a non-spacing or enclosing mark, a format character, and the vowels and final
  consonants of a Hangul syllable written in parts; two for a wide or fullwidth East Asian
  character;
- case_folding_table.h: the full case folding of every code point that has one (the C and F
  mappings of CaseFolding.txt), as a list box's type-ahead compares texts.

Usage: unicode_tables.py UCD_FOLDER OUTPUT_FOLDER
"""

import os
import sys

MAX = 0x110000


def ranges(path):
    """(first, last, value) of each data line of a UCD property file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            span, value = [part.strip() for part in line.split(";")[:2]]
            first, _, last = span.partition("..")
            yield int(first, 16), int(last or first, 16), value


def general_categories(path):
    """The code points of each general category, the First/Last ranges of UnicodeData.txt
    included."""
    categories = {}
    start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            code, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                start = code
                continue
            first = start if name.endswith(", Last>") else code
            start = None
            for point in range(first, code + 1):
                categories[point] = category
    return categories


def widths(ucd):
    width = bytearray([1]) * MAX
    east_asian = {}
    # Unassigned code points of these blocks and planes are wide (EastAsianWidth.txt's header).
    for first, last in ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                        (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)):
        for point in range(first, last + 1):
            east_asian[point] = "W"
    for first, last, value in ranges(os.path.join(ucd, "EastAsianWidth.txt")):
        for point in range(first, last + 1):
            east_asian[point] = value
    for point, value in east_asian.items():
        if value in ("W", "F"):
            width[point] = 2
    for point, category in general_categories(os.path.join(ucd, "UnicodeData.txt")).items():
        if category in ("Mn", "Me", "Cf"):
            width[point] = 0
    for first, last, value in ranges(os.path.join(ucd, "HangulSyllableType.txt")):
        if value in ("V", "T"):
            for point in range(first, last + 1):
                width[point] = 0
    return width


def write(path, text):
    with open(path + ".new", "w") as f:
        f.write("// Written by tools/unicode_tables.py from the Unicode character database; do "
                "not edit.\n#pragma once\n\n#include <cstdint>\n\n" + text)
    os.replace(path + ".new", path)


def width_table(ucd):
    width = widths(ucd)
    rows = []
    point = 0
    while point < MAX:
        end = point
        while end + 1 < MAX and width[end + 1] == width[point]:
            end += 1
        if width[point] != 1:
            rows.append("    {0x%X, 0x%X, %d}," % (point, end, width[point]))
        point = end + 1
    return ("struct TWidthRange {\n    char32_t First;\n    char32_t Last;\n"
            "    uint8_t Columns;\n};\n\n"
            "// The code points that take no column or two, in order; every other takes one.\n"
            "constexpr TWidthRange WidthRanges[] = {\n%s\n};\n" % "\n".join(rows))


def folding_table(ucd):
    rows = []
    with open(os.path.join(ucd, "CaseFolding.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, mapping = [part.strip() for part in line.split(";")[:3]]
            if status in ("C", "F"):
                points = [int(p, 16) for p in mapping.split()]
                points += [0] * (3 - len(points))
                rows.append("    {0x%s, {%s}}," % (code, ", ".join("0x%X" % p for p in points)))
    return ("struct TCaseFolding {\n    char32_t Code;\n    char32_t Folded[3];  // 0 where "
            "shorter\n};\n\n// Every code point that folds to another text, in order.\n"
            "constexpr TCaseFolding CaseFoldings[] = {\n%s\n};\n" % "\n".join(rows))


def main():
    ucd, output = sys.argv[1:3]
    os.makedirs(output, exist_ok=True)
    write(os.path.join(output, "display_width_table.h"), width_table(ucd))
    write(os.path.join(output, "case_folding_table.h"), folding_table(ucd))


if __name__ == "__main__":
    main()
