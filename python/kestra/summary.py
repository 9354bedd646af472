"""The results of an analysis at a glance, as the engine library sums them up."""
from __future__ import annotations

import pandas as pd

VALUES = ["deflection", "positive_moment", "negative_moment", "shear",
          "reaction_max", "reaction_min"]
TIEBACK_VALUES = ["horizontal_force", "axial_force", "force_per_tieback"]


class Summary:
    """Per problem (a stage, a short- or long-term analysis) its closure,
    warnings and largest values with their depths, the tieback forces, and
    the problem that governs each value. The numbers are the library's, in
    the file's units; ``str(summary)`` is the library's fixed-layout text,
    the one the desktop program's Results Summary window shows.

    Attributes
    ----------
    problems : DataFrame
        One row per problem, indexed by its label ("Stage 2", "Long term",
        "Problem 1"): ``iterations``, ``closed``, ``unstable``,
        ``off_curve``, ``exceed_count``, ``warnings`` (count), and for each
        of ``deflection`` (largest in size, signed), ``positive_moment``,
        ``negative_moment``, ``shear`` (largest in size, signed),
        ``reaction_max`` and ``reaction_min`` (net reaction per station) the
        value and ``<name>_depth``; NaN where a problem has no such value.
    governing : DataFrame
        One row per value: ``value``, ``depth`` and ``problem`` (the label
        of the problem it comes from).
    tiebacks : DataFrame
        One row per tieback and problem: ``problem``, ``station``,
        ``depth``, ``horizontal_force`` and ``axial_force`` per station,
        ``force_per_tieback``, and ``governs`` (the problem with the largest
        force per tieback).
    warnings : dict
        The report's warning lines per problem label.
    units : dict
        ``length``, ``force`` and ``moment`` unit names.
    error : str
        The report's error line; empty when the analysis ran to its end.
    """

    def __init__(self, raw: dict):
        self.units = dict(zip(("length", "force", "moment"), raw["units"]))
        self.error = raw["error"]
        self._text = raw["text"]
        labels = [p["label"] for p in raw["problems"]]
        rows = []
        for p in raw["problems"]:
            row = {k: p[k] for k in ("title", "iterations", "closed", "unstable",
                                     "off_curve", "exceed_count")}
            row["warnings"] = len(p["warnings"])
            for name in VALUES:
                v = p[name]
                row[name] = v[0] if v else float("nan")
                row[name + "_depth"] = v[1] if v else float("nan")
            rows.append(row)
        self.problems = pd.DataFrame(rows, index=pd.Index(labels, name="problem"))
        self.warnings = {p["label"]: list(p["warnings"]) for p in raw["problems"]}
        gov = []
        for name in VALUES:
            g = raw["governing"][name]
            gov.append({"value": g[0][0], "depth": g[0][1], "problem": labels[g[1]]}
                       if g else {"value": float("nan"), "depth": float("nan"),
                                  "problem": None})
        self.governing = pd.DataFrame(gov, index=pd.Index(VALUES, name="value"))
        governs = {row[0]: labels[problem] for row, problem in raw["tiebacks"]}
        ties = []
        for label, p in zip(labels, raw["problems"]):
            for station, depth, h, a, f in p["tiebacks"]:
                ties.append({"problem": label, "station": station, "depth": depth,
                             "horizontal_force": h, "axial_force": a,
                             "force_per_tieback": f, "governs": governs[station]})
        self.tiebacks = pd.DataFrame(
            ties, columns=["problem", "station", "depth", *TIEBACK_VALUES, "governs"])
        for df in (self.problems, self.governing, self.tiebacks):
            df.attrs["units"] = self.units

    def __str__(self):
        return self._text

    def __repr__(self):
        return self._text
