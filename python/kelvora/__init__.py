"""Kelvora, the simulator of small three-axis milling machines, from Python.

A Simulation holds one block of material and one tool; each cut() runs a tool path into the
block as kelvora-cli cut does and returns the same report::

    import kelvora
    sim = kelvora.Simulation(kelvora.Workpiece(size_mm=(40, 30, 20)), kelvora.Tool.square(3.0))
    result = sim.cut("part.nc")
    print(result.removed_mm3)
    rgb = sim.picture("plan")           # H x W x 3 uint8, as kelvora-cli writes it
    sim.save_picture("part.png", "realistic", fit_to_screen=True, depth_colors=True)

Simulation(settings="kelvora.ini", subroutine_path=["subs"]) starts from a settings file and
finds the subroutine files of standard G-code, as kelvora-cli's --settings and
--subroutine-path do.

Failures raise kelvora.Error subclasses: FileError, SetupError and GcodeError (with .line).
The interpreter lock is released while a simulation cuts or draws, so other Python threads
run meanwhile; Ctrl-C stops a cut after the current move and raises KeyboardInterrupt (the
block keeps what was cut; cut() without a file goes on from there).
"""

from __future__ import annotations

import json
import os
import warnings
from typing import Any, Callable, Iterable, Optional, Sequence, Tuple, Union

from kelvora import _kelvora
from kelvora._errors import Error, FileError, GcodeError, SettingsWarning, SetupError, ToolWarning

__all__ = [
    "Workpiece",
    "Tool",
    "Simulation",
    "Checks",
    "CutResult",
    "EstimateResult",
    "open_configuration",
    "Error",
    "FileError",
    "SetupError",
    "GcodeError",
    "ToolWarning",
    "SettingsWarning",
    "VIEWS",
    "CHECK_KINDS",
]

#: The picture views: "plan", "relief0".."relief3" (the 2D view), "wire", "quick", "detail" and
#: "realistic" (the 3D view).
VIEWS = tuple(_kelvora.VIEWS)

#: The kinds of the checks before the machine, in the report's order.
CHECK_KINDS = tuple(_kelvora.CHECK_KINDS)

_CAMERA = ("elevation", "azimuth", "zoom", "size", "fit_to_screen")
_SHOWN = ("depth_colors", "overlay_checks", "overlay_rapid_cuts", "overlay_path", "threads")

PathOrBytes = Union[str, os.PathLike, bytes, bytearray, memoryview]


class Workpiece:
    """The block of material: its size in mm (X, Y, Z), the machine's resolution in steps
    per inch (1016 or 2540), and the scale (machine steps per cell of the height field).
    Anything left out is the application's default set-up. ``origin_mm`` places the tool
    path's origin in the block; ``z_smoothing`` turns on Z smoothing."""

    def __init__(
        self,
        size_mm: Optional[Sequence[float]] = None,
        resolution: Optional[int] = None,
        scale: Optional[int] = None,
        origin_mm: Optional[Sequence[float]] = None,
        z_smoothing: bool = False,
    ):
        if size_mm is not None and len(size_mm) != 3:
            raise SetupError("size_mm: three lengths (X, Y, Z) in mm")
        if resolution is not None and resolution not in (1016, 2540):
            raise SetupError("resolution: must be 1016 or 2540 steps per inch")
        if scale is not None and not 1 <= int(scale) <= 1024:
            raise SetupError("scale: must be a whole number from 1 to 1024")
        if origin_mm is not None and len(origin_mm) != 3:
            raise SetupError("origin_mm: three lengths (X, Y, Z) in mm")
        self.size_mm = tuple(float(v) for v in size_mm) if size_mm is not None else None
        self.resolution = resolution
        self.scale = int(scale) if scale is not None else None
        self.origin_mm = tuple(float(v) for v in origin_mm) if origin_mm is not None else None
        self.z_smoothing = bool(z_smoothing)

    def __repr__(self) -> str:
        return (f"Workpiece(size_mm={self.size_mm}, resolution={self.resolution}, scale={self.scale}, "
                f"origin_mm={self.origin_mm}, z_smoothing={self.z_smoothing})")


class Tool:
    """The cutting tool. Make one with Tool.square, Tool.ball, Tool.engraving or Tool.custom;
    Tool() is the application's default tool."""

    def __init__(self, kind: Optional[str] = None, diameter_mm: Optional[float] = None,
                 tip_diameter_mm: Optional[float] = None, tip_angle_deg: Optional[float] = None,
                 profile: Optional[str] = None):
        if kind is not None and kind not in _kelvora.TOOL_KINDS:
            raise SetupError(f"kind: must be one of {', '.join(_kelvora.TOOL_KINDS)}")
        self.kind = kind
        self.diameter_mm = diameter_mm
        self.tip_diameter_mm = tip_diameter_mm
        self.tip_angle_deg = tip_angle_deg
        self.profile = profile

    @classmethod
    def square(cls, diameter_mm: float) -> "Tool":
        """A square end mill of this diameter."""
        return cls("square", diameter_mm)

    @classmethod
    def ball(cls, diameter_mm: float) -> "Tool":
        """A ball end mill of this diameter."""
        return cls("ball", diameter_mm)

    @classmethod
    def engraving(cls, diameter_mm: float, tip_diameter_mm: float, tip_angle_deg: float) -> "Tool":
        """An engraving tool: its shank diameter, the flat tip's diameter and the angle."""
        return cls("engraving", diameter_mm, tip_diameter_mm, tip_angle_deg)

    @classmethod
    def custom(cls, profile: Union[str, Iterable[Tuple[float, float]]],
               diameter_mm: Optional[float] = None) -> "Tool":
        """A tool of any shape: its profile as (radius, height) pairs in mm, or as the text
        "radius,height;radius,height;" that kelvora-cli --tool-profile takes."""
        if not isinstance(profile, str):
            profile = "".join(f"{float(r):g},{float(h):g};" for r, h in profile)
        return cls("custom", diameter_mm, profile=profile)

    def __repr__(self) -> str:
        return (f"Tool(kind={self.kind!r}, diameter_mm={self.diameter_mm}, tip_diameter_mm={self.tip_diameter_mm}, "
                f"tip_angle_deg={self.tip_angle_deg}, profile={self.profile!r})")


def _length(name: str, value) -> Optional[float]:
    if value is None:
        return None
    value = float(value)
    if not 0 < value <= 1000:
        raise SetupError(f"{name}: must be a length in mm above 0 and at most 1000")
    return value


class Checks:
    """The checks before the machine, as kelvora-cli's --flute-length, --shank-dia,
    --stick-out, --holder, --fixture, --travel and --check-table set them up: they watch the
    run without changing a height, and the report's ``checks`` says what they found.

    ``flute_length_mm``: the tool cuts this far up from its tip, above it the shank (of
    ``shank_diameter_mm``, the tool's diameter by default). ``stick_out_mm``: from the tip to
    the holder's bottom; ``holder``: its sections from the bottom up, as (bottom diameter, top
    diameter, height) in mm or the text "D0,D1,H;...". ``fixtures``: boxes (x0, y0, z0, x1, y1,
    z1) in tool-path mm the tool must not enter. ``travel_mm``: the machine's travel (X and Y
    from 0 in tool-path coordinates, Z above the block's bottom). ``table``: moves whose tip
    goes below the block's bottom. Raises SetupError."""

    def __init__(self, flute_length_mm: Optional[float] = None, shank_diameter_mm: Optional[float] = None,
                 stick_out_mm: Optional[float] = None,
                 holder: Union[str, Iterable[Tuple[float, float, float]], None] = None,
                 fixtures: Iterable[Sequence[float]] = (), travel_mm: Optional[Sequence[float]] = None,
                 table: bool = False):
        self.flute_length_mm = _length("flute_length_mm", flute_length_mm)
        self.shank_diameter_mm = _length("shank_diameter_mm", shank_diameter_mm)
        self.stick_out_mm = _length("stick_out_mm", stick_out_mm)
        if holder is not None and not isinstance(holder, str):
            holder = "".join(f"{float(d0):g},{float(d1):g},{float(h):g};" for d0, d1, h in holder)
        self.holder = holder or None
        self.fixtures = [tuple(float(v) for v in box) for box in fixtures]
        if any(len(box) != 6 for box in self.fixtures):
            raise SetupError("fixtures: each a box of six numbers (x0, y0, z0, x1, y1, z1) in mm")
        if travel_mm is not None:
            if len(travel_mm) != 3:
                raise SetupError("travel_mm: three lengths (X, Y, Z) in mm")
            travel_mm = tuple(_length("travel_mm", v) for v in travel_mm)
        self.travel_mm = travel_mm
        self.table = bool(table)
        # kelvora-cli's own rules for what cannot be checked alone.
        if self.shank_diameter_mm is not None and self.flute_length_mm is None:
            raise SetupError("shank_diameter_mm needs flute_length_mm: the shank starts where the flutes end")
        if self.holder is not None and self.stick_out_mm is None:
            raise SetupError("holder needs stick_out_mm: the holder starts that far above the tip")

    def __repr__(self) -> str:
        return (f"Checks(flute_length_mm={self.flute_length_mm}, shank_diameter_mm={self.shank_diameter_mm}, "
                f"stick_out_mm={self.stick_out_mm}, holder={self.holder!r}, fixtures={self.fixtures}, "
                f"travel_mm={self.travel_mm}, table={self.table})")


class _Report:
    """A report of kelvora-cli's JSON form: each key is an attribute of the same name."""

    def __init__(self, text: str):
        #: The report as kelvora-cli --json prints it, to the byte.
        self.json = text
        #: The report as a dict, keys in kelvora-cli's order.
        self.report = json.loads(text)
        for key, value in self.report.items():
            setattr(self, key, value)

    def __repr__(self) -> str:
        return f"{type(self).__name__}({self.json})"


class CutResult(_Report):
    """What a cut did, with the fields of kelvora-cli cut --json as attributes: command_set,
    simulated, moves, seconds, stopped, threads, gcode_error, removed_mm3, volume_mm3,
    min_height_mm, cut_through_cells, resume_remaining, resume_x/y/z, resume_seconds,
    stopped_at_line / stopped_at_offset (with stop_at_line), rapid_cut_mm3 and
    rapid_cut_first_line (when rapid moves cut material), gcode_notices (what standard G-code
    took differently from the controller), matX, matY, matZ, scale, zoom, resolution,
    material_size_mm, origin_mm, tool, tool_diameter_mm, ... and accounting. The keys the
    report leaves out when they say nothing are attributes all the same."""

    # What a report without these keys means.
    stopped_at_line = None
    stopped_at_offset = None
    rapid_cut_mm3 = 0.0
    rapid_cut_first_line = None
    gcode_notices: tuple = ()


class EstimateResult(_Report):
    """The Cutting Data Information of kelvora-cli estimate --json: command_set, gcode_error,
    gcode_notices, seconds, distance_mm and the x, y, z ranges in mm (Z relative to the top)."""

    gcode_error = None
    gcode_notices: tuple = ()


def _source(path_or_bytes: Optional[PathOrBytes], name: Optional[str]):
    if path_or_bytes is None:
        return None, None, "toolpath"
    if isinstance(path_or_bytes, (bytes, bytearray, memoryview)):
        return None, bytes(path_or_bytes), name or "toolpath"
    path = os.fspath(path_or_bytes)
    if isinstance(path, bytes):
        path = os.fsdecode(path)
    return path, None, name or os.path.basename(path)


def _gcode_reader(gcode: str) -> Optional[int]:
    if gcode == "auto":
        return None
    try:
        return _kelvora.GCODE_READERS[gcode]
    except KeyError:
        raise ValueError('gcode: must be "auto", "standard" or "classic"') from None


def _folders(subroutine_path) -> list:
    """The folders of subroutine files as full paths; each must be a folder."""
    if isinstance(subroutine_path, (str, bytes, os.PathLike)):
        subroutine_path = [subroutine_path]
    folders = []
    for folder in subroutine_path:
        folder = os.path.abspath(os.fsdecode(os.fspath(folder)))
        if not os.path.isdir(folder):
            raise FileError(f"{folder}: subroutine_path names no folder")
        folders.append(folder)
    return folders


def _start(settings, lenient, subroutine_path, texture, texture_flags, color_surface, checks=None) -> dict:
    if checks is not None and not isinstance(checks, Checks):
        raise TypeError("checks: a kelvora.Checks")
    if texture_flags is not None and not isinstance(texture_flags, int):
        raise ValueError("texture_flags: must be a whole number")
    return dict(settings=os.path.abspath(os.fspath(settings)) if settings is not None else None,
                lenient=bool(lenient), subroutine_path=_folders(subroutine_path),
                texture=os.path.abspath(os.fspath(texture)) if texture is not None else None,
                texture_flags=texture_flags, color_surface=bool(color_surface), checks=checks)


def _call_folders(subroutine_path):
    return None if subroutine_path is None else _folders(subroutine_path)


def _warn_start(core) -> None:
    for notice in core.start_notices:
        warnings.warn(notice, SettingsWarning, stacklevel=3)


def _raise_with_result(error: Error, kind) -> None:
    report = getattr(error, "_report", None)
    if report is not None:
        error.result = kind(report)
    raise error


class Simulation:
    """One block of material and one tool; each cut() cuts into what the last one left.

    ``Simulation(workpiece, tool, tool_table=None)`` sets the block and the tool up as
    kelvora-cli's --workpiece, --resolution, --scale, --tool, ... do; they win over a
    tool path's header on every cut. ``tool_table`` is a FILE.json (or LinuxCNC's FILE.tbl)
    of the tools standard G-code changes to with M6 (kelvora-cli --tool-table). ``lenient`` lets in tool paths
    without the usual opening (the setting OPTION/LENIENT, kelvora-cli --lenient). Raises
    SetupError or FileError.

    ``settings`` is an INI file of the application's settings to start from, read and never
    written (kelvora-cli --settings): the machine, the look, the defaults of the block and the
    tool; values out of their range are brought into it with a SettingsWarning.
    ``subroutine_path`` is a folder, or a list of them, where standard G-code looks for the
    file NAME.ngc of an ``o<name> call`` the program does not define, after the program's own
    folder (kelvora-cli --subroutine-path). ``texture`` is a picture mapped onto the surface
    (kelvora-cli --texture; it turns the mapping on), ``texture_flags`` the texture flags
    (--texture-flags), which decide when given. ``color_surface`` shows cut surfaces in the
    surface colour (--color-surface). ``checks`` (a Checks) sets up the checks before the
    machine; a tool table's tools with a flute length or a holder are checked in any case.

    One simulation runs one operation at a time: threads that share it wait for each other.
    """

    def __init__(self, workpiece: Optional[Workpiece] = None, tool: Optional[Tool] = None,
                 tool_table: Optional[Union[str, os.PathLike]] = None, *, lenient: bool = False,
                 settings: Optional[Union[str, os.PathLike]] = None,
                 subroutine_path: Union[str, os.PathLike, Iterable[Union[str, os.PathLike]]] = (),
                 texture: Optional[Union[str, os.PathLike]] = None, texture_flags: Optional[int] = None,
                 color_surface: bool = False, checks: Optional[Checks] = None):
        w = workpiece or Workpiece()
        t = tool or Tool()
        table = os.fspath(tool_table) if tool_table is not None else None
        self._core = _kelvora._Simulation(
            size=w.size_mm, resolution=w.resolution, scale=w.scale, origin=w.origin_mm,
            z_smoothing=w.z_smoothing, tool_kind=_kelvora.TOOL_KINDS[t.kind] if t.kind else None,
            diameter=t.diameter_mm, tip_diameter=t.tip_diameter_mm, tip_angle=t.tip_angle_deg,
            profile=t.profile, tool_table=table,
            **_start(settings, lenient, subroutine_path, texture, texture_flags, color_surface, checks))
        _warn_start(self._core)

    def cut(self, path_or_bytes: Optional[PathOrBytes] = None, gcode: str = "auto",
            stop_at_line: Optional[int] = None, threads: Optional[int] = None,
            progress: Optional[Callable[[float], Any]] = None, *, name: Optional[str] = None,
            redo: bool = False, subroutine_path=None, accounting: bool = False,
            max_moves: Optional[int] = None) -> CutResult:
        """Loads a tool path (a file's path, or its bytes) and cuts it into the block.

        ``gcode``: "auto" (the file's name and opening decide), "standard" or "classic", as
        kelvora-cli --gcode. ``stop_at_line``: stop before the first command on that file line
        (kelvora-cli --stop-at-line). ``threads``: cutting threads, all usable cores by default;
        the heights come out the same on any number. ``progress(fraction)`` is called now and
        then during the run; returning False stops it. ``name`` stands for the file's name when
        bytes are given (its extension, such as ".nc", decides as a file's would). Without a
        tool path, a stopped run goes on; ``redo`` first puts the block back as it was before
        the tool path ("Redo Cutting"). ``subroutine_path`` (a folder or a list) stands for the
        simulation's folders of subroutine files for this file. ``accounting`` cuts in the
        accounting form (kelvora-cli --accounting); ``max_moves`` ends a standard G-code run
        with a fault after that many moves (--max-moves, 200000000 by default).

        Returns a CutResult. Raises FileError when the file cannot be read or is refused,
        GcodeError (with .line and .result) at a G-code fault, KeyboardInterrupt on Ctrl-C.
        """
        if threads is not None and not 1 <= threads <= 256:
            raise ValueError("threads: must be a whole number from 1 to 256")
        if max_moves is not None and not 1 <= max_moves < 1 << 62:
            raise ValueError("max_moves: must be a whole number from 1")
        if stop_at_line is not None and stop_at_line < 1:
            raise ValueError("stop_at_line: must be a line number from 1")
        path, data, label = _source(path_or_bytes, name)
        try:
            text, notices = self._core.cut(path=path, data=data, name=label, gcode_reader=_gcode_reader(gcode),
                                           stop_at_line=stop_at_line, threads=threads, redo=redo,
                                           progress=progress, subroutine_path=_call_folders(subroutine_path),
                                           accounting=accounting, max_moves=max_moves)
        except GcodeError as error:
            _raise_with_result(error, CutResult)
        for notice in notices:
            warnings.warn(notice, ToolWarning, stacklevel=2)
        return CutResult(text)

    def estimate(self, path_or_bytes: Optional[PathOrBytes] = None, gcode: str = "auto", *,
                 name: Optional[str] = None, subroutine_path=None) -> EstimateResult:
        """The Cutting Data Information (time, distance, ranges) of a tool path without cutting,
        as kelvora-cli estimate --json reports it (with the simulation's settings, tool table
        and subroutine folders, or ``subroutine_path`` for this file); the simulation is not
        changed. Without a tool path, of the one this simulation holds (measured against its
        block)."""
        path, data, label = _source(path_or_bytes, name)
        try:
            text = self._core.estimate(path=path, data=data, name=label, gcode_reader=_gcode_reader(gcode),
                                       subroutine_path=_call_folders(subroutine_path))
        except GcodeError as error:
            _raise_with_result(error, EstimateResult)
        return EstimateResult(text)

    def picture(self, view: str = "plan", *, elevation: Optional[int] = None, azimuth: Optional[int] = None,
                zoom: Optional[float] = None, size: Optional[Tuple[int, int]] = None,
                fit_to_screen: bool = False, depth_colors: bool = False, overlay_checks: bool = False,
                overlay_rapid_cuts: bool = False, overlay_path: bool = False, threads: Optional[int] = None):
        """The picture of the block as kelvora-cli --view VIEW writes it: a new H x W x 3 uint8
        NumPy array, rows top-down, RGB. ``view`` is one of VIEWS. The camera (elevation and
        azimuth in whole degrees, zoom, size (width, height) in pixels, fit_to_screen) is for
        the 3D views ("wire", "quick", "detail", "realistic") only, as on the command line.

        The realistic view draws the tool where the last cut left it. ``depth_colors`` colours
        cut surfaces by depth, with a legend in mm, in the 2D views and the realistic view
        (kelvora-cli --depth-colors); ``overlay_checks`` marks the cells where the checks found
        something, rapid moves' cuts among them, in the plan and realistic views
        (--overlay-checks); ``overlay_rapid_cuts`` (the cells rapid moves cut) and
        ``overlay_path`` (the tool path and the tool's position) draw on the plan view
        (--overlay-rapid-cuts, --overlay-path). ``threads`` draw the realistic and detail
        views (all usable cores by default; the same picture on any number)."""
        code = self._view_code(view, dict(elevation=elevation, azimuth=azimuth, zoom=zoom, size=size,
                                          fit_to_screen=fit_to_screen, depth_colors=depth_colors,
                                          overlay_checks=overlay_checks, overlay_rapid_cuts=overlay_rapid_cuts,
                                          overlay_path=overlay_path, threads=threads))
        return self._core.picture(view=code, elevation=elevation, azimuth=azimuth, zoom=zoom,
                                  size=tuple(size) if size is not None else None, fit=fit_to_screen,
                                  depth_colors=depth_colors, overlay_checks=overlay_checks,
                                  overlay_rapid_cuts=overlay_rapid_cuts, overlay_path=overlay_path, threads=threads)

    def save_picture(self, path: Union[str, os.PathLike], view: str = "plan", **camera) -> None:
        """Writes picture(view, **camera) as kelvora-cli --picture does, with the same bytes:
        OUT.bmp or OUT.png, safely (a failure leaves any file there as it was). ``camera``
        takes the keywords of picture(). Raises FileError."""
        code = self._view_code(view, camera)
        self._core.save_picture(path=os.path.abspath(os.fspath(path)), view=code, elevation=camera.get("elevation"),
                                azimuth=camera.get("azimuth"), zoom=camera.get("zoom"),
                                size=tuple(camera["size"]) if camera.get("size") is not None else None,
                                fit=bool(camera.get("fit_to_screen", False)),
                                depth_colors=bool(camera.get("depth_colors", False)),
                                overlay_checks=bool(camera.get("overlay_checks", False)),
                                overlay_rapid_cuts=bool(camera.get("overlay_rapid_cuts", False)),
                                overlay_path=bool(camera.get("overlay_path", False)), threads=camera.get("threads"))

    @staticmethod
    def _view_code(view: str, camera: dict) -> int:
        if view not in VIEWS:
            raise ValueError(f"view: must be one of {', '.join(VIEWS)}")
        unknown = set(camera) - set(_CAMERA) - set(_SHOWN)
        if unknown:
            raise TypeError(f"unknown camera settings: {', '.join(sorted(unknown))}")
        code = _kelvora.VIEWS[view]
        given = any(camera.get(k) is not None for k in ("elevation", "azimuth", "zoom", "size"))
        if code not in _kelvora.VIEWS_3D and (given or camera.get("fit_to_screen")):
            raise ValueError("the camera is for the 3D views only (wire, quick, detail, realistic)")
        if camera.get("depth_colors") and view in ("wire", "quick", "detail"):
            raise ValueError("depth_colors draws the plan, relief and realistic views, not wire, quick or detail")
        if camera.get("overlay_checks") and view not in ("plan", "realistic"):
            raise ValueError("overlay_checks draws on the plan view and the realistic view only")
        if (camera.get("overlay_rapid_cuts") or camera.get("overlay_path")) and view != "plan":
            raise ValueError("overlay_path and overlay_rapid_cuts draw on the plan view only")
        threads = camera.get("threads")
        if threads is not None and not 1 <= threads <= 256:
            raise ValueError("threads: must be a whole number from 1 to 256")
        return code

    @property
    def heights(self):
        """The height field as a read-only NumPy view, no copy: float32, shape (matY, matX),
        element [y, x] is cell (x, y) of the report's grid, in dots above the bottom (a dot is
        dot_mm millimetres; ``sim.heights * sim.dot_mm`` gives mm). Kelvora keeps heights in
        dots, so a view in mm would need a copy; heights_mm() makes that copy. The view follows
        every later cut; one taken before a header re-dimensioned the block shows the old grid."""
        return self._core.heights()

    def heights_mm(self):
        """A copy of the height field in mm above the block's bottom (float64)."""
        return self._core.heights().astype("float64") * self.dot_mm

    @property
    def dot_mm(self) -> float:
        """The size of one cell (and one height unit) in mm."""
        return self._core.dot_mm

    @property
    def steps_per_mm(self) -> int:
        """Machine steps per mm, the unit of trace()."""
        return self._core.steps_per_mm

    def save(self, path: Union[str, os.PathLike]) -> None:
        """Saves the cutting configuration (block, tool, tool path) as a .kvd file, safely:
        a failure leaves any file there as it was. Raises FileError."""
        self._core.save(os.path.abspath(os.fspath(path)))

    def stl(self, path: Union[str, os.PathLike]) -> None:
        """Writes the block as it is now as a closed STL mesh in mm. Raises FileError."""
        self._core.stl(os.path.abspath(os.fspath(path)))

    def trace(self, path_or_bytes: Optional[PathOrBytes] = None, gcode: str = "auto", *,
              name: Optional[str] = None, subroutine_path=None):
        """Every straight move the cutting core gets from a tool path, in order and cutting
        nothing, as kelvora-cli trace lists them. Without a file, of the tool path this
        simulation holds; with one (a path or bytes, as cut() takes them), of that file over
        this block and tool (and ``subroutine_path``, if given, for its subroutine files), the
        simulation untouched. The moves are a NumPy structured array with its CSV's
        columns (index, line, kind "feed" / "rapid" / "plunge" / "pen-up", tool, start_x_mm ..
        end_z_mm in the tool path's own mm, start_x_steps .. end_z_steps as the core gets them:
        x, y from the grid corner, z above the bottom, and feed_mm_s). Raises GcodeError at a
        fault, its .result the moves before it."""
        path, data, label = _source(path_or_bytes, name)
        moves, _, fault = self._core.trace(path=path, data=data, name=label, gcode_reader=_gcode_reader(gcode),
                                           subroutine_path=_call_folders(subroutine_path))
        if fault is not None:
            error = GcodeError(fault[1])
            error.line = fault[0]
            error.result = moves
            raise error
        return moves

    def checks(self, kind: str) -> bool:
        """Whether the cuts check for `kind` (one of CHECK_KINDS): the Checks given, or a tool
        table's tools."""
        if kind not in CHECK_KINDS:
            raise ValueError(f"kind: must be one of {', '.join(CHECK_KINDS)}")
        return self._core.checks(kind)

    def __repr__(self) -> str:
        h = self._core.heights()
        return f"<kelvora.Simulation {h.shape[1]} x {h.shape[0]} cells, {self.dot_mm:g} mm each>"


def open_configuration(path: Union[str, os.PathLike], *, lenient: bool = False,
                       settings: Optional[Union[str, os.PathLike]] = None,
                       subroutine_path: Union[str, os.PathLike, Iterable[Union[str, os.PathLike]]] = (),
                       texture: Optional[Union[str, os.PathLike]] = None,
                       texture_flags: Optional[int] = None, color_surface: bool = False,
                       checks: Optional[Checks] = None) -> Simulation:
    """A Simulation of a saved cutting configuration (.kvd): its block, tool and tool path
    as saved. cut(redo=True) cuts the tool path again from the block before it. The keywords
    are those of Simulation() (kelvora-cli cut --config FILE with --settings, ...). Raises
    FileError."""
    sim = Simulation.__new__(Simulation)
    sim._core = _kelvora._Simulation.open(os.fspath(path),
                                          **_start(settings, lenient, subroutine_path, texture, texture_flags,
                                                   color_surface, checks))
    _warn_start(sim._core)
    return sim
