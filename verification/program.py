"""The program's numbers for the verification cases, from the Python package
`kestra`: the engine's own results at full precision, no file is written or
parsed.

The package comes from PYTHONPATH (ctest sets it to the build's package);
run by hand, verification/ falls back to build/python of this tree.

Fields the cases use (file units, here kN and m):
  Analysis.problems, .report, .ok, .error
  Problem.warnings   the warning lines of the problem's results
  Problem.results    station, depth, deflection, slope, moment, shear,
                     net_reaction, ei
  Problem.tiebacks   station, depth, horizontal_force, axial_force,
                     force_per_tieback
  Problem.py_curves  the curves the iteration used: frames (y, p), p per unit
                     length; attrs station, depth
  Problem.pressures  depth, total, soil, surcharge (per unit length, after
                     the width factor), printed (the rows the report shows)
"""
from __future__ import annotations

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

try:
    import kestra
except ImportError:
    sys.path.insert(0, str(ROOT / "build" / "python"))
    try:
        import kestra
    except ImportError as e:
        raise SystemExit(
            "verification needs the Python package kestra: build it "
            "(cmake --build build) and set PYTHONPATH=build/python") from e


def analyse(path, require_ok=True) -> "kestra.Analysis":
    """Analyse the input data file at `path`; a run that is no solution (an
    error in the data, not closed, off its curves, beyond the allowable
    deflection, unstable) stops the verification instead of giving its
    numbers, unless the case itself expects that (require_ok=False)."""
    path = Path(path)
    a = kestra.analyse(path)
    if require_ok and not a.ok:
        raise RuntimeError(f"{path.name}: the analysis is {a.status}: "
                           f"{a.error or '; '.join(w for p in a.problems for w in p.warnings)}")
    return a
