"""Parametric sweeps: one analysis per case, on local threads or a Dask
cluster, gathered as rows of a DataFrame."""
from __future__ import annotations

import itertools
import os
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pandas as pd

# The numbers of a case, then, after its tieback forces, what they are.
RESULT_COLUMNS = ["top_deflection", "max_deflection", "max_deflection_depth",
                  "max_moment", "max_moment_depth", "max_shear",
                  "max_shear_depth", "iterations", "closed", "status",
                  "warnings", "error"]
_STATE_COLUMNS = RESULT_COLUMNS[-5:]
# A case that raised before its analysis has no results.
_NO_RESULT = {"closed": False, "status": "error", "warnings": "", "error": None}


def _name(key) -> str:
    """The column a change fills: its key, a function's name, or the name
    given with a function as (name, function)."""
    if isinstance(key, str):
        return key
    if isinstance(key, tuple) and len(key) == 2 and callable(key[1]):
        return str(key[0])
    name = getattr(key, "__name__", None)
    if not callable(key) or not name or name == "<lambda>":
        raise ValueError(f"the change {key!r} needs a name: give it as "
                         "(name, function)")
    return name


def _apply(project, key, value):
    if isinstance(key, tuple) and len(key) == 2 and callable(key[1]):
        key[1](project, value)
    else:
        project.set(key, value)


def _cases(changes):
    """The changes' keys, the cases as dicts of key to value, and the
    DataFrame's index (None for a grid)."""
    if isinstance(changes, pd.DataFrame):
        keys, cases, index = list(changes.columns), changes.to_dict("records"), changes.index
    else:
        keys = list(changes)
        values = [list(v) if np.ndim(v) else [v] for v in changes.values()]
        cases = [dict(zip(keys, combo)) for combo in itertools.product(*values)]
        index = None
    seen = set()
    for name in map(_name, keys):
        if name in seen:
            raise ValueError(f"two changes are named {name!r}: a column is "
                             "named once, not twice")
        seen.add(name)
    return keys, cases, index


def _envelope(analysis) -> dict:
    """The numbers that decide a design, over every problem (stage) of the
    analysis: largest |deflection|, |moment|, |shear| with their depths;
    top deflection, tieback forces of the last problem."""
    row = analysis._raw.envelope()
    row["status"] = analysis.status
    several = len(analysis.problems) > 1
    row["warnings"] = "\n".join(
        (f"problem {i}: " if several else "") + w
        for i, p in enumerate(analysis.problems, start=1) for w in p.warnings)
    row["error"] = analysis.error or None
    return row


_per_thread = threading.local()


def _base_project(base_text: str, keys: tuple):
    """The base project, in a project this thread keeps between cases: its
    model is made once, not per case. It is read afresh from the base's text
    unless the case before set the same keys, every one of them, and each
    key overwrites whatever its values held (``Project._overwrites``): the
    new values then leave the base with this case's changes, as a fresh
    read would."""
    from .project import Project
    kept = getattr(_per_thread, "project", None)
    if kept is None:
        # The cases are checked before each analysis, not the base.
        kept = _per_thread.project = Project._from_text(base_text)
    elif getattr(_per_thread, "reusable", None) != (base_text, keys):
        kept._reopen_text(base_text)
    _per_thread.reusable = None  # until this case's changes are all made
    return kept


def _mark_reusable(project, base_text: str, keys: tuple):
    """After every change of a case went in: the next case of the same keys
    may start from this project, when each key overwrites."""
    known = _per_thread.__dict__.setdefault("overwrites", {})
    if (base_text, keys) not in known:
        known.clear()  # one sweep at a time on a thread
        known[(base_text, keys)] = all(project._overwrites(k) for k in keys)
    if known[(base_text, keys)]:
        _per_thread.reusable = (base_text, keys)


def run_case(base_text: str, case: dict, check: bool = True,
             texts: bool = False) -> dict:
    """Analyse one case: the base project's text with ``case`` applied.

    Parameters
    ----------
    base_text : str
        Text of the base input data file.
    case : dict
        Change name (see ``Project.set``) to value.
    check : bool
        Run the program's checks before the analysis.
    texts : bool
        Make the report, plot data and run notes too; the row's results are
        the same without them, in a third of the time.

    Returns
    -------
    dict
        The case's inputs and its results; a failure gives its message in
        ``error`` and leaves the results empty, it never raises.
    """
    row = {_name(k): v for k, v in case.items()}
    try:
        keys = tuple(case)
        project = _base_project(base_text, keys)
        for key, value in case.items():
            _apply(project, key, value)
        _mark_reusable(project, base_text, keys)
        # The switches are not applied to the kept project, which stays the
        # base with this case's changes; its text is the same.
        row.update(_envelope(project._analyse(check, texts, apply_switches=False)))
    except Exception as e:  # a case's failure is its row, not the sweep's
        row.update(_NO_RESULT)
        row["error"] = f"{type(e).__name__}: {e}" if not str(e) else str(e)
    return row


def run_cases(base_text: str, cases: list, check: bool = True,
              texts: bool = False) -> list:
    """``run_case`` for each of ``cases``, in order: one task on a cluster."""
    return [run_case(base_text, case, check, texts) for case in cases]


def sweep(project, changes, client=None, *, workers: int | None = None,
          check: bool = True, texts: bool = False) -> pd.DataFrame:
    """Run one analysis per case and gather the results that decide a design.

    Parameters
    ----------
    project : Project, str or os.PathLike
        The base project, or a path to its input data file.
    changes : dict or DataFrame
        A dict of change name to a list of values runs every combination; a
        DataFrame runs one case per row, its columns naming the changes.
        Names are keys of ``Project.set`` ("soil.friction_angle",
        "wall_stiffness.ei", "tiebacks[1].prestress", "free_height"), or
        functions ``f(project, value)`` with a dict: a named function fills
        the column of its name, any function given as ``(name, f)`` that of
        the name given (a lambda needs one). Two changes of one name raise
        ValueError.
    client : dask.distributed.Client or str, optional
        Run on that cluster (a Client, or a scheduler address such as
        "tcp://host:8786"); the base project is sent to every worker once.
        Without one, local threads run the cases.
    workers : int, optional
        Local threads; default the number of cores.
    check : bool
        Run the program's checks before each analysis; a failing check is
        that case's error.
    texts : bool
        Make each case's report, plot data and run notes. The rows hold
        results only, which are the same without the texts: the default
        skips them, for about three times the speed.

    Returns
    -------
    DataFrame
        One row per case in the order given (a DataFrame's index kept):
        the inputs, then
        top_deflection, max_deflection, max_moment, max_shear (absolute
        values) with their depths, tieback_<i>_force (per tieback, last
        stage), iterations, closed, status, warnings and error. ``status``
        is the analysis's (``Analysis.status``): ok, off_curve, not_closed,
        exceeded, unstable, or error for a case that did not run (its
        message in ``error``, None otherwise); only "ok" rows are
        solutions. ``warnings`` holds the report's warning lines, one a
        line ("problem <i>: " before each when the file has several). Units
        are those of the base file, in ``df.attrs["units"]``.
    """
    from .project import Project
    if not isinstance(project, Project):
        project = Project(project)
    base = project.file_text()
    _, cases, index = _cases(changes)
    if client is None:
        # Cases go to the threads in batches: a task per case costs about as
        # much Python, under the GIL, as a results-only analysis.
        threads = workers or os.cpu_count() or 1
        size = max(1, min(250, -(-len(cases) // (4 * threads))))
        batches = [cases[i:i + size] for i in range(0, len(cases), size)]
        with ThreadPoolExecutor(max_workers=threads) as pool:
            rows = [row for batch in pool.map(
                lambda b: run_cases(base, b, check, texts), batches) for row in batch]
    else:
        if isinstance(client, str):
            from dask.distributed import Client
            client = Client(client)
        # A key of its own: a content key is shared with an earlier sweep
        # of the same base, whose release could take it away mid-sweep.
        base_future = client.scatter(base, broadcast=True, hash=False)
        # Cases go in batches: a task costs the scheduler a millisecond or
        # two, more than an analysis; a few batches per worker thread still
        # keep every thread busy to the end.
        threads = sum(client.nthreads().values()) or 1
        size = max(1, min(100, -(-len(cases) // (4 * threads))))
        batches = [cases[i:i + size] for i in range(0, len(cases), size)]
        futures = client.map(run_cases, [base_future] * len(batches), batches,
                             [check] * len(batches), [texts] * len(batches),
                             pure=False)
        rows = [row for batch in client.gather(futures) for row in batch]
    # A DataFrame's cases keep its index, so results line up with them.
    df = pd.DataFrame(rows, index=index)
    for c in RESULT_COLUMNS:
        if c not in df:
            df[c] = _NO_RESULT.get(c, np.nan)
    tiebacks = sorted((c for c in df.columns if c.startswith("tieback_")),
                      key=lambda c: int(c.split("_")[1]))
    inputs = [c for c in df.columns if c not in RESULT_COLUMNS and c not in tiebacks]
    numbers = [c for c in RESULT_COLUMNS if c not in _STATE_COLUMNS]
    df = df[inputs + numbers + tiebacks + _STATE_COLUMNS]
    df.attrs["units"] = _result_units(base)
    return df


def _result_units(base_text) -> dict:
    from .analysis import analyse
    a = analyse(base_text.encode("utf-8", "surrogateescape"))
    if not a.problems:
        return {}
    u = a.problems[0].units
    return {"top_deflection": u["length"], "max_deflection": u["length"],
            "max_deflection_depth": u["length"], "max_moment": u["moment"],
            "max_moment_depth": u["length"], "max_shear": u["force"],
            "max_shear_depth": u["length"], "tieback_force": u["force"]}
