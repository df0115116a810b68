#!/usr/bin/env python3
"""Writes the time-zone table and the two inert keychain texts into
resources/.

"Z_Tab_Dec_Hor.txt": one zone per line, "ABBR<TAB>offset in hours". The date
reader takes the first abbreviation, in line order, that occurs anywhere after
the time as a plain case-insensitive substring, so an abbreviation must never
stand before a longer one that contains it (UTC before UT, CEST before EST).
The lines are ordered longest first and the order is checked before writing.

Usage: python3 tools/gen_tables.py [output folder]  (default: resources/)
"""
import os
import sys

# Abbreviations seen after the time in Date headers, with their offsets from
# GMT in hours (east positive). Single military letters are left out: one
# letter would match inside any trailing comment. Where an abbreviation has
# several meanings, the one most common in mail wins (IST: India).
ZONES = [
    ("UT", 0), ("UTC", 0), ("GMT", 0), ("WET", 0), ("WEST", 1),
    ("BST", 1), ("CET", 1), ("CEST", 2), ("MET", 1), ("MEST", 2),
    ("EET", 2), ("EEST", 3), ("MSK", 3), ("WAT", 1), ("CAT", 2),
    ("EAT", 3), ("SAST", 2), ("PKT", 5), ("IST", 5.5), ("ICT", 7),
    ("WIB", 7), ("HKT", 8), ("SGT", 8), ("PHT", 8), ("AWST", 8),
    ("JST", 9), ("KST", 9), ("ACST", 9.5), ("ACDT", 10.5), ("AEST", 10),
    ("AEDT", 11), ("NZST", 12), ("NZDT", 13),
    ("EST", -5), ("EDT", -4), ("CST", -6), ("CDT", -5), ("MST", -7),
    ("MDT", -6), ("PST", -8), ("PDT", -7), ("AKST", -9), ("AKDT", -8),
    ("HST", -10), ("AST", -4), ("ADT", -3), ("NST", -3.5), ("NDT", -2.5),
    ("BRT", -3), ("ART", -3), ("CLT", -4), ("CLST", -3),
]


def ordered(zones):
    """Longest abbreviation first; the listed order among equal lengths."""
    return [z for _, z in sorted(enumerate(zones), key=lambda p: (-len(p[1][0]), p[0]))]


def check_order(names):
    """Fails when an abbreviation stands before a longer one containing it,
    or when one is listed twice (case-insensitively)."""
    upper = [n.upper() for n in names]
    assert len(set(upper)) == len(upper), "an abbreviation is listed twice"
    for i, earlier in enumerate(upper):
        for later in upper[i + 1:]:
            assert earlier not in later, f"{earlier} stands before {later}, which contains it"


def offset_text(hours):
    return str(int(hours)) if hours == int(hours) else str(hours)


INERT = ("This file is an unused placeholder. It is plain text that the program "
         "never runs, reads or interprets.\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    os.makedirs(out, exist_ok=True)
    zones = ordered(ZONES)
    check_order([name for name, _ in zones])
    with open(os.path.join(out, "Z_Tab_Dec_Hor.txt"), "w", encoding="utf-8", newline="\n") as f:
        for name, hours in zones:
            f.write(f"{name}\t{offset_text(hours)}\n")
    for name in ("Z_hexa_to_utf8.txt", "Z_octal_Escaped_To_text.txt"):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(INERT)


if __name__ == "__main__":
    main()
