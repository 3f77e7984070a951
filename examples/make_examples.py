#!/usr/bin/env python3
"""Writes the example tool paths in this folder. Coordinates are machine steps at
1016 steps per inch (40 steps per mm) for the Z-command and plotter-style files, and
millimetres for the NC and standard G-code files. All fit the default 40 x 30 x 20 mm block
with origin 0."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
S = 40  # steps per mm


def pocket():
    # A 20 x 12 mm rectangular pocket, 2 mm deep in two 1 mm passes, with a 3 mm end mill.
    out = [";;^IN;V 15;", "Z400,360,80;"]
    for depth in (-40, -80):
        y = 360
        forward = True
        while y <= 840:
            xs = (400, 1200) if forward else (1200, 400)
            out.append(f"Z{xs[0]},{y},{depth};Z{xs[1]},{y},{depth};")
            forward = not forward
            y += 60
        out.append(f"Z400,360,{depth};")
    out.append("Z400,360,80;Z0,0,80;")
    return "\n".join(out) + "\n"


# Strokes of the letters K, E, L in a 5 x 10 mm cell, in mm.
LETTERS = {
    "K": [[(0, 0), (0, 10)], [(5, 10), (0, 5), (5, 0)]],
    "E": [[(5, 0), (0, 0), (0, 10), (5, 10)], [(0, 5), (4, 5)]],
    "L": [[(0, 10), (0, 0), (5, 0)]],
}


def engrave():
    # The word KEL engraved 0.5 mm deep with the plotter-style commands.
    out = [";IN;", "!PZ-20,40;VS5;!VZ2;"]
    x0, y0 = 8.0, 10.0
    for i, ch in enumerate("KEL"):
        for stroke in LETTERS[ch]:
            px, py = stroke[0]
            out.append(f"PU{int((x0 + i * 8 + px) * S)},{int((y0 + py) * S)};")
            pts = ",".join(f"{int((x0 + i * 8 + qx) * S)},{int((y0 + qy) * S)}" for qx, qy in stroke[1:])
            out.append(f"PD{pts};")
    out.append("PU0,0;")
    return "\n".join(out) + "\n"


def relief():
    # A dome 20 mm across rising 4 mm out of a 4 mm deep floor, raster-finished in NC code.
    out = ["%", "G90", "G0 Z2.", "G0 X5. Y5.", "F600."]
    cx, cy, r = 20.0, 15.0, 10.0
    y = 5.0
    while y <= 25.0 + 1e-9:
        out.append(f"G0 Z2.\nG0 X5. Y{y:.1f}")
        x = 5.0
        while x <= 35.0 + 1e-9:
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            z = -4.0 + (math.sqrt(max(0.0, r * r - d2)) * 0.4 if d2 < r * r else 0.0)
            out.append(f"G1 X{x:.1f} Y{y:.1f} Z{z:.3f}")
            x += 0.5
        y += 0.5
    out.append("G0 Z2.\nG0 X0. Y0.\nM30")
    return "\n".join(out) + "\n"


def rosette():
    # Standard G-code as CAM programs write it: six circles 0.8 mm deep from a subroutine called
    # in a loop (the depth a global parameter, as a subroutine sees only those and its own),
    # arcs given by their centre, numbers without a decimal point, and a hole drilled 2 mm deep
    # at each corner by a canned cycle.
    return """(rosette: six circles and four holes in the default 40 x 30 x 20 mm block)
G21 G90 G17 G94
#<_depth> = -0.8
o100 sub
  (#1: the angle of the circle's centre, 6 mm from the middle of the block)
  G0 X[20 + 6 * COS[#1] + 4] Y[15 + 6 * SIN[#1]]
  G1 Z#<_depth> F300
  G2 I-4 J0
  G0 Z2
o100 endsub
G0 Z2
#1 = 0
o101 while [#1 LT 360]
  o100 call [#1]
  #1 = [#1 + 60]
o101 endwhile
G99 G81 X4 Y4 Z-2 R1 F120
X36
Y26
X4
G80
G0 Z5
M30
"""


for name, text in (("pocket.prn", pocket()), ("engrave.prn", engrave()), ("relief.prn", relief()),
                   ("rosette.ngc", rosette())):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write(text)
