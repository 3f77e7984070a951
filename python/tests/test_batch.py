import json
import os
import signal
import threading
import time

import pytest

from conftest import example, long_tool_path

distributed = pytest.importorskip("distributed")
from kelvora import batch  # noqa: E402

BAD_GCODE = b"G21\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG1 X20\nG1 X20 Y15 Q7\n"


@pytest.fixture(scope="module")
def cluster():
    # Loopback only, two worker processes of one thread each.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, silence_logs=50) as local:
        with distributed.Client(local) as client:
            yield local, client


def options(**extra):
    args = batch.parse_arguments(["x", *extra.pop("argv", [])])
    return batch.options_of(args)


# A program with a sub beside it that calls one from a folder of subs, a tool change from a
# LinuxCNC tool table, and a rapid move through the block.
EDGE_SUB = b"o<edge> sub\nG1 Z-1 F300\nG1 Y25\nG0 Z2\no<groove> call [35]\no<edge> endsub\nM2\n"
GROOVE_SUB = b"o<groove> sub\nG1 Z-1.5 F300\nG1 X#1\nG0 Z2\no<groove> endsub\nM2\n"
GROOVES = (b"G21 G90\nT1 M6\nG0 X5 Y5 Z2\no<groove> call [20]\nG0 X3 Y10\no<Edge> call\n"
           b"G0 X4 Y24 Z-0.5\nG0 X30\nG0 Z5\nM2\n")

# Each case: the options of both batches; {tmp} is the test's folder.
BATCH_CASES = [
    ["--stl", "--tool", "ball", "--tool-dia", "2"],
    # The realistic picture with what it draws; settings, subs found beside the program and in
    # a folder, a texture, a .tbl tool table, the accounting form and a bound that stops rosette.ngc.
    ["--view", "realistic", "--fit", "--size", "200,150", "--elevation", "50", "--depth-colors", "--overlay-checks",
     "--settings", "{tmp}/k.ini", "--subroutine-path", "{tmp}/subs", "--texture", "{tmp}/tex.png",
     "--tool-table", "{tmp}/tools.tbl", "--accounting", "--max-moves", "60"],
    # The checks' columns, and what the plan view draws over the picture.
    ["--bmp", "--depth-colors", "--overlay-rapid-cuts", "--overlay-path", "--overlay-checks", "--color-surface",
     "--subroutine-path", "{tmp}/subs", "--flute-length", "1", "--fixture", "10,10,-5,15,15,5",
     "--travel", "30,30,30", "--fail-on", "fixture,rapid"],
]


@pytest.mark.parametrize("argv", BATCH_CASES, ids=["stl", "realistic", "plan-overlays"])
def test_the_batch_writes_what_kelvora_cli_batch_writes(tmp_path, cli, cluster, argv):
    from PIL import Image

    local, _ = cluster
    (tmp_path / "bad.ngc").write_bytes(BAD_GCODE)
    # Two files of one name, a G-code fault and a file that is not there.
    (tmp_path / "again").mkdir()
    (tmp_path / "again" / "pocket.prn").write_bytes(open(example("pocket.prn"), "rb").read())
    (tmp_path / "again" / "grooves.ngc").write_bytes(GROOVES)
    (tmp_path / "again" / "edge.ngc").write_bytes(EDGE_SUB)
    (tmp_path / "subs").mkdir()
    (tmp_path / "subs" / "groove.ngc").write_bytes(GROOVE_SUB)
    (tmp_path / "k.ini").write_text("[TOOL]\nTOOLW=4.00\nKIND=1\n[OPTION]\nOBJR=200\nOBJG=999\n")
    (tmp_path / "tools.tbl").write_text("T1 P1 D2.5 Z+0 ;small end mill\n")
    Image.new("RGB", (32, 24), (200, 120, 40)).save(tmp_path / "tex.png")
    files = [example("pocket.prn"), example("rosette.ngc"), str(tmp_path / "again" / "pocket.prn"),
             str(tmp_path / "again" / "grooves.ngc"), str(tmp_path / "bad.ngc"), str(tmp_path / "missing.prn")]
    argv = [a.format(tmp=tmp_path) for a in argv]
    done = cli("batch", *files, "--out", str(tmp_path / "cli"), *argv, check=False)
    assert done.returncode == 1
    # The command line, pointed at the running cluster's scheduler.
    status = batch.main([*files, "--out", str(tmp_path / "dask"), "--scheduler", local.scheduler_address, *argv])
    assert status == 1
    written = sorted(os.listdir(tmp_path / "cli"))
    picture = "bad.bmp" if "--bmp" in argv else "bad.png"
    assert "pocket-2.json" in written and picture in written and "summary.csv" in written
    assert sorted(os.listdir(tmp_path / "dask")) == written
    for name in written:
        assert (tmp_path / "dask" / name).read_bytes() == (tmp_path / "cli" / name).read_bytes(), name
    summary = json.loads((tmp_path / "cli" / "summary.json").read_text())
    grooves = summary["results"][3]
    # Without the folder the called sub is missing; with it both subs are found and it cuts.
    assert grooves["status"] == ("ok" if "--subroutine-path" in argv else "failed"), grooves["message"]


def test_a_check_named_by_fail_on_gives_status_3_as_kelvora_cli_batch(tmp_path, cli, cluster):
    local, _ = cluster
    argv = ["--fixture", "10,10,-5,15,15,5", "--fail-on", "fixture"]
    done = cli("batch", example("pocket.prn"), "--out", str(tmp_path / "cli"), *argv, check=False)
    status = batch.main([example("pocket.prn"), "--out", str(tmp_path / "dask"), "--scheduler",
                         local.scheduler_address, *argv])
    assert status == done.returncode == 3
    assert (tmp_path / "dask" / "summary.csv").read_bytes() == (tmp_path / "cli" / "summary.csv").read_bytes()
    # A kind nothing checks fails the file, as kelvora-cli's cut refuses it.
    status = batch.main([example("pocket.prn"), "--out", str(tmp_path / "shank"), "--scheduler",
                         local.scheduler_address, "--fail-on", "shank"])
    summary = json.loads((tmp_path / "shank" / "summary.json").read_text())
    assert status == 1 and "nothing to check it with" in summary["results"][0]["message"]


def test_a_file_whose_worker_dies_is_cut_again_and_listed_once(tmp_path, cluster):
    local, client = cluster
    slow = tmp_path / "slow.prn"
    slow.write_bytes(long_tool_path(1500))
    files = [example("pocket.prn"), str(slow), example("engrave.prn")]
    argv = ["--scale", "1"]
    pids = client.run(os.getpid)
    killed = []

    def kill_the_worker_of_the_slow_file():
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not killed:
            for worker, keys in client.processing().items():
                if any("slow" in str(key) for key in keys) and worker in pids:
                    os.kill(pids[worker], signal.SIGKILL)
                    killed.append(worker)
                    return
            time.sleep(0.01)

    killer = threading.Thread(target=kill_the_worker_of_the_slow_file)
    killer.start()
    status = batch.run_batch(files, str(tmp_path / "out"), client, options(argv=argv))
    killer.join()
    assert killed, "the slow file's worker was never seen at work"
    assert status == 0
    summary = json.loads((tmp_path / "out" / "summary.json").read_text())
    assert [row["file"] for row in summary["results"]] == [os.path.abspath(f) for f in files]
    assert summary["failed"] == 0 and all(row["status"] == "ok" for row in summary["results"])
    report = json.loads((tmp_path / "out" / "slow.json").read_text())
    assert report["moves"] == 3002 and not report["stopped"]
    assert len((tmp_path / "out" / "summary.csv").read_text().splitlines()) == 1 + len(files)


@pytest.mark.parametrize("argv,status,words", [
    (["--out", "{file}"], 1, "it is a file, not a folder"),
    (["--out", "{tmp}/out", "--tool-table", "{tmp}/missing.json"], 1, "missing.json"),
    (["--out", "{tmp}/out", "--tool-dia", "0"], 2, "tool-dia"),
    (["--out", "{tmp}/out", "--settings", "{tmp}/missing.ini"], 1, "missing.ini"),
])
def test_a_batch_that_cannot_start_says_why(tmp_path, cluster, capsys, argv, status, words):
    local, _ = cluster
    (tmp_path / "file").write_text("")
    argv = [a.format(file=tmp_path / "file", tmp=tmp_path) for a in argv]
    assert batch.main([example("pocket.prn"), "--scheduler", local.scheduler_address, *argv]) == status
    assert words in capsys.readouterr().err
    assert not os.path.exists(tmp_path / "out" / "summary.json")
