import ctypes
import math
import os

import pytest

import kestra
from conftest import EXAMPLES


def example(name):
    return [p for p in EXAMPLES if p.endswith(name)][0]


def test_three_stages_as_the_report_shows_them():
    s = kestra.analyse(example("three-stage-excavation.ks5d")).summary
    assert list(s.problems.index) == ["Stage 1", "Stage 2", "Stage 3"]
    assert s.units == {"length": "M", "force": "KN", "moment": "KN-M"}
    assert s.problems["closed"].all() and not s.problems["unstable"].any()
    assert list(s.problems["iterations"]) == [4, 4, 4]
    # Read off three-stage-excavation.ks5o: three significant digits.
    # (problem, value, report's value, depth)
    for label, name, value, depth in [
            ("Stage 1", "deflection", 0.523e-2, 0.0),
            ("Stage 1", "positive_moment", 34.9, 3.6),
            ("Stage 2", "reaction_min", -66.5, 1.6),
            ("Stage 3", "negative_moment", -63.7, 3.8),
            ("Stage 3", "shear", -73.8, 1.8)]:
        row = s.problems.loc[label]
        assert row[name] == pytest.approx(value, rel=5e-3), (label, name)
        assert row[name + "_depth"] == pytest.approx(depth), (label, name)
    assert s.governing.loc["deflection", "problem"] == "Stage 1"
    assert s.governing.loc["negative_moment", "problem"] == "Stage 3"
    assert s.governing.loc["negative_moment", "value"] == pytest.approx(-63.7, rel=5e-3)
    # The tieback at 1.5 m from stage 2 on; stage 3 governs.
    t = s.tiebacks.set_index("problem")
    assert list(t.index) == ["Stage 2", "Stage 3"]
    assert t.loc["Stage 2", "horizontal_force"] == pytest.approx(-71.98, abs=0.005)
    assert t.loc["Stage 3", "axial_force"] == pytest.approx(-126.8, abs=0.05)
    assert t.loc["Stage 3", "force_per_tieback"] == pytest.approx(-317.1, abs=0.05)
    assert set(t["governs"]) == {"Stage 3"}
    assert "Force per tieback (KN)" in str(s)


def test_a_single_problem_has_no_governing_column_and_no_missing_values():
    s = kestra.analyse(example("cantilever-sand.ks5d")).summary
    assert list(s.problems.index) == ["Problem 1"]
    assert s.problems.loc["Problem 1", "shear"] == pytest.approx(2020, rel=5e-3)
    assert s.problems.loc["Problem 1", "reaction_min_depth"] == pytest.approx(180.0)
    assert s.tiebacks.empty
    assert "Governing" not in str(s)
    assert not s.problems.drop(columns="title").isna().any().any()


def test_an_error_has_no_problems():
    s = kestra.analyse("T\n1 0\t1\n").summary
    assert s.error.startswith("ERROR -- INVALID INPUT DATA")
    assert s.problems.empty
    assert math.isnan(s.governing.loc["deflection", "value"])
    assert str(s).endswith("No results.\n")


def _entry_point_library():
    run = os.environ.get("KESTRA_RUN")
    path = run and os.path.join(os.path.dirname(run), "libKestra2015_DLL.so")
    if not path or not os.path.exists(path):
        pytest.skip("the engine library beside kestra-run is not built")
    lib = ctypes.CDLL(path)
    lib.KESTRA_SUMMARY.restype = ctypes.c_size_t
    lib.KESTRA_SUMMARY.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                   ctypes.c_char_p, ctypes.c_size_t]
    return lib


@pytest.mark.parametrize("path", EXAMPLES, ids=os.path.basename)
def test_text_is_the_desktop_programs(path):
    # The desktop program sums up the report through the engine library's
    # entry point: the same text as the summary of the results in memory.
    lib = _entry_point_library()
    a = kestra.analyse(path)
    report = a.report.encode("utf-8", "surrogateescape")
    n = lib.KESTRA_SUMMARY(report, len(report), None, 0)
    buf = ctypes.create_string_buffer(n + 1)
    assert lib.KESTRA_SUMMARY(report, len(report), buf, n + 1) == n
    assert buf.value.decode() == str(a.summary)
