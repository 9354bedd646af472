import os
import threading

import numpy as np
import pandas as pd
import pytest

import kestra
from kestra import _kestra
from kestra.sweep import RESULT_COLUMNS, _envelope
from conftest import EXAMPLES

STAGED = [p for p in EXAMPLES if p.endswith("three-stage-excavation.ks5d")][0]


def _same(a, b):
    assert a.error == b.error
    assert len(a.problems) == len(b.problems)
    for p, q in zip(a.problems, b.problems):
        assert (p.iterations, p.closed, p.off_curve, p.unstable, p.exceed_count,
                p.open_count) == (q.iterations, q.closed, q.off_curve, q.unstable,
                                  q.exceed_count, q.open_count)
        assert p.warnings == q.warnings
        for name in ("stations", "tiebacks", "pressure_rows"):
            np.testing.assert_array_equal(getattr(p._raw, name), getattr(q._raw, name))


@pytest.mark.parametrize("path", EXAMPLES, ids=os.path.basename)
def test_results_only_gives_the_results_of_an_analysis_with_texts(path):
    full, bare = kestra.analyse(path), kestra.analyse(path, texts=False)
    _same(full, bare)
    assert full.texts and not bare.texts
    for name in ("report", "plot_data", "run_notes"):
        with pytest.raises(kestra.NoTextsError, match="texts=False"):
            getattr(bare, name)
    assert _envelope(full) == _envelope(bare)


def test_an_error_line_and_warnings_come_without_the_report():
    bad = "T\n1 1 1 0 0 0 0 0 0 0\n10 12 x 0.0001 0 12\n"
    assert "INVALID INPUT DATA" in kestra.analyse(bad, texts=False).error
    assert kestra.analyse(bad, texts=False).error == kestra.analyse(bad).error
    column = ("Column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 1000 1E-9 0 1\n1 0 0 0\n1 100 0 0\n"
              "0 100 1 50000\n2\n1 0 100 0 0 9870\n1 50 50 10 0 0\n0\n0\n")
    bare = kestra.analyse(column, texts=False)
    assert bare.problems[0].unstable
    assert any("BUCKLING" in w for w in bare.problems[0].warnings)
    _same(kestra.analyse(column), bare)


def test_a_sweep_gives_the_same_rows_with_and_without_texts():
    cases = {"soil.friction_angle": [28, 33, 38], "wall_stiffness.ei": [2e9, 6e9]}
    bare = kestra.sweep(STAGED, cases)
    full = kestra.sweep(STAGED, cases, texts=True)
    pd.testing.assert_frame_equal(bare, full)
    assert list(bare.columns[-3:]) == RESULT_COLUMNS[-3:]


def test_the_envelope_takes_the_largest_magnitude_of_every_problem():
    a = kestra.analyse(STAGED)
    row = _envelope(a)
    s = np.vstack([p._raw.stations for p in a.problems])
    for name, col in (("deflection", 2), ("moment", 4), ("shear", 5)):
        assert row[f"max_{name}"] == np.abs(s[:, col]).max()
        assert row[f"max_{name}_depth"] == s[np.argmax(np.abs(s[:, col])), 1]
    assert row["top_deflection"] == a.problems[-1].top_deflection
    assert row["iterations"] == max(p.iterations for p in a.problems)
    assert row["closed"] is True and row["error"] is None
    assert row["tieback_1_force"] == a.problems[-1]._raw.tiebacks[0, 4]


def test_one_analyser_in_two_threads_raises_runtime_error():
    text = open(STAGED, "rb").read()
    shared = _kestra.Analyser()
    errors, stop = [], threading.Event()

    def work():
        for _ in range(2000):
            if stop.is_set():
                return
            try:
                shared.analyse(text)
            except RuntimeError as e:
                errors.append(str(e))
                stop.set()

    threads = [threading.Thread(target=work) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors and "another thread" in errors[0]
    assert shared.analyse(text).error == ""
