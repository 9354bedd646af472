"""Analyses through the engine's in-process interface, results as DataFrames."""
from __future__ import annotations

import os
import threading

import numpy as np
import pandas as pd

from . import _kestra

_local = threading.local()

STATION_COLUMNS = ["station", "depth", "deflection", "slope", "moment",
                   "shear", "net_reaction", "ei"]
TIEBACK_COLUMNS = ["station", "depth", "horizontal_force", "axial_force",
                   "force_per_tieback"]
PRESSURE_COLUMNS = ["depth", "total", "soil", "surcharge", "printed"]


def _analyser() -> _kestra.Analyser:
    # One engine context per thread: it keeps its buffers between runs and
    # must not be used by two threads at once.
    a = getattr(_local, "analyser", None)
    if a is None:
        a = _local.analyser = _kestra.Analyser()
    return a


class NoTextsError(RuntimeError):
    """A text asked of an analysis run with ``texts=False`` (results only)."""


def _frame(values, columns, units, ints=("station",)):
    df = pd.DataFrame(values, columns=columns)
    for c in ints:
        if c in df:
            df[c] = df[c].astype(int)
    df.attrs["units"] = units
    return df


class Problem:
    """One problem of an analysis: a plain file has one, a staged file one per
    stage, a short- and long-term file two.

    Attributes
    ----------
    title : str
        The report's title line.
    iterations : int
        Iterations the solution took.
    closed : bool
        Every station's deflection closed within the tolerance.
    off_curve : bool
        A deflection lay beyond the points of a p-y curve.
    unstable : bool
        The wall has no stable state (an axial load above its buckling load,
        or stiffness and springs not positive): its numbers are no state the
        wall can hold.
    warnings : list of str
        Warning lines of the report.
    units : dict
        Unit names as the report prints them: ``length``, ``force``,
        ``moment``, ``ei``, ``line_load``.
    """

    def __init__(self, raw):
        self._raw = raw
        self.title = raw.title
        self.iterations = raw.iterations
        self.closed = bool(raw.closed)
        self.off_curve = bool(raw.off_curve)
        self.unstable = bool(raw.unstable)
        self.exceed_count = raw.exceed_count
        self.open_count = raw.open_count
        self.unit_system = raw.unit_system
        self.units = raw.units
        self.warnings = raw.warnings
        self._results = self._tiebacks = self._pressures = self._curves = None

    def _column_units(self, columns):
        u = self.units
        table = {"station": "", "depth": u["length"], "deflection": u["length"],
                 "slope": "", "moment": u["moment"], "shear": u["force"],
                 "net_reaction": u["force"], "ei": u["ei"],
                 "horizontal_force": u["force"], "axial_force": u["force"],
                 "force_per_tieback": u["force"], "total": u["line_load"],
                 "soil": u["line_load"], "surcharge": u["line_load"],
                 "printed": ""}
        return {c: table[c] for c in columns}

    @property
    def results(self) -> pd.DataFrame:
        """Station table: station, depth, deflection, slope, moment, shear,
        net_reaction (per station), ei, in the file's units
        (``df.attrs["units"]``)."""
        if self._results is None:
            self._results = _frame(self._raw.stations, STATION_COLUMNS,
                                   self._column_units(STATION_COLUMNS))
        return self._results

    @property
    def tiebacks(self) -> pd.DataFrame:
        """Tieback forces after the solution: station, depth, horizontal_force
        and axial_force per wall width, force_per_tieback."""
        if self._tiebacks is None:
            self._tiebacks = _frame(self._raw.tiebacks, TIEBACK_COLUMNS,
                                    self._column_units(TIEBACK_COLUMNS))
        return self._tiebacks

    @property
    def pressures(self) -> pd.DataFrame:
        """Earth-pressure rows acting on the wall as force per unit length:
        depth, total, soil, surcharge; ``printed`` marks the rows the report
        shows."""
        if self._pressures is None:
            df = _frame(self._raw.pressure_rows, PRESSURE_COLUMNS,
                        self._column_units(PRESSURE_COLUMNS), ints=())
            df["printed"] = df["printed"].astype(bool)
            self._pressures = df
        return self._pressures

    @property
    def py_curves(self) -> list[pd.DataFrame]:
        """The p-y curves the iteration used, one DataFrame (y, p) each; its
        ``attrs`` hold station, depth, continued (interpolated with the next
        curve) and units."""
        if self._curves is None:
            curves = []
            for station, depth, continued, y, p in self._raw.py_curves:
                df = pd.DataFrame({"y": y, "p": p})
                df.attrs.update(station=station, depth=depth,
                                continued=bool(continued),
                                units={"y": self.units["length"],
                                       "p": self.units["line_load"]})
                curves.append(df)
            self._curves = curves
        return self._curves

    @property
    def top_deflection(self) -> float:
        """Deflection at station 0, the top of the wall."""
        return float(self._raw.stations[0, 2]) if len(self._raw.stations) else np.nan

    def __repr__(self):
        s = self._raw.stations
        if len(s):
            top = f"top deflection {s[0, 2]:.4g} {self.units['length']}"
            m = f"max |moment| {np.abs(s[:, 4]).max():.4g} {self.units['moment']}"
        else:
            top, m = "no stations", ""
        state = "closed" if self.closed else "NOT closed"
        if self.unstable:
            state += ", UNSTABLE"
        return (f"<kestra.Problem {self.title!r}: {self.iterations} iterations, "
                f"{state}, {top}, {m}>")


class Analysis:
    """The outcome of one analysis of an input data file.

    Attributes
    ----------
    problems : list of Problem
        Problems that reached their results.
    report, plot_data, run_notes : str
        The texts the program writes as .ks5o, .ks5p and .ks5r; an analysis
        run with ``texts=False`` has none and raises NoTextsError.
    texts : bool
        Whether the analysis produced those texts.
    console : str
        What the engine prints on its console.
    error : str
        The report's error line, empty when the analysis ran to its end.
    """

    def __init__(self, raw):
        self._raw = raw
        self.problems = [Problem(p) for p in raw.problems]
        self.error = raw.error
        self.texts = bool(raw.texts)

    def _text(self, name, value):
        if not self.texts:
            raise NoTextsError(
                f"no {name}: this analysis ran results-only (texts=False); "
                "analyse again with texts=True for it")
        return value

    @property
    def ok(self) -> bool:
        """True when the analysis ran to its end without an error line and
        every problem's wall has a stable state."""
        return not self.error and not any(p.unstable for p in self.problems)

    @property
    def report(self) -> str:
        return self._text("report", self._raw.report)

    @property
    def plot_data(self) -> str:
        return self._text("plot data", self._raw.plot)

    @property
    def run_notes(self) -> str:
        return self._text("run notes", self._raw.notes)

    @property
    def console(self) -> str:
        return self._raw.console

    def __repr__(self):
        head = f"<kestra.Analysis: {len(self.problems)} problem(s)"
        if self.error:
            head += f", error {self.error!r}"
        lines = [head + ">"] + [f"  {p!r}" for p in self.problems]
        return "\n".join(lines)


def _input_bytes(path_or_text):
    if hasattr(path_or_text, "file_text"):       # a kestra.Project
        return path_or_text.file_text().encode("utf-8", "surrogateescape"), None
    if isinstance(path_or_text, bytes):
        return path_or_text, None
    if isinstance(path_or_text, os.PathLike) or (
            isinstance(path_or_text, str) and "\n" not in path_or_text):
        path = os.fspath(path_or_text)
        with open(path, "rb") as f:
            return f.read(), path
    return path_or_text.encode("utf-8", "surrogateescape"), None


def analyse(path_or_text, *, input_path: str | None = None,
            texts: bool = True) -> Analysis:
    """Analyse an input data file.

    Parameters
    ----------
    path_or_text : str, os.PathLike, bytes or Project
        A path to a .ks5d file, the text of one (anything holding a line
        break is taken as text), or a Project.
    input_path : str, optional
        The file name the report header shows; defaults to the path read,
        else ``input.ks5d``. Nothing is read or written there.
    texts : bool
        False: results only. The report, plot data and run notes, about two
        thirds of an analysis's time, are not made (asking for them raises
        NoTextsError); problems, results, warnings and ``error`` are those
        of an analysis with texts.

    Returns
    -------
    Analysis
        Problems with their results in the file's units, and the texts.

    Notes
    -----
    The engine runs without the GIL, so threads analyse side by side.
    Errors in the data do not raise: they come back in ``Analysis.error``.
    """
    data, path = _input_bytes(path_or_text)
    return Analysis(_analyser().analyse(data, input_path or path or "", texts))
