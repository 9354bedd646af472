"""Writes the input data files of the verification cases (SI units: kN, m).

The files are committed; run `python3 verification/inputs.py` only to
regenerate them after changing a case.  The layout is the input data file's
own: records R1 to R13, one problem per file.
"""
from __future__ import annotations

import math
from pathlib import Path

HERE = Path(__file__).resolve().parent


def fmt(v) -> str:
    if isinstance(v, int):
        return str(v)
    s = f"{v:.8g}"
    return s


def wall_file(title, ninc, h, H, EI, *, restraints=(), loads=(), springs=(),
              ties=(), iep=0, ipy=0, WA=1.0, WP=1.0, zwb=100.0, zwe=100.0,
              modfac=1.0, iwater=1, slope=0.0, qpre=0.0, surcharges=(),
              layers=(), yallow=10.0, yclose=1e-6, terminator=0, nstage=0,
              unit=2):
    """Text of one problem.  loads: (station, Q, T) at one station or
    (from, to, Q, T, P) over a range; layers: (code, bottom, top6, bottom6);
    surcharges: (type, magnitude, X in m, W in m); ties: 7 values."""
    L = []
    L.append(title)
    L.append(" ".join(fmt(v) for v in (unit, len(restraints), 1, 0, iep, ipy, 0,
                                        nstage, 0, len(ties))))
    L.append("\t".join(fmt(v) for v in (ninc, h, yallow, yclose, H, WA)))
    for r in restraints:                     # case, station, deflection, slope
        L.append("\t".join(fmt(v) for v in r))
    L.append("\t".join(fmt(v) for v in (0, ninc, 1, EI)))
    L.append(str(len(loads)))
    for ld in loads:                         # stations, lateral load, moment, axial
        a, b, q, t, p = ld if len(ld) == 5 else (ld[0], ld[0], ld[1], ld[2], 0.0)
        L.append("\t".join(fmt(v) for v in (1, a, b, q, t, p)))
    L.append(str(len(springs)))
    for a, b, s in springs:                  # from, to, stiffness per station
        L.append("\t".join(fmt(v) for v in (a, b, 1, s, 0.0)))
    for t in ties:
        L.append("\t".join(fmt(v) for v in t))
    if iep > 1 or ipy == 2:
        L.append("\t".join(fmt(v) for v in (H, WA, WP, zwb, zwe, modfac, iwater, slope)))
        L.append("\t".join(fmt(v) for v in (qpre, 0.0, 0.0, 0.0, 0.0, 0.0)))
        L.append(str(len(surcharges)))
        for typ, mag, x, w in surcharges:    # distances written in mm
            L.append("\t".join(fmt(v) for v in (typ, mag, x * 1000.0, w * 1000.0)))
        L.append(str(len(layers)))
        for code, bottom, top6, bot6 in layers:
            L.append(f"{code} {fmt(bottom)} ")
            L.append(" ".join(fmt(v) for v in top6) + " ")
            L.append(" ".join(fmt(v) for v in bot6) + " ")
    L.append(str(terminator))
    return "\r\n".join(L) + "\r\n"


def write(folder, name, text):
    d = HERE / folder
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_text(text)


# ---- case parameters, shared with the references --------------------------

CANTILEVER = dict(L=10.0, ninc=100, EI=50000.0, P=100.0)
HETENYI = dict(L=20.0, EI=50000.0, k=200000.0, P=100.0, ninc=400,
               meshes=(25, 50, 100, 200, 400))
# earth pressures: wall 12 m, excavation 6 m, 0.05 m profile steps
RANKINE_LAYERED = dict(H=6.0, L=12.0, zwb=2.0, zwe=5.0, q=10.0,
                       layers=[(4, 3.0, 18.0, 0.0, 30.0), (4, 14.0, 20.0, 0.0, 36.0)])
RANKINE_SLOPE = dict(H=6.0, L=12.0, gamma=18.0, phi=30.0, beta=20.0)
RANKINE_CLAY = dict(H=6.0, L=12.0, gamma=18.0, c=20.0)
SURCHARGE = dict(H=6.0, L=12.0,
                 loads=[("point", 1, 100.0, 1.2, 0.0), ("point", 1, 100.0, 2.4, 0.0),
                        ("point", 1, 100.0, 6.0, 0.0), ("line", 2, 50.0, 1.2, 0.0),
                        ("line", 2, 50.0, 2.4, 0.0), ("line", 2, 50.0, 6.0, 0.0),
                        ("strip", 3, 20.0, 0.0, 2.0), ("strip", 3, 20.0, 3.0, 2.0),
                        ("strip", 3, 20.0, 6.0, 2.0)])
TRAPEZOID = dict(H=6.0, L=12.0, gamma=18.0, phi=30.0, one=[1.5], two=[1.5, 4.0])
PY = dict(H=4.0, L=10.0, ninc=100, b=0.6, zwb=100.0)
PY_SOILS = {   # code, top-of-layer six values
    "soft-clay":        (1, (18.0, 20.0, 0.0, 0.01, 0.0, 0.0)),
    "stiff-clay-water": (2, (19.0, 60.0, 0.0, 0.005, 100000.0, 0.0)),
    "stiff-clay-dry":   (3, (19.0, 60.0, 0.0, 0.005, 0.0, 0.0)),
    "sand":             (4, (18.0, 0.0, 34.0, 0.0, 20000.0, 0.0)),
    "silt-stiff":       (5, (18.0, 30.0, 28.0, 0.01, 200000.0, 0.0)),
    "silt-soft":        (5, (18.0, 10.0, 30.0, 0.01, 2000.0, 0.0)),
    "strong-rock":      (6, (22.0, 20000.0, 0.0, 0.0, 0.0, 0.0)),
    "weak-rock":        (7, (22.0, 5000.0, 0.0, 0.0005, 200000.0, 50.0)),
}
PY_SPACINGS = {"isolated": 4.0, "closely-spaced": 2.0, "continuous": 1.0}   # WA/WP
PILE_CLAY = dict(L=20.0, ninc=200, b=0.6, EI=2.0e5, c=25.0, gamma=17.81, e50=0.02,
                 loads=(25.0, 50.0, 100.0, 150.0, 200.0, 250.0))
PILE_ROCK = dict(L=9.5, ninc=190, b=0.8, EI=5.0e5, qu=5000.0, gamma=22.0,
                 krm=0.0005, em=200000.0, rqd=50.0,
                 loads=(250.0, 500.0, 1000.0, 1500.0, 2000.0, 2500.0))
# the wall of case 2 with its head held against rotation, or a moment at it
FIXED_HEAD = dict(L=20.0, EI=50000.0, k=200000.0, P=100.0, meshes=(200, 400))
HEAD_MOMENT = dict(L=20.0, EI=50000.0, k=200000.0, T=100.0, meshes=(200, 400))
# pin-ended column, axial load over its whole length as a fraction of Euler's
PDELTA = dict(L=10.0, ninc=100, EI=50000.0, Q=10.0, stable=(0.25, 0.5, 0.75, 0.9),
              unstable=(1.2, 2.5))
# cantilever held at its top by one tieback, tip fixed
TIEBACK = dict(L=5.0, ninc=100, EI=50000.0, P=100.0, A=0.0005, E=2.0e8, Lf=15.0,
               s=2.5, angles=(0.0, 30.0, 45.0))
PROPPED = dict(L=10.0, ninc=100, EI=50000.0, q=10.0)
# one anchored sheet-pile wall in sand, entered in pounds and inches
IN_M, LBF_KN = 0.0254, 4.4482216152605e-3        # exact definitions
UNITS = dict(ninc=60, h=6.0, H=144.0, EI=5.3e9, WA=12.0, zw=1200.0, q=250.0 / 144.0,
             gamma=120.0 / 1728.0, phi=32.0, k=90.0, bottom=480.0,
             tie_ft=(3.0, 15.0, 8.0), A=1.5, E=29.0e6, theta=15.0, F0=20000.0,
             yallow=20.0, yclose=1e-5)
# Sabine River test pile as COM624P's Example 1 gives it (English units)
SABINE = dict(D=12.75, t=0.375, E=29.0e6, L=504.0, ninc=126, c_kpa=14.4,
              gs_knm3=5.0, e50=0.012, load=10000.0, published=1.35)
# FHWA GEC-4 Design Example 1 (SI)
GEC4 = dict(H=10.0, phi=33.0, gamma=18.0, supports=(2.5, 6.25), L=15.0, ninc=120,
            published=43.6)


def units_wall(unit):
    """The wall of UNITS in unit system 1 (pounds, inches; tieback depth,
    length and spacing in feet), 2 (kN, m) or 3 (pounds, inches throughout)."""
    u = UNITS
    L, F = (IN_M, LBF_KN) if unit == 2 else (1.0, 1.0)
    ft = {1: 1.0, 2: 12.0 * IN_M, 3: 12.0}[unit]
    sand = (u["gamma"] * F / L ** 3, 0.0, u["phi"], 0.0, u["k"] * F / L ** 3, 0.0)
    d, lf, s = u["tie_ft"]
    ties = [(d * ft, u["A"] * L * L, u["E"] * F / L ** 2, lf * ft, u["theta"], s * ft,
             u["F0"] * F)]
    name = {1: "English units", 2: "SI units", 3: "consistent units (pounds, inches)"}[unit]
    return wall_file(f"Anchored wall in sand, {name}", u["ninc"], u["h"] * L, u["H"] * L,
                     u["EI"] * F * L * L, ties=ties, iep=2, ipy=2, WA=u["WA"] * L,
                     WP=u["WA"] * L, zwb=u["zw"] * L, zwe=u["zw"] * L,
                     qpre=u["q"] * F / L ** 2, layers=[(4, u["bottom"] * L, sand, sand)],
                     unit=unit, yallow=u["yallow"] * L, yclose=u["yclose"] * L)


def sabine_values():
    """EI and the clay's values in pounds and inches."""
    s = SABINE
    inner = s["D"] - 2 * s["t"]
    I = math.pi / 64.0 * (s["D"] ** 4 - inner ** 4)
    psi = LBF_KN / IN_M ** 2                     # kPa in one psi
    pci = LBF_KN / IN_M ** 3                     # kN/m3 in one lb/in3
    return dict(I=I, EI=s["E"] * I, c=s["c_kpa"] / psi, gs=s["gs_knm3"] / pci)


def main():
    c = CANTILEVER
    write("01-cantilever", "cantilever.ks5d", wall_file(
        "Cantilever, 100 kN at the top, tip fixed", c["ninc"], c["L"] / c["ninc"], 0.0,
        c["EI"], restraints=[(3, c["ninc"], 0.0, 0.0)], loads=[(0, c["P"], 0.0)]))

    e = HETENYI
    for n in e["meshes"]:
        h = e["L"] / n
        write("02-beam-on-springs", f"springs-ninc{n:03d}.ks5d", wall_file(
            f"Long wall on uniform springs, NINC {n}", n, h, 0.0, e["EI"],
            loads=[(0, e["P"], 0.0)], springs=[(0, n, e["k"] * h)]))

    r = RANKINE_LAYERED
    layers = [(4, bot, (g, 0.0, phi, 0.0, 0.0, 0.0), (g, 0.0, phi, 0.0, 0.0, 0.0))
              for (_, bot, g, _, phi) in r["layers"]]
    write("03-rankine", "layered-water.ks5d", wall_file(
        "Rankine: two sands, water table, surcharge", 120, 0.1, r["H"], 1e6,
        restraints=[(3, 120, 0.0, 0.0)], iep=2, zwb=r["zwb"], zwe=r["zwe"],
        qpre=r["q"], layers=layers))
    r = RANKINE_SLOPE
    sand = (r["gamma"], 0.0, r["phi"], 0.0, 0.0, 0.0)
    write("03-rankine", "sloping-backfill.ks5d", wall_file(
        "Rankine: sand under a backfill sloping at 20 degrees", 120, 0.1, r["H"], 1e6,
        restraints=[(3, 120, 0.0, 0.0)], iep=2, slope=r["beta"],
        layers=[(4, 14.0, sand, sand)]))
    r = RANKINE_CLAY
    clay = (r["gamma"], r["c"], 0.0, 0.01, 0.0, 0.0)
    write("03-rankine", "clay-tension-crack.ks5d", wall_file(
        "Rankine: clay with a tension crack", 120, 0.1, r["H"], 1e6,
        restraints=[(3, 120, 0.0, 0.0)], iep=2, layers=[(1, 14.0, clay, clay)]))

    s = SURCHARGE
    sand = (18.0, 0.0, 30.0, 0.0, 0.0, 0.0)
    for kind, typ, mag, x, w in s["loads"]:
        write("04-surcharges", f"{kind}-x{x:.1f}.ks5d", wall_file(
            f"Surcharge: {kind} load {mag:g} at {x:g} m", 120, 0.1, s["H"], 1e6,
            restraints=[(3, 120, 0.0, 0.0)], iep=2, layers=[(4, 14.0, sand, sand)],
            surcharges=[(typ, mag, x, w)]))

    t = TRAPEZOID
    sand = (t["gamma"], 0.0, t["phi"], 0.0, 0.0, 0.0)
    for name, rows in (("one-row", t["one"]), ("two-rows", t["two"])):
        ties = [(d, 0.0015, 2e8, 6.0, 15.0, 2.5, 150.0) for d in rows]
        write("05-apparent-pressure", f"{name}.ks5d", wall_file(
            f"Apparent pressure, {len(rows)} tieback row(s)", 120, 0.1, t["H"], 40000.0,
            restraints=[(1, 120, 0.0, 0.0)], ties=ties, iep=3,
            layers=[(4, 14.0, sand, sand)]))

    p = PY
    for soil, (code, six) in PY_SOILS.items():
        for spacing, rwa in PY_SPACINGS.items():
            write("06-py-curves", f"{soil}-{spacing}.ks5d", wall_file(
                f"p-y curves: {soil}, {spacing} (WA/WP = {rwa:g})", p["ninc"],
                p["L"] / p["ninc"], p["H"], 1e5, iep=2, ipy=2, WA=rwa * p["b"],
                WP=p["b"], zwb=p["zwb"], zwe=p["zwb"],
                layers=[(code, 15.0, six, six)]))

    pc = PILE_CLAY
    clay = (pc["gamma"], pc["c"], 0.0, pc["e50"], 0.0, 0.0)
    for load in pc["loads"]:
        write("07-piles", f"soft-clay-{load:04.0f}kN.ks5d", wall_file(
            f"Free-head pile in soft clay, {load:g} kN", pc["ninc"], pc["L"] / pc["ninc"],
            0.0, pc["EI"], loads=[(0, load, 0.0)], ipy=2, WA=4 * pc["b"], WP=pc["b"],
            zwb=0.0, zwe=0.0, layers=[(1, 30.0, clay, clay)], yclose=1e-7))
    pr = PILE_ROCK
    rock = (pr["gamma"], pr["qu"], 0.0, pr["krm"], pr["em"], pr["rqd"])
    for load in pr["loads"]:
        write("07-piles", f"weak-rock-{load:04.0f}kN.ks5d", wall_file(
            f"Free-head shaft in weak rock, {load:g} kN", pr["ninc"], pr["L"] / pr["ninc"],
            0.0, pr["EI"], loads=[(0, load, 0.0)], ipy=2, WA=4 * pr["b"], WP=pr["b"],
            zwb=0.0, zwe=0.0, layers=[(7, 20.0, rock, rock)], yclose=1e-8))

    f = FIXED_HEAD
    for n in f["meshes"]:
        h = f["L"] / n
        write("10-fixed-head-pile", f"fixed-head-ninc{n:03d}.ks5d", wall_file(
            f"Fixed-head pile on uniform springs, NINC {n}", n, h, 0.0, f["EI"],
            restraints=[(2, 0, 0.0, 0.0)], loads=[(0, f["P"], 0.0)],
            springs=[(0, n, f["k"] * h)]))

    m = HEAD_MOMENT
    for n in m["meshes"]:
        h = m["L"] / n
        write("11-head-moment", f"head-moment-ninc{n:03d}.ks5d", wall_file(
            f"Moment at the head of a pile on uniform springs, NINC {n}", n, h, 0.0,
            m["EI"], loads=[(0, 0.0, m["T"])], springs=[(0, n, m["k"] * h)]))

    c = PDELTA
    pe = math.pi ** 2 * c["EI"] / c["L"] ** 2
    for frac in c["stable"] + c["unstable"]:
        n = c["ninc"]
        write("12-p-delta", f"column-{frac:.2f}Pe.ks5d", wall_file(
            f"Pin-ended column, axial load {frac:g} of the Euler load", n, c["L"] / n,
            0.0, c["EI"], restraints=[(1, 0, 0.0, 0.0), (1, n, 0.0, 0.0)],
            loads=[(0, n, 0.0, 0.0, frac * pe), (n // 2, c["Q"], 0.0)]))

    t = TIEBACK
    for th in t["angles"]:
        n = t["ninc"]
        write("13-inclined-tieback", f"tieback-{th:02.0f}deg.ks5d", wall_file(
            f"Cantilever held by a tieback at {th:g} degrees", n, t["L"] / n, 0.0,
            t["EI"], restraints=[(3, n, 0.0, 0.0)], loads=[(0, t["P"], 0.0)],
            ties=[(0.0, t["A"], t["E"], t["Lf"], th, t["s"], 0.0)]))

    p = PROPPED
    n, h = p["ninc"], p["L"] / p["ninc"]
    write("14-propped-cantilever", "propped-cantilever.ks5d", wall_file(
        "Propped cantilever, uniform load", n, h, 0.0, p["EI"],
        restraints=[(1, 0, 0.0, 0.0), (3, n, 0.0, 0.0)],
        loads=[(0, n, p["q"] * h, 0.0, 0.0)]))

    for unit, name in ((1, "english"), (2, "si"), (3, "consistent")):
        write("15-unit-systems", f"{name}.ks5d", units_wall(unit))

    s, sv = SABINE, sabine_values()
    clay = (sv["gs"] + 0.036, sv["c"], 0.0, s["e50"], 0.0, 0.0)
    write("16-sabine-river", "sabine-river.ks5d", wall_file(
        "Sabine River test pile, 10 kips at the ground line", s["ninc"],
        s["L"] / s["ninc"], 0.0, sv["EI"], loads=[(0, s["load"], 0.0)], ipy=2,
        WA=4 * s["D"], WP=s["D"], zwb=0.0, zwe=0.0, layers=[(1, 600.0, clay, clay)],
        unit=1, yallow=100.0, yclose=1e-6))

    g = GEC4
    sand = (g["gamma"], 0.0, g["phi"], 0.0, 0.0, 0.0)
    write("17-gec4-apparent-pressure", "gec4-example-1.ks5d", wall_file(
        "FHWA GEC-4 Design Example 1, two anchor rows", g["ninc"], g["L"] / g["ninc"],
        g["H"], 100000.0, restraints=[(1, g["ninc"], 0.0, 0.0)],
        ties=[(z, 0.0015, 2e8, 9.0, 15.0, 2.5, 300.0) for z in g["supports"]], iep=3,
        layers=[(4, 20.0, sand, sand)]))


if __name__ == "__main__":
    main()
