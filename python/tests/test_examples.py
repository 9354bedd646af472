"""The Python examples run as a user runs them and write their plots."""
import os
import subprocess
import sys

import pytest

from conftest import ROOT

SCRIPTS = ROOT / "examples" / "python"


@pytest.mark.parametrize("script, args, summary", [
    ("friction_ei_sweep.py", [], "wrote friction_ei_sweep.png"),
    # Of 40 cases 7 do not close: they are counted, not averaged.
    ("monte_carlo.py", ["40"], "33 of 40 cases closed; 7 left out of the statistics "
                               "(7 not closed)"),
])
def test_example_runs_and_writes_its_plot(tmp_path, script, args, summary):
    run = subprocess.run([sys.executable, str(SCRIPTS / script), *args],
                         cwd=tmp_path, env=os.environ.copy(),
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert summary in run.stdout
    png = tmp_path / script.replace(".py", ".png")
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
