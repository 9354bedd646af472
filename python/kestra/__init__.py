"""KESTRA from Python: analyse retaining walls, edit input data files and
run parametric sweeps, locally or on a Dask cluster.

>>> import kestra
>>> a = kestra.analyse("examples/cantilever-sand.ks5d")
>>> a.problems[0].results[["depth", "deflection", "moment"]].head()
"""
from .analysis import Analysis, NoTextsError, Problem, analyse
from .project import (InputProblem, Project, ReadError, ValidationError,
                      ValidationWarning)
from .sweep import sweep, run_case, run_cases

__all__ = ["analyse", "Analysis", "NoTextsError", "Problem", "Project", "InputProblem",
           "ReadError", "ValidationError", "ValidationWarning", "sweep", "run_case", "run_cases"]
