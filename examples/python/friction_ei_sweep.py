"""Cantilevered sheet-pile wall in sand: sweep the sand's friction angle and
the wall's EI, plot the largest moment and the top deflection.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/friction_ei_sweep.py [scheduler-address]

With a scheduler address (tcp://host:8786) the sweep runs on that Dask
cluster; without one, on local threads. Writes friction_ei_sweep.png.
"""
import pathlib
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import kestra

here = pathlib.Path(__file__).resolve().parent
wall = kestra.Project(here.parent / "cantilever-sand.ks5d")

results = kestra.sweep(wall, {
    "soil.friction_angle": np.arange(28, 41, 1.0),      # degrees
    "wall_stiffness.ei": [2.65e9, 5.3e9, 10.6e9],        # lbs-in^2
}, client=sys.argv[1] if len(sys.argv) > 1 else None)

# Only closed solutions are plotted; the others are listed with the reason.
failed = results[results["status"] != "ok"]
if len(failed):
    print(failed[["soil.friction_angle", "wall_stiffness.ei", "status", "warnings", "error"]])
results = results[results["status"] == "ok"]
units = results.attrs["units"]

fig, (ax_m, ax_d) = plt.subplots(1, 2, figsize=(11, 4.5))
for ei, case in results.groupby("wall_stiffness.ei"):
    label = f"EI = {ei:.3g} lbs-in²"
    ax_m.plot(case["soil.friction_angle"], case["max_moment"] / 12000, "o-", label=label)
    ax_d.plot(case["soil.friction_angle"], case["top_deflection"], "o-", label=label)
ax_m.set(xlabel="Friction angle of the sand (deg)", ylabel="Largest |moment| (kip-ft)",
         title="Largest bending moment")
ax_d.set(xlabel="Friction angle of the sand (deg)",
         ylabel=f"Top deflection ({units['top_deflection'].lower()})",
         title="Deflection at the top of the wall")
for ax in (ax_m, ax_d):
    ax.grid(True, alpha=0.3)
    ax.legend()
fig.suptitle(wall.title)
fig.tight_layout()
out = pathlib.Path("friction_ei_sweep.png")
fig.savefig(out, dpi=110)
print(results[["soil.friction_angle", "wall_stiffness.ei", "top_deflection",
               "max_moment", "max_moment_depth", "iterations"]].to_string(index=False))
print(f"wrote {out}")
