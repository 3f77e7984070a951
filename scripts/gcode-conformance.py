#!/usr/bin/env python3
"""Standard G-code against LinuxCNC's own interpreter.

tests/data/conformance/ holds small programs (NAME.ngc) and, beside each, the moves LinuxCNC's
`rs274` makes of it (NAME.rs274.csv): straight moves and arcs in machine millimetres, and the
fault it stops at, if any. The files are written once by

    scripts/gcode-conformance.py generate [NAME ...]     (needs rs274, package linuxcnc-uspace)

and committed; the test suite runs

    scripts/gcode-conformance.py check KELVORA-CLI [NAME ...]

which needs nothing but Kelvora: it traces every program with `kelvora-cli trace --csv` and
compares move by move. rs274 prints four decimals in the program's unit, so a coordinate agrees
when it is within 0.6 of that last digit (6e-5 mm, or 1.5e-3 mm in an inch program); Kelvora
divides arcs into chords, so an arc agrees when Kelvora's chords run from its start to its end
about its centre, every corner on its circle (or helix), turning through its angle. A fault
agrees when both stop at the same line.
"""

import csv
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(os.path.dirname(HERE), "tests", "data", "conformance")
TOOLS = os.path.join(DATA, "tools.tbl")

CALL = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\((.*)\)\s*$")


def programs(names):
    found = sorted(f[:-4] for f in os.listdir(DATA) if f.endswith(".ngc"))
    return [n for n in found if not names or n in names]


def numbers(arguments):
    out = []
    for part in arguments.split(","):
        part = part.strip()
        try:
            out.append(float(part))
        except ValueError:
            out.append(part)
    return out


def rs274_tools(folder):
    """tools.tbl in mm, as Kelvora and a metric machine read it; rs274 on its own takes a tool
    table's sizes in inches, so it gets them divided by 25.4."""
    converted = os.path.join(folder, "tools-inch.tbl")
    with open(TOOLS) as f, open(converted, "w") as out:
        for line in f:
            out.write(re.sub(r"([DZ])([-+]?[0-9.]+)", lambda m: "%s%.9f" % (m.group(1), float(m.group(2)) / 25.4), line))
    return converted


def rs274_moves(path, tools):
    """Runs rs274 and turns its canonical calls into moves in machine mm."""
    run = subprocess.run(["rs274", "-t", tools, "-g", os.path.basename(path)], capture_output=True, text=True,
                         cwd=os.path.dirname(path), stdin=subprocess.DEVNULL, timeout=60)
    unit = 1.0  # mm per program unit
    g5x = [0.0, 0.0, 0.0]
    g92 = [0.0, 0.0, 0.0]
    plane = "XY"
    rows, fault = [], None
    # A fault goes to standard error: its message, then the program line it stopped at.
    said = [t.strip() for t in run.stderr.splitlines() if t.strip() and t.strip() != "executing"]
    if said:
        fault = (said[0], said[1] if len(said) > 1 else "")
    for text in run.stdout.splitlines():
        m = CALL.match(text)
        if not m:
            continue
        name, args = m.group(1), numbers(m.group(2))
        if name == "USE_LENGTH_UNITS":
            unit = 25.4 if "INCHES" in m.group(2) else 1.0
        elif name == "SET_G5X_OFFSET":
            g5x = [v * unit for v in args[1:4]]
        elif name == "SET_G92_OFFSET":
            g92 = [v * unit for v in args[0:3]]
        elif name == "SELECT_PLANE":
            # The planes of U, V and W have no arcs here: the plane of X, Y and Z stays.
            plane = {"CANON_PLANE_XY": "XY", "CANON_PLANE_XZ": "XZ", "CANON_PLANE_YZ": "YZ"}.get(m.group(2).strip(), plane)
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "STRAIGHT_PROBE"):
            # A probe moves at feed; run on its own rs274 never trips one.
            end = [args[a] * unit + g5x[a] + g92[a] for a in range(3)]
            rows.append(["rapid" if name == "STRAIGHT_TRAVERSE" else "feed"] + end + [unit])
        elif name == "RIGID_TAP":
            # In to the point and back out to where the tap began.
            start = [r for r in rows if r[0] in ("rapid", "feed", "arc")]
            start = start[-1][1:4] if start else [0.0, 0.0, 0.0]
            end = [args[a] * unit + g5x[a] + g92[a] for a in range(3)]
            rows.append(["feed"] + end + [unit])
            rows.append(["feed"] + list(start) + [unit])
        elif name == "ARC_FEED":
            first_end, second_end, first_centre, second_centre, rotation, axis_end = args[0:6]
            # Canonical arcs name their plane's axes in this order.
            axes = {"XY": (0, 1, 2), "XZ": (2, 0, 1), "YZ": (1, 2, 0)}[plane]
            end = [0.0, 0.0, 0.0]
            centre = [0.0, 0.0]
            for value, axis in ((first_end, axes[0]), (second_end, axes[1]), (axis_end, axes[2])):
                end[axis] = value * unit + g5x[axis] + g92[axis]
            centre[0] = first_centre * unit + g5x[axes[0]] + g92[axes[0]]
            centre[1] = second_centre * unit + g5x[axes[1]] + g92[axes[1]]
            rows.append(["arc"] + end + [unit, plane, centre[0], centre[1], int(rotation)])
        elif name == "NURBS_FEED":
            rows.append(["nurbs"])
    return rows, fault


def generate(names):
    import tempfile
    folder = tempfile.mkdtemp()
    tools = rs274_tools(folder)
    for name in programs(names):
        rows, fault = rs274_moves(os.path.join(DATA, name + ".ngc"), tools)
        with open(os.path.join(DATA, name + ".rs274.csv"), "w", newline="") as out:
            w = csv.writer(out, lineterminator="\n")
            w.writerow(["kind", "x_mm", "y_mm", "z_mm", "unit_mm", "plane", "centre_u_mm", "centre_v_mm", "rotation"])
            for r in rows:
                w.writerow([repr(v) if isinstance(v, float) else v for v in r])
            if fault:
                w.writerow(["fault", fault[1], fault[0]])
        print(f"{name}: {len(rows)} moves" + (f", fault: {fault[0]}" if fault else ""))


def kelvora_moves(cli, path):
    run = subprocess.run([cli, "trace", path, "--csv", "--gcode", "standard", "--tool-table", TOOLS],
                         capture_output=True, text=True, timeout=120)
    moves = [row for row in csv.DictReader(run.stdout.splitlines())]
    fault = None
    m = re.search(r"Line (\d+): (.*)", run.stderr)
    if m:
        fault = (int(m.group(1)), m.group(2).strip())
    return moves, fault, run


def plane_axes(plane):
    return {"XY": (0, 1, 2), "XZ": (2, 0, 1), "YZ": (1, 2, 0)}[plane]


def check_program(cli, name, past_nurbs=False):
    """With `past_nurbs`, a NURBS curve (whose points rs274 does not print) is passed over: the
    comparison goes on at the first of Kelvora's moves that ends where rs274's next move ends."""
    path = os.path.join(DATA, name + ".ngc")
    with open(os.path.join(DATA, name + ".rs274.csv")) as f:
        expected = list(csv.reader(f))[1:]
    fault = None
    if expected and expected[-1][0] == "fault":
        fault = expected.pop()
    moves, kelvora_fault, run = kelvora_moves(cli, path)
    points = [(float(m["end_x_mm"]), float(m["end_y_mm"]), float(m["end_z_mm"])) for m in moves]
    kinds = [m["kind"] for m in moves]
    problems = []
    position = (0.0, 0.0, 0.0)
    j = 0
    skipping = False

    def near(a, b, tol):
        return all(abs(a[i] - b[i]) <= tol for i in range(3))

    for number, row in enumerate(expected, 1):
        kind = row[0]
        if kind == "nurbs":
            if not past_nurbs:
                problems.append(f"move {number}: NURBS curves print no points; leave them out of the set")
                break
            skipping = True
            continue
        end = tuple(float(v) for v in row[1:4])
        if past_nurbs and skipping:
            skipping = False
            tol = 0.6e-4 * float(row[4]) + 1e-9
            while j < len(points) and not near(points[j], end, tol):
                j += 1
            if j >= len(points):
                problems.append(f"move {number}: after a NURBS curve Kelvora never reaches {end}")
                break
            position = end
            j += 1
            continue
        unit = float(row[4])
        tol = 0.6e-4 * unit + 1e-9
        if kind in ("rapid", "feed"):
            if near(end, position, tol):
                # rs274 writes moves that go nowhere; a run makes none, or one of a rounding's length.
                if j < len(points) and near(points[j], position, tol):
                    j += 1
                continue
            if j >= len(points):
                problems.append(f"move {number}: rs274 goes on to {end}, Kelvora stopped")
                break
            if not near(points[j], end, tol):
                problems.append(f"move {number}: rs274 {kind} to {end}, Kelvora {kinds[j]} to {points[j]}")
                break
            if (kind == "rapid") != (kinds[j] == "rapid"):
                problems.append(f"move {number}: rs274 {kind}, Kelvora {kinds[j]}")
                break
            j += 1
            position = end
            continue
        # An arc: Kelvora's chords from here to its end, each corner on the circle or helix.
        plane, cu, cv, rotation = row[5], float(row[6]), float(row[7]), int(row[8])
        u, v, w = plane_axes(plane)
        r0 = math.hypot(position[u] - cu, position[v] - cv)
        r1 = math.hypot(end[u] - cu, end[v] - cv)
        a0 = math.atan2(position[v] - cv, position[u] - cu)
        a1 = math.atan2(end[v] - cv, end[u] - cu)
        sweep = a1 - a0
        full = math.hypot(end[u] - position[u], end[v] - position[v]) <= tol
        if rotation > 0:
            sweep = 2 * math.pi if full else (sweep if sweep > 0 else sweep + 2 * math.pi)
            sweep += (rotation - 1) * 2 * math.pi
        else:
            sweep = -2 * math.pi if full else (sweep if sweep < 0 else sweep - 2 * math.pi)
            sweep += (rotation + 1) * 2 * math.pi
        turned, last = 0.0, a0
        arc_tol = 2.5e-4 * unit + 1e-9
        while True:
            if j >= len(points):
                problems.append(f"move {number}: Kelvora stopped inside rs274's arc to {end}")
                break
            p = points[j]
            radius = math.hypot(p[u] - cu, p[v] - cv)
            if radius < min(r0, r1) - arc_tol or radius > max(r0, r1) + arc_tol:
                problems.append(f"move {number}: a chord corner {p} lies {radius} from the centre of rs274's arc "
                                f"(radius {r0} to {r1})")
                break
            angle = math.atan2(p[v] - cv, p[u] - cu)
            step = angle - last
            step -= 2 * math.pi * round(step / (2 * math.pi))
            turned += step
            last = angle
            j += 1
            # rs274's rounded centre turns the angles of a small arc by up to arc_tol / radius.
            if near(p, end, arc_tol) and abs(turned - sweep) < max(1e-3, 4.0 * arc_tol / max(min(r0, r1), 1e-9)):
                break
        if problems:
            break
        position = end
    if not problems and j < len(points):
        problems.append(f"Kelvora makes {len(points) - j} moves more, the first to {points[j]}")
    if not problems:
        if fault and not kelvora_fault:
            problems.append(f"rs274 stops at \"{fault[1]}\" ({fault[2]}); Kelvora runs to the end")
        elif kelvora_fault and not fault:
            problems.append(f"Kelvora stops at line {kelvora_fault[0]} ({kelvora_fault[1]}); rs274 runs to the end")
        elif fault and kelvora_fault:
            with open(path, errors="replace") as f:
                text = f.read().splitlines()
            at = text[kelvora_fault[0] - 1].strip() if 0 < kelvora_fault[0] <= len(text) else ""
            if at.lower() != fault[1].strip().lower():
                problems.append(f"rs274 stops at \"{fault[1]}\", Kelvora at line {kelvora_fault[0]} \"{at}\"")
    if run.returncode not in (0, 1):
        problems.append(f"kelvora-cli trace exited with {run.returncode}: {run.stderr.strip()}")
    return problems


def check(cli, names):
    failed = 0
    for name in programs(names):
        problems = check_program(cli, name)
        if problems:
            failed += 1
            print(f"{name}: " + "; ".join(problems))
    count = len(programs(names))
    print(f"{count - failed} of {count} programs move as rs274 moves them")
    return 1 if failed else 0


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "generate":
        generate(sys.argv[2:])
        return 0
    if len(sys.argv) >= 3 and sys.argv[1] == "check":
        return check(sys.argv[2], sys.argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
