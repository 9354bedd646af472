import numpy as np
import pandas as pd
import pytest

import kestra
from conftest import EXAMPLES, example, sand_over_clay

SAND = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
ANCHORED = [p for p in EXAMPLES if p.endswith("anchored-wall-si.ks5d")][0]
CHANGES = {"soil.friction_angle": [30, 34, 38], "wall_stiffness.ei": [3e9, 6e9]}


def test_a_grid_gives_every_combination_with_its_results():
    df = kestra.sweep(SAND, CHANGES)
    assert len(df) == 6
    assert df[["soil.friction_angle", "wall_stiffness.ei"]].values.tolist() == [
        [30, 3e9], [30, 6e9], [34, 3e9], [34, 6e9], [38, 3e9], [38, 6e9]]
    assert df["error"].isna().all() and df["closed"].all()
    # Stronger sand, smaller moment; stiffer wall, smaller deflection.
    assert (np.diff(df[df["wall_stiffness.ei"] == 3e9]["max_moment"]) < 0).all()
    assert (df.iloc[0]["top_deflection"] > df.iloc[1]["top_deflection"])
    one = kestra.Project(SAND)
    one.set("soil.friction_angle", 34)
    one.set("wall_stiffness.ei", 6e9)
    r = one.analyse().problems[0].results
    assert df.iloc[3]["top_deflection"] == r["deflection"].iloc[0]
    assert df.iloc[3]["max_moment"] == r["moment"].abs().max()
    assert df.attrs["units"]["max_moment"] == "LBS-IN"


def test_a_bad_case_is_a_row_with_its_error():
    cases = pd.DataFrame({"soil.friction_angle": [32, 32, 32],
                          "wall_stiffness[1].to_node": [60, -3, 60],
                          "backfill_slope": [0, 0, 45]})
    df = kestra.sweep(SAND, cases)
    assert len(df) == 3
    assert df["error"].iloc[0] is None or pd.isna(df["error"].iloc[0])
    assert "Entry must be between" in df["error"].iloc[1]
    assert df["status"].tolist() == ["ok", "error", "error"]
    assert df["error"].iloc[2].startswith("Slope of the Backfill")
    assert np.isnan(df["max_moment"].iloc[1])


def test_tieback_forces_and_callable_changes():
    def prestress(project, value):
        project.set("tiebacks.prestress", value)
    df = kestra.sweep(ANCHORED, {prestress: [0, 50, 100]})
    assert list(df.columns[:1]) == ["prestress"]
    assert "tieback_1_force" in df
    assert df["tieback_1_force"].notna().all()


def test_a_data_frames_index_is_kept():
    cases = pd.DataFrame({"soil.friction_angle": np.linspace(30, 39, 14)})
    picked = cases[cases["soil.friction_angle"] > 35]  # rows 8 to 13
    df = kestra.sweep(SAND, picked)
    assert df.index.tolist() == picked.index.tolist()
    # So a column assigned from the results lines up with its case.
    picked = picked.assign(moment=df["max_moment"])
    assert picked["moment"].notna().all()
    assert (picked["soil.friction_angle"] == df["soil.friction_angle"]).all()


def test_case_functions_are_named_and_no_two_share_a_column():
    def set_prestress(project, value):
        project.set("tiebacks.prestress", value)
    df = kestra.sweep(ANCHORED, {("prestress", set_prestress): [0, 100],
                                 ("lower", lambda p, v: p.set("tiebacks.prestress", v)): [50]})
    assert list(df.columns[:2]) == ["prestress", "lower"]
    with pytest.raises(ValueError, match="name"):
        kestra.sweep(ANCHORED, {lambda p, v: None: [1]})
    with pytest.raises(ValueError, match="twice"):
        kestra.sweep(ANCHORED, {("a", lambda p, v: None): [1], ("a", set_prestress): [2]})
    with pytest.raises(ValueError, match="twice"):
        kestra.sweep(ANCHORED, {set_prestress: [1], ("set_prestress", set_prestress): [2]})


def test_a_cluster_gives_the_rows_of_threads(cluster_client):
    # 21 cases on two worker threads go in batches of three; a bad case in
    # the middle of a batch spoils only its own row.
    n = 21
    cases = pd.DataFrame({"soil.friction_angle": np.linspace(30, 39, n),
                          "wall_stiffness.ei": np.linspace(3e9, 6e9, n),
                          "wall_stiffness[1].to_node": [60] * 10 + [-1] + [60] * 10})
    on_threads = kestra.sweep(SAND, cases)
    on_cluster = kestra.sweep(SAND, cases, client=cluster_client)
    pd.testing.assert_frame_equal(on_threads, on_cluster)
    assert on_cluster["error"].notna().tolist() == [False] * 10 + [True] + [False] * 10
    # The same base again at once: each sweep's copy of it is its own.
    again = kestra.sweep(SAND, cases, client=cluster_client)
    pd.testing.assert_frame_equal(on_threads, again)


def test_cases_on_one_thread_do_not_see_each_others_changes():
    # One thread keeps one project and reads the base into it for each
    # case: an edit, or stages a case adds, must not reach the next case.
    def three_stages(project, free_height):
        project.stage_count = 3
        if free_height:
            project.stage = 3
            project.free_height = free_height

    df = kestra.sweep(SAND, {"soil.friction_angle": [32, 36, 32]}, workers=1)
    assert df.iloc[0].drop("soil.friction_angle").equals(
        df.iloc[2].drop("soil.friction_angle"))
    staged = kestra.sweep(SAND, {three_stages: [0, 150, 0]}, workers=1)
    assert staged["error"].isna().all()
    assert staged.iloc[1]["max_moment"] > staged.iloc[0]["max_moment"]
    pd.testing.assert_series_equal(staged.iloc[0], staged.iloc[2], check_names=False)


def test_rows_say_which_cases_are_no_solution_and_why():
    wall = sand_over_clay()
    df = kestra.sweep(wall, {"soil[1].friction_angle": [32, 33],
                             "wall_stiffness[1].to_node": [60, -1]})
    assert df["status"].tolist() == ["not_closed", "error", "ok", "error"]
    assert df["closed"].tolist() == [False, False, True, False]
    assert "NOT CLOSED" in df["warnings"].iloc[0]
    assert df["warnings"].iloc[2] == ""
    # The status and the warnings come last, beside the error.
    assert list(df.columns[-4:]) == ["closed", "status", "warnings", "error"]


def test_a_staged_sweep_edits_the_stages_its_key_names():
    staged = example("three-stage-excavation.ks5d")
    # The tiebacks act in stages 2 and 3: every stage that has them.
    df = kestra.sweep(staged, {"tiebacks.prestress": [50, 150, 300]})
    assert df["status"].eq("ok").all()
    assert df["tieback_1_force"].abs().is_monotonic_increasing
    assert df["tieback_1_force"].nunique() == 3
    # One stage: stage 3 alone, stage 2 keeping its 150.
    one = kestra.sweep(staged, {"stage[3].tiebacks.prestress": [50, 150, 300]})
    assert one["tieback_1_force"].tolist() == df["tieback_1_force"].tolist()
    # Stage 2 alone: its tieback force moves, stage 3's stays.
    force = lambda a, stage: a.problems[stage - 1].tiebacks["force_per_tieback"].iloc[0]
    base = kestra.analyse(staged)
    p = kestra.Project(staged)
    p.set("stage[2].tiebacks.prestress", 300)
    a = p.analyse()
    assert abs(force(a, 2)) > abs(force(base, 2))
    assert force(a, 3) == force(base, 3)
    # Stage 1 has no tiebacks: the case says so rather than run unchanged.
    off = kestra.sweep(staged, {"stage[1].tiebacks.prestress": [50]})
    assert off["status"].tolist() == ["error"]
    assert "stage[1].tiebacks.prestress" in off["error"].iloc[0]
    assert "switched off in stage 1" in off["error"].iloc[0]


def _analysed(base, case):
    """A case's results and status from a project read afresh for it."""
    p = kestra.Project.from_text(base.file_text())
    for key, value in case.items():
        p.set(key, value)
    a = p.analyse(texts=False)
    return a.problems[0].results, a.status


def test_a_thread_that_keeps_its_project_between_cases_gives_the_rows_of_fresh_ones():
    # Cases of the same keys, each overwriting numbers, start from the
    # project the case before left; a case that failed half-way (the second
    # value refused) must not leave its first value to the next case.
    wall = sand_over_clay()
    cases = pd.DataFrame({"soil[1].friction_angle": [31.0, 33.5, 34.0, 30.5, 32.5],
                          "soil[2].cohesion": [1200.0, 1700.0, "abc", 1500.0, 900.0],
                          "wall_stiffness.ei": [4e9, 5e9, 6e9, 3e9, 5.3e9],
                          "free_height": [120.0, 126.0, 114.0, 120.0, 132.0]})
    df = kestra.sweep(wall, cases, workers=1)
    assert df["status"].iloc[2] == "error"
    for i in (0, 1, 3, 4):
        results, status = _analysed(wall, cases.iloc[i].to_dict())
        assert df["status"].iloc[i] == status
        assert df["top_deflection"].iloc[i] == results["deflection"].iloc[0]
        assert df["max_moment"].iloc[i] == results["moment"].abs().max()


@pytest.mark.parametrize("key, overwrites", [
    ("soil.friction_angle", True), ("soil[2].cohesion", True),
    ("wall_stiffness.ei", True), ("free_height", True),
    ("wall_stiffness[1].to_node", False),   # a node: an integer cell
    ("soil_layers[2].soil_type", False),    # rebuilds the layer's parameters
    ("units", False), ("apply_tiebacks", False), (lambda p, v: None, False)])
def test_which_keys_overwrite_whatever_their_values_held(key, overwrites):
    assert sand_over_clay()._overwrites(key) is overwrites


@pytest.mark.parametrize("path", EXAMPLES)
def test_the_text_leaves_out_what_the_switches_turn_off(path):
    # A sweep does not apply the switches to the project it keeps: the text
    # must be that of the project with the switches applied.
    p = kestra.Project(path, check=False)
    for stage in range(1, p.stage_count + 1):
        p.stage = stage
        text = p.file_text()
        p._model.apply_switches_to_tables()
        assert p.file_text() == text
