import os
import warnings

import numpy as np
import pandas as pd
import pytest

import kestra
from kestra.project import SCALARS, SOIL_PARAMETERS, SOIL_TYPES, TABLES
from conftest import EXAMPLES, FRONTEND_DATA


DEFAULT_ROW = {}


def table_values(p, name):
    drop = lambda df: df.drop(columns=["parameters", "curves", "curve"],
                              errors="ignore")
    df = drop(p.table(name))
    if name not in DEFAULT_ROW:
        DEFAULT_ROW[name] = drop(kestra.Project(_new=False).table(name)).iloc[0].tolist()
    # Rows of defaults hold no data: the older readers leave a switched-off
    # table empty, the current one at its minimum rows of defaults.
    if all(row == DEFAULT_ROW[name][:len(row)] for row in df.values.tolist()):
        return None
    return df.to_dict("list")


def snapshot(p):
    """Every scalar, every table and every soil layer's parameters, per stage."""
    stages = []
    for stage in range(1, p.stage_count + 1):
        p.stage = stage
        s = {name: getattr(p, name) for name in SCALARS}
        s["units"] = p.units
        for name in TABLES:
            s[name] = table_values(p, name)
        for lt, table in ((False, "soil_layers"), (True, "long_term_soil_layers")):
            for layer in range(1, len(p.table(table)) + 1):
                s[f"{table}{layer}"] = p.soil_parameters(layer, lt).to_dict("list")
        stages.append(s)
    p.stage = 1
    return stages


FILES = EXAMPLES + [str(FRONTEND_DATA / n) for n in
                    ("previous.ks4d", "staged.ks4d", "older.ksd", "oldest.ksd")]


def unchecked(path):
    """A project as read, even where it could not be analysed (the oldest
    sample has no widths, soil weights or layer depths)."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kestra.ValidationWarning)
        return kestra.Project(path, check=False)


@pytest.mark.parametrize("path", FILES, ids=os.path.basename)
def test_open_save_open_keeps_every_value(path, tmp_path):
    p = unchecked(path)
    before = snapshot(p)
    out = tmp_path / "again.ks5d"
    p.save(out)
    q = unchecked(out)
    assert q.read_message == ""
    assert snapshot(q) == before
    assert q.file_text() == p.file_text()
    # Nothing written beside the file opened.
    assert sorted(os.listdir(tmp_path)) == ["again.ks5d"]


def test_edits_survive_a_save_and_an_analysis_sees_them(tmp_path):
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    p = kestra.Project(path)
    p.title = "Edited wall"
    p.set("soil.friction_angle", 35.5)
    p.set("wall_stiffness.ei", 4.1e9)
    p.set_soil_parameter(1, "k_py", 60, row="bottom")
    p.free_height = 114
    p.save(tmp_path / "e.ks5d")
    q = kestra.Project(tmp_path / "e.ks5d")
    assert q.title == "Edited wall"
    assert q.free_height == 114
    assert q.table("wall_stiffness")["ei"].tolist() == [4.1e9]
    params = q.soil_parameters(1)
    assert params["friction_angle"].tolist() == [35.5, 35.5]
    assert params["k_py"].tolist() == [90, 60]
    a = q.analyse()
    assert a.problems[0].title == "Edited wall"
    base = kestra.analyse(path).problems[0].top_deflection
    assert a.problems[0].top_deflection != base


def test_tables_rows_units_and_new_project():
    p = kestra.Project()
    assert "New Wall" in repr(p)
    p.set_rows("tiebacks", 2)
    p.apply_tiebacks = True
    p.set_table("tiebacks", pd.DataFrame({"depth": [3.0, 9.0], "prestress": [1e4, 2e4]}))
    t = p.table("tiebacks")
    assert t["depth"].tolist() == [3.0, 9.0] and t["prestress"].tolist() == [1e4, 2e4]
    assert t.attrs["units"]["depth"] == "ft"
    p.units = "si"
    assert p.units == 2
    assert p.table("tiebacks")["depth"].tolist() == pytest.approx([0.9144, 2.7432])
    assert p.table("tiebacks").attrs["units"]["depth"] == "m"


def test_names_are_the_programs_input_schema():
    """Tables, columns, soil types and scalars take their names from the
    program's schema; scripts rely on these names, so a rename shows here."""
    assert TABLES == {
        "wall_stiffness": ("PileSect", ["from_node", "to_node", "interpolate", "ei"]),
        "restraints": ("SoilLayer", ["case", "node", "deflection", "slope"]),
        "concentrated_loads": ("BoundCond", ["interpolate", "from_node", "to_node",
                                             "lateral_load", "moment", "axial_load"]),
        "springs": ("SoilStrength", ["interpolate", "from_node", "to_node",
                                     "lateral_stiffness", "rotational_stiffness"]),
        "tiebacks": ("TiebackTable1", ["depth", "area", "modulus", "unbonded_length",
                                       "angle", "spacing", "prestress"]),
        "py_modifiers": ("PYMod", ["depth", "p_multiplier", "y_multiplier"]),
        "distributed_loads": ("DistLoad", ["depth", "load"]),
        "long_term_distributed_loads": ("LongDist", ["depth", "load"]),
        "surcharges": ("SurchargeTable", ["load_type", "magnitude", "distance", "width"]),
        "soil_layers": ("NewSoil", ["soil_type", "bottom_depth", "parameters"]),
        "long_term_soil_layers": ("LongSoil", ["soil_type", "bottom_depth", "parameters"]),
        "py_curve_sets": ("PYCurves2", ["node", "curves", "p_multiplier", "y_multiplier"]),
        "ei_curves": ("MEICurves2", ["from_node", "to_node", "curve"]),
    }
    clay = ["unit_weight", "cohesion", "e50", "k_py", "earth_pressure_coefficient"]
    assert SOIL_PARAMETERS == {
        1: clay, 2: clay, 3: clay,
        4: ["unit_weight", "friction_angle", "k_py", "earth_pressure_coefficient"],
        5: ["unit_weight", "friction_angle", "cohesion", "e50", "k_py",
            "earth_pressure_coefficient"],
        6: ["unit_weight", "compressive_strength"],
        7: ["unit_weight", "compressive_strength", "krm", "modulus", "rqd"],
    }
    assert SOIL_TYPES == {1: "soft clay", 2: "stiff clay with free water",
                          3: "stiff clay without free water", 4: "sand",
                          5: "silt", 6: "strong rock", 7: "weak rock"}
    assert SCALARS[:6] == ["title", "increment_count", "increment_length",
                           "max_deflection", "closure_tolerance", "free_height"]
    assert len(SCALARS) == 26 and "units" not in SCALARS

    # Every name reaches its value, and every column of a table has one.
    p = kestra.Project()
    for name in SCALARS:
        setattr(p, name, getattr(p, name))
    for name, (_, columns) in TABLES.items():
        assert list(p.table(name).columns) == columns
    for code, columns in SOIL_PARAMETERS.items():
        p.set_cell("soil_layers", 0, "soil_type", code)
        assert list(p.soil_parameters(1).columns) == columns


@pytest.mark.parametrize("key,value,message", [
    ("wall_stiffness[1].to_node", -1, "Entry must be between 0 and"),
    ("wall_stiffness[1].ei", "abc", "abc is not a valid number."),
    ("wall_stiffness[1].from_node", 1.5, "Entry must be an integer."),
])
def test_entries_are_checked_with_the_programs_messages(key, value, message):
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    p = kestra.Project(path)
    with pytest.raises(ValueError, match=message.replace(".", r"\.")):
        p.set(key, value)


def test_validation_gives_the_programs_message():
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    p = kestra.Project(path)
    assert p.validate() == []
    p.backfill_slope = 40
    problems = p.validate()
    assert problems[0].severity == "error"
    assert problems[0].message.startswith("Slope of the Backfill: 40 deg.")
    with pytest.raises(kestra.ValidationError, match="friction angle") as e:
        p.analyse()
    assert e.value.problems == [q for q in problems if q.severity == "error"]


def test_validate_lists_every_problem_with_its_table_row_and_column():
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    p = kestra.Project(path)
    p.set("wall_stiffness[1].ei", 0)
    p.set("soil_layers[1].bottom_depth", -5)
    p.set_soil_parameter(1, "friction_angle", 55, row="bottom")
    p.free_height = float("nan")
    found = {q.key: q for q in p.validate()}
    ei = found["wall_stiffness[1].ei"]
    assert (ei.severity, ei.table, ei.component, ei.row, ei.column,
            ei.column_caption) == ("error", "Wall Stiffness", "PileSect", 0, 3,
                                   "Flexural Stiffness (EI)")
    assert ei.message.startswith("Flexural Stiffness (EI): 0 lbs-in^2 in row 1")
    assert ei.where == "Wall Stiffness (PileSect), row 1, column 4 (Flexural Stiffness (EI))"
    depth = found["soil_layers[1].bottom_depth"]
    assert (depth.table, depth.row, depth.column) == ("Soil Layers", 0, 1)
    assert "should not be negative" in depth.message
    angle = found["soil[1].friction_angle"]
    assert (angle.severity, angle.table, angle.component, angle.row,
            angle.column) == ("warning", "Sand 1", "TblSand1", 1, 1)
    height = found["free_height"]
    assert (height.table, height.row, height.column) == ("Wall Properties", None, None)
    assert height.message.startswith("Free Height of Wall: NAN\nis not a finite number.")
    # A key mends what it names.
    p.set(ei.key, 5.3e9)
    p.set(depth.key, 40)
    p.free_height = 120
    assert [q.severity for q in p.validate()] == ["warning"]


def test_a_staged_project_is_checked_stage_by_stage():
    path = [p for p in EXAMPLES if p.endswith("three-stage-excavation.ks5d")][0]
    p = kestra.Project(path)
    p.set("stage[3].wall_stiffness[1].to_node", 2)
    (problem,) = p.validate()
    assert (problem.stage, problem.component, problem.row, problem.column) == (3, "PileSect", 0, 1)
    assert problem.message.startswith("Nodes 3 to 60 get no Flexural Stiffness (EI)")
    assert problem.where.startswith("stage 3, Wall Stiffness")
    assert p.stage == 1


def test_opening_impossible_input_raises_with_table_row_and_column(tmp_path):
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    text = open(path, "rb").read().replace(b"\n4 480 ", b"\n4 -60 ")
    bad = tmp_path / "bad.ks5d"
    bad.write_bytes(text)
    where = "error in Soil Layers (NewSoil), row 1, column 2 (Depth at Bottom of the Layer)"
    with pytest.raises(kestra.ValidationError) as e:
        kestra.Project(bad)
    assert ("Depth at Bottom of the Layer: -5 ft in row 1 of Soil Layers\n"
            "should not be negative.\nPlease check Soil Layers\n(" + where + ")") in str(e.value)
    assert [(q.table, q.row, q.column) for q in e.value.problems][0] == ("Soil Layers", 0, 1)
    with pytest.raises(kestra.ValidationError, match="should not be negative"):
        kestra.Project.from_text(text.decode())
    with pytest.warns(kestra.ValidationWarning, match="should not be negative"):
        p = kestra.Project(bad, check=False)
    assert p.table("soil_layers")["bottom_depth"].tolist() == [-5]


def test_a_file_read_in_part_raises_with_its_line_and_item(tmp_path):
    # The letter O typed for a zero: the engine refuses line 12, and so does
    # the project, rather than open what it read before it.
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    lines = open(path, "rb").read().split(b"\n")
    lines[11] = lines[11].replace(b"0", b"O", 1)
    bad = tmp_path / "letter-o.ks5d"
    bad.write_bytes(b"\n".join(lines))
    assert "LINE    12" in kestra.analyse(bad).error
    with pytest.raises(kestra.ReadError) as e:
        kestra.Project(bad)
    assert (e.value.line, e.value.item) == (12, 1)
    assert "A floating point number was expected" in str(e.value)
    assert str(bad) in str(e.value)
    with pytest.raises(kestra.ReadError, match="Line 12"):
        kestra.Project.from_text(b"\n".join(lines).decode())
    # Recovering a damaged file is asked for by name.
    with pytest.warns(kestra.ValidationWarning):
        p = kestra.Project(bad, check=False)
    assert "Line 12" in p.read_message


def test_cells_refuse_numbers_a_file_cannot_hold():
    path = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]
    p = kestra.Project(path)
    with pytest.raises(ValueError, match="nan is not a valid number"):
        p.set("wall_stiffness[1].ei", float("nan"))
    with pytest.raises(ValueError, match="inf is not a valid number"):
        p.set_soil_parameter(1, "k_py", float("inf"))
    assert p.table("wall_stiffness")["ei"].tolist() == [5.3e9]


def test_stages_are_edited_one_at_a_time(tmp_path):
    path = [p for p in EXAMPLES if p.endswith("three-stage-excavation.ks5d")][0]
    p = kestra.Project(path)
    assert p.stage_count == 3
    p.stage = 2
    p.free_height = p.free_height + 6
    p.save(tmp_path / "s.ks5d")
    q = kestra.Project(tmp_path / "s.ks5d")
    q.stage = 2
    assert q.free_height == p.free_height
    assert len(q.analyse().problems) == 3


def test_title_with_a_byte_of_another_code_page_reads_and_saves_back(tmp_path):
    # Titles written on Windows may hold cp1252 bytes (0xE9 for an e acute).
    text = open(EXAMPLES[0], "rb").read()
    first_line_end = text.index(b"\r\n") if b"\r\n" in text else text.index(b"\n")
    text = b"Mur en sable \xe9" + text[first_line_end:]
    src = tmp_path / "latin.ks5d"
    src.write_bytes(text)
    p = kestra.Project(src)
    assert p.title.encode("utf-8", "surrogateescape") == b"Mur en sable \xe9"
    assert "Mur en sable" in repr(p)
    p.title = p.title + " 2"
    p.save(tmp_path / "saved.ks5d")
    assert (tmp_path / "saved.ks5d").read_bytes().startswith(b"Mur en sable \xe9 2")
    assert kestra.Project(tmp_path / "saved.ks5d").title == p.title


def _listing(folder):
    """Names, sizes, times and contents of a folder's files, and the
    folder's own time: a file written, or made and removed, shows."""
    entries = [(os.stat(folder).st_mtime_ns,)]
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            entries.append((name, os.stat(path).st_mtime_ns, f.read()))
    return entries


def test_staged_example_in_a_read_only_folder_needs_no_temporary_folder(
        tmp_path, monkeypatch):
    # The example as a package installs it, and a temporary folder that
    # cannot be used; tests may run as root, where the modes stop nothing,
    # so the folders' listings and the temporary-file functions tell.
    installed = tmp_path / "examples"
    installed.mkdir()
    example = installed / "three-stage-excavation.ks5d"
    source = [p for p in EXAMPLES if p.endswith("three-stage-excavation.ks5d")][0]
    example.write_bytes(open(source, "rb").read())
    no_tmp = tmp_path / "tmp"
    no_tmp.mkdir()
    for folder in (installed, no_tmp):
        folder.chmod(0o555)
    before = (_listing(installed), _listing(no_tmp))

    import tempfile

    def refused(*args, **kwargs):
        raise AssertionError("a temporary file or folder was asked for")

    monkeypatch.setenv("TMPDIR", str(no_tmp))
    monkeypatch.setattr(tempfile, "tempdir", str(no_tmp))
    for name in ("mkdtemp", "mkstemp", "TemporaryDirectory",
                 "NamedTemporaryFile", "TemporaryFile", "SpooledTemporaryFile"):
        monkeypatch.setattr(tempfile, name, refused)
    try:
        p = kestra.Project(example)
        assert p.read_message == ""
        assert p.stage_count == 3
        p.stage = 3
        p.free_height = edited = p.free_height + 1
        p.stage = 1
        a = p.analyse()
        assert len(a.problems) == 3
        base = kestra.analyse(str(example))
        assert a.problems[2].top_deflection != base.problems[2].top_deflection
        assert a.problems[0].top_deflection == base.problems[0].top_deflection
        q = kestra.Project.from_text(p.file_text())
        q.stage = 3
        assert q.free_height == edited
        new = kestra.Project()
        new.stage_count = 2
        new.stage = 2
        assert "stage 2 of 2" in repr(new)
        out = tmp_path / "mine"
        out.mkdir()
        p.save(out / "dig.ks5d")
        assert sorted(os.listdir(out)) == ["dig.ks5d"]
        assert (_listing(installed), _listing(no_tmp)) == before
    finally:
        for folder in (installed, no_tmp):
            folder.chmod(0o755)


STAGED = [p for p in EXAMPLES if p.endswith("three-stage-excavation.ks5d")][0]
SAND = [p for p in EXAMPLES if p.endswith("cantilever-sand.ks5d")][0]


def prestress_by_stage(p):
    shown, found = p.stage, []
    for stage in range(1, p.stage_count + 1):
        p.stage = stage
        found.append(p.table("tiebacks")["prestress"].tolist() if p.apply_tiebacks else None)
    p.stage = shown
    return found


def test_keys_edit_every_stage_or_the_one_they_name():
    p = kestra.Project(STAGED)
    assert prestress_by_stage(p) == [None, [150], [150]]
    p.set("tiebacks.prestress", 99)
    assert prestress_by_stage(p) == [None, [99], [99]]
    p.set("stage[3].tiebacks[1].prestress", 7)
    assert prestress_by_stage(p) == [None, [99], [7]] and p.stage == 1
    p.set("stage[2].free_height", 3.5)
    heights = []
    for stage in (1, 2, 3):
        p.stage = stage
        heights.append(p.free_height)
    assert heights == [2, 3.5, 6]
    p.stage = 2
    p.set("soil.friction_angle", 30)     # every stage, the shown one too
    assert p.stage == 2
    q = kestra.Project.from_text(p.file_text())
    for stage in (1, 2, 3):
        q.stage = stage
        assert q.soil_parameters(1)["friction_angle"].tolist() == [30, 30]
    assert prestress_by_stage(q) == [None, [99], [7]]


@pytest.mark.parametrize("path, key, message", [
    (STAGED, "stage[1].tiebacks.prestress",
     r"stage\[1\]\.tiebacks\.prestress: tiebacks are switched off in stage 1 \(apply_tiebacks\)"),
    (SAND, "tiebacks.prestress", r"tiebacks\.prestress: tiebacks are switched off \(apply_tiebacks\)"),
    (STAGED, "concentrated_loads.lateral_load",
     r"concentrated_loads\.lateral_load: concentrated_loads are switched off in every stage"),
    (STAGED, "stage[4].free_height", r"stage\[4\]\.free_height: no stage 4; the project has 3"),
    (SAND, "stage[2].free_height", r"stage\[2\]\.free_height: no stage 2; the project has 1"),
])
def test_a_key_that_reaches_nothing_raises(path, key, message):
    p = kestra.Project(path)
    before = p.file_text()
    with pytest.raises(ValueError, match=message):
        p.set(key, 5)
    assert p.file_text() == before


def test_a_key_refused_in_a_later_stage_changes_no_stage():
    p = kestra.Project(STAGED)
    p.stage = 2
    p.set_rows("tiebacks", 2)              # stage 3 keeps one row
    before = p.file_text()
    with pytest.raises((IndexError, ValueError), match="tiebacks"):
        p.set("tiebacks[2].prestress", 80)
    assert p.file_text() == before and p.stage == 2


def test_a_project_pickles_through_its_text_and_closes():
    import pickle
    p = kestra.Project(STAGED)
    p.set("stage[3].tiebacks.prestress", 7)
    p.stage = 2
    q = pickle.loads(pickle.dumps(p))
    assert q.file_text() == p.file_text()
    assert (q.stage, q.stage_count, q.source) == (2, 3, p.source)
    assert prestress_by_stage(q) == [None, [150], [7]]
    with kestra.Project(SAND) as w:
        assert w.analyse().ok
    with pytest.raises(ValueError, match="closed"):
        w.analyse()
    with pytest.raises(ValueError, match="closed"):
        w.free_height = 5
    assert "closed" in repr(w)


@pytest.mark.parametrize("key, value, error", [
    ("wall_stiffness[1].ei", "abc", ValueError),
    ("wall_stiffness.ei", [1, 2], TypeError),
    ("wall_stiffness.ei", None, TypeError),
    ("soil[1].k_py", None, TypeError),
    ("free_height", "abc", TypeError),
    ("free_height", None, TypeError),
    ("title", 5, TypeError),
    ("apply_tiebacks", "yes", TypeError),
    ("increment_count", 2.5, ValueError),
    ("units", None, TypeError),
    ("units", "metric", ValueError),
])
def test_a_value_that_cannot_be_set_names_its_key(key, value, error):
    p = kestra.Project(SAND)
    before = p.file_text()
    with pytest.raises(error, match=r"^" + key.replace("[", r"\[").replace(".", r"\.") + ": "):
        p.set(key, value)
    assert p.file_text() == before
    if "." not in key:
        with pytest.raises(error, match=f"^{key}: "):
            setattr(p, key, value)


def test_the_package_says_its_version_and_names_its_errors():
    import re
    assert re.fullmatch(r"\d+\.\d+\.\d+", kestra.__version__)
    for name in ("ReadError", "ValidationError", "ValidationWarning", "EntryError",
                 "FileError"):
        assert name in kestra.__all__ and issubclass(getattr(kestra, name), Exception)
    assert issubclass(kestra.EntryError, ValueError)
    assert all(hasattr(kestra, name) for name in kestra.__all__)


def test_the_compiled_modules_stub_names_what_it_holds():
    import ast
    import inspect
    from kestra import _kestra
    folder = os.path.dirname(kestra.__file__)
    assert os.path.exists(os.path.join(folder, "py.typed"))
    tree = ast.parse(open(os.path.join(folder, "_kestra.pyi")).read())

    def names(body):
        found = set()
        for node in body:
            if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
                found.add(node.name)
            elif isinstance(node, ast.AnnAssign):
                found.add(node.target.id)
            elif isinstance(node, ast.Assign):
                found.update(t.id for t in node.targets)
        return {n for n in found if not n.startswith("_") or n == "__init__"}

    public = lambda obj: {n for n in dir(obj) if not n.startswith("_")}
    assert names(tree.body) == public(_kestra)
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            cls = getattr(_kestra, node.name)
            if inspect.isclass(cls) and not issubclass(cls, BaseException):
                assert names(node.body) - {"__init__"} == public(cls) - public(object), node.name
