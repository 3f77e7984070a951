"""Batches of cuts on a Dask cluster.

    python3 -m kelvora.batch FILE... --out FOLDER [--scheduler tcp://HOST:PORT] [options]

cuts each tool path as one Dask task and writes what kelvora-cli batch writes: per file a
picture (NAME.png, or NAME.bmp with --bmp), the JSON report NAME.json and with --stl the
cut block NAME.stl, and summary.json and summary.csv with one row per file in the order
given. Without --scheduler a local cluster of one worker per core is started.

The client reads the tool paths and sends their bytes with the task; a worker sends back the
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
import sys
import tempfile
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


def cut_file(task: Dict[str, Any]) -> Dict[str, Any]:
    """One file's cut, run on a worker: the report and the bytes of the files to write."""
    import kelvora

    outcome: Dict[str, Any] = {"ok": False, "messages": [], "report": None, "files": {}}
    with tempfile.TemporaryDirectory(prefix="kelvora-batch-") as folder:
        table = None
        if task["tool_table"] is not None:
            table = os.path.join(folder, "tools.json")
            with open(table, "wb") as file:
                file.write(task["tool_table"])
        try:
            sim = kelvora.Simulation(kelvora.Workpiece(**task["workpiece"]), kelvora.Tool(**task["tool"]), table,
                                     lenient=task["lenient"])
            result = sim.cut(task["data"], gcode=task["gcode"], threads=task["threads"], name=task["file_name"])
            ok = True
        except kelvora.GcodeError as error:
            # What was cut before a fault is written and reported like any other run.
            result, ok = error.result, False
            outcome["messages"].append(str(error))
        except kelvora.Error as error:
            outcome["messages"].append(error.reason)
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
    return outcome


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
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(SUMMARY_COLUMNS)
    for row in summary["results"]:
        writer.writerow([_number(row.get(column)) for column in SUMMARY_COLUMNS])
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
    2 a block or tool that cannot be set up."""
    paths = [os.path.abspath(p) for p in tool_paths]
    names = output_names(paths)
    picture_extension = ".bmp" if options.get("bmp") else ".png"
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
    table = None
    if options.get("tool_table"):
        problem = _kelvora.unreadable_file(options["tool_table"])
        if not problem:
            try:
                with open(options["tool_table"], "rb") as file:
                    table = file.read()
            except OSError as error:
                problem = f"cannot read {options['tool_table']}: {error.strerror or error}"
        if problem:
            print(f"kelvora batch: {problem}", file=sys.stderr)
            return 1

    # The block and the tool once here, so that a set-up no file can have is said once, as
    # kelvora-cli refuses such options, instead of failing every file on the cluster.
    import kelvora

    try:
        kelvora.Simulation(kelvora.Workpiece(**options.get("workpiece", {})), kelvora.Tool(**options.get("tool", {})),
                           options.get("tool_table"))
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
        if problem:
            rows[i] = {"ok": False, "messages": [problem], "report": None, "files": {}}
            continue
        task = {"path": path, "file_name": os.path.basename(path), "data": data, "tool_table": table,
                "workpiece": options.get("workpiece", {}), "tool": options.get("tool", {}),
                "gcode": options.get("gcode", "auto"), "threads": options.get("threads") or 1,
                "view": options.get("view", "plan"), "camera": options.get("camera", {}),
                "picture_extension": picture_extension, "stl": bool(options.get("stl")),
                "lenient": bool(options.get("lenient"))}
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
                          "rapid_cut_first_line": report.get("rapid_cut_first_line"),
                          "picture": name + picture_extension, "report": name + ".json",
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
    parser.add_argument("--tool-table", metavar="FILE.json", help="standard G-code: the tools of M6 as JSON")
    parser.add_argument("--view", default="plan",
                        choices=("plan", "relief0", "relief1", "relief2", "relief3", "wire", "quick", "detail"),
                        help="the view the picture shows")
    parser.add_argument("--elevation", type=int, metavar="E", help="3D view: elevation in whole degrees")
    parser.add_argument("--azimuth", type=int, metavar="A", help="3D view: azimuth in whole degrees")
    parser.add_argument("--view-zoom", type=float, metavar="Z", help="3D view: zoom")
    parser.add_argument("--size", type=_pair, metavar="W,H", help="3D view: picture size in pixels")
    parser.add_argument("--fit", action="store_true", help="3D view: Fit to Screen before drawing")
    parser.add_argument("--threads", type=int, metavar="N", help="threads that cut each file (default 1)")
    parser.add_argument("--lenient", action="store_true", help="accept tool paths without the usual opening")
    return parser.parse_args(argv)


def options_of(args: argparse.Namespace) -> Dict[str, Any]:
    camera = {k: v for k, v in (("elevation", args.elevation), ("azimuth", args.azimuth),
                                ("zoom", args.view_zoom), ("size", args.size)) if v is not None}
    if args.fit:
        camera["fit_to_screen"] = True
    return {
        "workpiece": {"size_mm": args.workpiece, "resolution": args.resolution, "scale": args.scale,
                      "origin_mm": args.origin, "z_smoothing": args.zsmooth},
        "tool": {"kind": args.tool, "diameter_mm": args.tool_dia, "tip_diameter_mm": args.tip_dia,
                 "tip_angle_deg": args.tip_angle, "profile": args.tool_profile},
        "gcode": args.gcode or "auto", "tool_table": args.tool_table, "view": args.view, "camera": camera,
        "bmp": args.bmp, "stl": args.stl, "threads": args.threads, "lenient": args.lenient,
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
