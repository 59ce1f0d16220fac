#!/usr/bin/env python3
"""The batch form's plot as renderers draw it: python3 batch_plot_test.py QUELB.

The pictures of a few profiles, and of twenty with one extreme and two not computed, are rendered
by rsvg-convert (and by headless Chromium where it is installed); in the rendered pixels, every
marker of every profile must stand where its V/VM and Y/H put it on the axes, the axes' ends read
from the tick labels and found in the picture as its frame; the extreme profile's points beyond
the axis are marks on the frame's edge at their heights, and the notes name it and the profiles
not computed. Exit 77 (skipped) when no renderer is installed.
"""

import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

CSV = """profile,H,B,Z,Y,V
ex,1,2,1,0,1
ex,1,2,1,0.5,1.5
ex,1,2,1,1,2
part,2,5,0,0.2,0.4
part,2,5,0,1,1.1
part,2,5,0,1.8,1.3
"""
# The profiles' colours in the order they are drawn.
ALL_COLOURS = [tuple(int(c[k:k + 2], 16) for k in (1, 3, 5)) for c in (
    "#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf",
    "#bcbd22", "#7f7f7f", "#000080", "#800000")]
COLOURS = ALL_COLOURS[:2]
NS = "{http://www.w3.org/2000/svg}"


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


def frame_of(svg):
    """The frame's left, top, width and height in the picture's units, and the first and last
    tick labels of each axis, from the document (which must be well-formed XML)."""
    root = ET.fromstring(svg)
    frame = [e for e in root.iter(f"{NS}rect") if e.get("class") == "frame"][0]
    ticks = {c: [float(e.text) for e in root.iter(f"{NS}text") if e.get("class") == c]
             for c in ("x-tick", "y-tick")}
    return ([float(frame.get(a)) for a in ("x", "y", "width", "height")],
            ticks["x-tick"], ticks["y-tick"])


def place(svg, scale, vx, vy):
    """Where a value stands in the rendered pixels."""
    (left, top, w, h), xt, yt = frame_of(svg)
    return (scale * (left + (vx - xt[0]) / (xt[-1] - xt[0]) * w),
            scale * (top + h - (vy - yt[0]) / (yt[-1] - yt[0]) * h))


def widest_run(rows, ex, ey, colour, reach=8):
    """The marker of `colour` near (ex, ey): the widest run of the colour across the rows there,
    its length and middle, and the middle of the rows nearly as wide (a line of another colour
    crossing the marker narrows a row or two, not the marker)."""
    height, width = len(rows), len(rows[0])
    runs = []
    for y in range(max(0, round(ey) - reach), min(height, round(ey) + reach + 1)):
        xs = [x for x in range(max(0, round(ex) - reach), min(width, round(ex) + reach + 1))
              if near(rows[y][x], colour)]
        if xs:
            runs.append((len(xs), (xs[0] + xs[-1] + 1) / 2, y + 0.5))
    if not runs:
        return None
    best = max(runs)
    wide = [y for n, _, y in runs if n >= best[0] - 1]
    return (best[0], best[1], (min(wide) + max(wide)) / 2)


def check(rows, svg, points, name, colours=COLOURS):
    """Every marker's centre in the picture against the place its values give."""
    width = len(rows[0])
    scale = width / float(re.search(r'<svg[^>]* width="(\d+)"', svg).group(1))
    (left, top, w, h), _, _ = frame_of(svg)
    left, top, h = left * scale, top * scale, h * scale
    # The frame as drawn: its left line is dark (a line on a pixel edge is spread over two).
    dark = sum(1 for y in range(int(top), int(top + h))
               if min(max(rows[y][round(left) - 1]), max(rows[y][round(left)])) < 200)
    assert dark > h * 0.9, f"{name}: no frame at x {left}"
    failures = []
    for n, profile in enumerate(points):
        for vx, vy in profile:
            ex, ey = place(svg, scale, vx, vy)
            # The marker: the widest run of the profile's colour across the rows near the
            # expected centre, and its middle.
            best = widest_run(rows, ex, ey, colours[n])
            if best is None or abs(best[1] - ex) > 1.5 or abs(best[2] - ey) > 2:
                failures.append(f"{name}: profile {n} marker at ({vx:.3f}, {vy:.3f}) expected "
                                f"near ({ex:.1f}, {ey:.1f}), found {best}")
    return failures


def check_marks(rows, svg, values, colour, name):
    """A point beyond the frame's V/VM: no marker anywhere at its height, but a triangle of the
    profile's colour inside the frame against the edge it went out through, at its height."""
    scale = len(rows[0]) / float(re.search(r'<svg[^>]* width="(\d+)"', svg).group(1))
    (left, top, w, h), xt, _ = frame_of(svg)
    failures = []
    for vx, vy in values:
        if xt[0] <= vx <= xt[-1]:
            failures.append(f"{name}: V/VM {vx} is inside the axis {xt[0]} to {xt[-1]}")
            continue
        edge = xt[0] if vx < xt[0] else xt[-1]
        ex, ey = place(svg, scale, edge, vy)
        inward = 1 if vx < xt[0] else -1
        # The triangle's middle, 4 pixels in from the tip, is solid colour; half its length
        # outside the frame, nothing of the colour.
        inside = rows[round(ey)][round(ex + inward * 4 * scale)]
        outside = rows[round(ey)][round(ex - inward * 6 * scale)]
        if not near(inside, colour) or near(outside, colour):
            failures.append(f"{name}: no mark at ({ex:.1f}, {ey:.1f}) for V/VM {vx:.1f}: "
                            f"{inside} inside, {outside} outside")
    return failures


def run_plot(quelb, csv, svg_path):
    out = subprocess.run([quelb, "--batch", "--plot", svg_path], input=csv.encode(),
                         capture_output=True).stdout.decode()
    return out, open(svg_path, encoding="utf-8").read()


def values_of(csv, out, names):
    """V/VM and Y/H of each point of each named profile, VM from the rows the program wrote."""
    vm = {line.split(",")[0]: float(line.split(",")[5]) for line in out.splitlines()[1:]
          if line.split(",")[5]}
    return [[(float(r[5]) / vm[n], float(r[4]) / float(r[1]))
             for r in (line.split(",") for line in csv.splitlines()[1:]) if r[0] == n]
            for n in names]


def twenty_profiles():
    """20 profiles: the third a single point and the eighth with a V that is no number (not
    computed), the sixth an eddy whose mean velocity nearly cancels, so that its V/VM run to
    hundreds; the others power laws. The drawn ones' heights interleave, more than a marker's
    width apart, so that no marker hides another."""
    lines, names, drawn = ["profile,H,B,Z,Y,V"], [], 0
    for p in range(20):
        H, Z = 0.5 + 0.1 * p, p % 2
        if p == 2:
            lines.append(f"one point,{H:g},2,{Z},0.1,0.5")
            continue
        if p == 7:
            lines += [f"bad <&> V,{H:g},2,{Z},{0.2 + 0.3 * j:g},{'abc' if j == 1 else 0.8}"
                      for j in range(3)]
            continue
        name = "eddy" if p == 5 else f"p{p + 1:02d}"
        names.append(name)
        if name == "eddy":
            lines += [f"eddy,{H:g},2,{Z},{0.1 + 0.25 * j:g},{v:g}"
                      for j, v in enumerate((1.0, -1.3, 1.2, -0.8))]
        for j in range(3 if name != "eddy" else 0):
            t = (drawn % 12 + 13 * j + 1) / 40
            v = (0.6 + 0.05 * drawn) * t ** (1 / 6) * (1 + 0.04 * drawn * (t - 0.5))
            lines.append(f"{name},{H:g},2,{Z},{t * H:.6g},{v:.6g}")
        drawn += 1
    return "\n".join(lines) + "\n", names


def render(renderer, svg_path, png_path, width, height):
    if renderer == "rsvg-convert":
        subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
    else:
        subprocess.run([renderer, "--headless", "--disable-gpu", "--no-sandbox",
                        f"--screenshot={png_path}", f"--window-size={width},{height}",
                        f"file://{svg_path}"], check=True, capture_output=True)
    _, _, rows = png_pixels(open(png_path, "rb").read())
    return rows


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
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        svg_path, png_path = f"{tmp}/p.svg", f"{tmp}/p.png"
        out, svg = run_plot(quelb, CSV, svg_path)
        points = values_of(CSV, out, ("ex", "part"))
        for renderer in renderers:
            failures += check(render(renderer, svg_path, png_path, 960, 600), svg, points,
                              renderer)

        csv, names = twenty_profiles()
        out, svg = run_plot(quelb, csv, svg_path)
        points = values_of(csv, out, names[:12])
        eddy = names.index("eddy")
        # The axis fitted to the others (V/VM up to 2), not stretched to the eddy's hundreds.
        _, xt, _ = frame_of(svg)
        if xt[-1] > 2:
            failures.append(f"twenty: the V/VM axis runs to {xt[-1]}")
        root = ET.fromstring(svg)
        notes = [e.text for e in root.iter(f"{NS}text") if e.get("class") == "note"]
        legend = [e.text for g in root.iter(f"{NS}g") if g.get("class") == "legend"
                  for e in g.iter(f"{NS}text")]
        low, high = min(v for v, _ in points[eddy]), max(v for v, _ in points[eddy])
        want = [f"eddy: V/VM {low:.3f} to {high:.3f}",
                "The first 12 profiles are drawn, 6 more are not.",
                "2 profiles were not computed:", "one point", "bad <&> V"]
        if notes != want:
            failures.append(f"twenty: notes {notes}, not {want}")
        row = out.splitlines()[1].split(",")
        first = f"p01  VM {float(row[5]):.3f}  ALFA {float(row[6]):.3f}  BETA {float(row[7]):.3f}"
        if legend[:1] != [first]:
            failures.append(f"twenty: legend {legend[:1]}, not {first}")
        for renderer in renderers:
            rows = render(renderer, svg_path, png_path, 960, 600)
            name = f"{renderer}, twenty"
            failures += check(rows, svg, [p if n != eddy else [] for n, p in enumerate(points)],
                              name, ALL_COLOURS)
            failures += check_marks(rows, svg, points[eddy], ALL_COLOURS[eddy], name)
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
