"""The verification cases: each runs its inputs, builds its reference and
compares.  Figures are drawn only when a folder is given."""
from __future__ import annotations

import math
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

import beam
import hand
import inputs as I
from program import analyse

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


@dataclass
class Row:
    label: str
    program: float
    reference: float
    error: float
    tolerance: float

    @property
    def ok(self):
        return self.error <= self.tolerance


@dataclass
class Result:
    title: str
    anchor: str
    tolerance_text: str
    reference_text: str
    rows: list = field(default_factory=list)
    figures: list = field(default_factory=list)
    notes: list = field(default_factory=list)
    groups: dict = field(default_factory=dict)   # tolerance -> what its rows check

    @property
    def passed(self):
        return all(r.ok for r in self.rows)

    def worst_by_tolerance(self):
        """(label, largest error, tolerance) for each tolerance of the case."""
        out = []
        for tol in sorted({row.tolerance for row in self.rows}):
            worst = max(row.error for row in self.rows if row.tolerance == tol)
            out.append((self.groups.get(tol, ""), worst, tol))
        return out

    def usage(self):
        """Largest error as a fraction of its own row's tolerance."""
        def share(row):
            if row.tolerance > 0:
                return row.error / row.tolerance
            return 0.0 if row.error == 0 else math.inf
        return max((share(row) for row in self.rows), default=0.0)

    def add(self, label, program, reference, tol, scale=None):
        s = abs(reference) if scale is None else max(abs(reference), scale)
        err = abs(program - reference) / s if s > 0 else abs(program - reference)
        self.rows.append(Row(label, float(program), float(reference), float(err), tol))


def _plt():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    plt.rcParams.update({"font.size": 11, "axes.grid": True, "grid.alpha": 0.3,
                         "figure.dpi": 110, "savefig.bbox": "tight"})
    return plt


def at(df, col, depth):
    i = int(np.argmin(np.abs(df["depth"].to_numpy() - depth)))
    if abs(df["depth"].iloc[i] - depth) > 1e-6:
        raise KeyError(f"no row at depth {depth}")
    return float(df[col].iloc[i])


class Case:
    def __init__(self, folder, title, tolerance_text, fn, groups=None):
        self.folder, self.title, self.tolerance_text, self.fn = folder, title, tolerance_text, fn
        self.groups = groups or {}

    def run(self, figures=None):
        ref = (HERE / self.folder / "reference.md")
        text = ref.read_text() if ref.exists() else ""
        r = Result(self.title, self.folder, self.tolerance_text, text, groups=dict(self.groups))
        self.fn(r, HERE / self.folder, figures)
        return r


# ---- 1 cantilever -------------------------------------------------------------

def case_cantilever(r, d, figs):
    c = I.CANTILEVER
    p = analyse(d / "cantilever.ks5d").problems[0]
    res = p.results
    tol = 0.005
    y, s, m = beam.cantilever(c["P"], c["L"], c["EI"], res["depth"].to_numpy())
    for z in (0.0, 2.5, 5.0, 7.5):
        yr, sr, mr = beam.cantilever(c["P"], c["L"], c["EI"], z)
        r.add(f"deflection at {z:g} m (m)", at(res, "deflection", z), yr, tol)
    r.add("slope at the top", at(res, "slope", 0.0), beam.cantilever(c["P"], c["L"], c["EI"], 0.0)[1], tol)
    for z in (2.5, 5.0, 7.5, 9.9):
        r.add(f"moment at {z:g} m (kN·m)", at(res, "moment", z), c["P"] * z, tol)
    for z in (0.5, 5.0, 9.5):
        r.add(f"shear at {z:g} m (kN)", at(res, "shear", z), c["P"], tol)
    r.notes.append(
        f"At the fixed tip the program gives a moment of {at(res, 'moment', 10.0):g} kN·m "
        f"against P·L = {c['P'] * c['L']:g} kN·m: the moment is EI times the curvature "
        "and the station at the end of a stiffness range carries half the EI. The shear "
        "and net reaction of the last two stations hold the restraint's reaction in the "
        "same way. Read the fixed-end moment one station above the tip (9.9 m: 990 kN·m).")
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 2, figsize=(9, 5), sharey=True)
        zz = np.linspace(0, c["L"], 200)
        yy, _, mm = beam.cantilever(c["P"], c["L"], c["EI"], zz)
        ax[0].plot(yy * 1000, zz, "k-", label="beam theory")
        ax[0].plot(res["deflection"][::5] * 1000, res["depth"][::5], "o", mfc="none", label="KESTRA")
        ax[0].set_xlabel("deflection (mm)"); ax[0].set_ylabel("depth (m)")
        ax[1].plot(mm, zz, "k-", label="beam theory P·x")
        ax[1].plot(res["moment"][::5], res["depth"][::5], "o", mfc="none", label="KESTRA")
        ax[1].set_xlabel("moment (kN·m)")
        ax[0].invert_yaxis()
        for a in ax: a.legend()
        fig.suptitle("Cantilever, 100 kN at the top, tip fixed (EI = 50 000 kN·m²)")
        fig.savefig(figs / "01-cantilever.png"); plt.close(fig)
        r.figures.append(("01-cantilever.png", "Deflection and moment against beam theory"))


# ---- 2 beam on elastic foundation ---------------------------------------------

def case_springs(r, d, figs):
    e = I.HETENYI
    tol = 0.005
    runs = {n: analyse(d / f"springs-ninc{n:03d}.ks5d").problems[0].results for n in e["meshes"]}
    res = runs[e["ninc"]]
    _, _, _, b = beam.hetenyi(e["P"], e["k"], e["EI"], 0.0)
    for z in (0.0, 0.5, 1.0):
        r.add(f"deflection at {z:g} m (m)", at(res, "deflection", z),
              beam.hetenyi(e["P"], e["k"], e["EI"], z)[0], tol)
    r.add("slope at the top", at(res, "slope", 0.0), beam.hetenyi(e["P"], e["k"], e["EI"], 0.0)[1], tol)
    for z in (0.5, 1.0, 2.0):
        r.add(f"moment at {z:g} m (kN·m)", at(res, "moment", z),
              beam.hetenyi(e["P"], e["k"], e["EI"], z)[2], tol)
    mmax = e["P"] / b * math.exp(-math.pi / 4) * math.sin(math.pi / 4)
    r.add("largest moment (kN·m)", res["moment"].abs().max(), mmax, tol)
    # mesh study
    hs, ey, em = [], [], []
    for n, rr in runs.items():
        h = e["L"] / n
        hs.append(h)
        ey.append(abs(at(rr, "deflection", 0.0) / beam.hetenyi(e["P"], e["k"], e["EI"], 0.0)[0] - 1))
        em.append(abs(at(rr, "moment", 1.6) / beam.hetenyi(e["P"], e["k"], e["EI"], 1.6)[2] - 1))
    hs, ey, em = map(np.array, (hs, ey, em))
    order_y = np.polyfit(np.log(hs), np.log(ey), 1)[0]
    order_m = np.polyfit(np.log(hs), np.log(em), 1)[0]
    last_y, last_m = (math.log(ey[-2] / ey[-1]) / math.log(hs[-2] / hs[-1]),
                      math.log(em[-2] / em[-1]) / math.log(hs[-2] / hs[-1]))
    r.notes.append("Mesh study (same wall, NINC = " + ", ".join(str(n) for n in e["meshes"]) +
                   "): error of the top deflection " +
                   ", ".join(f"{v * 100:.3g} %" for v in ey) +
                   "; of the moment at 1.6 m " + ", ".join(f"{v * 100:.3g} %" for v in em) +
                   f". Order fitted over all five meshes: {order_y:.3f} (deflection), "
                   f"{order_m:.3f} (moment); between NINC 200 and 400 alone {last_y:.3f} and "
                   f"{last_m:.3f}. Second order, as a central-difference scheme should be: the "
                   "coarsest mesh (βh = 0.8) lies a little outside the asymptotic range, which is "
                   "why the fit over all five stays just under 2.")
    r.add("observed order of convergence, deflection", order_y, 2.0, 0.05)
    r.add("observed order of convergence, moment", order_m, 2.0, 0.05)
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(13, 4.8))
        zz = np.linspace(0, 8, 300)
        yy, _, mm, _ = beam.hetenyi(e["P"], e["k"], e["EI"], zz)
        sel = res["depth"] <= 8
        ax[0].plot(yy * 1000, zz, "k-", label="Hetényi")
        ax[0].plot(res["deflection"][sel][::4] * 1000, res["depth"][sel][::4], "o", mfc="none", label="KESTRA, NINC 400")
        ax[0].set_xlabel("deflection (mm)"); ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        ax[1].plot(mm, zz, "k-", label="Hetényi")
        ax[1].plot(res["moment"][sel][::4], res["depth"][sel][::4], "o", mfc="none", label="KESTRA, NINC 400")
        ax[1].set_xlabel("moment (kN·m)"); ax[1].invert_yaxis()
        ax[2].loglog(hs, ey * 100, "o-", label="top deflection")
        ax[2].loglog(hs, em * 100, "s-", label="moment at 1.6 m")
        ax[2].loglog(hs, ey[0] * 100 * (hs / hs[0]) ** 2, "k--", label="slope h²")
        ax[2].set_xlabel("increment length h (m)"); ax[2].set_ylabel("error (%)")
        for a in ax: a.legend(fontsize=9)
        fig.subplots_adjust(wspace=0.35)
        fig.suptitle("Wall on uniform springs (k = 200 MN/m², EI = 50 MN·m², βL = 20), 100 kN at the top")
        fig.savefig(figs / "02-beam-on-springs.png"); plt.close(fig)
        r.figures.append(("02-beam-on-springs.png",
                          "Deflection and moment against Hetényi; mesh study, error against h"))


# ---- 3 Rankine ------------------------------------------------------------------

def rankine_layered(z):
    c = I.RANKINE_LAYERED
    (_, b1, g1, _, f1), (_, _, g2, _, f2) = c["layers"]
    sv = c["q"] + g1 * min(z, b1) + (g2 * (z - b1) if z > b1 else 0.0)
    u = hand.GAMW * max(0.0, z - c["zwb"])
    ka = hand.ka_level(f1 if z <= b1 + 1e-9 else f2)
    e = hand.GAMW * max(0.0, z - c["zwe"]) if z < c["H"] else 0.0
    return ka * (sv - u) + u - e


def case_rankine(r, d, figs):
    tol = 0.01
    sets = []
    a = analyse(d / "layered-water.ks5d").problems[0].pressures
    for z in (1.0, 2.0, 3.0, 3.2, 4.0, 5.0, 5.6, 5.8):
        r.add(f"layered, water table: pressure at {z:g} m (kPa)", at(a, "total", z), rankine_layered(z), tol)
    sets.append(("two sands, water at 2 m, 10 kPa surcharge", a, rankine_layered))
    c = I.RANKINE_SLOPE
    ka = hand.ka_sloping(c["phi"], c["beta"])
    b = analyse(d / "sloping-backfill.ks5d").problems[0].pressures
    f_slope = lambda z: ka * c["gamma"] * z
    for z in (1.0, 3.0, 6.0):
        r.add(f"sloping backfill: pressure at {z:g} m (kPa)", at(b, "total", z), f_slope(z), tol)
    sets.append((f"sand under a {c['beta']:g}° slope, Ka = {ka:.4f}", b, f_slope))
    c = I.RANKINE_CLAY
    cl = analyse(d / "clay-tension-crack.ks5d").problems[0].pressures
    f_clay = lambda z: max(0.0, c["gamma"] * z - 2 * c["c"])
    scale = f_clay(c["H"])
    for z in (1.0, 2.0, 3.0, 4.4, 6.0):
        r.add(f"clay, tension crack: pressure at {z:g} m (kPa; scale {scale:g})",
              at(cl, "total", z), f_clay(z), tol, scale=scale)
    sets.append((f"clay c = {c['c']:g} kPa, crack to {2 * c['c'] / c['gamma']:.2f} m", cl, f_clay))
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(13, 5), sharey=True)
        for axi, (name, df, f) in zip(ax, sets):
            sel = df["printed"] & (df["depth"] <= 6.0 + 1e-9)
            zz = np.linspace(0.001, 5.999, 600)
            axi.plot([f(z) for z in zz], zz, "k-", label="hand (Rankine)")
            axi.plot(df["total"][sel], df["depth"][sel], "o", ms=4, mfc="none", label="KESTRA")
            axi.set_title(name, fontsize=10); axi.set_xlabel("pressure (kPa)")
            axi.legend(fontsize=9)
        ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        fig.suptitle("Active earth and water pressure above the excavation level (6 m)")
        fig.savefig(figs / "03-rankine.png"); plt.close(fig)
        r.figures.append(("03-rankine.png", "Generated pressures against the hand calculation"))


# ---- 4 surcharges ------------------------------------------------------------------

def surcharge_formula(kind, mag, X, W, H, z):
    if kind == "point":
        return hand.point_load(mag, X, H, z)
    if kind == "line":
        return hand.line_load(mag, X, H, z)
    return hand.strip_load(mag, X, W, z)


def case_surcharges(r, d, figs):
    s = I.SURCHARGE
    dz = s["L"] / 200
    tol = 0.01
    curves = []
    for kind, typ, mag, X, W in s["loads"]:
        df = analyse(d / f"{kind}-x{X:.1f}.ks5d").problems[0].pressures
        refs = []
        for z in (0.4, 1.0, 2.0, 3.2, 4.0, 5.0, 5.8):
            k = math.ceil(z / dz - 1e-9) - 1
            ref = surcharge_formula(kind, mag, X, W, s["H"], k * dz)
            r.add(f"{kind} {mag:g}, X = {X:g} m (m = {X / s['H']:.2f}): at {z:g} m (kPa)",
                  at(df, "surcharge", z), ref, tol)
        curves.append((kind, mag, X, W, df))
    r.notes.append(f"The program evaluates each formula on a grid of 200 steps over the wall "
                   f"length (here {dz:g} m) and takes the value at the grid depth just above the "
                   "row's depth; the reference evaluates the formula at that same grid depth. "
                   "The figure draws the formula at the exact depth.")
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(13, 5), sharey=True)
        for i, kind in enumerate(("point", "line", "strip")):
            for j, (k2, mag, X, W, df) in enumerate([c for c in curves if c[0] == kind]):
                zz = np.linspace(0.01, s["H"], 300)
                col = f"C{j}"
                ax[i].plot([surcharge_formula(kind, mag, X, W, s["H"], z) for z in zz], zz, "-",
                           color=col, label=f"X = {X:g} m")
                sel = df["printed"] & (df["depth"] <= s["H"] + 1e-9)
                ax[i].plot(df["surcharge"][sel], df["depth"][sel], "o", ms=3.5, mfc="none", color=col)
            unit = {"point": "kN", "line": "kN/m", "strip": "kPa, 2 m wide"}[kind]
            ax[i].set_title(f"{kind} load {curves[3 * i][1]:g} {unit}", fontsize=10)
            ax[i].set_xlabel("lateral pressure (kPa)"); ax[i].legend(fontsize=9)
        ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        fig.suptitle("Surcharge pressures, H = 6 m: lines = formula, circles = KESTRA")
        fig.savefig(figs / "04-surcharges.png"); plt.close(fig)
        r.figures.append(("04-surcharges.png", "Surcharge pressures against the elastic formulas"))


# ---- 5 apparent pressure -------------------------------------------------------------

def case_trapezoid(r, d, figs):
    t = I.TRAPEZOID
    tol = 0.01
    ptot = 0.5 * hand.ka_level(t["phi"]) * t["gamma"] * t["H"] ** 2
    plots = []
    for name, sup in (("one-row", t["one"]), ("two-rows", t["two"])):
        df = analyse(d / f"{name}.ks5d").problems[0].pressures
        d1, d2, d3, pmax = hand.trapezoid(t["H"], ptot, sup)
        for z in (0.4, 1.0, 2.0, 3.0, 4.6, 5.0, 5.6):
            r.add(f"{name}: pressure at {z:g} m (kPa)", at(df, "total", z),
                  hand.trapezoid_at(z, d1, d2, d3, pmax), tol)
        area = pmax * (t["H"] - d1 / 2 - d3 / 2)
        r.notes.append(f"{name} (supports at {', '.join(f'{v:g}' for v in sup)} m): "
                       f"PTOT = ½·Ka·γ·H² = {ptot:.2f} kN/m, d1 = {d1:.3f}, d2 = {d2:.3f}, "
                       f"d3 = {d3:.3f} m, pmax = {pmax:.2f} kPa; area of the diagram = "
                       f"{area:.2f} kN/m = {area / ptot:.3f}·PTOT.")
        plots.append((name, sup, df, (d1, d2, d3, pmax)))
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 2, figsize=(10, 5), sharey=True)
        for a, (name, sup, df, tr) in zip(ax, plots):
            zz = np.linspace(0, t["H"], 400)
            a.plot([hand.trapezoid_at(z, *tr) for z in zz], zz, "k-", label="hand trapezoid")
            a.plot([hand.ka_level(t["phi"]) * t["gamma"] * z for z in zz], zz, ":", color="gray",
                   label="Rankine triangle")
            sel = df["printed"] & (df["depth"] < t["H"] - 1e-9)
            a.plot(df["total"][sel], df["depth"][sel], "o", ms=4, mfc="none", label="KESTRA")
            for s_ in sup:
                a.axhline(s_, color="C3", lw=1, ls="--")
            a.set_title(f"{len(sup)} tieback row(s) at " + ", ".join(f"{v:g}" for v in sup) + " m", fontsize=10)
            a.set_xlabel("pressure (kPa)"); a.legend(fontsize=9, loc="center left")
        ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        fig.suptitle("Apparent (trapezoidal) pressure, sand 18 kN/m³, 30°, H = 6 m")
        fig.savefig(figs / "05-apparent-pressure.png"); plt.close(fig)
        r.figures.append(("05-apparent-pressure.png", "Trapezoidal apparent pressure"))


# ---- 6 p-y curves -----------------------------------------------------------------

def py_reference(soil, spacing, depth_below_exc, side):
    p = I.PY
    code, six = I.PY_SOILS[soil]
    gam, c, phi, e50, k, _ = six
    b, H = p["b"], p["H"]
    rwa = I.PY_SPACINGS[spacing]
    cont = rwa < 1.1
    pm = hand.p_multiplier(rwa)
    x = depth_below_exc if side == "excavation" else H + depth_below_exc
    sv = gam * H
    info = ""
    if code == 1:
        y, pp, _ = hand.soft_clay(x, b, c, gam, e50, cont)
        s = max(0.0, b * sv - 2 * c * b)
    elif code == 2:
        y, pp, _ = hand.stiff_clay_water(x, b, c, gam, e50, k, cont)
        s = max(0.0, b * sv - 2 * c * b)
    elif code == 3:
        y, pp, _ = hand.stiff_clay_dry(x, b, c, gam, e50, cont)
        s = max(0.0, b * sv - 2 * c * b)
    elif code == 4:
        y, pp, _ = hand.sand(x, b, phi, gam, k, cont)
        s = sv * hand.ka_level(phi) * b
        s = s if s >= 1e-5 else 0.0
    elif code == 5:
        y, pp, _, arr, m = hand.silt(x, b, c, phi, gam, k, cont)
        ka = hand.ka_level(phi)
        s = sv * ka * b - 2 * c * math.sqrt(ka) * b
        s = s if s >= 1e-5 else 0.0
        info = f"arrangement {arr}" + (" (m < 0)" if m < 0 else "")
    elif code == 6:
        y, pp, _ = hand.strong_rock(x, b, c, gam, pm)
        return y, pp, info          # multiplier inside, no shift
    else:
        # xr is measured from the top of the rock below the excavation level on
        # both sides: the layer's top is the excavation level
        y, pp, _ = hand.weak_rock(depth_below_exc + 1e-8, b, c, k, six[5], e50)
        s = max(0.0, b * (sv - c))
    pp = pp * pm + (-s if side == "excavation" else s)
    return y, pp, info


def program_sides(curve):
    """A curve the iteration used, 33 points from y < 0 (the wall moving
    towards the backfill) to y > 0, split into its two sides as positive
    (y, p) branches; point 17 (y = 0) belongs to the backfill side."""
    y, p = curve["y"].to_numpy(), curve["p"].to_numpy()
    exc = (y[17:], -p[17:])
    back = (-y[16::-1], p[16::-1])
    return exc, back


def _places(places, ndepths):
    """Where an arrangement occurs, in words: 'both sides, every depth' or
    the sides with their depths."""
    out = []
    for side in ("backfill", "excavation"):
        deps = sorted(dep for s_, dep in places if s_ == side)
        if len(deps) == ndepths:
            out.append(f"{side} side at every depth")
        elif deps:
            out.append(f"{side} side at " + ", ".join(f"{v:.2f}" for v in deps) + " m")
    if len(out) == 2 and all("every depth" in o for o in out):
        return "both sides at every depth"
    return " and ".join(out)


def case_py(r, d, figs):
    p = I.PY
    t = (p["ninc"] + 2) * p["L"] / p["ninc"] - p["H"]
    depths = [0.01, 0.25 * t, 0.5 * t, 0.75 * t, t - 0.01]
    tol = 0.01
    shown = {}
    arrangements = {}    # (soil, arrangement) -> {(side, depth)}, and the spacings
    for soil in I.PY_SOILS:
        for spacing in I.PY_SPACINGS:
            prob = analyse(d / f"{soil}-{spacing}.ks5d").problems[0]
            for side in ("excavation", "backfill"):
                worst_y = (0.0, 0.0, 0.0, "")
                worst_p = (0.0, 0.0, 0.0, "")
                for ci, dep in enumerate(depths):
                    exc, back = program_sides(prob.py_curves[ci])
                    yp, pp = exc if side == "excavation" else back
                    yr, pr, info = py_reference(soil, spacing, dep, side)
                    if side == "excavation":
                        yr, pr = yr[1:], pr[1:]
                    if info:
                        key = (soil, info)
                        places, spacings = arrangements.setdefault(key, (set(), set()))
                        places.add((side, round(dep, 2)))
                        spacings.add(spacing)
                    sy = 0.01 * np.max(np.abs(yr))
                    sp = 0.01 * np.max(np.abs(pr))
                    ey = np.abs(yp - yr) / np.maximum(np.abs(yr), sy)
                    ep = np.abs(pp - pr) / np.maximum(np.abs(pr), sp)
                    i, j = int(np.argmax(ey)), int(np.argmax(ep))
                    where = f"{dep:.2f} m"
                    if ey[i] >= worst_y[0]:
                        worst_y = (ey[i], yp[i], yr[i], f"{where}, point {i + 1 + (side == 'excavation')}")
                    if ep[j] >= worst_p[0]:
                        worst_p = (ep[j], pp[j], pr[j], f"{where}, point {j + 1 + (side == 'excavation')}")
                    if ci == 1 and spacing == "isolated":
                        shown[(soil, side)] = (yp, pp, yr, pr)
                for q, w in (("y", worst_y), ("p", worst_p)):
                    r.rows.append(Row(f"{soil}, {spacing}, {side}: worst {q} ({w[3]})",
                                      float(w[1]), float(w[2]), float(w[0]), tol))
    r.notes.append("Each row is the worst of the 17 points (16 on the excavation side, whose "
                   "point at y = 0 the program does not use) of all five curve depths of the "
                   "file, below the excavation level " + ", ".join(f"{v:.2f}" for v in depths) +
                   " m. Points below 1 % of the curve's largest value are compared on that 1 % "
                   "(the scale of the error).")
    if arrangements:
        r.notes.append("Silt arrangements exercised: " + "; ".join(
            f"{soil}, {info}: " + _places(places, len(depths)) +
            ("" if len(spacings) == len(I.PY_SPACINGS) else " (" + ", ".join(sorted(spacings)) + ")")
            for (soil, info), (places, spacings) in sorted(arrangements.items())) +
            (", the same in every spacing." if all(len(sp) == len(I.PY_SPACINGS)
                                                  for _, sp in arrangements.values()) else "."))
    if figs:
        plt = _plt()
        soils = list(I.PY_SOILS)
        fig, ax = plt.subplots(2, 4, figsize=(15, 7.5))
        for a, soil in zip(ax.flat, soils):
            for side, col in (("excavation", "C0"), ("backfill", "C1")):
                yp, pp, yr, pr = shown[(soil, side)]
                a.plot(yr * 1000, pr, "-", color=col, label=f"hand, {side}")
                a.plot(yp * 1000, pp, "o", ms=3.5, mfc="none", color=col, label=f"KESTRA, {side}")
            a.set_title(soil, fontsize=10); a.set_xlabel("y (mm)"); a.set_ylabel("p (kN/m)")
            # The last point of this curve lies far out on the flat residual
            # branch; drawn to scale it squeezes the rest against the axis.
            ys = np.concatenate([shown[(soil, s_)][2] for s_ in ("excavation", "backfill")])
            far = np.sort(ys)[-3]
            if ys.max() > 4 * far:
                a.set_xlim(-0.05 * 1.5 * far * 1000, 1.5 * far * 1000)
                a.set_title(f"{soil} (last point, {ys.max() * 1000:.0f} mm, off the scale)",
                            fontsize=10)
        h_, l_ = ax.flat[0].get_legend_handles_labels()
        fig.legend(h_, l_, loc="lower center", ncol=4, bbox_to_anchor=(0.5, -0.04))
        fig.suptitle(f"p-y curves {depths[1]:.2f} m below the excavation level (b = 0.6 m, "
                     "isolated elements), both sides of the wall")
        fig.tight_layout()
        fig.savefig(figs / "06-py-curves.png"); plt.close(fig)
        r.figures.append(("06-py-curves.png", "The seven p-y models against the hand formulas"))


# ---- 7 piles ------------------------------------------------------------------------

def case_piles(r, d, figs):
    out = {}
    pc, pr = I.PILE_CLAY, I.PILE_ROCK
    models = {
        "soft-clay": (pc, lambda y, x: hand.soft_clay_p(y, x, pc["b"], pc["c"], pc["gamma"] - hand.GAMW, pc["e50"])),
        "weak-rock": (pr, lambda y, x: hand.weak_rock_p(y, x + 1e-8, pr["b"], pr["qu"], pr["em"], pr["rqd"], pr["krm"])),
    }
    tol = {"soft-clay": 0.06, "weak-rock": 0.03}
    for name, (par, pf) in models.items():
        rows = []
        for load in par["loads"]:
            res = analyse(d / f"{name}-{load:04.0f}kN.ks5d").problems[0].results
            x, y, m = beam.pile(par["L"], par["EI"], load, pf, n=1000)
            rows.append((load, res["deflection"].iloc[0], y[0],
                         res["moment"].abs().max(), np.abs(m).max(), res, x, y, m))
            r.add(f"{name}, {load:g} kN: head deflection (mm)", 1000 * res["deflection"].iloc[0],
                  1000 * y[0], tol[name])
            r.add(f"{name}, {load:g} kN: largest moment (kN·m)", res["moment"].abs().max(),
                  np.abs(m).max(), tol[name])
        out[name] = rows
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(14, 5))
        for a, name, title in ((ax[0], "soft-clay", "pile in soft clay, b = 0.6 m"),
                               (ax[1], "weak-rock", "shaft in weak rock, b = 0.8 m")):
            rows = out[name]
            a.plot([1000 * q[2] for q in rows], [q[0] for q in rows], "k-", label="dense reference")
            a.plot([1000 * q[1] for q in rows], [q[0] for q in rows], "o", mfc="none", ms=7, label="KESTRA")
            a.set_xlabel("head deflection (mm)"); a.set_ylabel("lateral load at the head (kN)")
            a.set_title(title, fontsize=10); a.legend()
        load, _, _, _, _, res, x, y, m = out["soft-clay"][-1]
        ax[2].plot(m, x, "k-", label="dense reference")
        ax[2].plot(res["moment"][::4], res["depth"][::4], "o", mfc="none", ms=4, label="KESTRA")
        ax[2].invert_yaxis(); ax[2].set_xlabel("moment (kN·m)"); ax[2].set_ylabel("depth (m)")
        ax[2].set_title(f"soft clay, {load:g} kN: moment", fontsize=10); ax[2].legend()
        fig.subplots_adjust(wspace=0.32)
        fig.suptitle("Free-head piles modelled as narrow walls: load–deflection against an independent dense solution")
        fig.savefig(figs / "07-piles.png"); plt.close(fig)
        r.figures.append(("07-piles.png", "Load–deflection curves of the two piles"))


# ---- 8 stages -------------------------------------------------------------------------

def case_stages(r, d, figs):
    tol = 0.0
    pairs = [("three-stage-excavation.ks5d", [f"stage-{i}-alone.ks5d" for i in (1, 2, 3)]),
             ("short-long-term.ks5d", ["short-term-alone.ks5d", "long-term-alone.ks5d"])]
    for combined, alone in pairs:
        together = analyse(d / combined).problems
        for k, f in enumerate(alone):
            single = analyse(d / f).problems[0]
            for col in ("deflection", "slope", "moment", "shear", "net_reaction"):
                a = together[k].results[col].to_numpy()
                b = single.results[col].to_numpy()
                scale = max(np.max(np.abs(b)), 1e-30)
                diff = np.max(np.abs(a - b))
                r.rows.append(Row(f"{combined} problem {k + 1} vs {f}: largest |Δ {col}|",
                                  float(diff), 0.0, float(diff / scale), tol))
            for q in ("horizontal_force",):
                if len(single.tiebacks):
                    diff = np.max(np.abs(together[k].tiebacks[q].to_numpy() - single.tiebacks[q].to_numpy()))
                    r.rows.append(Row(f"{combined} problem {k + 1} vs {f}: |Δ tieback force|",
                                      float(diff), 0.0, float(diff), tol))


# ---- 9 equilibrium ----------------------------------------------------------------------

def restrained_stations(path):
    lines = Path(path).read_text().splitlines()
    out, i = [], 0
    while i < len(lines):
        f = lines[i + 1].split()
        nspec = int(f[1])
        out.append([int(lines[i + 3 + j].split()[1]) for j in range(nspec)])
        # skip to the next problem: a line holding 1..9 or 0 followed by a title
        i += 3 + nspec
        while i < len(lines) and not (lines[i].strip() in {str(v) for v in range(10)}
                                      and (i + 1 >= len(lines) or not lines[i + 1].strip()[:1].isdigit())):
            i += 1
        i += 1
    return out


def case_equilibrium(r, d, figs):
    tol = 0.005
    files = sorted((ROOT / "examples").glob("*.ks5d"))
    for f in files:
        probs = analyse(f).problems
        restr = restrained_stations(f)
        for k, p in enumerate(probs):
            res = p.results
            n = int(res["station"].max())
            rs = [s for s in restr[k]] if k < len(restr) else []
            i_end = n if not rs else min(rs) - 2
            R = res["net_reaction"].to_numpy()[: i_end + 1]
            x = res["depth"].to_numpy()[: i_end + 1]
            h = x[1] - x[0]
            # A station's reaction is that of the increment around it, half
            # above and half below; the tip's is that of the half increment
            # above the tip alone, all of it above the tip's shear.
            force = R.sum() if i_end == n else R[:-1].sum() + R[-1] / 2
            shear = res["shear"].iloc[i_end]
            moment = np.sum(R[:-1] * (x[-1] - x[:-1]))
            mprint = res["moment"].iloc[i_end]
            fs = max(np.abs(R).sum() / 2, 1e-30)
            ms = max(res["moment"].abs().max(), 1e-30)
            label = f"{f.name}" + (f" problem {k + 1}" if len(probs) > 1 else "")
            r.add(f"{label}: forces above {x[-1]:g} vs shear there", force, shear, tol, scale=fs)
            r.add(f"{label}: moment of the forces above {x[-1]:g} vs moment there", moment, mprint, tol, scale=ms)


CASES = [
    Case("01-cantilever", "1. Cantilever with a load at the top, tip fixed", "0.5 % (closed form)", case_cantilever),
    Case("02-beam-on-springs", "2. Long wall on uniform springs (beam on elastic foundation)",
         "0.5 % (closed form); order of convergence 2 ± 5 %", case_springs,
         {0.005: "closed form", 0.05: "order of convergence"}),
    Case("03-rankine", "3. Rankine active pressure", "1 % (hand calculation)", case_rankine),
    Case("04-surcharges", "4. Surcharge pressures", "1 % (hand calculation)", case_surcharges),
    Case("05-apparent-pressure", "5. Trapezoidal apparent pressure", "1 % (hand calculation)", case_trapezoid),
    Case("06-py-curves", "6. The seven p-y models", "1 % (hand calculation)", case_py),
    Case("07-piles", "7. Piles in soft clay and weak rock", "6 % clay, 3 % rock (measured)", case_piles,
         {0.06: "soft clay", 0.03: "weak rock"}),
    Case("08-stages", "8. Staged and short/long-term runs", "identical", case_stages),
    Case("09-equilibrium", "9. Equilibrium of every example", "0.5 %", case_equilibrium),
]
