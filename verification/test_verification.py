"""Runs the comparison of every verification case (no figures)."""
import subprocess
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import cases  # noqa: E402


@pytest.mark.parametrize("folder", [c.folder for c in cases.CASES])
def test_case_within_tolerance(folder):
    proc = subprocess.run([sys.executable, str(HERE / "verify.py"), "--check", folder],
                          capture_output=True, text=True)
    assert proc.returncode == 0, proc.stdout + proc.stderr
