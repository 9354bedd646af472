"""Analyses through the engine's in-process interface, results as DataFrames."""
from __future__ import annotations

import os
import threading
from types import SimpleNamespace

import numpy as np
import pandas as pd

from . import _kestra
from .summary import Summary

_local = threading.local()

STATION_COLUMNS = ["station", "depth", "deflection", "slope", "moment",
                   "shear", "net_reaction", "ei"]
TIEBACK_COLUMNS = ["station", "depth", "horizontal_force", "axial_force",
                   "force_per_tieback"]
PRESSURE_COLUMNS = ["depth", "total", "soil", "surcharge", "printed"]

# What a result is, worst first: an analysis takes the first its problems
# have. A cause goes before its consequence: a wall without a stable state,
# or stopped at the allowable deflection, has not closed either.
STATUSES = ["error", "unstable", "exceeded", "not_closed", "off_curve", "ok"]

# The engine's results a Problem or an Analysis keeps; a pickled one keeps
# them as plain values.
_PROBLEM_FIELDS = ["title", "iterations", "closed", "off_curve", "unstable",
                   "exceed_count", "open_count", "unit_system", "units",
                   "warnings", "stations", "tiebacks", "pressure_rows",
                   "py_curves"]
_ANALYSIS_FIELDS = ["report", "plot", "notes", "console", "error", "texts"]


def worst(statuses) -> str:
    """The first of ``STATUSES`` among ``statuses``; "ok" for none."""
    found = set(statuses)
    return next((s for s in STATUSES if s in found), "ok")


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
    exceed_count : int
        Stations whose deflection exceeds the allowable deflection; the
        iteration stops at the first solution that has one.
    status : str
        What the results are: "unstable", "exceeded" (the allowable
        deflection), "not_closed", "off_curve", or "ok" when none of these
        holds; the first that applies, in that order.
    ok : bool
        ``status == "ok"``.
    warnings : list of str
        Warning lines of the report.
    units : dict
        Unit names as the report prints them: ``length``, ``force``,
        ``moment``, ``ei``, ``line_load``.
    """

    def __init__(self, raw):
        self._raw = raw
        self._read_raw()

    def _read_raw(self):
        raw = self._raw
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

    def __getstate__(self):
        return {f: getattr(self._raw, f) for f in _PROBLEM_FIELDS}

    def __setstate__(self, state):
        self._raw = SimpleNamespace(**state)
        self._read_raw()

    @property
    def exceeded(self) -> bool:
        """A station's deflection exceeds the allowable deflection."""
        return self.exceed_count > 0

    @property
    def status(self) -> str:
        return worst([self.unstable and "unstable", self.exceeded and "exceeded",
                      not self.closed and "not_closed",
                      self.off_curve and "off_curve"])

    @property
    def ok(self) -> bool:
        return self.status == "ok"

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
        state = "closed" if self.ok else self.status.replace("_", " ").upper()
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

    def __getstate__(self):
        state = {f: getattr(self._raw, f) for f in _ANALYSIS_FIELDS}
        state["problems"] = self.problems
        # The summary is the library's, made from the results in memory.
        state["summary"] = self._raw.summary()
        return state

    def __setstate__(self, state):
        self.problems = state.pop("problems")
        summary = state.pop("summary")
        self._raw = SimpleNamespace(**state, summary=lambda: summary)
        self.error = self._raw.error
        self.texts = bool(self._raw.texts)

    @property
    def status(self) -> str:
        """"error" when the analysis stopped on an error line (or reached no
        results), else the worst status of its problems (see
        ``Problem.status``)."""
        if self.error or not self.problems:
            return "error"
        return worst(p.status for p in self.problems)

    @property
    def ok(self) -> bool:
        """True when the analysis ran to its end and every problem's results
        are a solution: closed, on its p-y curves, within the allowable
        deflection, of a stable wall."""
        return self.status == "ok"

    @property
    def summary(self) -> Summary:
        """The results at a glance: the library's summary (see Summary);
        ``str()`` of it is the text the desktop program shows."""
        return Summary(self._raw.summary())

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
        head = f"<kestra.Analysis: {len(self.problems)} problem(s), {self.status}"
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
