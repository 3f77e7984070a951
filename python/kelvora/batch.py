"""Batches of cuts on a Dask cluster.

    python3 -m kelvora.batch FILE... --out FOLDER [--scheduler tcp://HOST:PORT] [options]

cuts each tool path as one Dask task and writes what kelvora-cli batch writes: per file a
picture (NAME.png, or NAME.bmp with --bmp), the JSON report NAME.json and with --stl the
cut block NAME.stl, and summary.json and summary.csv with one row per file in the order
given. Without --scheduler a local cluster of one worker per core is started.

The options are kelvora-cli batch's (the settings, the subroutine folders, the realistic view,
the depth colours and the overlays, --texture, the checks with --fail-on, ...) except --jobs
(the cluster decides how many files run at once).

The client reads the tool paths and sends their bytes with the task, with the settings, the
tool table, the texture and the subroutine files each program calls; a worker sends back the
files' bytes and the client writes them. So a worker needs only this package (the kelvora
module with NumPy and Qt's GUI library, which the Debian package brings) and no access to the
client's files. A task
whose worker dies is run again on another worker by the scheduler; each file is listed once.
"""

from __future__ import annotations

import argparse
import csv
import io
import json
import os
import re
import sys
import tempfile
import warnings
from typing import Any, Dict, List, Optional, Sequence

from kelvora import _kelvora

SUMMARY_COLUMNS = ("file", "status", "message", "command_set", "moves", "seconds", "removed_mm3", "volume_mm3",
                   "rapid_cut_mm3", "rapid_cut_first_line", "picture", "report", "stl")


def output_names(tool_paths: Sequence[str]) -> List[str]:
    """Output names after the tool paths' names; a name taken already (the summary's
    included) gets "-2", "-3", ... in the order given, as kelvora-cli batch names them."""
    used = {"summary"}
    names = []
    for path in tool_paths:
        stem = os.path.splitext(os.path.basename(path))[0]
        stem = stem or "toolpath"
        name, n = stem, 2
        while name in used:
            name = f"{stem}-{n}"
            n += 1
        used.add(name)
        names.append(name)
    return names


# The subs a program calls by name (o<name> call) or number (o100 call).
_CALL = re.compile(rb"[oO]\s*(?:<([^>]*)>|([0-9]+))\s*[cC]\s*[aA]\s*[lL]\s*[lL]")
# Larger subroutine files are not read, as Kelvora reads them.
_LARGEST_SUBROUTINE_FILE = 16 << 20


def subroutine_files(program: bytes, folders: Sequence[str]) -> Dict[str, bytes]:
    """The subroutine files a program may call, found as kelvora-cli finds them (NAME.ngc,
    the name in lower case, in the first of `folders` that has it as a regular file), with
    the files those call in turn: a worker gets them with the program instead of a shared
    folder. A call the folders cannot answer is left for the worker's run to refuse."""
    found: Dict[str, bytes] = {}
    pending = [program]
    while pending:
        for named, numbered in _CALL.findall(pending.pop()):
            name = re.sub(rb"\s", b"", named or numbered).decode("utf-8", "surrogateescape")
            name = "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in name) + ".ngc"
            if name in found or "/" in name or name in (".ngc", "..ngc", "...ngc"):
                continue
            for folder in folders:
                path = os.path.join(folder, name)
                try:
                    if os.path.isfile(path) and os.path.getsize(path) <= _LARGEST_SUBROUTINE_FILE:
                        with open(path, "rb") as file:
                            found[name] = file.read()
                        pending.append(found[name])
                        break
                except OSError:
                    continue
    return found


def _written(folder: str, name: str, data: Optional[bytes]) -> Optional[str]:
    if data is None:
        return None
    path = os.path.join(folder, name)
    with open(path, "wb") as file:
        file.write(data)
    return path


def cut_file(task: Dict[str, Any]) -> Dict[str, Any]:
    """One file's cut, run on a worker: the report and the bytes of the files to write."""
    import kelvora

    outcome: Dict[str, Any] = {"ok": False, "messages": [], "report": None, "files": {}}
    with tempfile.TemporaryDirectory(prefix="kelvora-batch-") as folder:
        table = _written(folder, "tools" + task["tool_table_extension"], task["tool_table"])
        settings = _written(folder, "settings.ini", task["settings"])
        texture = _written(folder, "texture" + task["texture_extension"], task["texture"])
        subs = os.path.join(folder, "subs")
        os.mkdir(subs)
        for name, data in task["subroutines"].items():
            _written(subs, name, data)
        try:
            # The client said what the settings brought into range, once for the batch.
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", kelvora.SettingsWarning)
                sim = kelvora.Simulation(kelvora.Workpiece(**task["workpiece"]), kelvora.Tool(**task["tool"]), table,
                                         lenient=task["lenient"], settings=settings, subroutine_path=[subs],
                                         texture=texture, texture_flags=task["texture_flags"],
                                         color_surface=task["color_surface"],
                                         checks=kelvora.Checks(**task["checks"]))
            problem = sim._core.fail_on_problem(task["fail_on"])
            if problem:
                outcome["messages"].append(problem)
                return outcome
            result = sim.cut(task["data"], gcode=task["gcode"], threads=task["threads"], name=task["file_name"],
                             accounting=task["accounting"], max_moves=task["max_moves"])
            ok = True
        except kelvora.GcodeError as error:
            # What was cut before a fault is written and reported like any other run.
            result, ok = error.result, False
            outcome["messages"].append(str(error))
        except kelvora.Error as error:
            # The worker's copy of the texture is named as the user named it.
            reason = error.reason.replace(texture, task["texture_path"]) if texture else error.reason
            outcome["messages"].append(reason)
            return outcome
        report = dict(result.report)
        report["file"] = task["path"]
        outcome["report"] = report
        written = {"picture": os.path.join(folder, "picture" + task["picture_extension"])}
        try:
            sim.save_picture(written["picture"], task["view"], **task["camera"])
            if task["stl"]:
                written["stl"] = os.path.join(folder, "block.stl")
                sim.stl(written["stl"])
        except kelvora.Error as error:
            outcome["messages"].append(str(error))
            ok = False
        for role, path in written.items():
            if os.path.exists(path):
                with open(path, "rb") as file:
                    outcome["files"][role] = file.read()
        outcome["ok"] = ok
        # A finding is not a failure of the file; the batch's status says it.
        outcome["check_found"] = ok and sim._core.fail_on_found(task["fail_on"])
    return outcome


def _read_input(path: Optional[str]):
    """The bytes of an input file the workers get with each task, or why it cannot be read."""
    if not path:
        return None, ""
    problem = _kelvora.unreadable_file(path)
    if problem:
        return None, problem
    try:
        with open(path, "rb") as file:
            return file.read(), ""
    except OSError as error:
        return None, f"cannot read {path}: {error.strerror or error}"


def _write_atomically(path: str, data: bytes) -> Optional[str]:
    temporary = f"{path}.{os.getpid()}.part"
    try:
        with open(temporary, "wb") as file:
            file.write(data)
        os.replace(temporary, path)
        return None
    except OSError as error:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        return f"cannot write {path}: {error.strerror or error}"


def _number(value: Any) -> str:
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return "%.6g" % value
    return str(value)


def summary_csv(summary: Dict[str, Any]) -> str:
    # The checks' columns follow, those of every kind some file was checked for.
    columns = list(SUMMARY_COLUMNS)
    for kind in _kelvora.CHECK_KINDS:
        if any(f"{kind}_moves" in row for row in summary["results"]):
            columns += [f"{kind}_moves", f"{kind}_volume_mm3", f"{kind}_first_line"]
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(columns)
    for row in summary["results"]:
        writer.writerow([_number(row.get(column)) for column in columns])
    return out.getvalue()


def _dumps(value: Any) -> str:
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def _output_folder_problem(folder: str) -> str:
    """"" when `folder` is a folder (made now if need be), else why it cannot be used."""
    if os.path.isdir(folder):
        return ""
    if os.path.exists(folder):
        return f"cannot use {folder} as the output folder: it is a file, not a folder"
    try:
        os.makedirs(folder)
    except OSError as error:
        return f"cannot make the folder {folder}: {error.strerror or error}"
    return ""


def run_batch(tool_paths: Sequence[str], out: str, client, options: Dict[str, Any]) -> int:
    """Cuts every file on the cluster of `client` and writes the results into `out`.
    Returns the exit status of kelvora-cli batch: 0 done, 1 a file failed or a write did,
    2 a block, tool or check that cannot be set up, 3 a check named by --fail-on found
    something."""
    paths = [os.path.abspath(p) for p in tool_paths]
    names = output_names(paths)
    picture_extension = ".bmp" if options.get("bmp") else ".png"
    # The settings first, as kelvora-cli batch reads them before anything else.
    settings_path = os.path.abspath(options["settings"]) if options.get("settings") else None
    settings, problem = _read_input(settings_path)
    if problem:
        print(f"kelvora batch: {problem}", file=sys.stderr)
        return 1
    problem = _output_folder_problem(out)
    if problem:
        print(f"kelvora batch: {problem}", file=sys.stderr)
        return 1
    outputs = {os.path.join(out, n + e) for n in names for e in (picture_extension, ".json", ".stl")}
    outputs |= {os.path.join(out, "summary.json"), os.path.join(out, "summary.csv")}
    for path in paths:
        if path in outputs:
            print(f"kelvora batch: {path}: a tool path cannot also be an output of the batch", file=sys.stderr)
            return 1
    table, problem = _read_input(options.get("tool_table"))
    if problem:
        print(f"kelvora batch: {problem}", file=sys.stderr)
        return 1
    texture, texture_problem = _read_input(options.get("texture"))
    folders = [os.path.abspath(f) for f in options.get("subroutine_path") or []]

    # The block and the tool once here, so that a set-up no file can have is said once, as
    # kelvora-cli refuses such options, instead of failing every file on the cluster.
    import kelvora

    try:
        with warnings.catch_warnings(record=True) as said:
            warnings.simplefilter("always", kelvora.SettingsWarning)
            kelvora.Simulation(kelvora.Workpiece(**options.get("workpiece", {})),
                               kelvora.Tool(**options.get("tool", {})), options.get("tool_table"),
                               lenient=bool(options.get("lenient")), settings=settings_path, subroutine_path=folders,
                               checks=kelvora.Checks(**options.get("checks", {})))
        for warning in said:
            print(f"kelvora batch: {warning.message}", file=sys.stderr)
    except kelvora.Error as error:
        print(f"kelvora batch: {error}", file=sys.stderr)
        return 2 if isinstance(error, kelvora.SetupError) else 1

    futures, rows = [], [None] * len(paths)
    for i, (path, name) in enumerate(zip(paths, names)):
        problem = _kelvora.unreadable_file(path)
        try:
            if not problem:
                with open(path, "rb") as file:
                    data = file.read()
        except OSError as error:
            problem = f"cannot read {path}: {error.strerror or error}"
        # A texture that does not read fails every file, as each of kelvora-cli's cuts reads it.
        problem = problem or texture_problem
        if problem:
            rows[i] = {"ok": False, "messages": [problem], "report": None, "files": {}}
            continue
        texture_path = os.path.abspath(options["texture"]) if options.get("texture") else ""
        task = {"path": path, "file_name": os.path.basename(path), "data": data, "tool_table": table,
                "tool_table_extension": os.path.splitext(options.get("tool_table") or "")[1],
                "settings": settings, "texture": texture, "texture_path": texture_path,
                "texture_extension": os.path.splitext(texture_path)[1],
                "texture_flags": options.get("texture_flags"), "color_surface": bool(options.get("color_surface")),
                "subroutines": subroutine_files(data, [os.path.dirname(path), *folders]),
                "workpiece": options.get("workpiece", {}), "tool": options.get("tool", {}),
                "gcode": options.get("gcode", "auto"), "threads": options.get("threads") or 1,
                "accounting": bool(options.get("accounting")), "max_moves": options.get("max_moves"),
                "view": options.get("view", "plan"), "camera": options.get("camera", {}),
                "picture_extension": picture_extension, "stl": bool(options.get("stl")),
                "lenient": bool(options.get("lenient")), "checks": options.get("checks", {}),
                "fail_on": options.get("fail_on", [])}
        # The key names the file, so that the scheduler's view of the cluster shows which it is.
        futures.append((i, client.submit(cut_file, task, key=f"kelvora-cut-{i}-{name}", pure=False, retries=2)))
    for i, future in futures:
        try:
            rows[i] = future.result()
        except Exception as error:  # the task failed on every worker it was given
            rows[i] = {"ok": False, "messages": [f"the cluster could not cut it: {error}"], "report": None,
                       "files": {}}

    status = 0
    results = []
    for path, name, row in zip(paths, names, rows):
        entry = {"file": path, "status": "ok", "message": ""}
        messages = list(row["messages"])
        ok = row["ok"]
        if row["report"] is not None:
            files = {"picture": name + picture_extension, "stl": name + ".stl"}
            for role, data in row["files"].items():
                problem = _write_atomically(os.path.join(out, files[role]), data)
                if problem:
                    messages.append(problem)
                    ok = False
            problem = _write_atomically(os.path.join(out, name + ".json"), _dumps(row["report"]).encode())
            if problem:
                messages.append(problem)
                ok = False
            report = row["report"]
            entry.update({"command_set": report["command_set"], "moves": report["moves"],
                          "seconds": report["seconds"], "removed_mm3": report["removed_mm3"],
                          "volume_mm3": report["volume_mm3"], "rapid_cut_mm3": report.get("rapid_cut_mm3", 0.0),
                          "rapid_cut_first_line": report.get("rapid_cut_first_line")})
            # The checks' columns of the kinds checked.
            checks = report.get("checks", {})
            for kind in (k for k in _kelvora.CHECK_KINDS if k in checks):
                entry.update({f"{kind}_moves": checks[kind]["moves"], f"{kind}_volume_mm3": checks[kind]["volume_mm3"],
                              f"{kind}_first_line": checks[kind]["first_line"]})
            entry.update({"picture": name + picture_extension, "report": name + ".json",
                          "stl": name + ".stl" if options.get("stl") else None})
        entry["message"] = "\n".join(messages) if messages else ("" if ok else "failed")
        entry["status"] = "ok" if ok else "failed"
        results.append(entry)
        if ok:
            print(f"ok      {path}")
        else:
            print(f"failed  {path}")
            named = path in entry["message"]
            print(f"kelvora batch: {'' if named else path + ': '}{entry['message']}", file=sys.stderr)
            status = 1
    if status == 0 and any(row.get("check_found") for row in rows):
        status = 3
    failed = sum(1 for entry in results if entry["status"] != "ok")
    summary = {"files": len(results), "failed": failed, "results": results}
    for file_name, text in (("summary.json", _dumps(summary)), ("summary.csv", summary_csv(summary))):
        problem = _write_atomically(os.path.join(out, file_name), text.encode())
        if problem:
            print(f"kelvora batch: {problem}", file=sys.stderr)
            status = 1
    print(f"{len(results)} {'file' if len(results) == 1 else 'files'}, {failed} failed")
    return status


def _triple(text: str) -> tuple:
    parts = text.split(",")
    if len(parts) != 3:
        raise argparse.ArgumentTypeError("three numbers X,Y,Z")
    return tuple(float(p) for p in parts)


def _pair(text: str) -> tuple:
    parts = text.split(",")
    if len(parts) != 2:
        raise argparse.ArgumentTypeError("two whole numbers W,H")
    return tuple(int(p) for p in parts)


def _numbers(count: int):
    def read(text: str) -> tuple:
        parts = text.split(",")
        if len(parts) != count:
            raise argparse.ArgumentTypeError(f"{count} numbers separated by commas")
        return tuple(float(p) for p in parts)

    return read


def _kinds(text: str) -> list:
    kinds = text.split(",")
    for kind in kinds:
        if kind not in _kelvora.CHECK_KINDS:
            raise argparse.ArgumentTypeError(f"'{kind}' is none of {','.join(_kelvora.CHECK_KINDS)}")
    return kinds


def parse_arguments(argv: Optional[Sequence[str]] = None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog="python3 -m kelvora.batch",
        description="Cut each tool path with the same options as one Dask task: a picture and a JSON report "
        "per file, and a summary (as kelvora-cli batch writes them).")
    parser.add_argument("files", nargs="+", metavar="FILE", help="the tool paths to cut")
    parser.add_argument("--out", default=".", metavar="FOLDER", help="the folder for pictures, reports and summary")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="the Dask scheduler of a running cluster (default: a local cluster, one worker per core)")
    parser.add_argument("--workers", type=int, metavar="N", help="workers of the local cluster (default: one per core)")
    parser.add_argument("--bmp", action="store_true", help="pictures as BMP files (default PNG)")
    parser.add_argument("--stl", action="store_true", help="an STL file of the cut workpiece per tool path too")
    parser.add_argument("--workpiece", type=_triple, metavar="X,Y,Z", help="block size in mm")
    parser.add_argument("--resolution", type=int, choices=(1016, 2540), help="machine steps per inch")
    parser.add_argument("--scale", type=int, metavar="N", help="machine steps per dot")
    parser.add_argument("--tool", choices=("square", "ball", "engraving", "custom"), help="tool kind")
    parser.add_argument("--tool-dia", type=float, metavar="D", help="tool diameter in mm")
    parser.add_argument("--tip-dia", type=float, metavar="D", help="engraving tip diameter in mm")
    parser.add_argument("--tip-angle", type=float, metavar="A", help="engraving tip angle in degrees")
    parser.add_argument("--tool-profile", metavar="TEXT", help='custom tool: "radius,height;" entries in mm')
    parser.add_argument("--origin", type=_triple, metavar="X,Y,Z", help="tool-path coordinates of the block's corner")
    parser.add_argument("--zsmooth", action="store_true", help="Z-axis smoothing")
    parser.add_argument("--gcode", choices=("standard", "classic"), help="read NC files as standard G-code or classic")
    parser.add_argument("--tool-table", metavar="FILE.json|FILE.tbl",
                        help="standard G-code: the tools of M6 (JSON, or LinuxCNC's .tbl)")
    parser.add_argument("--subroutine-path", action="append", metavar="DIR",
                        help="standard G-code: a folder of subroutine files (NAME.ngc) searched after the program's "
                        "own; may be given more than once")
    parser.add_argument("--accounting", action="store_true", help="the accounting form (as with a cutting graph shown)")
    parser.add_argument("--max-moves", type=int, metavar="N",
                        help="standard G-code: end the run with a fault after N moves (default 200000000)")
    parser.add_argument("--view", default="plan",
                        choices=("plan", "relief0", "relief1", "relief2", "relief3", "wire", "quick", "detail",
                                 "realistic"),
                        help="the view the picture shows")
    parser.add_argument("--elevation", type=int, metavar="E", help="3D view: elevation in whole degrees")
    parser.add_argument("--azimuth", type=int, metavar="A", help="3D view: azimuth in whole degrees")
    parser.add_argument("--view-zoom", type=float, metavar="Z", help="3D view: zoom")
    parser.add_argument("--size", type=_pair, metavar="W,H", help="3D view: picture size in pixels")
    parser.add_argument("--fit", action="store_true", help="3D view: Fit to Screen before drawing")
    parser.add_argument("--color-surface", action="store_true", help="show cut surfaces in the surface colour")
    parser.add_argument("--depth-colors", action="store_true",
                        help="colour cut surfaces by depth, with a legend in mm (plan, relief and realistic views)")
    parser.add_argument("--texture", metavar="IMAGE", help="map a picture (BMP, PNG, JPEG, ...) onto the workpiece")
    parser.add_argument("--texture-flags", type=int, metavar="N",
                        help="texture mapping flags (bit 0 mapping on); without them --texture turns mapping on")
    parser.add_argument("--threads", type=int, metavar="N", help="threads that cut each file (default 1)")
    parser.add_argument("--overlay-checks", action="store_true",
                        help="mark the cells where the checks found something (rapid magenta), in the plan view or "
                        "the realistic view")
    parser.add_argument("--overlay-rapid-cuts", action="store_true",
                        help="mark the cells that rapid moves (pen-up, G0) cut, in the plan view")
    parser.add_argument("--overlay-path", action="store_true",
                        help="draw the tool path (feed green, rapid orange) and the tool's position over the plan view")
    checks = parser.add_argument_group("checks before the machine")
    checks.add_argument("--flute-length", type=float, metavar="MM",
                        help="the tool cuts this far up from its tip; above it the shank")
    checks.add_argument("--shank-dia", type=float, metavar="MM", help="shank diameter above the flutes")
    checks.add_argument("--stick-out", type=float, metavar="MM", help="from the tip to the holder's bottom")
    checks.add_argument("--holder", metavar='"D0,D1,H;..."',
                        help="the holder from its bottom up: bottom diameter, top diameter, height of each section")
    checks.add_argument("--fixture", action="append", type=_numbers(6), metavar="X0,Y0,Z0,X1,Y1,Z1",
                        help="a clamp or vice the tool must not enter: a box in tool-path mm (several allowed)")
    checks.add_argument("--travel", type=_numbers(3), metavar="X,Y,Z", help="the machine's travel in mm")
    checks.add_argument("--check-table", action="store_true",
                        help="report moves whose tip goes below the block's bottom")
    checks.add_argument("--fail-on", type=_kinds, metavar=",".join(_kelvora.CHECK_KINDS),
                        help="exit with status 3 when any of these checks finds something")
    parser.add_argument("--settings", metavar="FILE", help="INI settings to start from (read, never written)")
    parser.add_argument("--lenient", action="store_true", help="accept tool paths without the usual opening")
    args = parser.parse_args(argv)
    # kelvora-cli's rules, so that both batches take the same command lines.
    if args.depth_colors and args.view in ("wire", "quick", "detail"):
        parser.error("--depth-colors draws the plan, relief and realistic views, not wire, quick or detail")
    if args.overlay_checks and args.view not in ("plan", "realistic"):
        parser.error("--overlay-checks draws on the plan view (--view plan) and the realistic view only")
    if (args.overlay_rapid_cuts or args.overlay_path) and args.view != "plan":
        parser.error("--overlay-path and --overlay-rapid-cuts draw on the plan view only (--view plan)")
    if args.max_moves is not None and args.max_moves < 1:
        parser.error("--max-moves: must be a whole number from 1")
    return args


def options_of(args: argparse.Namespace) -> Dict[str, Any]:
    camera = {k: v for k, v in (("elevation", args.elevation), ("azimuth", args.azimuth),
                                ("zoom", args.view_zoom), ("size", args.size)) if v is not None}
    if args.fit:
        camera["fit_to_screen"] = True
    if args.depth_colors:
        camera["depth_colors"] = True
    for key in ("overlay_checks", "overlay_rapid_cuts", "overlay_path"):
        if getattr(args, key):
            camera[key] = True
    return {
        "workpiece": {"size_mm": args.workpiece, "resolution": args.resolution, "scale": args.scale,
                      "origin_mm": args.origin, "z_smoothing": args.zsmooth},
        "tool": {"kind": args.tool, "diameter_mm": args.tool_dia, "tip_diameter_mm": args.tip_dia,
                 "tip_angle_deg": args.tip_angle, "profile": args.tool_profile},
        "gcode": args.gcode or "auto", "tool_table": args.tool_table, "view": args.view, "camera": camera,
        "bmp": args.bmp, "stl": args.stl, "threads": args.threads, "lenient": args.lenient,
        "settings": args.settings, "subroutine_path": args.subroutine_path or [], "accounting": args.accounting,
        "max_moves": args.max_moves, "texture": args.texture, "texture_flags": args.texture_flags,
        "color_surface": args.color_surface,
        "checks": {"flute_length_mm": args.flute_length, "shank_diameter_mm": args.shank_dia,
                   "stick_out_mm": args.stick_out, "holder": args.holder, "fixtures": args.fixture or [],
                   "travel_mm": args.travel, "table": args.check_table or "table" in (args.fail_on or [])},
        "fail_on": args.fail_on or [],
    }


def main(argv: Optional[Sequence[str]] = None) -> int:
    args = parse_arguments(argv)
    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        with Client(args.scheduler) as client:
            return run_batch(args.files, args.out, client, options_of(args))
    workers = args.workers or _kelvora.usable_processors()
    # Loopback only: the local cluster is this machine's, not the network's.
    with LocalCluster(n_workers=workers, threads_per_worker=1, host="127.0.0.1", dashboard_address=None,
                      processes=True) as cluster, Client(cluster) as client:
        return run_batch(args.files, args.out, client, options_of(args))


if __name__ == "__main__":
    raise SystemExit(main())
