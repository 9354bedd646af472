"""Input data files through the front end's own model: its reader, writer,
tables, units and checks."""
from __future__ import annotations

import numbers
import os
import re
import warnings
from dataclasses import dataclass

import numpy as np
import pandas as pd

from . import _kestra

# The program's input schema, as the compiled module gives it: readable
# table names -> the program's table and its column names.
_SCHEMA = _kestra.schema()
TABLES = {t["name"]: (t["component"], list(t["columns"]))
          for t in _SCHEMA if t["top_level"]}
_COLUMNS = {t["component"]: list(t["columns"]) for t in _SCHEMA}

SOIL_TYPES = {code: name for code, name, _ in _kestra.soil_types()}
# Parameter columns of each soil type; row 0 the layer's top, row 1 its bottom.
SOIL_PARAMETERS = {code: _COLUMNS[table] for code, _, table in _kestra.soil_types()}
_SOIL_TYPE_COLUMN = TABLES["soil_layers"][1].index("soil_type")
_SOIL_COLUMN = TABLES["soil_layers"][1].index("parameters")

# Scalars of the model, in the working units the tables use (lengths of the
# wall in inches, depths in feet for English units).
SCALARS = list(_kestra.scalar_names())
UNIT_SYSTEMS = {"english": 1, "si": 2, "other": 3}

_KEY = re.compile(r"^(?P<table>[a-z_]+)(?:\[(?P<row>\d+)\])?\.(?P<column>[a-z_0-9]+)$")
# A key of one stage: "stage[2].tiebacks.prestress".
_STAGE_KEY = re.compile(r"^stage\[(?P<stage>\d+)\]\.(?P<key>.+)$")


# The soil parameter tables.
_PARAMETER_TABLES = {table for _, _, table in _kestra.soil_types()}
_FLOAT_COLUMN = 2  # the kind of a column of numbers


@dataclass(frozen=True)
class InputProblem:
    """One problem found by the program's check before a run.

    Attributes
    ----------
    severity : str
        ``"error"`` (the program refuses to run) or ``"warning"`` (it asks).
    message : str
        The program's message.
    table : str
        The table as its window's title shows it ("Wall Stiffness",
        "Sand 2" for the parameters of soil layer 2), or the window or menu
        that edits a value outside the tables ("Wall Properties").
    component : str
        The program's name of that table or window ("PileSect", "TblSand1",
        "DlgProp").
    row, column : int or None
        The cell, from 0 as ``table()`` and ``set_cell()`` count (the
        program shows them from 1); None for a value outside the tables.
    column_caption : str
        The column's header, or the caption of the value's field.
    key : str or None
        What ``Project.set`` takes to change the value ("wall_stiffness[1].ei",
        "soil[2].friction_angle", "free_height"), where it reaches it.
    stage : int
        The construction stage, 0 for a project without stages.
    """
    severity: str
    message: str
    table: str
    component: str
    row: int | None
    column: int | None
    column_caption: str
    key: str | None
    stage: int = 0

    @property
    def where(self) -> str:
        """Stage, table, row and column as the program numbers them."""
        s = f"{self.table} ({self.component})" if self.component else self.table
        if self.row is not None:
            s += f", row {self.row + 1}"
        if self.column is not None:
            s += f", column {self.column + 1}"
        if self.column_caption:
            s += f" ({self.column_caption})" if self.column is not None \
                else f", {self.column_caption}"
        return (f"stage {self.stage}, " if self.stage else "") + s

    def __str__(self):
        return f"{self.message}\n({self.severity} in {self.where})"


class ValidationError(ValueError):
    """The check before a run found errors: ``problems`` lists them, and the
    text gives each message, the program's first, with where it lies."""

    def __init__(self, problems):
        self.problems = list(problems)
        super().__init__("\n\n".join(str(p) for p in self.problems))


class ValidationWarning(UserWarning):
    """The check before a run found something the program asks about."""


class ReadError(ValueError):
    """An input data file that does not read to its end: ``path`` (None for
    text), ``line`` and ``item`` where reading stopped (None when the
    program's message names none) and the program's ``message``."""

    def __init__(self, message, path=None):
        self.message = message.replace("\r", "\n")
        self.path = path
        m = re.search(r"Line (\d+) Item (\d+)", message)
        self.line, self.item = (int(m[1]), int(m[2])) if m else (None, None)
        where = f"{path}: " if path else ""
        super().__init__(where + self.message)


_TABLE_NAMES = {table: name for name, (table, _) in TABLES.items()}
# The tables an Apply switch of the Options menu takes in or leaves out.
_SWITCHES = {_TABLE_NAMES[table]: switch for switch, table in _kestra.switch_tables()
             if table in _TABLE_NAMES}

EntryError = _kestra.EntryError


def _cell_value(key, value):
    """A value a cell takes: a number or text the grid evaluates."""
    if isinstance(value, str) or (
            isinstance(value, numbers.Real) and not isinstance(value, bool)):
        return value
    raise TypeError(f"{key}: takes a number or text, not {type(value).__name__} "
                    f"{value!r}")


def _scalar_value(key, current, value):
    """A value of the scalar ``key`` of the type of its ``current`` value."""
    if isinstance(current, bool):
        ok, kind = isinstance(value, (bool, np.bool_)), "True or False"
    elif isinstance(current, str):
        ok, kind = isinstance(value, str), "text"
    elif isinstance(value, bool) or not isinstance(value, numbers.Real):
        ok, kind = False, "a number"
    elif isinstance(current, int):
        if not float(value).is_integer():
            raise ValueError(f"{key}: Entry must be an integer, not {value!r}.")
        return int(value)
    else:
        return float(value)
    if not ok:
        raise TypeError(f"{key}: takes {kind}, not {type(value).__name__} {value!r}")
    return bool(value) if isinstance(current, bool) else value


class _Closed:
    """The model of a closed project: every use says so."""

    def __getattr__(self, name):
        raise ValueError("the project is closed")


def _problem(d) -> InputProblem:
    row = d["row"] if d["row"] >= 0 else None
    column = d["column"] if d["column"] >= 0 else None
    return InputProblem(d["severity"], d["message"], d["table"], d["component"],
                   row, column, d["column_caption"], _key(d, row, column),
                   d["stage"])


def _key(d, row, column):
    """The set() key of a problem's value, where set() reaches it."""
    if not d["root"]:
        field = d["field"]
        return field if field in SCALARS or field in ("units", "stage_count") else None
    if row is None or column is None:
        return None
    name = _TABLE_NAMES.get(d["root"])
    path = d["path"]
    if not path:
        columns = TABLES[name][1] if name else []
        return f"{name}[{row + 1}].{columns[column]}" if column < len(columns) else None
    component = d["component"]
    if name in ("soil_layers", "long_term_soil_layers") and component in _PARAMETER_TABLES:
        prefix = "soil" if name == "soil_layers" else "long_term_soil"
        return f"{prefix}[{path[0] + 1}].{_COLUMNS[component][column]}"
    return None


class Project:
    """An input data file open in the front end's model.

    Parameters
    ----------
    path : str or os.PathLike, optional
        A file of any kind the program opens (.ks5d, .ks4d, .ksd); older
        formats are read and saved in the current one. Without a path, a new
        project with the program's defaults.

    check : bool
        A file that does not read to its end raises ReadError (line, item,
        the program's message). The file is then checked as the program
        does before a run: errors raise ValidationError, naming stage,
        table, row and column; warnings are issued as ValidationWarning.
        With False (to recover a damaged file), both are only warned of.

    Notes
    -----
    A staged file is split into its stages in memory, as the program does;
    nothing is written anywhere, not even to a temporary folder, until
    ``save``. The scalars, ``set_cell`` and the other table methods edit the
    current stage (``project.stage``); a key of ``set`` every stage, or the
    one it names ("stage[2].free_height").

    A project pickles through its text (every stage, the stage shown kept);
    ``with Project(path) as p:`` closes it at the end.
    """

    def __init__(self, path=None, *, check: bool = True, _new=True):
        self._model = _kestra.ModelProject()
        self.read_message = ""
        self.source = None
        if path is not None:
            self._open(os.fspath(path))
            self._check_opened(check)

    @classmethod
    def from_text(cls, text, name: str = "project.ks5d", *,
                  check: bool = True) -> "Project":
        """A project from the text of an input data file; ``name`` gives
        its format by the extension (.ks5d, .ks4d, .ksd). Checked on opening
        as ``Project(path, check=...)`` is."""
        p = cls._from_text(text, name)
        p._check_opened(check)
        return p

    @classmethod
    def _from_text(cls, text, name="project.ks5d"):
        p = cls(_new=False)
        data = text.encode("utf-8", "surrogateescape") if isinstance(text, str) else text
        p._open_bytes(data, name)
        return p

    def _check_opened(self, check):
        # A file read in part is never taken for the file: what was read
        # before the bad word is no project the user wrote.
        if self.read_message:
            if check:
                raise ReadError(self.read_message, self.source)
            warnings.warn(f"{self.source or 'text'}: {self.read_message}",
                          ValidationWarning, stacklevel=3)
        problems = self.validate()
        errors = [p for p in problems if p.severity == "error"]
        if check and errors:
            raise ValidationError(errors)
        for p in problems:
            warnings.warn(str(p), ValidationWarning, stacklevel=3)

    def _open(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self._open_bytes(data, path)
        self.source = path

    def _reopen_text(self, text):
        """Read the text of a current-format file into this project again,
        replacing everything it holds."""
        self.source = None
        self._open_bytes(text.encode("utf-8", "surrogateescape"), "project.ks5d")

    def _open_bytes(self, data, name):
        if not os.path.splitext(name)[1]:
            name += ".ks5d"
        self.read_message = self._model.open_text(data, name)

    # Scalars are generated below as properties.

    @property
    def units(self) -> int:
        """Unit system: 1 English (lbs, in, depths in ft), 2 SI (kN, m),
        3 consistent units. Setting it converts every value, as the program
        does; "english", "si" or "other" may be given."""
        return self._model.units

    @units.setter
    def units(self, value):
        if isinstance(value, str):
            if value.lower() not in UNIT_SYSTEMS:
                raise ValueError(f"units: {value!r} is none of {', '.join(UNIT_SYSTEMS)}")
            value = UNIT_SYSTEMS[value.lower()]
        value = _scalar_value("units", 1, value)
        if value not in UNIT_SYSTEMS.values():
            raise ValueError(f"units: {value} is not 1, 2 or 3")
        self._model.set_units(value)

    # Stages.
    @property
    def stage_count(self) -> int:
        return self._model.stage_count

    @stage_count.setter
    def stage_count(self, count: int):
        msg = self._model.set_stage_count(_scalar_value("stage_count", 1, count))
        if msg:
            self.read_message = msg

    @property
    def stage(self) -> int:
        """The stage being edited (1-based); setting it switches stages."""
        return self._model.current_stage

    @stage.setter
    def stage(self, stage: int):
        stage = _scalar_value("stage", 1, stage)
        if not 1 <= stage <= self.stage_count:
            raise ValueError(f"stage {stage} of {self.stage_count}")
        self._model.switch_to_stage(int(stage))

    # Tables.
    def _soil_types(self, long_term):
        """The soil type of each layer, in order."""
        rows = self._model.cells("LongSoil" if long_term else "NewSoil", [])
        return [r[_SOIL_TYPE_COLUMN] for r in rows]

    def _resolve(self, name, layer=None, long_term=False, soil_types=None):
        if name == "soil_parameters":
            table = "LongSoil" if long_term else "NewSoil"
            soil_type = (soil_types or self._soil_types(long_term))[layer]
            return table, [layer, _SOIL_COLUMN], SOIL_PARAMETERS[soil_type]
        try:
            table, columns = TABLES[name]
        except KeyError:
            raise KeyError(f"no table {name!r}; tables: {', '.join(TABLES)}") from None
        return table, [], columns

    def table(self, name: str) -> pd.DataFrame:
        """A copy of a table as a DataFrame.

        Parameters
        ----------
        name : str
            One of ``kestra.project.TABLES``: wall_stiffness, tiebacks,
            soil_layers, surcharges, ...

        Returns
        -------
        DataFrame
            Rows as the program numbers them (from 0 here); units of each
            column in ``df.attrs["units"]``, captions in ``attrs["caption"]``.
        """
        return self._frame(*self._resolve(name))

    def soil_parameters(self, layer: int, long_term: bool = False) -> pd.DataFrame:
        """The parameters of soil layer ``layer`` (1-based): row ``top`` and
        row ``bottom`` of the layer, columns by soil type (sand:
        unit_weight, friction_angle, k_py, earth_pressure_coefficient)."""
        df = self._frame(*self._resolve("soil_parameters", layer - 1, long_term))
        df.index = ["top", "bottom"][:len(df)]
        return df

    def _frame(self, table, path, columns):
        info = self._model.columns(table, path)
        rows = self._model.cells(table, path)
        df = pd.DataFrame(rows, columns=columns[:len(info)])
        df.attrs["units"] = {c: i["unit"] for c, i in zip(columns, info)}
        df.attrs["caption"] = self._model.caption(table, path)
        df.attrs["choices"] = {c: i["choices"] for c, i in zip(columns, info)
                               if "choices" in i}
        return df

    def _set_cell(self, key, table, path, row, column, value):
        """One cell; a value it refuses raises naming ``key``."""
        value = _cell_value(key, value)
        try:
            self._model.set_cell(table, path, row, column, value)
        except (ValueError, IndexError) as e:
            raise type(e)(f"{key}: {e}") from None

    def set_rows(self, name: str, rows: int):
        """Set the number of rows of a table; new rows take the defaults."""
        table, path, _ = self._resolve(name)
        self._model.set_row_count(table, path, _scalar_value(f"rows of {name}", 1, rows))

    def set_cell(self, name: str, row: int, column: str, value):
        """Set one cell (``row`` from 0). A string is evaluated as the grid
        evaluates typed text; the program's messages come back as
        ValueError (kestra.EntryError), other types as TypeError, each
        naming the cell as a key of ``set``."""
        table, path, columns = self._resolve(name)
        self._set_cell(f"{name}[{row + 1}].{column}", table, path, row,
                       columns.index(column), value)

    def set_table(self, name: str, df: pd.DataFrame):
        """Replace a table's rows with those of ``df`` (columns by name;
        columns missing from ``df`` keep the defaults)."""
        table, path, columns = self._resolve(name)
        self._model.set_row_count(table, path, len(df))
        for r, (_, row) in enumerate(df.iterrows()):
            for c in df.columns:
                if c in columns and c != "parameters":
                    self._set_cell(f"{name}[{r + 1}].{c}", table, path, r,
                                   columns.index(c), row[c])

    def set_soil_parameter(self, layer: int, name: str, value,
                           row: str | None = None, long_term: bool = False,
                           *, _soil_types=None):
        """Set a parameter of soil layer ``layer`` (1-based) at its ``top``,
        its ``bottom`` or, by default, both."""
        table, path, columns = self._resolve("soil_parameters", layer - 1, long_term,
                                             _soil_types)
        if name not in columns:
            raise KeyError(f"layer {layer} has no {name!r}; it has {columns}")
        rows = {"top": [0], "bottom": [1], None: [0, 1]}[row]
        prefix = "long_term_soil" if long_term else "soil"
        for r in rows:
            self._set_cell(f"{prefix}[{layer}].{name}", table, path, r,
                           columns.index(name), value)

    def set(self, key, value):
        """Set a value by a short key, as sweeps name their changes.

        Keys
        ----
        ``"free_height"`` and the other scalars;
        ``"tiebacks.prestress"`` every row of a column,
        ``"tiebacks[2].prestress"`` row 2 (1-based);
        ``"soil.friction_angle"`` the parameter in every layer that has it,
        ``"soil[1].friction_angle"`` in layer 1, top and bottom;
        a callable ``f(project, value)`` does anything else.

        A key edits every stage of a staged project; ``"stage[2]."`` before
        it edits stage 2 alone (``"stage[2].tiebacks.prestress"``). A table
        whose Apply switch is off (tiebacks without apply_tiebacks) takes
        part in no analysis: a key that reaches it in no stage it edits
        raises ValueError, as a stage beyond the project's does. A value the
        field refuses raises ValueError or TypeError naming the key.
        """
        if callable(key):
            key(self, value)
            return
        if not isinstance(key, str):
            raise TypeError(f"a key is text or a function, not {key!r}")
        m = _STAGE_KEY.match(key)
        count = self.stage_count
        if m:
            stages = [int(m["stage"])]
            if not 1 <= stages[0] <= count:
                raise ValueError(f"{key}: no stage {stages[0]}; the project has {count}")
        else:
            stages = list(range(1, count + 1)) if count > 1 else [self.stage]
        target = m["key"] if m else key
        shown = self.stage
        # A value one stage refuses (a row it lacks) must not leave the
        # stages before it edited.
        saved = self.__getstate__() if len(stages) > 1 else None
        off = []
        try:
            for stage in stages:
                self._model.switch_to_stage(stage)
                switch = self._set_here(key, target, value)
                if switch:
                    off.append(stage)
        except BaseException:
            if saved is not None:
                self.__setstate__(saved)
            raise
        finally:
            self._model.switch_to_stage(shown)
        if len(off) == len(stages):
            table = _KEY.match(target)["table"]
            where = ("" if count < 2 else f" in stage {off[0]}" if len(off) == 1
                     else " in every stage")
            raise ValueError(f"{key}: {table} are switched off{where} ({switch})")

    def _set_here(self, key, target, value):
        """``set`` in the stage shown; the Apply switch that keeps the
        target's table out of this stage (nothing set), else None."""
        if target == "units":
            self.units = value
            return None
        if target in SCALARS:
            self._set_scalar(key, target, value)
            return None
        m = _KEY.match(target)
        if not m:
            raise KeyError(f"cannot read the key {key!r}")
        table, row, column = m["table"], m["row"], m["column"]
        if table in ("soil", "long_term_soil"):
            lt = table == "long_term_soil"
            # The layers' types read once, not once per layer and value.
            types = self._soil_types(lt)
            layers = [int(row)] if row else range(1, len(types) + 1)
            done = False
            for layer in layers:
                cols = self._resolve("soil_parameters", layer - 1, lt, types)[2]
                if column in cols or row:
                    self.set_soil_parameter(layer, column, value, long_term=lt,
                                            _soil_types=types)
                    done = True
            if not done:
                raise KeyError(f"no soil layer has {column!r}")
            return None
        try:
            t, path, columns = self._resolve(table)
        except KeyError as e:
            raise KeyError(f"{key}: {e.args[0]}") from None
        if column not in columns:
            raise KeyError(f"{key}: {table} has no column {column!r}; it has {columns}")
        switch = _SWITCHES.get(table)
        if switch and not getattr(self._model, switch):
            return switch
        rows = [int(row) - 1] if row else range(self._model.row_count(t, path))
        for r in rows:
            self._set_cell(key, t, path, r, columns.index(column), value)
        return None

    def _overwrites(self, key) -> bool:
        """Whether ``set(key, v)`` only stores v over the values the key
        reaches, whatever they held: then a project that took a case's keys
        is the base again once it takes the next case's values for the same
        keys. Numbers in cells and numeric scalars do; a function, a choice
        or integer cell (a soil type rebuilds its parameters), a switch, the
        units and a staged project do more, or may."""
        if not isinstance(key, str) or self.stage_count > 1 or key == "units":
            return False
        if key in SCALARS:
            current = getattr(self._model, key)
            return isinstance(current, (int, float)) and not isinstance(current, bool)
        m = _KEY.match(key)
        if not m:
            return False
        table, column = m["table"], m["column"]
        if table in ("soil", "long_term_soil"):
            lt = table == "long_term_soil"
            types = self._soil_types(lt)
            places = [self._resolve("soil_parameters", layer, lt, types)
                      for layer in range(len(types))]
        elif table in TABLES:
            places = [self._resolve(table)]
        else:
            return False
        return all(self._model.columns(t, path)[columns.index(column)]["kind"]
                   == _FLOAT_COLUMN
                   for t, path, columns in places if column in columns)

    def _set_scalar(self, key, name, value):
        setattr(self._model, name,
                _scalar_value(key, getattr(self._model, name), value))

    # Checks, text, files, analysis.
    def validate(self) -> list[InputProblem]:
        """The program's check before a run, of every stage.

        Returns
        -------
        list of InputProblem
            Errors (the program refuses to run) and warnings (it asks), in
            the order the program reports them; empty when the data pass.
        """
        return [_problem(d) for d in self._model.validate()]

    def file_text(self) -> str:
        """The project as an input data file's text (all stages); changes
        nothing."""
        return self._model.file_text()

    def save(self, path):
        """Write the project as an input data file (current format) to
        ``path``; the file is replaced only after a complete write. As the
        program's save, it empties the tables of switched-off options."""
        path = os.fspath(path)
        self._model.apply_switches_to_tables()
        text = self.file_text().encode("utf-8", "surrogateescape")
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(text)
        os.replace(tmp, path)

    def analyse(self, check: bool = True, texts: bool = True):
        """Analyse the project; returns a kestra.Analysis.

        Parameters
        ----------
        check : bool
            Run the program's checks first: errors raise ValidationError with
            the program's messages, warnings are issued as ValidationWarning.
        texts : bool
            False: results only (see ``kestra.analyse``).
        """
        return self._analyse(check, texts, apply_switches=True)

    def _analyse(self, check, texts, apply_switches):
        """``analyse``; without ``apply_switches`` the tables of options
        switched off keep their rows (the text leaves them out all the
        same), and the project stays as its changes left it."""
        from .analysis import Analysis, _analyser
        if check:
            problems = self.validate()
            errors = [p for p in problems if p.severity == "error"]
            if errors:
                raise ValidationError(errors)
            for p in problems:
                warnings.warn(str(p), ValidationWarning, stacklevel=3)
        name = os.path.basename(self.source) if self.source else "project.ks5d"
        # As the program's run, which saves first (the switches applied).
        return Analysis(self._model.analyse(_analyser(), name, texts,
                                            apply_switches))

    def copy(self) -> "Project":
        return Project._from_text(self.file_text())

    # A project pickles through its text, every stage in it.
    def __getstate__(self):
        return {"text": self.file_text(), "source": self.source,
                "stage": self.stage, "read_message": self.read_message}

    def __setstate__(self, state):
        self._model = _kestra.ModelProject()
        self._open_bytes(state["text"].encode("utf-8", "surrogateescape"),
                         "project.ks5d")
        self.source, self.read_message = state["source"], state["read_message"]
        self._model.switch_to_stage(state["stage"])

    def close(self):
        """Let the model go; any later use raises ValueError."""
        self._model = _Closed()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __repr__(self):
        if isinstance(self._model, _Closed):
            return "<kestra.Project, closed>"
        units = {1: "English", 2: "SI", 3: "consistent"}.get(self.units, "?")
        layers = len(self._model.cells("NewSoil", []))
        s = (f"<kestra.Project {self.title!r}: {units} units, "
             f"{self.increment_count} increments of {self.increment_length:g}, "
             f"{layers} soil layer(s)")
        if self.stage_count > 1:
            s += f", stage {self.stage} of {self.stage_count}"
        return s + ">"


def _scalar(name):
    return property(lambda self: getattr(self._model, name),
                    lambda self, v: self._set_scalar(name, name, v),
                    doc=f"The model's {name.replace('_', ' ')}.")


for _name in SCALARS:
    setattr(Project, _name, _scalar(_name))
