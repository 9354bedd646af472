"""Monte Carlo study of soil variability for the cantilever of
examples/cantilever-sand.ks5d, founded here on stiff clay: 15 ft of sand
over clay to 40 ft. The sand's friction angle is normal (mean 32 deg,
sd 2 deg), the clay's undrained shear strength lognormal (median
1500 lb/ft^2, log sd 0.35). Gives the distribution of the top deflection
over the cases that closed, says how many did not, and writes
monte_carlo.png.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/monte_carlo.py [cases] [scheduler-address]
"""
import pathlib
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
import pandas as pd

import kestra

n = int(sys.argv[1]) if len(sys.argv) > 1 else 500
client = sys.argv[2] if len(sys.argv) > 2 else None
rng = np.random.default_rng(2015)
cases = pd.DataFrame({
    "soil[1].friction_angle": rng.normal(32.0, 2.0, n),
    "soil[2].cohesion": 1500.0 * rng.lognormal(0.0, 0.35, n),
})

wall = kestra.Project(pathlib.Path(__file__).resolve().parent.parent / "cantilever-sand.ks5d")
wall.title = "Cantilevered sheet-pile wall, sand over stiff clay"
wall.set_rows("soil_layers", 2)
wall.set_cell("soil_layers", 0, "bottom_depth", 15.0)  # ft
wall.set_cell("soil_layers", 1, "soil_type", 3)        # stiff clay without free water
wall.set_cell("soil_layers", 1, "bottom_depth", 40.0)
for name, value in {"unit_weight": 120.0, "cohesion": 1500.0, "e50": 0.005,
                    "k_py": 500.0, "earth_pressure_coefficient": 0.0}.items():
    wall.set_soil_parameter(2, name, value)  # lb/ft^3, lb/ft^2, -, lb/in^3
results = kestra.sweep(wall, cases, client=client)
# Only a closed solution is a state of the wall: a case that did not close
# (or ran off its curves, past the allowable deflection, or failed) is
# counted and left out, never averaged in.
ok = results[results["status"] == "ok"]
left_out = results["status"][results["status"] != "ok"].value_counts()
top = ok["top_deflection"]
unit = results.attrs["units"]["top_deflection"].lower()
print(f"{len(ok)} of {n} cases closed; {n - len(ok)} left out of the statistics"
      + (" (" + ", ".join(f"{k} {s.replace('_', ' ')}" for s, k in left_out.items()) + ")"
         if len(left_out) else ""))
print(f"top deflection ({unit}) of the closed cases: "
      f"mean {top.mean():.3f}, sd {top.std():.3f}, "
      f"5% {top.quantile(0.05):.3f}, 50% {top.median():.3f}, 95% {top.quantile(0.95):.3f}")

fig, (ax_h, ax_s) = plt.subplots(1, 2, figsize=(11, 4.5))
ax_h.hist(top, bins=40, color="tab:blue", alpha=0.8)
ax_h.axvline(top.quantile(0.95), color="tab:red", ls="--", label="95th percentile")
ax_h.set(xlabel=f"Top deflection ({unit})", ylabel="Cases",
         title=f"Top deflection, {len(ok)} cases")
ax_h.legend()
sc = ax_s.scatter(ok["soil[1].friction_angle"], top, c=ok["soil[2].cohesion"], s=10,
                  cmap="viridis")
fig.colorbar(sc, ax=ax_s, label="Undrained shear strength of the clay (lb/ft²)")
ax_s.set(xlabel="Friction angle of the sand (deg)", ylabel=f"Top deflection ({unit})",
         title="Against the friction angle")
for ax in (ax_h, ax_s):
    ax.grid(True, alpha=0.3)
fig.tight_layout()
fig.savefig("monte_carlo.png", dpi=110)
print("wrote monte_carlo.png")
