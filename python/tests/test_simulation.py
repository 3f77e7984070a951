import csv
import io
import json
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import kelvora
from conftest import LONG_WORKPIECE, example, long_tool_path

# Each case: the tool path, the CLI's options, the module's Workpiece and Tool, and the view.
CASES = [
    ("pocket.prn", ["--workpiece", "40,30,20", "--resolution", "2540", "--scale", "4", "--tool", "square",
                    "--tool-dia", "3"],
     dict(size_mm=(40, 30, 20), resolution=2540, scale=4), kelvora.Tool.square(3.0), "plan", {}),
    ("rosette.ngc", ["--tool", "ball", "--tool-dia", "2"], {}, kelvora.Tool.ball(2.0), "relief1", {}),
    ("engrave.prn", ["--tool", "engraving", "--tool-dia", "3", "--tip-dia", "0.2", "--tip-angle", "30"], {},
     kelvora.Tool.engraving(3.0, 0.2, 30.0), "quick", dict(elevation=40, azimuth=30, size=(320, 200))),
    ("relief.prn", ["--tool", "custom", "--tool-profile", "0,0;1,0.5;1.5,2;"], {},
     kelvora.Tool.custom([(0, 0), (1, 0.5), (1.5, 2)]), "detail", dict(size=(160, 120), fit_to_screen=True)),
    # The tool drawn where the program left it; the picture the same on 3 threads as on the CLI's 2.
    ("rosette.ngc", ["--tool", "ball", "--tool-dia", "2"], {}, kelvora.Tool.ball(2.0), "realistic",
     dict(elevation=35, azimuth=-40, zoom=1.5, size=(300, 200), threads=3)),
    ("pocket.prn", ["--tool", "square", "--tool-dia", "3"], {}, kelvora.Tool.square(3.0), "realistic",
     dict(size=(240, 180), fit_to_screen=True, depth_colors=True)),
    # What the 2D views draw over the picture, on a copy: the next picture is clean again.
    ("rosette.ngc", ["--tool", "ball", "--tool-dia", "2"], {}, kelvora.Tool.ball(2.0), "plan",
     dict(depth_colors=True, overlay_path=True, overlay_checks=True)),
    ("engrave.prn", ["--tool", "engraving", "--tool-dia", "3", "--tip-dia", "0.2", "--tip-angle", "30"], {},
     kelvora.Tool.engraving(3.0, 0.2, 30.0), "relief2", dict(depth_colors=True)),
]

# The module's picture keywords and the kelvora-cli options they stand for.
CAMERA_FLAGS = [("elevation", "--elevation"), ("azimuth", "--azimuth"), ("zoom", "--view-zoom")]
SWITCHES = [("fit_to_screen", "--fit"), ("depth_colors", "--depth-colors"), ("overlay_checks", "--overlay-checks"),
            ("overlay_rapid_cuts", "--overlay-rapid-cuts"), ("overlay_path", "--overlay-path")]


def cli_picture_options(camera):
    options = []
    for key, flag in CAMERA_FLAGS:
        if key in camera:
            options += [flag, str(camera[key])]
    if "size" in camera:
        options += ["--size", "%d,%d" % camera["size"]]
    return options + [flag for key, flag in SWITCHES if camera.get(key)]


@pytest.mark.parametrize("name,options,workpiece,tool,view,camera", CASES, ids=[c[0] for c in CASES])
def test_cut_report_picture_and_stl_equal_the_clis(tmp_path, cli, name, options, workpiece, tool, view, camera):
    done = cli("cut", example(name), *options, "--threads", "2", "--json", "--view", view, *cli_picture_options(camera),
               "--picture", str(tmp_path / "cli.bmp"), "--stl", str(tmp_path / "cli.stl"))

    sim = kelvora.Simulation(kelvora.Workpiece(**workpiece), tool)
    result = sim.cut(example(name), threads=2)
    assert result.json == done.stdout.rstrip("\n")
    assert result.removed_mm3 == json.loads(done.stdout)["removed_mm3"] > 0
    assert result.rapid_cut_mm3 == json.loads(done.stdout).get("rapid_cut_mm3", 0.0)
    sim.save_picture(tmp_path / "module.bmp", view, **camera)
    sim.stl(tmp_path / "module.stl")
    assert (tmp_path / "module.bmp").read_bytes() == (tmp_path / "cli.bmp").read_bytes()
    assert (tmp_path / "module.stl").read_bytes() == (tmp_path / "cli.stl").read_bytes()
    # The array is the same picture: rows top-down, RGB.
    rgb = sim.picture(view, **camera)
    from PIL import Image

    assert np.array_equal(rgb, np.asarray(Image.open(tmp_path / "cli.bmp").convert("RGB")))
    if view != "realistic" and any(camera.get(k) for k, _ in SWITCHES[1:]):
        assert not np.array_equal(sim.picture(view), rgb)


def test_stop_at_line_and_estimate_equal_the_clis(cli):
    done = cli("cut", example("rosette.ngc"), "--stop-at-line", "12", "--threads", "1", "--json")
    sim = kelvora.Simulation()
    stopped = sim.cut(example("rosette.ngc"), stop_at_line=12, threads=1)
    assert stopped.json == done.stdout.rstrip("\n")
    assert stopped.stopped and stopped.stopped_at_line is not None
    assert sim.estimate(example("rosette.ngc")).json == cli("estimate", example("rosette.ngc"), "--json").stdout.rstrip()


# A program whose subs live in a file of their own, and which cuts with a rapid move.
GROOVE_SUB = b"o<groove> sub\nG1 Z-1.5 F300\nG1 X#1\nG0 Z2\no<groove> endsub\nM2\n"
GROOVES = (b"G21 G90\nG0 X5 Y5 Z2\no<groove> call [20]\nG0 Y15\no<groove> call [32]\n"
           b"G0 X4 Y24 Z-0.5\nG0 X30\nG0 Z5\nM2\n")
# A ball of 4 mm, a light from elsewhere, a colour of the block, and one value out of its range.
SETTINGS = "[TOOL]\nTOOLW=4.00\nKIND=1\n[LIGHT]\nX=120\n[OPTION]\nOBJR=200\nOBJG=999\n"


def test_settings_subroutine_folders_and_texture_as_kelvora_clis(tmp_path, cli):
    from PIL import Image

    (tmp_path / "subs").mkdir()
    (tmp_path / "subs" / "groove.ngc").write_bytes(GROOVE_SUB)
    (tmp_path / "grooves.ngc").write_bytes(GROOVES)
    (tmp_path / "k.ini").write_text(SETTINGS)
    Image.fromarray(np.indices((48, 64)).sum(axis=0).astype(np.uint8)[..., None].repeat(3, 2) * 9).save(
        tmp_path / "tex.png")
    program, ini, subs, tex = (str(tmp_path / n) for n in ("grooves.ngc", "k.ini", "subs", "tex.png"))
    shown = dict(fit_to_screen=True, depth_colors=True, overlay_checks=True)
    done = cli("cut", program, "--settings", ini, "--subroutine-path", subs, "--texture", tex, "--threads", "2",
               "--json", "--view", "realistic", *cli_picture_options(shown), "--picture", str(tmp_path / "cli.png"))

    with pytest.warns(kelvora.SettingsWarning, match="OPTION/OBJG") as warned:
        sim = kelvora.Simulation(settings=ini, subroutine_path=subs, texture=tex)
    assert f"kelvora-cli: {warned[0].message}\n" in done.stderr
    result = sim.cut(program, threads=2)
    assert result.json == done.stdout.rstrip("\n")
    assert result.tool == "ball" and result.rapid_cut_mm3 > 0 and result.gcode_error is None
    sim.save_picture(tmp_path / "module.png", "realistic", **shown)
    assert (tmp_path / "module.png").read_bytes() == (tmp_path / "cli.png").read_bytes()
    # The overlay shows the rapid move's cells: the picture without it differs.
    assert not np.array_equal(sim.picture("realistic", fit_to_screen=True, depth_colors=True),
                              sim.picture("realistic", **shown))
    plan = dict(depth_colors=True, overlay_rapid_cuts=True, overlay_path=True)
    cli("cut", program, "--settings", ini, "--subroutine-path", subs, "--texture", tex, "--view", "plan",
        *cli_picture_options(plan), "--picture", str(tmp_path / "plan.png"))
    sim.save_picture(tmp_path / "module-plan.png", "plan", **plan)
    assert (tmp_path / "module-plan.png").read_bytes() == (tmp_path / "plan.png").read_bytes()

    estimated = cli("estimate", program, "--settings", ini, "--subroutine-path", subs, "--json").stdout.rstrip()
    assert sim.estimate(program).json == estimated and json.loads(estimated)["gcode_error"] is None
    traced = cli("trace", program, "--settings", ini, "--subroutine-path", subs, "--csv").stdout
    assert len(sim.trace(program)) == traced.count("\n") - 1 > 8
    # The folders of one call, over a simulation without any.
    plain = kelvora.Simulation()
    assert json.loads(plain.estimate(program, subroutine_path=[subs]).json)["gcode_error"] is None
    with pytest.raises(kelvora.GcodeError, match="O<GROOVE>") as raised:
        plain.cut(program)
    assert raised.value.line == 3


def test_checks_report_and_mark_what_kelvora_clis_do(tmp_path, cli):
    options = ["--flute-length", "1", "--stick-out", "6", "--holder", "8,8,10;12,12,20", "--fixture",
               "10,10,-5,15,15,5", "--travel", "30,30,30", "--check-table"]
    done = cli("cut", example("rosette.ngc"), "--tool", "ball", "--tool-dia", "2", "--threads", "2", "--json",
               *options, "--view", "realistic", "--fit", "--overlay-checks", "--picture", str(tmp_path / "cli.png"))
    checks = kelvora.Checks(flute_length_mm=1, stick_out_mm=6, holder=[(8, 8, 10), (12, 12, 20)],
                            fixtures=[(10, 10, -5, 15, 15, 5)], travel_mm=(30, 30, 30), table=True)
    sim = kelvora.Simulation(tool=kelvora.Tool.ball(2.0), checks=checks)
    result = sim.cut(example("rosette.ngc"), threads=2)
    assert result.json == done.stdout.rstrip("\n")
    assert list(result.checks) == list(kelvora.CHECK_KINDS) and result.checks["fixture"]["moves"] > 0
    assert sim.checks("holder") and not kelvora.Simulation().checks("holder")
    sim.save_picture(tmp_path / "module.png", "realistic", fit_to_screen=True, overlay_checks=True)
    assert (tmp_path / "module.png").read_bytes() == (tmp_path / "cli.png").read_bytes()


@pytest.mark.parametrize("make,kind,words", [
    (lambda: kelvora.Checks(shank_diameter_mm=4), kelvora.SetupError, "needs flute_length_mm"),
    (lambda: kelvora.Checks(travel_mm=(0, 30, 30)), kelvora.SetupError, "above 0"),
    (lambda: kelvora.Simulation(checks=kelvora.Checks(stick_out_mm=5, holder="8,8")), kelvora.SetupError, "holder"),
    (lambda: kelvora.Simulation(settings="/nonexistent/k.ini"), kelvora.FileError, "/nonexistent/k.ini"),
    (lambda: kelvora.open_configuration(example("pocket.prn"), settings="/nonexistent/k.ini"), kelvora.FileError,
     "/nonexistent/k.ini"),
    (lambda: kelvora.Simulation(subroutine_path=["/nonexistent/subs"]), kelvora.FileError, "no folder"),
    (lambda: kelvora.Simulation().cut(GROOVES, name="g.ngc", subroutine_path=example("pocket.prn")),
     kelvora.FileError, "no folder"),
    (lambda: kelvora.Simulation(texture=example("pocket.prn")), kelvora.FileError, "as a picture"),
    (lambda: kelvora.Simulation().picture("quick", depth_colors=True), ValueError, "not wire, quick or detail"),
    (lambda: kelvora.Simulation().picture("relief0", overlay_checks=True), ValueError, "plan view and the realistic"),
    (lambda: kelvora.Simulation().picture("realistic", overlay_path=True), ValueError, "plan view only"),
])
def test_what_a_simulation_starts_from_is_refused_clearly(make, kind, words):
    with pytest.raises(kind, match=words):
        make()


def test_heights_is_a_read_only_view_that_follows_every_cut():
    sim = kelvora.Simulation(kelvora.Workpiece(size_mm=(40, 30, 20)), kelvora.Tool.square(3.0))
    heights = sim.heights
    assert heights.dtype == np.float32 and not heights.flags.writeable and not heights.flags.owndata
    top = float(heights.max())
    with pytest.raises(ValueError):
        heights[0, 0] = 0.0
    first = sim.cut(example("pocket.prn"))
    after_first = heights.copy()
    assert after_first.min() < top
    assert np.shares_memory(heights, sim.heights)
    # The pocket again, 1 mm lower: the same array shows the deeper cut.
    deeper = open(example("pocket.prn"), "rb").read().replace(b",-80;", b",-120;")
    second = sim.cut(deeper, name="deeper.prn")
    assert np.shares_memory(heights, sim.heights)
    assert heights.min() < after_first.min()
    assert second.removed_mm3 > 0 and second.volume_mm3 < first.volume_mm3
    # In mm: the lowest point is min_height_mm below the top.
    assert sim.heights_mm().min() == pytest.approx(top * sim.dot_mm + second.min_height_mm, abs=1e-4)


def test_a_view_outlives_a_header_that_re_dimensions_the_block():
    sim = kelvora.Simulation(tool=kelvora.Tool.square(3.0))
    sim.cut(example("pocket.prn"))
    old = sim.heights
    before = old.copy()
    header = b"ZERANT INTEGRATED TOOL PATH DATA\r\nSIZE 80, 30, 10\r\nEND OF HEADER\r\n"
    result = sim.cut(header + open(example("pocket.prn"), "rb").read(), name="wide.prn")
    assert sim.heights.shape == (result.matY, result.matX) != old.shape
    # The old grid is kept while the array over it lives, as it was.
    assert np.array_equal(old, before)


BAD_GCODE = b"G21\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG1 X20\nG1 X20 Y15 Q7\nG1 X5\n"


@pytest.mark.parametrize("cut,kind,line,words", [
    (lambda s: s.cut(BAD_GCODE, name="bad.ngc"), kelvora.GcodeError, 5, "Q word"),
    (lambda s: s.cut(BAD_GCODE, gcode="standard"), kelvora.GcodeError, 5, "Q word"),
    (lambda s: s.estimate(BAD_GCODE, name="bad.ngc"), kelvora.GcodeError, 5, "Q word"),
    (lambda s: s.cut("/nonexistent/part.nc"), kelvora.FileError, None, "/nonexistent/part.nc"),
    (lambda s: s.cut(b"not a tool path at all\n", name="notes.txt"), kelvora.FileError, None, "Unexpected"),
    (lambda s: s.save("/nonexistent/x.kvd"), kelvora.FileError, None, "/nonexistent/x.kvd"),
])
def test_errors_carry_their_message_and_line(cut, kind, line, words):
    sim = kelvora.Simulation()
    with pytest.raises(kind) as raised:
        cut(sim)
    assert isinstance(raised.value, kelvora.Error)
    assert words in str(raised.value)
    if line is not None:
        assert raised.value.line == line
        assert f"Line {line}" in str(raised.value)


def test_a_g_code_fault_keeps_what_was_cut_before_it():
    sim = kelvora.Simulation(kelvora.Workpiece(size_mm=(40, 30, 20)), kelvora.Tool.square(3.0))
    with pytest.raises(kelvora.GcodeError) as raised:
        sim.cut(BAD_GCODE, name="bad.ngc")
    result = raised.value.result
    assert result.gcode_error == {"line": 5, "message": result.gcode_error["message"]}
    assert result.removed_mm3 > 0 and sim.heights.min() < sim.heights.max()


def test_lenient_lets_in_a_tool_path_without_the_usual_opening():
    plotter = b"in;pa0,0;pd400,400;pu0,0;" * 4
    with pytest.raises(kelvora.FileError, match="OPTION/LENIENT"):
        kelvora.Simulation().cut(plotter, name="plot.txt")
    assert kelvora.Simulation(lenient=True).cut(plotter, name="plot.txt").command_set is not None


@pytest.mark.parametrize("make", [
    lambda: kelvora.Simulation(tool=kelvora.Tool.square(0.0)),
    lambda: kelvora.Simulation(tool=kelvora.Tool.engraving(3.0, 0.2, 95.0)),
    lambda: kelvora.Simulation(kelvora.Workpiece(size_mm=(40, -1, 20))),
    lambda: kelvora.Workpiece(resolution=1000),
])
def test_impossible_set_ups_are_refused(make):
    with pytest.raises(kelvora.SetupError):
        make()


def test_a_tool_that_cuts_nothing_is_said_and_not_refused():
    sim = kelvora.Simulation(tool=kelvora.Tool.custom("1,5;"))
    with pytest.warns(kelvora.ToolWarning, match="no cutting surface"):
        result = sim.cut(example("pocket.prn"))
    assert result.simulated and result.moves > 0 and result.removed_mm3 == 0


def test_a_cut_releases_the_interpreter_lock():
    sim = kelvora.Simulation(kelvora.Workpiece(**LONG_WORKPIECE), kelvora.Tool.square(3.0))
    data = long_tool_path(2000)  # about a second
    started = threading.Event()
    results = []

    def cut():
        started.set()
        results.append(sim.cut(data, threads=1))

    worker = threading.Thread(target=cut)
    worker.start()
    started.wait()
    # Each tick sleeps and then needs the lock back: with the lock held for the whole cut this
    # thread would wake only once the cut was over, a tick or two.
    ticks = 0
    while worker.is_alive():
        time.sleep(0.001)
        ticks += 1
    worker.join()
    assert ticks > 100
    assert results[0].moves == 4002


def test_a_stopped_cut_goes_on_to_the_same_block():
    data = long_tool_path(400)
    whole = kelvora.Simulation(kelvora.Workpiece(**LONG_WORKPIECE), kelvora.Tool.square(3.0))
    whole.cut(data, threads=1)

    def interrupt(fraction, calls=[]):
        calls.append(fraction)
        if len(calls) == 2:
            raise KeyboardInterrupt  # what Ctrl-C raises in a callback, or at the signal check
        return True

    sim = kelvora.Simulation(kelvora.Workpiece(**LONG_WORKPIECE), kelvora.Tool.square(3.0))
    with pytest.raises(KeyboardInterrupt):
        sim.cut(data, threads=1, progress=interrupt)
    stopped = sim.cut(None, threads=1, progress=lambda fraction: False)
    assert stopped.stopped and stopped.resume_remaining > 0
    rest = sim.cut(None, threads=1)
    assert not rest.stopped
    assert np.array_equal(sim.heights, whole.heights)


def test_a_progress_callback_may_look_but_not_cut():
    sim = kelvora.Simulation(kelvora.Workpiece(**LONG_WORKPIECE), kelvora.Tool.square(3.0))
    lowest = []

    def look(fraction):
        lowest.append(float(sim.heights.min()))
        return True

    sim.cut(long_tool_path(300), threads=1, progress=look)
    assert lowest and lowest[-1] < float(sim.heights.max())

    def cut_again(fraction):
        sim.cut(example("pocket.prn"))

    with pytest.raises(kelvora.Error, match="busy"):
        sim.cut(long_tool_path(300), threads=1, progress=cut_again)


def test_configuration_round_trip(tmp_path):
    sim = kelvora.Simulation(kelvora.Workpiece(size_mm=(40, 30, 20)), kelvora.Tool.square(3.0))
    first = sim.cut(example("pocket.prn"))
    sim.save(tmp_path / "pocket.kvd")
    opened = kelvora.open_configuration(tmp_path / "pocket.kvd")
    assert np.array_equal(opened.heights, sim.heights)
    again = opened.cut(redo=True)
    assert again.removed_mm3 == pytest.approx(first.removed_mm3)
    with pytest.raises(kelvora.FileError):
        kelvora.open_configuration(tmp_path / "missing.kvd")


@pytest.mark.parametrize("name", ["rosette.ngc", "pocket.prn"])
def test_trace_lists_the_moves_kelvora_cli_trace_lists(cli, name):
    done = cli("trace", example(name), "--csv")
    rows = list(csv.reader(io.StringIO(done.stdout)))
    sim = kelvora.Simulation()
    moves = sim.trace(example(name))  # nothing cut
    assert sim.heights.min() == sim.heights.max()
    sim.cut(example(name))
    assert np.array_equal(sim.trace(), moves)
    assert list(moves.dtype.names) == rows[0] and len(moves) == len(rows) - 1 > 10
    for move, row in zip(moves, rows[1:]):
        # Shortest round-trip texts: the same doubles read back to the bit.
        assert [str(v) if isinstance(v, str) else float(v) for v in move.tolist()] == [
            text if column == "kind" else float(text) for column, text in zip(rows[0], row)]
    assert set(moves["kind"]) >= ({"feed", "rapid"} if name.endswith(".ngc") else {"feed"})


def test_trace_stops_at_a_fault_with_the_moves_before_it():
    sim = kelvora.Simulation()
    with pytest.raises(kelvora.GcodeError):
        sim.cut(BAD_GCODE, name="bad.ngc")
    with pytest.raises(kelvora.GcodeError) as raised:
        sim.trace()
    assert raised.value.line == 5 and len(raised.value.result) > 0
    assert raised.value.result["line"].max() < 5


def test_help_reads_well():
    text = kelvora.Simulation.__doc__ + kelvora.Simulation.cut.__doc__
    assert "tool_table" in text and "GcodeError" in text
    assert os.path.exists(os.path.join(os.path.dirname(kelvora.__file__), "__init__.pyi"))


CHILD = """
import sys
import kelvora
from conftest import LONG_WORKPIECE, long_tool_path
sim = kelvora.Simulation(kelvora.Workpiece(**LONG_WORKPIECE), kelvora.Tool.square(3.0))
data = long_tool_path(4000)
top = float(sim.heights.max())
print("cutting", flush=True)
try:
    sim.cut(data, threads=2)  # seconds on two cutting threads
    print("finished")
except KeyboardInterrupt:
    cut = float(sim.heights.min()) < top
    rest = sim.cut(None)
    print("interrupted", cut, rest.moves > 0, rest.stopped)
"""


def test_ctrl_c_stops_a_cut_that_then_goes_on():
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True,
                             cwd=os.path.dirname(os.path.abspath(__file__)))
    assert child.stdout.readline().strip() == "cutting"
    time.sleep(0.3)  # into the cut, which takes seconds
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=60)
    assert out.split() == ["interrupted", "True", "True", "False"]
