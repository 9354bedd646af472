"""KESTRA from Python: analyse retaining walls, edit input data files and
run parametric sweeps, locally or on a Dask cluster.

>>> import kestra
>>> a = kestra.analyse("examples/cantilever-sand.ks5d")
>>> a.problems[0].results[["depth", "deflection", "moment"]].head()
"""
from ._kestra import FileError, __version__
from .analysis import STATUSES, Analysis, NoTextsError, Problem, analyse
from .project import (EntryError, InputProblem, Project, ReadError,
                      ValidationError, ValidationWarning)
from .sweep import sweep, run_case, run_cases

__all__ = ["analyse", "Analysis", "Problem", "STATUSES", "Project", "InputProblem",
           "sweep", "run_case", "run_cases", "__version__",
           # Errors: a file that does not read, data the program's check
           # refuses (or warns of), an entry a field refuses, a file that
           # cannot be opened or written, texts of a results-only analysis.
           "ReadError", "ValidationError", "ValidationWarning", "EntryError",
           "FileError", "NoTextsError"]
