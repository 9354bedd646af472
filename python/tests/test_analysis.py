import multiprocessing as mp
import os
import pickle
import re
import threading
from concurrent.futures import ProcessPoolExecutor

import numpy as np
import pandas as pd
import pytest

import kestra
from conftest import EXAMPLES, example, sand_over_clay

ROW = re.compile(r"^\s+(\d+)\s+((?:\s*-?\d\.\d{3}E[+-]\d\d){7})\s*$")


def report_tables(report):
    """The station tables of a report, one array per problem."""
    tables, rows, inside = [], None, False
    for line in report.splitlines():
        if "STA I" in line:
            rows, inside = [], True
            tables.append(rows)
            continue
        if inside:
            m = ROW.match(line)
            if m:
                rows.append([int(m[1])] + [float(v) for v in m[2].split()])
            elif rows:
                inside = False
    return [np.array(t) for t in tables]


@pytest.mark.parametrize("path", EXAMPLES, ids=os.path.basename)
def test_results_equal_the_reports_table(path):
    a = kestra.analyse(path)
    assert a.ok, a.error
    tables = report_tables(a.report)
    assert len(tables) == len(a.problems) >= 1
    for problem, table in zip(a.problems, tables):
        df = problem.results
        assert list(df.columns) == ["station", "depth", "deflection", "slope",
                                    "moment", "shear", "net_reaction", "ei"]
        assert len(df) == len(table)
        assert (df["station"].to_numpy() == table[:, 0]).all()
        # The report prints three significant digits (E.3).
        rounded = np.vectorize(lambda v: float(f"{v:.2e}"))(df.to_numpy()[:, 1:])
        np.testing.assert_array_equal(rounded, table[:, 1:])
        assert df.attrs["units"]["depth"] == problem.units["length"]


def test_texts_units_and_tiebacks_of_an_anchored_wall():
    path = [p for p in EXAMPLES if p.endswith("anchored-wall-si.ks5d")][0]
    a = kestra.analyse(path)
    p = a.problems[0]
    assert p.units == {"length": "M", "force": "KN", "moment": "KN-M",
                       "ei": "KN-M**2", "line_load": "KN/M"}
    assert p.results.attrs["units"]["moment"] == "KN-M"
    assert len(p.tiebacks) == 1 and p.tiebacks["force_per_tieback"].iloc[0] != 0
    assert p.pressures["printed"].any()
    assert all(len(c) > 1 and {"y", "p"} == set(c.columns) for c in p.py_curves)
    assert "KESTRA" in a.report.upper() or a.report
    assert a.plot_data and a.run_notes
    assert "top deflection" in repr(p)


def test_text_path_and_project_give_the_same_report():
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    text = open(path, encoding="utf-8").read()
    by_path = kestra.analyse(path, input_path="x.ks5d")
    by_text = kestra.analyse(text, input_path="x.ks5d")
    by_project = kestra.Project(path).analyse()
    mask = lambda r: [l for l in r.splitlines() if not re.search(r"\d\d:\d\d", l)]
    assert mask(by_path.report) == mask(by_text.report)
    assert by_path.plot_data == by_text.plot_data
    np.testing.assert_array_equal(by_path.problems[0].results,
                                  by_project.problems[0].results)


def test_bad_data_come_back_as_an_error_not_an_exception():
    a = kestra.analyse("Bad wall\n1 0 1 0 2 2 0 0 0 0\n-5 6 10\n")
    assert not a.ok and a.error
    assert a.status == "error"
    assert "error" in repr(a)


COLUMN = ("Pin-ended column\n2 2 1 0 0 0 0 0 0 0\n100 0.1 10 1e-06 0 1\n"
          "1 0 0 0\n1 100 0 0\n0 100 1 50000\n2\n1 0 100 0 0 {P}\n"
          "1 50 50 10 0 0\n0\n0\n")


@pytest.mark.parametrize("fraction, stable", [(0.5, True), (2.5, False)])
def test_a_column_above_its_buckling_load_is_not_a_good_result(fraction, stable):
    euler = np.pi ** 2 * 50000 / 10 ** 2
    a = kestra.analyse(COLUMN.format(P=fraction * euler))
    p = a.problems[0]
    assert a.ok is stable and p.unstable is not stable
    assert any("UNSTABLE" in w for w in p.warnings) is not stable
    assert ("UNSTABLE" in repr(p)) is not stable


def test_threads_give_the_results_of_one_after_the_other():
    texts = [open(p, encoding="utf-8").read() for p in EXAMPLES]
    expected = [kestra.analyse(t).plot_data for t in texts]
    got = [None] * (4 * len(texts))

    def work(k):
        for i in range(k, len(got), 4):
            got[i] = kestra.analyse(texts[i % len(texts)]).plot_data

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == expected * 4


def sand(**scalars):
    p = kestra.Project(example("cantilever-sand.ks5d"))
    for name, value in scalars.items():
        setattr(p, name, value)
    return p


@pytest.mark.parametrize("make, status", [
    (lambda: sand(), "ok"),
    # 100 iterations and still oscillating.
    (lambda: sand_over_clay(32, 1000), "not_closed"),
    # Closed, but beyond the last points of the sand's p-y curves.
    (lambda: sand(max_deflection=1000, free_height=200), "off_curve"),
    # The iteration stops at the allowable deflection, not closed either.
    (lambda: sand(max_deflection=0.1), "exceeded"),
    (lambda: COLUMN.format(P=2.5 * np.pi ** 2 * 50000 / 10 ** 2), "unstable"),
])
def test_a_result_that_is_no_solution_is_not_ok_and_says_why(make, status):
    a = kestra.analyse(make())
    (p,) = a.problems
    assert p.status == a.status == status
    assert a.ok is p.ok is (status == "ok")
    assert not a.error
    assert (status.replace("_", " ") in repr(p).lower()) is (status != "ok")
    if status != "ok":
        assert p.warnings
    if status != "unstable":
        assert p.closed is (status in ("ok", "off_curve"))
    assert p.exceeded is (status == "exceeded")


def test_an_analysis_is_as_bad_as_its_worst_problem():
    a = kestra.analyse(example("three-stage-excavation.ks5d"))
    assert [p.status for p in a.problems] == ["ok"] * 3 and a.ok
    text = open(example("three-stage-excavation.ks5d")).read()
    # Stage 3 with an allowable deflection a thousandth of an inch.
    head, stage3 = text.split(" Stage No : 3\n")
    lines = stage3.split("\n")
    lines[1] = "60 0.2\t0.001" + lines[1][len("60 0.2\t0.5"):]
    a = kestra.analyse(head + " Stage No : 3\n" + "\n".join(lines))
    assert [p.status for p in a.problems] == ["ok", "ok", "exceeded"]
    assert a.status == "exceeded" and not a.ok


def same_results(a, b):
    assert (a.ok, a.status, a.error, a.texts, a.console, str(a.summary)) == (
        b.ok, b.status, b.error, b.texts, b.console, str(b.summary))
    if a.texts:
        assert (a.report, a.plot_data, a.run_notes) == (b.report, b.plot_data, b.run_notes)
    assert len(a.problems) == len(b.problems)
    for p, q in zip(a.problems, b.problems):
        assert (p.title, p.iterations, p.status, p.warnings, p.units, p.exceed_count) == (
            q.title, q.iterations, q.status, q.warnings, q.units, q.exceed_count)
        for name in ("results", "tiebacks", "pressures"):
            pd.testing.assert_frame_equal(getattr(p, name), getattr(q, name))
        assert len(p.py_curves) == len(q.py_curves)
        for c, d in zip(p.py_curves, q.py_curves):
            pd.testing.assert_frame_equal(c, d)
            assert c.attrs == d.attrs


def test_results_pickle_and_come_back_from_another_process(cluster_client):
    text = open(example("anchored-wall-si.ks5d")).read()
    a = kestra.analyse(text, input_path="w.ks5d")
    same_results(pickle.loads(pickle.dumps(a)), a)
    quick = kestra.analyse(text, input_path="w.ks5d", texts=False)
    back = pickle.loads(pickle.dumps(quick))
    same_results(back, quick)
    with pytest.raises(kestra.NoTextsError):
        back.report
    # A problem alone, and a copy's copy.
    p = pickle.loads(pickle.dumps(a.problems[0]))
    assert p.top_deflection == a.problems[0].top_deflection
    same_results(pickle.loads(pickle.dumps(pickle.loads(pickle.dumps(a)))), a)
    # Spawned, not forked: this process runs the cluster's threads.
    with ProcessPoolExecutor(max_workers=1, mp_context=mp.get_context("spawn")) as pool:
        other = pool.submit(kestra.analyse, text, input_path="w.ks5d").result()
    assert other.problems[0].results.equals(a.problems[0].results)
    assert other.report.splitlines()[20:] == a.report.splitlines()[20:]
    on_cluster = cluster_client.submit(kestra.analyse, text, pure=False).result()
    assert on_cluster.ok and on_cluster.problems[0].results.equals(a.problems[0].results)
