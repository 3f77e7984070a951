"""What the Python tests share: kelvora-cli to compare with, the example tool paths, and a
tool path that takes long enough to cut that something can happen meanwhile."""

import os
import subprocess

import pytest

import kelvora

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")


def cli_path():
    given = os.environ.get("KELVORA_CLI")
    if given:
        return given
    # The build tree: build/python/kelvora/__init__.py beside build/cli/kelvora-cli.
    return os.path.join(os.path.dirname(kelvora.__file__), "..", "..", "cli", "kelvora-cli")


@pytest.fixture(scope="session")
def cli():
    path = cli_path()
    if not os.access(path, os.X_OK):
        pytest.fail(f"kelvora-cli not found at {path}; set KELVORA_CLI")

    def run(*args, check=True):
        done = subprocess.run([path, *args], capture_output=True, text=True)
        if check and done.returncode != 0:
            raise AssertionError(f"kelvora-cli {' '.join(args)} failed: {done.stderr}")
        return done

    return run


def example(name):
    return os.path.abspath(os.path.join(EXAMPLES, name))


def long_tool_path(rows):
    """Z-command zigzag of `rows` passes: about half a second per 1000 rows on a fine grid."""
    out = [";;^IN;V 15;", "Z400,360,80;"]
    for k in range(rows):
        y = 40 + (k % 1000)
        out.append(f"Z40,{y},-40;Z1500,{y},-40;")
    out.append("Z0,0,80;")
    return ("\n".join(out) + "\n").encode()


# The block and tool of the long tool path: scale 1 makes the grid fine and each move slow.
LONG_WORKPIECE = dict(size_mm=(40, 30, 20), resolution=1016, scale=1)
