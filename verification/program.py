"""The program's numbers for the verification cases.

The one place that knows how results are obtained: today by running
build/bin/kestra-run on a copy of the input in a temporary folder and reading
the report (.ks5o) and the plot data file (.ks5p) it writes.  Everything else
in verification/ only uses analyse() and the fields below, so this module can
become `from kestra import analyse` once the Python package exists.

Fields used by the cases:
  Analysis.problems, Analysis.report
  Problem.title, .iterations, .closed, .warnings
  Problem.results   DataFrame: station, depth, deflection, slope, moment,
                    shear, net_reaction, ei (file units)
  Problem.tiebacks  DataFrame: number, station, depth, horizontal_force,
                    force, force_per_tieback
  Problem.py_curves list of PyCurve(depth_or_station, y, p) as used
                    (before the multiplication by the station spacing)
  Problem.pressures DataFrame: depth, total, soil, surcharge (per unit
                    length of wall, after the width factor)
"""
from __future__ import annotations

import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np
import pandas as pd

ROOT = Path(__file__).resolve().parent.parent
RUNNER = Path(os.environ.get("KESTRA_RUN", ROOT / "build" / "bin" / "kestra-run"))

RESULT_COLUMNS = ["station", "depth", "deflection", "slope", "moment",
                  "shear", "net_reaction", "ei"]


@dataclass
class PyCurve:
    depth: float          # depth below the top of the wall, or the station of a user curve
    y: np.ndarray
    p: np.ndarray


@dataclass
class Problem:
    title: str
    iterations: int
    closed: bool
    warnings: list
    results: pd.DataFrame
    tiebacks: pd.DataFrame
    py_curves: list = field(default_factory=list)
    pressures: pd.DataFrame = None


@dataclass
class Analysis:
    problems: list
    report: str
    plot_data: str
    run_notes: str


def _number(token: str) -> float:
    try:
        return float(token)
    except ValueError:
        # a three-digit exponent written without its letter: 1.0-100
        m = re.fullmatch(r"([-+]?[0-9.]+)([-+][0-9]+)", token)
        if m:
            return float(m.group(1) + "E" + m.group(2))
        raise


def _read_plot(text: str):
    """Blocks of the plot data file: (pressures, curves, results) per problem."""
    tokens = text.split()
    pos = 0

    def take(n):
        nonlocal pos
        out = tokens[pos:pos + n]
        if len(out) < n:
            raise ValueError("plot data file ends early")
        pos += n
        return out

    blocks = []
    while pos < len(tokens):
        npress = int(take(1)[0])
        rows = np.array([_number(t) for t in take(4 * npress)]).reshape(npress, 4)
        pressures = pd.DataFrame(rows, columns=["depth", "total", "soil", "surcharge"])
        _unit, ncurve = (int(t) for t in take(2))
        curves = []
        for _ in range(ncurve):
            head = take(2)
            depth, npt = _number(head[0]), int(head[1])
            pts = np.array([_number(t) for t in take(2 * npt)]).reshape(npt, 2)
            curves.append(PyCurve(depth, pts[:, 0], pts[:, 1]))
        _nblk, nrow, _unit = (int(t) for t in take(3))
        res = np.array([_number(t) for t in take(5 * nrow)]).reshape(nrow, 5)
        blocks.append((pressures, curves, res))
    return blocks


_TABLE_LINE = re.compile(r"^\s*(-?\d+)((?:\s+\S+){7})\s*$")


def _read_report(text: str):
    """Per problem: title, iteration, warnings, results table, tieback table."""
    problems = []
    parts = re.split(r"RESULTS -- ITERATION", text)
    for part in parts[1:]:
        lines = part.splitlines()
        iterations = int(lines[0].split()[0])
        warnings = [ln.strip() for ln in lines[1:12] if ln.strip().startswith("*****")]
        rows, ties = [], []
        mode = None
        for ln in lines[1:]:
            if ln.strip().startswith("STA I"):
                mode = "res"
                continue
            if "TIE BACK RESULTS" in ln:
                mode = "tie"
                continue
            if "Long Term :" in ln or "Stage No :" in ln or "END OF ANALYSIS" in ln:
                break
            f = ln.split()
            if mode == "res" and len(f) == 8 and re.fullmatch(r"-?\d+", f[0]):
                rows.append([_number(x) for x in f])
            elif mode == "tie" and len(f) == 6 and re.fullmatch(r"\d+", f[0]):
                ties.append([_number(x) for x in f])
        problems.append((iterations, warnings, rows, ties))
    return problems


def _titles(text: str):
    """The title line written again just before each problem's results."""
    out = []
    for chunk in text.split("RESULTS -- ITERATION")[:-1]:
        lines = [ln.strip() for ln in chunk.splitlines() if ln.strip()]
        out.append(lines[-1] if lines else "")
    return out


def analyse(path) -> Analysis:
    """Analyse the input data file at `path` (stage files beside it come along)."""
    path = Path(path)
    with tempfile.TemporaryDirectory(prefix="kestra-verify-") as tmp:
        copy = Path(tmp) / path.name
        shutil.copy(path, copy)
        proc = subprocess.run([str(RUNNER), "-j", "1", str(copy)],
                              capture_output=True, text=True, timeout=120)
        report = copy.with_suffix(".ks5o").read_text(errors="replace")
        plot = copy.with_suffix(".ks5p").read_text(errors="replace")
        notes = copy.with_suffix(".ks5r").read_text(errors="replace")
    if " ERROR" in report and proc.returncode != 0:
        raise RuntimeError(f"{path.name}: the analysis reported an error\n{proc.stdout}{proc.stderr}")
    reported = _read_report(report)
    blocks = _read_plot(plot)
    titles = _titles(report)
    problems = []
    for k, (iterations, warnings, rows, ties) in enumerate(reported):
        pressures, curves, res = blocks[k]
        table = pd.DataFrame(rows, columns=RESULT_COLUMNS)
        table["station"] = table["station"].astype(int)
        # the plot data file carries one more digit than the report
        n = len(table)
        table["depth"] = res[:n, 0]
        table["deflection"] = res[:n, 1]
        table["moment"] = res[:n, 2]
        table["shear"] = res[:n, 3]
        table["net_reaction"] = res[:n, 4]
        tiebacks = pd.DataFrame(ties, columns=["number", "station", "depth",
                                               "horizontal_force", "force",
                                               "force_per_tieback"])
        closed = not any("NOT CLOSED" in w for w in warnings)
        problems.append(Problem(titles[k] if k < len(titles) else "", iterations,
                                closed, warnings, table, tiebacks, curves, pressures))
    return Analysis(problems, report, plot, notes)
