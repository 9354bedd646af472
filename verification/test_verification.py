"""Runs the comparison of every verification case (no figures)."""
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import cases  # noqa: E402


@pytest.mark.parametrize("case", cases.CASES, ids=[c.folder for c in cases.CASES])
def test_case_within_tolerance(case):
    r = case.run()
    assert r.rows, "the case compared nothing"
    failed = [f"{row.label}: program {row.program:.6g}, reference {row.reference:.6g}, "
              f"error {row.error * 100:.3g} % > {row.tolerance * 100:g} %"
              for row in r.rows if not row.ok]
    assert not failed, "\n".join(failed)
