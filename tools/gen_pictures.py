#!/usr/bin/env python3
"""Writes the program's pictures into resources/ as RGBA PNG files, each at
three scales: "X.png" (1x), "X@2x.png" and "X@3x.png".

Shapes are described in logical pixels by signed distance functions and
painted with analytic anti-aliasing, so every scale is drawn from the same
description and the output is the same on every run.
Usage: python3 tools/gen_pictures.py [output folder]  (default: resources/)
"""
import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------- PNG writer

def png_bytes(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- shapes (SDF)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, half_width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - half_width
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


# ---------------------------------------------------------------- painting

def hexcolor(h, alpha=1.0):
    return (int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255, alpha)


def mixc(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def render(width, height, scale, layers):
    """layers: (sdf, paint) pairs, painted in order; paint(x, y) gives the
    RGBA colour at a logical point (a constant colour or a gradient)."""
    w, h = width * scale, height * scale
    rows = []
    for py in range(h):
        row = []
        y = (py + 0.5) / scale
        for px in range(w):
            x = (px + 0.5) / scale
            r = g = b = a = 0.0  # premultiplied
            for sdf, paint in layers:
                cover = max(0.0, min(1.0, 0.5 - sdf(x, y) * scale))
                if cover <= 0:
                    continue
                cr, cg, cb, ca = paint(x, y)
                k = ca * cover
                r, g, b, a = cr * k + r * (1 - k), cg * k + g * (1 - k), cb * k + b * (1 - k), k + a * (1 - k)
            if a > 0:
                row += [round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def flat(color):
    return lambda x, y: color


def vertical(top, bottom, y0, y1):
    return lambda x, y: mixc(top, bottom, max(0.0, min(1.0, (y - y0) / (y1 - y0))))


def radial(inner, outer, cx, cy, r):
    return lambda x, y: mixc(inner, outer, max(0.0, min(1.0, math.hypot(x - cx, y - cy) / r)))


# ---------------------------------------------------------------- pictures

def dot(base, light, dark):
    """A status dot of 10 x 10 logical pixels: a lit sphere with a thin rim."""
    c = 5.0
    return (10, 10, [
        (circle(c, c, 4.6), flat(hexcolor(dark))),
        (circle(c, c, 4.0), radial(hexcolor(light), hexcolor(base), c - 1.3, c - 1.5, 4.8)),
    ])


def icon_app():
    """The application icon, 128 x 128: an envelope on a blue tile, with a
    small red dot for the mail the program throws away."""
    white, paper_edge = hexcolor("#ffffff"), hexcolor("#c9d6e8")
    env = rounded_rect(22, 38, 106, 96, 6)
    flap = union(segment(26, 42, 64, 72, 3.2), segment(102, 42, 64, 72, 3.2))
    return (128, 128, [
        (rounded_rect(4, 4, 124, 124, 26), vertical(hexcolor("#4f8fe0"), hexcolor("#1f4f9c"), 4, 124)),
        (rounded_rect(22, 40, 106, 98, 6), flat(hexcolor("#000000", 0.18))),
        (env, flat(white)),
        (flap, flat(paper_edge)),
        (circle(100, 36, 15), flat(hexcolor("#ffffff"))),
        (circle(100, 36, 12), radial(hexcolor("#ff8a80"), hexcolor("#d32f2f"), 96, 32, 14)),
    ])


def img_connect():
    """The session window's picture, 50 x 50: two stations joined by a link
    with a signal travelling along it."""
    blue, green = hexcolor("#2f6fc4"), hexcolor("#2e9d4a")
    return (50, 50, [
        (segment(12, 36, 38, 14, 2.2), flat(hexcolor("#8a97a8"))),
        (rounded_rect(2, 26, 22, 46, 4), vertical(hexcolor("#5b93dd"), blue, 26, 46)),
        (rounded_rect(6, 31, 18, 41, 2), flat(hexcolor("#e8f0fb"))),
        (circle(38, 14, 11), radial(hexcolor("#7ed18f"), green, 35, 11, 12)),
        (ring(38, 14, 6, 1.4), flat(hexcolor("#ffffff", 0.9))),
        (circle(25, 25, 3.4), flat(hexcolor("#f5b700"))),
    ])


def logo(ink, accent):
    """A small word-less mark, 148 x 22: three linked rings and a row of
    bars of decreasing length."""
    shapes = [
        (ring(11, 11, 7.5, 1.8), flat(hexcolor(accent))),
        (ring(22, 11, 7.5, 1.8), flat(hexcolor(ink))),
        (ring(33, 11, 7.5, 1.8), flat(hexcolor(accent))),
    ]
    x = 46
    for length in (28, 20, 24, 12):
        shapes.append((rounded_rect(x, 8, x + length, 14, 3), flat(hexcolor(ink))))
        x += length + 5
    assert x - 5 <= 148 - 2, "the bars must fit the logo's width"
    return (148, 22, shapes)


PICTURES = {
    "PtitPointRouge": lambda: dot("#d7352b", "#ff9a8f", "#8e1c14"),
    "PtitPointGris": lambda: dot("#9a9da3", "#e2e4e8", "#5e6166"),
    "PtitPointVert": lambda: dot("#34a853", "#9be3ad", "#1d6b33"),
    "IconApp_128": icon_app,
    "ImgConnect": img_connect,
    "Zelq_Logo_Lm": lambda: logo("#3a3f47", "#2f6fc4"),
    "Zelq_Logo_Dm": lambda: logo("#e6e8eb", "#7fb2f0"),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    os.makedirs(out, exist_ok=True)
    for name, make in PICTURES.items():
        width, height, layers = make()
        for scale, suffix in ((1, ""), (2, "@2x"), (3, "@3x")):
            rows = render(width, height, scale, layers)
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(png_bytes(width * scale, height * scale, rows))


if __name__ == "__main__":
    main()
