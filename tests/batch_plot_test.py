#!/usr/bin/env python3
"""The batch form's plot as renderers draw it: python3 batch_plot_test.py QUELB.

The picture of a few profiles is rendered by rsvg-convert (and by headless Chromium where it is
installed); in the rendered pixels, every marker of every profile must stand where its V/VM and
Y/H put it on the axes, the axes' ends read from the tick labels and found in the picture as
its frame. Exit 77 (skipped) when no renderer is installed.
"""

import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CSV = """profile,H,B,Z,Y,V
ex,1,2,1,0,1
ex,1,2,1,0.5,1.5
ex,1,2,1,1,2
part,2,5,0,0.2,0.4
part,2,5,0,1,1.1
part,2,5,0,1.8,1.3
"""
COLOURS = [(0x1f, 0x77, 0xb4), (0xd6, 0x27, 0x28)]


def png_pixels(data):
    """Width, height and rows of RGBA tuples of an 8-bit RGBA or RGB PNG."""
    pos, chunks = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def near(p, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def check(rows, svg, points, name):
    """Every marker's centre in the picture against the place its values give."""
    height, width = len(rows), len(rows[0])
    scale = width / float(re.search(r'<svg[^>]* width="(\d+)"', svg).group(1))
    frame = re.search(r'class="frame" x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" '
                      r'height="([\d.]+)"', svg)
    left, top, w, h = (float(v) * scale for v in frame.groups())
    xt = [float(v) for v in re.findall(r'class="x-tick"[^>]*>([^<]+)<', svg)]
    yt = [float(v) for v in re.findall(r'class="y-tick"[^>]*>([^<]+)<', svg)]
    # The frame as drawn: its left line is dark (a line on a pixel edge is spread over two).
    dark = sum(1 for y in range(int(top), int(top + h))
               if min(max(rows[y][round(left) - 1]), max(rows[y][round(left)])) < 200)
    assert dark > h * 0.9, f"{name}: no frame at x {left}"
    failures = []
    for n, profile in enumerate(points):
        for vx, vy in profile:
            ex = left + (vx - xt[0]) / (xt[-1] - xt[0]) * w
            ey = top + h - (vy - yt[0]) / (yt[-1] - yt[0]) * h
            # The marker: the widest run of the profile's colour across the rows near the
            # expected centre, and its middle.
            best = None
            for y in range(max(0, round(ey) - 8), min(height, round(ey) + 9)):
                xs = [x for x in range(max(0, round(ex) - 8), min(width, round(ex) + 9))
                      if near(rows[y][x], COLOURS[n])]
                if xs and (best is None or len(xs) > best[0]):
                    best = (len(xs), (xs[0] + xs[-1] + 1) / 2, y + 0.5)
            if best is None or abs(best[1] - ex) > 1.5 or abs(best[2] - ey) > 2:
                failures.append(f"{name}: profile {n} marker at ({vx:.3f}, {vy:.3f}) expected "
                                f"near ({ex:.1f}, {ey:.1f}), found {best}")
    return failures


def main():
    quelb = sys.argv[1]
    renderers = []
    if shutil.which("rsvg-convert"):
        renderers.append("rsvg-convert")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium:
        renderers.append(chromium)
    if not renderers:
        print("SKIP: neither rsvg-convert nor chromium is installed")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as tmp:
        svg_path, png_path = f"{tmp}/p.svg", f"{tmp}/p.png"
        out = subprocess.run([quelb, "--batch", "--plot", svg_path], input=CSV.encode(),
                             capture_output=True, check=True).stdout.decode()
        svg = open(svg_path).read()
        # The values drawn, from the rows the program wrote: V/VM and Y/H of each point.
        vm = {line.split(",")[0]: float(line.split(",")[5]) for line in out.splitlines()[1:]}
        points = []
        for name in ("ex", "part"):
            rows = [r.split(",") for r in CSV.splitlines()[1:] if r.startswith(name + ",")]
            points.append([(float(r[5]) / vm[name], float(r[4]) / float(r[1])) for r in rows])
        failures = []
        for renderer in renderers:
            if renderer == "rsvg-convert":
                subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
            else:
                subprocess.run([renderer, "--headless", "--disable-gpu", "--no-sandbox",
                                f"--screenshot={png_path}", "--window-size=960,600",
                                f"file://{svg_path}"], check=True, capture_output=True)
            _, _, rows = png_pixels(open(png_path, "rb").read())
            failures += check(rows, svg, points, renderer)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
