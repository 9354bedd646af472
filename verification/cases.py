"""The verification cases: each runs its inputs, builds its reference and
compares.  Figures are drawn only when a folder is given."""
from __future__ import annotations

import math
import re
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
    m_tip, m_fixed = at(res, "moment", c["L"]), c["P"] * c["L"]
    if abs(m_tip - m_fixed) <= tol * m_fixed:
        r.notes.append(f"At the fixed tip the program gives a moment of {m_tip:g} kN·m, "
                       f"the fixed-end moment P·L = {m_fixed:g} kN·m.")
    else:
        r.notes.append(
            f"At the fixed tip the program gives a moment of {m_tip:g} kN·m "
            f"against P·L = {m_fixed:g} kN·m: the moment is EI times the curvature "
            "and the station at the end of a stiffness range carries half the EI. The shear "
            "and net reaction of the last two stations hold the restraint's reaction in the "
            "same way. Read the fixed-end moment one station above the tip (9.9 m: 990 kN·m); "
            "case 14 compares the values at a fixed tip.")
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
    d0 = 0.1 * 0.0254   # 0.1 in inside the layer, as in English units
    depths = [d0, 0.25 * t, 0.5 * t, 0.75 * t, t - d0]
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
    tol = {"soft-clay": 0.06, "weak-rock": 0.04}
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


# ---- 10 and 11: the head of a pile on uniform springs --------------------------------

def _spring_force(yfun, k, a, b):
    """Force of the springs k per unit length between depths a and b."""
    from scipy.integrate import quad
    return k * quad(lambda x: float(yfun(x)), a, b, epsabs=0.0, epsrel=1e-10, limit=500)[0]


def _head_case(r, d, figs, par, stem, closed, head_rows, title, fig_name, caption):
    """Rows shared by the fixed head and the head moment: the head values
    given by head_rows, values along the pile, the reactions next to the head
    and the statics of all the printed reactions."""
    k = par["k"]
    tol = 0.01
    yf = lambda x: closed(x)[0]
    zz = np.linspace(0.0, par["L"], 4001)
    yy, _, mm, vv = closed(zz)
    yscale, mscale, vscale = (float(np.max(np.abs(a))) for a in (yy, mm, vv))
    soil = _spring_force(lambda x: abs(yf(x)), k, 0.0, par["L"])
    runs = {}
    for n in par["meshes"]:
        res = analyse(d / f"{stem}-ninc{n:03d}.ks5d").problems[0].results
        runs[n] = res
        h = par["L"] / n
        tag = f"NINC {n}"
        head_rows(r, tag, res, h, tol, vscale)
        r.add(f"{tag}: net reaction at station 1, {h:g} m (kN)", res["net_reaction"].iloc[1],
              -_spring_force(yf, k, h / 2, 1.5 * h), tol)
        for z in (0.5, 1.0, 2.0):
            r.add(f"{tag}: deflection at {z:g} m (m; scale {yscale:.4g})", at(res, "deflection", z),
                  closed(z)[0], tol, scale=yscale)
        for z in (0.5, 1.0, 2.0):
            r.add(f"{tag}: moment at {z:g} m (kN·m; scale {mscale:.4g})", at(res, "moment", z),
                  closed(z)[2], tol, scale=mscale)
        for z in (0.5, 1.0):
            r.add(f"{tag}: shear at {z:g} m (kN; scale {vscale:.4g})", at(res, "shear", z),
                  closed(z)[3], tol, scale=vscale)
        r.add(f"{tag}: largest |moment| (kN·m)", res["moment"].abs().max(), mscale, tol)
        R = res["net_reaction"].to_numpy()
        x = res["depth"].to_numpy()
        r.add(f"{tag}: sum of the net reactions, 0 (kN; scale {soil:.4g}, the springs' force)",
              R.sum(), 0.0, tol, scale=soil)
        r.add(f"{tag}: moment of the net reactions about the head (kN·m)",
              float(np.sum(R * x)), closed(0.0)[2], tol)
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(13, 5), sharey=True)
        z6 = np.linspace(0, 6, 400)
        yy, _, m6, v6 = closed(z6)
        for a, ref, col, unit, scale in ((ax[0], yy, "deflection", "deflection (mm)", 1000),
                                         (ax[1], m6, "moment", "moment (kN·m)", 1),
                                         (ax[2], v6, "shear", "shear (kN)", 1)):
            a.plot(ref * scale, z6, "k-", label="Hetényi")
            for (n, res), mk in zip(runs.items(), ("o", "s")):
                sel = res["depth"] <= 6.0 + 1e-9
                step = max(1, n // 50)
                a.plot(res[col][sel][::step] * scale, res["depth"][sel][::step], mk, mfc="none",
                       ms=4, label=f"KESTRA, NINC {n}")
            a.set_xlabel(unit)
            a.legend(fontsize=9)
        ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        fig.suptitle(title)
        fig.savefig(figs / fig_name); plt.close(fig)
        r.figures.append((fig_name, caption))


def case_fixed_head(r, d, figs):
    f = I.FIXED_HEAD
    P, k, EI = f["P"], f["k"], f["EI"]
    closed = lambda x: beam.hetenyi_guided(P, k, EI, x)
    lam = (k / (4 * EI)) ** 0.25

    def head(r, tag, res, h, tol, vscale):
        y0, _, m0, v0 = closed(0.0)
        r.add(f"{tag}: head deflection Pλ/k (m)", at(res, "deflection", 0.0), y0, tol)
        r.add(f"{tag}: head moment −P/(2λ) (kN·m)", at(res, "moment", 0.0), m0, tol)
        r.add(f"{tag}: head shear P (kN)", at(res, "shear", 0.0), v0, tol)
        r.add(f"{tag}: net reaction at the head (kN)", res["net_reaction"].iloc[0],
              P - _spring_force(lambda x: closed(x)[0], k, 0.0, h / 2), tol)

    _head_case(r, d, figs, f, "fixed-head", closed, head,
               f"Fixed-head pile on uniform springs (λ = {lam:g} m⁻¹), {P:g} kN at the head",
               "10-fixed-head-pile.png",
               "Deflection, moment and shear of the fixed-head pile against Hetényi")


def case_head_moment(r, d, figs):
    m = I.HEAD_MOMENT
    T, k, EI = m["T"], m["k"], m["EI"]
    closed = lambda x: beam.hetenyi_moment(T, k, EI, x)

    def head(r, tag, res, h, tol, vscale):
        y0, s0, m0, v0 = closed(0.0)
        r.add(f"{tag}: head deflection 2λ²T/k (m)", at(res, "deflection", 0.0), y0, tol)
        r.add(f"{tag}: head slope −4λ³T/k", at(res, "slope", 0.0), s0, tol)
        r.add(f"{tag}: head moment T (kN·m)", at(res, "moment", 0.0), m0, tol)
        r.add(f"{tag}: head shear 0 (kN; scale {vscale:.4g}, the largest shear)",
              at(res, "shear", 0.0), v0, tol, scale=vscale)

    _head_case(r, d, figs, m, "head-moment", closed, head,
               f"Moment of {T:g} kN·m at the head of a pile on uniform springs",
               "11-head-moment.png",
               "Deflection, moment and shear under a head moment against Hetényi")


# ---- 12 P-delta -------------------------------------------------------------------------

STABILITY_WORDS = re.compile(r"buckl|unstab|instab|stabilit", re.I)


def case_pdelta(r, d, figs):
    c = I.PDELTA
    tol = 0.01
    L, EI, Q = c["L"], c["EI"], c["Q"]
    pe = math.pi ** 2 * EI / L ** 2
    y_lin = Q * L ** 3 / (48 * EI)
    shapes = []
    for frac in c["stable"]:
        res = analyse(d / f"column-{frac:.2f}Pe.ks5d").problems[0].results
        N = frac * pe
        for z in (L / 4, L / 2):
            yr, mr = beam.beam_column(Q, N, EI, L, z)
            r.add(f"{frac:g}·Pe: deflection at {z:g} m (m)", at(res, "deflection", z), yr, tol)
        for z in (L / 4, L / 2):
            yr, mr = beam.beam_column(Q, N, EI, L, z)
            r.add(f"{frac:g}·Pe: moment at {z:g} m (kN·m)", at(res, "moment", z), mr, tol)
        shapes.append((frac, res))
    for frac in c["unstable"]:
        a = analyse(d / f"column-{frac:.2f}Pe.ks5d", require_ok=False)
        texts = [w for p in a.problems for w in p.warnings] + [a.error or ""]
        warned = any(STABILITY_WORDS.search(t) for t in texts)
        r.rows.append(Row(f"{frac:g}·Pe: a warning of lost stability (1 = given)",
                          float(warned), 1.0, float(not warned), 0.0))
        r.rows.append(Row(f"{frac:g}·Pe: the run not reported as good (1 = Analysis.ok is false)",
                          float(not a.ok), 1.0, float(a.ok), 0.0))
        found = [t for t in texts if STABILITY_WORDS.search(t)]
        r.notes.append(f"At {frac:g}·Pe the program " +
                       (f"warns: “{found[0]}”" if found else "gives no warning of lost stability") +
                       f"; Analysis.ok is {a.ok}" +
                       (f", error: “{a.error}”." if a.error else "."))
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 2, figsize=(11, 5))
        ff = np.linspace(0.0, 0.95, 200)
        amp = [beam.beam_column(Q, f_ * pe, EI, L, L / 2)[0] / y_lin for f_ in ff]
        ax[0].plot(ff, amp, "k-", label="closed form 3(tan u − u)/u³")
        ax[0].plot(ff, 1 / (1 - ff), ":", color="gray", label="1/(1 − P/Pe)")
        for frac, res in shapes:
            ax[0].plot(frac, at(res, "deflection", L / 2) / y_lin, "o", mfc="none", ms=8, color="C0")
        ax[0].plot([], [], "o", mfc="none", color="C0", label="KESTRA")
        ax[0].set_xlabel("axial load P/Pe"); ax[0].set_ylabel("mid deflection / (QL³/48EI)")
        ax[0].set_ylim(0, 12); ax[0].legend(fontsize=9)
        zz = np.linspace(0, L, 300)
        for j, (frac, res) in enumerate(shapes):
            yy, _ = beam.beam_column(Q, frac * pe, EI, L, zz)
            ax[1].plot(yy * 1000, zz, "-", color=f"C{j}", label=f"{frac:g}·Pe")
            ax[1].plot(res["deflection"][::5] * 1000, res["depth"][::5], "o", ms=3.5, mfc="none",
                       color=f"C{j}")
        ax[1].set_xlabel("deflection (mm)"); ax[1].set_ylabel("depth (m)"); ax[1].invert_yaxis()
        ax[1].legend(fontsize=9, title="lines: closed form", title_fontsize=9)
        fig.subplots_adjust(wspace=0.3)
        fig.suptitle(f"Pin-ended column, L = {L:g} m, EI = {EI:g} kN·m², Q = {Q:g} kN at mid-length")
        fig.savefig(figs / "12-p-delta.png"); plt.close(fig)
        r.figures.append(("12-p-delta.png", "Mid deflection and deflected shapes against the closed form"))


# ---- 13 inclined tieback ------------------------------------------------------------------

def case_tieback(r, d, figs):
    t = I.TIEBACK
    tol = 0.01
    kb = 3 * t["EI"] / t["L"] ** 3
    pts = []
    for th in t["angles"]:
        p = analyse(d / f"tieback-{th:02.0f}deg.ks5d").problems[0]
        res, tb = p.results, p.tiebacks
        kt = hand.tieback_stiffness(t["A"], t["E"], t["Lf"], th, t["s"])
        y = t["P"] / (kt + kb)
        fh = -kt * y
        cos = math.cos(math.radians(th))
        y0 = at(res, "deflection", 0.0)
        k_prog = -tb["horizontal_force"].iloc[0] / y0
        tag = f"{th:g}°"
        r.add(f"{tag}: horizontal stiffness −Fh/y (kN/m per m)", k_prog, kt, tol)
        r.add(f"{tag}: top deflection (m)", y0, y, tol)
        r.add(f"{tag}: horizontal force Fh (kN/m)", tb["horizontal_force"].iloc[0], fh, tol)
        r.add(f"{tag}: axial force Fh/cos θ (kN/m)", tb["axial_force"].iloc[0], fh / cos, tol)
        r.add(f"{tag}: force per tieback (kN)", tb["force_per_tieback"].iloc[0],
              fh / cos * t["s"], tol)
        pts.append((th, k_prog))
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(figsize=(6.5, 4.5))
        aa = np.linspace(0, 60, 200)
        base = t["A"] * t["E"] / (t["s"] * t["Lf"])
        ax.plot(aa, base * np.cos(np.radians(aa)) ** 2, "k-", label="A·E·cos²θ/(s·L)")
        ax.plot(aa, base * np.cos(np.radians(aa)), ":", color="gray", label="A·E·cos θ/(s·L)")
        ax.plot([p_[0] for p_ in pts], [p_[1] for p_ in pts], "o", mfc="none", ms=8,
                label="KESTRA, −Fh/y")
        ax.set_xlabel("inclination θ (degrees)"); ax.set_ylabel("horizontal stiffness (kN/m per m)")
        ax.legend()
        fig.suptitle("Horizontal stiffness of an inclined tieback")
        fig.savefig(figs / "13-inclined-tieback.png"); plt.close(fig)
        r.figures.append(("13-inclined-tieback.png", "Horizontal stiffness against the inclination"))


# ---- 14 propped cantilever ----------------------------------------------------------------

def case_propped(r, d, figs):
    c = I.PROPPED
    tol = 0.01
    q, L, EI = c["q"], c["L"], c["EI"]
    h = L / c["ninc"]
    res = analyse(d / "propped-cantilever.ks5d").problems[0].results
    pc = lambda z: beam.propped_cantilever(q, L, EI, z)
    for z in (2.5, 5.0, 7.5):
        r.add(f"deflection at {z:g} m (m)", at(res, "deflection", z), pc(z)[0], tol)
    for z in (2.5, 4.0, 5.0, 8.0, L - h):
        r.add(f"moment at {z:g} m (kN·m)", at(res, "moment", z), pc(z)[1], tol)
    r.add("moment at the fixed tip, qL²/8 (kN·m)", at(res, "moment", L), q * L * L / 8, tol)
    r.add("shear at the prop, −3qL/8 (kN)", at(res, "shear", 0.0), -3 * q * L / 8, tol)
    for z in (2.5, 5.0, L - h):
        r.add(f"shear at {z:g} m (kN)", at(res, "shear", z), pc(z)[2], tol)
    r.add("shear at the fixed tip, 5qL/8 (kN)", at(res, "shear", L), 5 * q * L / 8, tol)
    r.add("net reaction at the prop, −3qL/8 + q·h/2 (kN)", res["net_reaction"].iloc[0],
          -3 * q * L / 8 + q * h / 2, tol)
    r.add(f"net reaction at {L - h:g} m, q·h (kN)", at(res, "net_reaction", L - h), q * h, tol)
    r.add("net reaction at the fixed tip, −5qL/8 + q·h/2 (kN)", at(res, "net_reaction", L),
          -5 * q * L / 8 + q * h / 2, tol)
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 3, figsize=(13, 5), sharey=True)
        zz = np.linspace(0, L, 300)
        yy, mm, vv = pc(zz)
        for a, ref, col, unit, scale in ((ax[0], yy, "deflection", "deflection (mm)", 1000),
                                         (ax[1], mm, "moment", "moment (kN·m)", 1),
                                         (ax[2], vv, "shear", "shear (kN)", 1)):
            a.plot(ref * scale, zz, "k-", label="beam theory")
            a.plot(res[col][::4] * scale, res["depth"][::4], "o", mfc="none", ms=4, label="KESTRA")
            a.plot(res[col].iloc[-1] * scale, L, "s", color="C3", ms=6, label="KESTRA at the tip")
            a.set_xlabel(unit); a.legend(fontsize=9)
        ax[0].set_ylabel("depth (m)"); ax[0].invert_yaxis()
        fig.suptitle(f"Propped cantilever, q = {q:g} kN/m, L = {L:g} m: prop at the top, tip fixed")
        fig.savefig(figs / "14-propped-cantilever.png"); plt.close(fig)
        r.figures.append(("14-propped-cantilever.png", "Deflection, moment and shear against beam theory"))


# ---- 15 unit systems ------------------------------------------------------------------------

UNIT_TOL = {"si": 0.005, "consistent": 1e-6}


def _in_english(p, unit):
    """Deflection (in), moment (lb·in), shear and forces (lb) of a problem."""
    L, F = (I.IN_M, I.LBF_KN) if unit == 2 else (1.0, 1.0)
    res, tb = p.results, p.tiebacks
    return dict(depth=res["depth"].to_numpy() / L, y=res["deflection"].to_numpy() / L,
                m=res["moment"].to_numpy() / (F * L), v=res["shear"].to_numpy() / F,
                fh=tb["horizontal_force"].iloc[0] / F, ft=tb["force_per_tieback"].iloc[0] / F)


def case_units(r, d, figs):
    runs = {name: _in_english(analyse(d / f"{name}.ks5d").problems[0], unit)
            for name, unit in (("english", 1), ("si", 2), ("consistent", 3))}
    e = runs["english"]
    for name in ("si", "consistent"):
        o, tol = runs[name], UNIT_TOL[name]
        tag = {"si": "SI", "consistent": "consistent units"}[name]
        r.add(f"{tag}: top deflection (in)", o["y"][0], e["y"][0], tol)
        r.add(f"{tag}: largest |deflection| (in)", np.abs(o["y"]).max(), np.abs(e["y"]).max(), tol)
        r.add(f"{tag}: largest |moment| (lb·in)", np.abs(o["m"]).max(), np.abs(e["m"]).max(), tol)
        r.add(f"{tag}: largest |shear| (lb)", np.abs(o["v"]).max(), np.abs(e["v"]).max(), tol)
        r.add(f"{tag}: tieback horizontal force (lb per 12 in)", o["fh"], e["fh"], tol)
        r.add(f"{tag}: force per tieback (lb)", o["ft"], e["ft"], tol)
        for key, what, unit in (("y", "deflection", "in"), ("m", "moment", "lb·in")):
            scale = np.abs(e[key]).max()
            diff = np.abs(o[key] - e[key])
            i = int(np.argmax(diff))
            r.add(f"{tag}: {what} at {e['depth'][i]:g} in, the largest difference of any "
                  f"station ({unit}; scale {scale:.4g})", o[key][i], e[key][i], tol, scale=scale)
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 2, figsize=(10, 5.5), sharey=True)
        for key, a, unit, f in (("y", ax[0], "deflection (in)", 1.0),
                                ("m", ax[1], "moment (kip·in)", 1e-3)):
            a.plot(e[key] * f, e["depth"] / 12, "k-", label="English")
            a.plot(runs["si"][key] * f, runs["si"]["depth"] / 12, "o", mfc="none", ms=4,
                   label="SI, converted")
            a.plot(runs["consistent"][key] * f, runs["consistent"]["depth"] / 12, "x", ms=4,
                   label="consistent units")
            a.set_xlabel(unit); a.legend(fontsize=9)
        ax[0].set_ylabel("depth (ft)"); ax[0].invert_yaxis()
        fig.suptitle("Anchored wall in sand in the three unit systems")
        fig.savefig(figs / "15-unit-systems.png"); plt.close(fig)
        r.figures.append(("15-unit-systems.png", "The same wall in English, SI and consistent units"))


# ---- 16 Sabine River --------------------------------------------------------------------------

def case_sabine(r, d, figs):
    s, sv = I.SABINE, I.sabine_values()
    res = analyse(d / "sabine-river.ks5d").problems[0].results
    pf = lambda y, x: hand.soft_clay_p(y, x, s["D"], sv["c"], sv["gs"], s["e50"])
    x, y, m = beam.pile(s["L"], sv["EI"], s["load"], pf, n=1000)
    y0 = at(res, "deflection", 0.0)
    r.add("head deflection against COM624P Example 1 (in)", y0, s["published"], 0.10)
    r.add("head deflection against the dense solution (in)", y0, y[0], 0.03)
    r.add("largest moment against the dense solution (lb·in)", res["moment"].abs().max(),
          np.abs(m).max(), 0.03)
    r.notes.append(f"Pile: I = π(D⁴ − (D − 2t)⁴)/64 = {sv['I']:.1f} in⁴, EI = "
                   f"{sv['EI']:.4g} lb·in² (E = 29 000 ksi); clay c = {s['c_kpa']:g} kPa = "
                   f"{sv['c']:.4f} psi, γ' = {s['gs_knm3']:g} kN/m³ = {sv['gs']:.6f} lb/in³ "
                   f"({sv['gs'] * 1728:.1f} pcf), entered as a total unit weight "
                   f"{sv['gs'] + 0.036:.6f} lb/in³ with the water table at the ground surface "
                   "(the program takes water as 0.036 lb/in³ in English units). The dense "
                   f"solution gives {y[0]:.3f} in at the head and {np.abs(m).max() / 12000:.1f} "
                   "kip·ft as the largest moment.")
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(1, 2, figsize=(10, 5.5), sharey=True)
        ax[0].plot(y, x / 12, "k-", label="dense solution")
        ax[0].plot(res["deflection"][::3], res["depth"][::3] / 12, "o", mfc="none", ms=4, label="KESTRA")
        ax[0].plot(s["published"], 0.0, "*", color="C3", ms=12, label="COM624P Example 1")
        ax[0].set_xlabel("deflection (in)"); ax[0].set_ylabel("depth (ft)"); ax[0].invert_yaxis()
        ax[1].plot(m / 12000, x / 12, "k-", label="dense solution")
        ax[1].plot(res["moment"][::3] / 12000, res["depth"][::3] / 12, "o", mfc="none", ms=4,
                   label="KESTRA")
        ax[1].set_xlabel("moment (kip·ft)")
        for a in ax: a.legend(fontsize=9)
        fig.suptitle("Sabine River test pile, soft clay, 10 kips at the ground line, free head")
        fig.savefig(figs / "16-sabine-river.png"); plt.close(fig)
        r.figures.append(("16-sabine-river.png", "Sabine River pile: deflection and moment"))


# ---- 17 GEC-4 apparent pressure ---------------------------------------------------------------

def case_gec4(r, d, figs):
    g = I.GEC4
    tol = 0.01
    H = g["H"]
    ka = hand.ka_level(g["phi"])
    d1, d2, d3, p, tl = hand.fhwa_apparent(H, ka, g["gamma"], g["supports"])
    df = analyse(d / "gec4-example-1.ks5d").problems[0].pressures
    above = df[df["depth"] <= H + 1e-9].drop_duplicates("depth", keep="first")
    zp, pp = above["depth"].to_numpy(), above["total"].to_numpy()
    area = float(np.sum((pp[1:] + pp[:-1]) / 2 * np.diff(zp)))
    r.add("peak pressure p (kPa)", pp.max(), p, tol)
    r.add("total load of the diagram, 0.65·Ka·γ·H² (kN/m)", area, tl, tol)
    for z in (0.5, 1.0, 2.0, 4.0, 6.0, 7.0, 8.5, 9.5):
        r.add(f"pressure at {z:g} m (kPa)", at(above, "total", z),
              hand.trapezoid_at(z, d1, d2, d3, p), tol)
    r.notes.append(f"Ka = tan²(45° − φ/2) = {ka:.4f}; TL = 0.65·Ka·γ·H² = {tl:.1f} kN/m; "
                   f"H1 = {g['supports'][0]:g} m, H(n+1) = {H - g['supports'][-1]:g} m; "
                   f"p = TL/(H − H1/3 − H(n+1)/3) = {p:.2f} kPa (the example: "
                   f"{g['published']:g} kPa).")
    if figs:
        plt = _plt()
        fig, ax = plt.subplots(figsize=(6, 5.5))
        zz = np.linspace(0, H, 400)
        ax.plot([hand.trapezoid_at(z, d1, d2, d3, p) for z in zz], zz, "k-", label="GEC-4 apparent pressure")
        sel = df["printed"] & (df["depth"] < H - 1e-9)
        ax.plot(df["total"][sel], df["depth"][sel], "o", ms=4, mfc="none", label="KESTRA")
        for s_ in g["supports"]:
            ax.axhline(s_, color="C3", lw=1, ls="--")
        ax.set_xlabel("pressure (kPa)"); ax.set_ylabel("depth (m)"); ax.invert_yaxis()
        ax.legend(fontsize=9, loc="center left")
        fig.suptitle("FHWA GEC-4 Design Example 1: H = 10 m, anchors at 2.5 and 6.25 m")
        fig.savefig(figs / "17-gec4-apparent-pressure.png"); plt.close(fig)
        r.figures.append(("17-gec4-apparent-pressure.png", "Apparent pressure against GEC-4"))


CASES = [
    Case("01-cantilever", "1. Cantilever with a load at the top, tip fixed", "0.5 % (closed form)", case_cantilever),
    Case("02-beam-on-springs", "2. Long wall on uniform springs (beam on elastic foundation)",
         "0.5 % (closed form); order of convergence 2 ± 5 %", case_springs,
         {0.005: "closed form", 0.05: "order of convergence"}),
    Case("03-rankine", "3. Rankine active pressure", "1 % (hand calculation)", case_rankine),
    Case("04-surcharges", "4. Surcharge pressures", "1 % (hand calculation)", case_surcharges),
    Case("05-apparent-pressure", "5. Trapezoidal apparent pressure", "1 % (hand calculation)", case_trapezoid),
    Case("06-py-curves", "6. The seven p-y models", "1 % (hand calculation)", case_py),
    Case("07-piles", "7. Piles in soft clay and weak rock", "6 % clay, 4 % rock (measured)", case_piles,
         {0.06: "soft clay", 0.04: "weak rock"}),
    Case("08-stages", "8. Staged and short/long-term runs", "identical", case_stages),
    Case("09-equilibrium", "9. Equilibrium of every example", "0.5 %", case_equilibrium),
    Case("10-fixed-head-pile", "10. Fixed-head pile on uniform springs", "1 % (closed form)",
         case_fixed_head),
    Case("11-head-moment", "11. Moment at the head of a pile on uniform springs",
         "1 % (closed form)", case_head_moment),
    Case("12-p-delta", "12. P-delta: pin-ended column and loss of stability",
         "1 % (closed form); warning above the Euler load", case_pdelta,
         {0.01: "closed form", 0.0: "stability warning"}),
    Case("13-inclined-tieback", "13. Inclined tieback", "1 % (hand calculation)", case_tieback),
    Case("14-propped-cantilever", "14. Propped cantilever under a uniform load",
         "1 % (closed form)", case_propped),
    Case("15-unit-systems", "15. One wall in the three unit systems",
         "0.5 % SI, 10⁻⁶ consistent units", case_units,
         {0.005: "SI", 1e-6: "consistent units"}),
    Case("16-sabine-river", "16. Published: Sabine River test pile (COM624P Example 1)",
         "10 % published, 3 % dense solution", case_sabine,
         {0.10: "published", 0.03: "dense solution"}),
    Case("17-gec4-apparent-pressure", "17. Published: apparent pressure of FHWA GEC-4 Example 1",
         "1 % (the published formulas)", case_gec4),
]
