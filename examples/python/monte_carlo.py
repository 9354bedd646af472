"""Monte Carlo study of soil variability for the cantilever in sand: the
friction angle normal (mean 32 deg, sd 2 deg), the p-y modulus k lognormal
(median 90 lb/in^3, log sd 0.3). Gives the distribution of the top
deflection and writes monte_carlo.png.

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
    "soil.friction_angle": rng.normal(32.0, 2.0, n),
    "soil.k_py": 90.0 * rng.lognormal(0.0, 0.3, n),
})

wall = kestra.Project(pathlib.Path(__file__).resolve().parent.parent / "cantilever-sand.ks5d")
results = kestra.sweep(wall, cases, client=client)
ok = results[results["error"].isna()]
top = ok["top_deflection"]
unit = results.attrs["units"]["top_deflection"].lower()
print(f"{len(ok)} of {n} cases ran; top deflection ({unit}): "
      f"mean {top.mean():.3f}, sd {top.std():.3f}, "
      f"5% {top.quantile(0.05):.3f}, 50% {top.median():.3f}, 95% {top.quantile(0.95):.3f}")

fig, (ax_h, ax_s) = plt.subplots(1, 2, figsize=(11, 4.5))
ax_h.hist(top, bins=40, color="tab:blue", alpha=0.8)
ax_h.axvline(top.quantile(0.95), color="tab:red", ls="--", label="95th percentile")
ax_h.set(xlabel=f"Top deflection ({unit})", ylabel="Cases",
         title=f"Top deflection, {len(ok)} cases")
ax_h.legend()
sc = ax_s.scatter(ok["soil.friction_angle"], top, c=ok["soil.k_py"], s=10, cmap="viridis")
fig.colorbar(sc, ax=ax_s, label="k (lb/in³)")
ax_s.set(xlabel="Friction angle (deg)", ylabel=f"Top deflection ({unit})",
         title="Against the friction angle")
for ax in (ax_h, ax_s):
    ax.grid(True, alpha=0.3)
fig.tight_layout()
fig.savefig("monte_carlo.png", dpi=110)
print("wrote monte_carlo.png")
