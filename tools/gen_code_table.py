#!/usr/bin/env python3
"""Writes the character-code table "Z_ListeCodeUTF8.txt" into resources/.

Format: six header lines, then one row per line, four fields separated by a
TAB: numeric HTML reference, named HTML entity, quoted-printable code, the
character. A character that cannot stand in a field (controls, line and
paragraph separators, invisible spaces) is written chr(N), N its code point.

The decoder applies the rows one after the other, each over the whole text
(quoted-printable code, then named entity, then numeric reference of a row
before the next row), and applies rows 0 to 2 ("=", "&", ";") last. So:

- rows 0 to 7 are "=", "&", ";", TAB, LF, CR, ESC and the double quote;
- a code never stands before a longer code that contains it: the 3-byte
  UTF-8 codes ("=E2=80=99") and the 2-byte ones ("=C3=A9") come before the
  single-byte Latin-1 and Windows-1252 codes ("=E9", "=92") whose text they
  contain;
- a row whose character could complete another code ("&", "#", ";", "=",
  letters and digits) stands after every row that makes other characters,
  so what one row writes is not read again as a code by a later row; the
  rows that write "#", "=" and "&" come last of all;
- rows 1 and 2 have no quoted-printable code: "=3D26" (an escaped "=26") is
  turned into "=26" by row 0, applied last, and must stay so.

Quoted-printable codes are given for non-ASCII characters, for the space and
for ASCII punctuation (encoded words escape them: "Re=3A_Caf=C3=A9=2C"); not
for letters and digits, which encoders leave alone and which "=dd" in a
plain URL would otherwise turn into letters.

The script checks these rules and refuses to write a table that breaks one.

Usage: python3 tools/gen_code_table.py [output folder]  (default: resources/)
"""
import html.entities
import os
import sys
import unicodedata

HEADER = [
    "Z_ListeCodeUTF8: character-code table of Quillamorant (made by tools/gen_code_table.py; do not edit)",
    "Columns, separated by TAB: numeric HTML reference, named HTML entity, quoted-printable code, character",
    "Rows are applied in order, each over the whole text; a code stands before every shorter code it contains",
    "Rows 0 to 7: = & ; TAB LF CR ESC and the double quote; rows 0 to 2 are applied after all others",
    "chr(N) in the last column is the character of code point N",
    "",
]

# Named entities: the HTML 4 set, plus &apos;.
NAMES = {cp: name for name, cp in html.entities.name2codepoint.items()}
NAMES[0x27] = "apos"


class Row:
    def __init__(self, chtml, thtml, mime, char):
        self.chtml, self.thtml, self.mime, self.char = chtml, thtml, mime, char

    def codes(self):
        """(column, code) of the non-empty decoding codes."""
        return [(c, v) for c, v in (("Chtml", self.chtml), ("Thtml", self.thtml), ("Mime", self.mime)) if v]


def qp(cp):
    """Quoted-printable code of the UTF-8 bytes of a code point."""
    return "".join("=%02X" % b for b in chr(cp).encode("utf-8"))


def dec_ref(cp):
    return "&#%d;" % cp


def hex_ref(cp):
    return "&#x%X;" % cp


def named(cp):
    return "&%s;" % NAMES[cp] if cp in NAMES else ""


def assigned(cp):
    return unicodedata.category(chr(cp)) != "Cn"


def char_rows(cp, mime=None, with_name=True):
    """The row of a character and the row of its hexadecimal reference."""
    return [
        Row(dec_ref(cp), named(cp) if with_name else "", qp(cp) if mime is None else mime, chr(cp)),
        Row(hex_ref(cp), "", "", chr(cp)),
    ]


def build():
    rows = [
        Row("&#61;", "", "=3D", "="),
        Row("", "&amp;", "", "&"),
        Row("", "", "", ";"),
        Row("&#9;", "", "=09", "\t"),
        Row("&#10;", "", "=0A", "\n"),
        Row("&#13;", "", "=0D", "\r"),
        Row("&#27;", "", "=1B", "\x1b"),
        Row("&#34;", "&quot;", "=22", '"'),
    ]

    # 3-byte UTF-8: the punctuation, spaces and signs common in mail, the
    # byte-order mark, and the other characters that have a named entity.
    three = set()
    for lo, hi in ((0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F)):
        three.update(cp for cp in range(lo, hi + 1) if assigned(cp))
    three.add(0xFEFF)
    three.update(cp for cp in NAMES if 0x800 <= cp <= 0xFFFF)
    for cp in sorted(three):
        rows += char_rows(cp)

    # 2-byte UTF-8: Latin-1 supplement, Latin Extended-A, and the other
    # characters that have a named entity (Greek letters, modifier signs).
    two = set(range(0xA0, 0x180))
    two.update(cp for cp in NAMES if 0x80 <= cp <= 0x7FF)
    for cp in sorted(two):
        rows += char_rows(cp)

    # Single bytes: Windows-1252 in 0x80-0x9F (also as numeric references,
    # as browsers read them), Latin-1 in 0xA0-0xFF.
    for b in range(0x80, 0xA0):
        try:
            ch = bytes([b]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        rows.append(Row(dec_ref(b), "", "=%02X" % b, ch))
    for b in range(0xA0, 0x100):
        rows.append(Row("", "", "=%02X" % b, chr(b)))

    # ASCII, last: first what cannot complete a code, then letters and
    # digits, then ";", "#", "=" and "&".
    for cp in (9, 10, 13, 0x22):
        rows.append(Row(hex_ref(cp), "", "", chr(cp)))
    for cp in range(0x20, 0x7F):
        ch = chr(cp)
        if ch.isalnum() or ch in '=&;#"':
            continue
        rows += char_rows(cp, mime=qp(cp))
    for cp in range(0x20, 0x7F):
        if chr(cp).isalnum():
            rows += char_rows(cp, mime="")
    rows += char_rows(ord(";"), mime="=3B")
    rows += char_rows(ord("#"), mime="=23")
    rows.append(Row(hex_ref(ord("=")), "", "", "="))
    rows += char_rows(ord("&"), mime="=26", with_name=False)
    return rows


CODE_CHARS = set("=&#;") | {chr(c) for c in range(0x30, 0x3A)} | {chr(c) for c in range(0x41, 0x5B)} \
    | {chr(c) for c in range(0x61, 0x7B)}


def check(rows):
    first = ["=", "&", ";", "\t", "\n", "\r", "\x1b", '"']
    assert [r.char for r in rows[:8]] == first, "rows 0 to 7 must be = & ; TAB LF CR ESC \""
    for i, r in enumerate(rows):
        assert len(r.mime) in (0, 3, 6, 9, 12), f"row {i}: bad quoted-printable code {r.mime!r}"
        for f in (r.chtml, r.thtml, r.mime):
            assert "\t" not in f and "\n" not in f and "\r" not in f
    # The decoder compares named entities exactly and the other codes
    # ignoring case. Rows 0 to 2 are applied last, so they are checked as if
    # they stood at the end.
    order = rows[3:] + rows[:3]
    seen = {}
    for r in order:
        for col, code in r.codes():
            key = code if col == "Thtml" else code.lower()
            assert (col == "Thtml", key) not in seen, f"code {code} is listed twice"
            seen[(col == "Thtml", key)] = code
    for i, a in enumerate(order):
        for col_a, ca in a.codes():
            for b in order[i + 1:]:
                for col_b, cb in b.codes():
                    if col_a == "Thtml" and col_b == "Thtml":
                        inside = ca in cb and ca != cb
                    else:
                        inside = ca.lower() in cb.lower() and ca.lower() != cb.lower()
                    assert not inside, f"{ca} stands before {cb}, which contains it"
    # Rows that write a character able to complete a code form the end of
    # the rows applied before rows 0 to 2.
    forming = [any(ch in CODE_CHARS for ch in r.char) for r in rows[3:]]
    first_forming = forming.index(True)
    assert all(forming[first_forming:]), "a row that writes code characters stands before other rows"


def field(ch):
    """The character column: chr(N) where the character cannot stand as is."""
    if len(ch) == 1 and unicodedata.category(ch) in ("Cc", "Cf", "Zl", "Zp", "Zs") and ch != " ":
        return "chr(%d)" % ord(ch)
    return ch


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    rows = build()
    check(rows)
    lines = HEADER + ["\t".join((r.chtml, r.thtml, r.mime, field(r.char))) for r in rows]
    path = os.path.join(out_dir, "Z_ListeCodeUTF8.txt")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{path}: {len(rows)} rows")


if __name__ == "__main__":
    main()
