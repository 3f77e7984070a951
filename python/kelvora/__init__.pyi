# Type stubs of the Python module kelvora.
import os
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

PathOrBytes = Union[str, os.PathLike[str], bytes, bytearray, memoryview]
PathLike = Union[str, os.PathLike[str]]
Folders = Union[PathLike, Iterable[PathLike]]

VIEWS: Tuple[str, ...]
CHECK_KINDS: Tuple[str, ...]

class Error(Exception):
    message: str
    reason: str
    def __init__(self, message: str) -> None: ...

class ToolWarning(UserWarning): ...
class SettingsWarning(UserWarning): ...
class FileError(Error): ...
class SetupError(Error): ...

class GcodeError(Error):
    line: int
    result: Union["CutResult", "EstimateResult", np.ndarray, None]

class Workpiece:
    size_mm: Optional[Tuple[float, float, float]]
    resolution: Optional[int]
    scale: Optional[int]
    origin_mm: Optional[Tuple[float, float, float]]
    z_smoothing: bool
    def __init__(
        self,
        size_mm: Optional[Sequence[float]] = ...,
        resolution: Optional[int] = ...,
        scale: Optional[int] = ...,
        origin_mm: Optional[Sequence[float]] = ...,
        z_smoothing: bool = ...,
    ) -> None: ...

class Tool:
    kind: Optional[str]
    diameter_mm: Optional[float]
    tip_diameter_mm: Optional[float]
    tip_angle_deg: Optional[float]
    profile: Optional[str]
    def __init__(
        self,
        kind: Optional[str] = ...,
        diameter_mm: Optional[float] = ...,
        tip_diameter_mm: Optional[float] = ...,
        tip_angle_deg: Optional[float] = ...,
        profile: Optional[str] = ...,
    ) -> None: ...
    @classmethod
    def square(cls, diameter_mm: float) -> "Tool": ...
    @classmethod
    def ball(cls, diameter_mm: float) -> "Tool": ...
    @classmethod
    def engraving(cls, diameter_mm: float, tip_diameter_mm: float, tip_angle_deg: float) -> "Tool": ...
    @classmethod
    def custom(
        cls, profile: Union[str, Iterable[Tuple[float, float]]], diameter_mm: Optional[float] = ...
    ) -> "Tool": ...

class Checks:
    flute_length_mm: Optional[float]
    shank_diameter_mm: Optional[float]
    stick_out_mm: Optional[float]
    holder: Optional[str]
    fixtures: List[Tuple[float, float, float, float, float, float]]
    travel_mm: Optional[Tuple[float, float, float]]
    table: bool
    def __init__(
        self,
        flute_length_mm: Optional[float] = ...,
        shank_diameter_mm: Optional[float] = ...,
        stick_out_mm: Optional[float] = ...,
        holder: Union[str, Iterable[Tuple[float, float, float]], None] = ...,
        fixtures: Iterable[Sequence[float]] = ...,
        travel_mm: Optional[Sequence[float]] = ...,
        table: bool = ...,
    ) -> None: ...

class _Report:
    json: str
    report: Dict[str, Any]
    def __getattr__(self, name: str) -> Any: ...

class CutResult(_Report):
    command_set: Optional[str]
    simulated: bool
    moves: int
    seconds: float
    stopped: bool
    threads: int
    gcode_error: Optional[Dict[str, Any]]
    removed_mm3: float
    volume_mm3: float
    min_height_mm: float
    cut_through_cells: int
    resume_remaining: int
    resume_x: int
    resume_y: int
    resume_z: int
    resume_seconds: float
    stopped_at_line: Optional[int]
    stopped_at_offset: Optional[int]
    rapid_cut_mm3: float
    rapid_cut_first_line: Optional[int]
    gcode_notices: Sequence[Dict[str, Any]]
    checks: Dict[str, Dict[str, Any]]
    matX: int
    matY: int
    matZ: int
    scale: int
    zoom: int
    resolution: int
    material_size_mm: List[float]
    origin_mm: List[float]
    tool: str
    tool_kind: int
    tool_diameter_mm: float
    tip_diameter_mm: float
    tip_angle_deg: float
    tool_profile: str
    machine: str
    accel_distance: float
    app_name: str
    doc_name: str
    material: str
    zsmooth: bool
    accounting: bool

class EstimateResult(_Report):
    command_set: Optional[str]
    gcode_error: Optional[Dict[str, Any]]
    gcode_notices: Sequence[Dict[str, Any]]
    seconds: float
    distance_mm: float
    x: List[float]
    y: List[float]
    z: List[float]

class Simulation:
    def __init__(
        self,
        workpiece: Optional[Workpiece] = ...,
        tool: Optional[Tool] = ...,
        tool_table: Optional[PathLike] = ...,
        *,
        lenient: bool = ...,
        settings: Optional[PathLike] = ...,
        subroutine_path: Folders = ...,
        texture: Optional[PathLike] = ...,
        texture_flags: Optional[int] = ...,
        color_surface: bool = ...,
        checks: Optional[Checks] = ...,
    ) -> None: ...
    def cut(
        self,
        path_or_bytes: Optional[PathOrBytes] = ...,
        gcode: str = ...,
        stop_at_line: Optional[int] = ...,
        threads: Optional[int] = ...,
        progress: Optional[Callable[[float], Any]] = ...,
        *,
        name: Optional[str] = ...,
        redo: bool = ...,
        subroutine_path: Optional[Folders] = ...,
        accounting: bool = ...,
        max_moves: Optional[int] = ...,
    ) -> CutResult: ...
    def estimate(
        self,
        path_or_bytes: Optional[PathOrBytes] = ...,
        gcode: str = ...,
        *,
        name: Optional[str] = ...,
        subroutine_path: Optional[Folders] = ...,
    ) -> EstimateResult: ...
    def picture(
        self,
        view: str = ...,
        *,
        elevation: Optional[int] = ...,
        azimuth: Optional[int] = ...,
        zoom: Optional[float] = ...,
        size: Optional[Tuple[int, int]] = ...,
        fit_to_screen: bool = ...,
        depth_colors: bool = ...,
        overlay_checks: bool = ...,
        overlay_rapid_cuts: bool = ...,
        overlay_path: bool = ...,
        threads: Optional[int] = ...,
    ) -> npt.NDArray[np.uint8]: ...
    def save_picture(self, path: PathLike, view: str = ..., **camera: Any) -> None: ...
    @property
    def heights(self) -> npt.NDArray[np.float32]: ...
    def heights_mm(self) -> npt.NDArray[np.float64]: ...
    @property
    def dot_mm(self) -> float: ...
    @property
    def steps_per_mm(self) -> int: ...
    def checks(self, kind: str) -> bool: ...
    def save(self, path: PathLike) -> None: ...
    def stl(self, path: PathLike) -> None: ...
    def trace(
        self,
        path_or_bytes: Optional[PathOrBytes] = ...,
        gcode: str = ...,
        *,
        name: Optional[str] = ...,
        subroutine_path: Optional[Folders] = ...,
    ) -> np.ndarray: ...

def open_configuration(
    path: PathLike,
    *,
    lenient: bool = ...,
    settings: Optional[PathLike] = ...,
    subroutine_path: Folders = ...,
    texture: Optional[PathLike] = ...,
    texture_flags: Optional[int] = ...,
    color_surface: bool = ...,
    checks: Optional[Checks] = ...,
) -> Simulation: ...
