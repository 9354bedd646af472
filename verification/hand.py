"""Hand formulas for the references, written from the published methods.

Nothing here calls or copies the program: earth pressures after Rankine,
surcharge pressures by the elastic (Boussinesq-type) formulas of the NAVFAC
design manual, the apparent-pressure trapezoid for anchored walls, and the
static p-y criteria (Matlock soft clay, Reese stiff clay below water, Welch and
Reese stiff clay above water, Reese sand, the c-phi soil built on it, strong
rock, Reese weak rock).  SI units throughout (kN, m).
"""
from __future__ import annotations

import math

import numpy as np

GAMW = 9.81
D2R = math.pi / 180.0


# ---- earth pressure ---------------------------------------------------------

def ka_level(phi):
    return math.tan((45.0 - phi / 2.0) * D2R) ** 2


def ka_sloping(phi, beta):
    """Rankine's coefficient for a backfill sloping at beta (Das, eq. for Ka)."""
    b, f = beta * D2R, phi * D2R
    d = math.sqrt(math.cos(b) ** 2 - math.cos(f) ** 2)
    return math.cos(b) * (math.cos(b) - d) / (math.cos(b) + d)


def point_load(Q, X, H, z):
    m, n = X / H, z / H
    if m <= 0.4:
        return Q * 0.28 * n * n / (H * H * (0.16 + n * n) ** 3)
    return Q * 1.77 * m * m * n * n / (H * H * (m * m + n * n) ** 3)


def line_load(Q, X, H, z):
    m, n = X / H, z / H
    if m <= 0.4:
        return Q * 0.203 * n / (H * (0.16 + n * n) ** 2)
    return Q * 4.0 * m * m * n / (math.pi * H * (m * m + n * n) ** 2)


def strip_load(q, X, W, z):
    A = math.atan((X + W / 2.0) / z)
    B = math.atan((X - W / 2.0) / z)
    beta = A - B
    return 2.0 * q * (beta - math.sin(beta) * math.cos(A + B)) / math.pi


def trapezoid(H, ptot, supports):
    """Apparent-pressure diagram: (d1, d2, d3, pmax) for the support depths."""
    z1, zn = supports[0], supports[-1]
    d1 = 2.0 * z1 / 3.0
    if len(supports) == 1:
        d2, d3 = H / 3.0, 2.0 * (H - z1) / 3.0
        pmax = 1.3 * ptot * 3.0 / (2.0 * H)
    else:
        d3 = 2.0 * (H - zn) / 3.0
        d2 = H - d1 - d3
        pmax = 1.3 * ptot / (H - (d3 + d1) / 2.0)
    return d1, d2, d3, pmax


def trapezoid_at(z, d1, d2, d3, pmax):
    if z < d1:
        return pmax * z / d1
    if z <= d1 + d2:
        return pmax
    return pmax - (z - d1 - d2) * pmax / d3


# ---- p-y curves ---------------------------------------------------------------

def interp_ext(x, xs, ys):
    """Linear interpolation with the last segment extended."""
    if x >= xs[-1]:
        return ys[-1] + (ys[-1] - ys[-2]) * (x - xs[-1]) / (xs[-1] - xs[-2])
    return float(np.interp(x, xs, ys))


A_X = [0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0]
A_V = [2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88, 0.88]
B_V = [2.14, 1.83, 1.54, 1.27, 1.05, 0.86, 0.71, 0.53, 0.50, 0.50]


def p_multiplier(rwa):
    return 0.5292 * rwa ** 0.5659 if 1.1 <= rwa < 3.1 else 1.0


def soft_clay(x, b, c, gam, e50, continuous):
    """Matlock (1970), static.  Returns y, p (17 points) and pu."""
    np_ = 3.0 + gam * x / c + 0.5 * x / b
    pu = min(np_, 9.0) * c * b
    if continuous:
        pu = 2.0 * c * b + x * gam * b
    y50 = 2.5 * e50 * b
    f = [0, 0.00025, 0.0025, 0.0075, 0.02, 0.04, 0.06, 0.1, 0.15, 0.225, 0.3, 0.4,
         0.5, 0.65, 0.8, 1.0, 1.2]
    y = np.array([8 * y50 * v for v in f])
    p = np.where(y <= 8 * y50, 0.5 * pu * np.cbrt(y / y50), pu)
    return y, p, pu


def soft_clay_p(y, x, b, c, gam, e50):
    """The continuous Matlock curve (for the dense pile reference)."""
    pu = np.minimum(3.0 + gam * x / c + 0.5 * x / b, 9.0) * c * b
    y50 = 2.5 * e50 * b
    a = np.abs(y)
    return np.sign(y) * np.minimum(0.5 * pu * np.cbrt(a / y50), pu)


def stiff_clay_water(x, b, c, gam, e50, k, continuous):
    """Reese, Cox and Koop (1975), static."""
    ca = c
    pc = min(2 * ca * b + gam * b * x + 2.83 * ca * x, 11 * c * b)
    if continuous:
        pc = x * gam * b + 2 * c * b
    As = interp_ext(x / b, [0, 1, 2, 3, 4, 5], [0.0, 0.223, 0.46, 0.55, 0.59, 0.6])
    y50 = e50 * b
    g = [0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 10, 14, 18, 200]
    y = np.array([As * y50 * v for v in g])
    p = []
    for yy in y:
        if yy <= As * y50:
            v = 0.5 * pc * (yy / y50) ** 0.5
        elif yy <= 6 * As * y50:
            v = 0.5 * pc * (yy / y50) ** 0.5 - 0.055 * pc * (yy / (As * y50) - 1) ** 1.25
        elif yy <= 18 * As * y50:
            v = 0.5 * pc * (6 * As) ** 0.5 - 0.411 * pc - 0.0625 / y50 * pc * (yy - 6 * As * y50)
        else:
            v = 0.5 * pc * (6 * As) ** 0.5 - 0.411 * pc - 0.75 * pc * As
        p.append(min(v, k * x * yy))
    return y, np.array(p), pc


def stiff_clay_dry(x, b, c, gam, e50, continuous):
    """Welch and Reese (1972), static."""
    ca = c
    pu = min(3 * ca * b + gam * b * x + 0.5 * ca * x, 9 * c * b)
    if continuous:
        pu = x * gam * b + 2 * c * b
    y50 = 2.5 * e50 * b
    h = [0, 1e-5, 5e-5, 1e-4, 5e-4, 0.001, 0.005, 0.01, 0.025, 0.05, 0.075, 0.1, 0.25, 0.5, 1.0]
    y = np.array([16 * y50 * v for v in h] + [18 * y50, 20 * y50])
    p = np.where(y <= 16 * y50, 0.5 * pu * (y / y50) ** 0.25, pu)
    return y, p, pu


def _sand_ultimate(x, b, phi_deg, gam, continuous):
    phi = phi_deg * D2R
    alpha, beta = phi / 2, math.pi / 4 + phi / 2
    K0, Ka = 0.4, math.tan(math.pi / 4 - phi / 2) ** 2
    tb, tp, ta = math.tan(beta), math.tan(phi), math.tan(alpha)
    pst = gam * x * (K0 * x * tp * math.sin(beta) / (math.tan(beta - phi) * math.cos(alpha))
                     + tb / math.tan(beta - phi) * (b + x * tb * ta)
                     + K0 * x * tb * (tp * math.sin(beta) - ta) - Ka * b)
    psd = Ka * b * gam * x * (tb ** 8 - 1) + K0 * b * gam * x * tp * tb ** 4
    ps = min(pst, psd)
    if continuous:
        d = phi / 2
        kpc = math.cos(phi) ** 2 / (math.cos(d) * (1 - (math.sin(phi + d) * math.sin(phi)
                                                        / math.cos(d)) ** 0.5) ** 2)
        ps = b * kpc * gam * x
    return ps, Ka


def _sand_shape(kx, ym, yu, yk, pm, pu, m, n, C):
    yb = yk if yk <= ym / 5 else ym / 10
    y = [0, yb / 2, yb] + [yb + j * (ym - yb) / 10 for j in range(1, 10)] + \
        [ym, (2 * ym + yu) / 3, (ym + 2 * yu) / 3, yu, 1.2 * yu]
    p = []
    for yy in y:
        if yy <= yk and yy < ym:
            v = kx * yy
        elif yy < ym:
            v = C * yy ** (1 / n)
        elif yy < yu:
            v = pm + m * (yy - ym)
        else:
            v = pu
        p.append(min(v, kx * yy))
    return np.array(y), np.array(p)


def sand(x, b, phi_deg, gam, k, continuous):
    """Reese, Cox and Koop (1974), static."""
    ps, _ = _sand_ultimate(x, b, phi_deg, gam, continuous)
    r = x / b
    pu, pm = interp_ext(r, A_X, A_V) * ps, interp_ext(r, A_X, B_V) * ps
    ym, yu = b / 60, 3 * b / 80
    m = (pu - pm) / (yu - ym)
    n = pm / (m * ym)
    C = pm / ym ** (1 / n)
    kx = k * x
    yk = (C / kx) ** (n / (n - 1))
    y, p = _sand_shape(kx, ym, yu, yk, pm, pu, m, n, C)
    return y, p, pu


def silt(x, b, c, phi_deg, gam, k, continuous):
    """c-phi soil: sand wedge/flow plus the cohesive part; returns arrangement too."""
    ps, _ = _sand_ultimate(x, b, phi_deg, gam, continuous)
    np_ = 3 + gam * x / c + 0.5 * x / b
    pc = c * min(np_, 9) * b
    if continuous:
        pc = x * gam * b + 2 * c * b
    r = x / b
    pu = interp_ext(r, A_X, A_V) * ps
    pk = 1.5 * ps + pc
    ym, yu = b / 60, 3 * b / 80
    m = (pu - pk) / (yu - ym)
    n = pk / (abs(m) * ym)
    C = pk / ym ** (1 / n)
    kx = k * x
    yk = (C / kx) ** (n / (n - 1))
    arrangement = 1
    if not (0 <= yk < ym):
        y2 = (pk - m * ym) / (kx - m)
        if ym <= y2 < yu:
            arrangement = 2
        elif pu / kx >= yu:
            arrangement = 3
    if arrangement == 1:
        y, p = _sand_shape(kx, ym, yu, yk, pk, pu, m, n, C)
    elif arrangement == 2:
        y = [0] + [j * y2 / 8 for j in (1, 2, 3, 4, 5, 7)] + [y2, y2] + \
            [y2 + j * (yu - y2) / 6 for j in range(1, 6)] + [yu, 1.1 * yu, 1.2 * yu]
        y = np.array(y)
        p = np.where(y <= y2, kx * y, np.where(y <= yu, kx * y2 + m * (y - y2), pu))
    else:
        y3 = pu / kx
        y = np.array([0] + [j * y3 / 12 for j in range(1, 12)] +
                     [y3, 1.05 * y3, 1.1 * y3, 1.15 * y3, 1.2 * y3])
        p = np.where(y <= y3, kx * y, pu)
    p = np.minimum(p, kx * y)
    return y, p, pu, arrangement, m


def strong_rock(x, b, qu, gam, pm):
    su = qu / 2
    es = 2000 * su
    y1 = 0.0004 * b
    p1 = es * y1
    pu = su * b
    y2 = (pu - p1) / (100 * su) + y1
    y = np.array([(k - 1) * y2 / 15 for k in range(1, 18)])
    p = np.where(y < y1, pm * es * y,
                 np.where(y < y2, pm * (p1 + 100 * su * (y - y1)), 0.5 * gam * b * x))
    return y, p, pu


def weak_rock_params(xr, b, qu, em, rqd):
    ar = 1 - rqd / 100 * 2 / 3
    shallow = xr <= 3 * b
    pur = np.where(shallow, ar * qu * (b + 1.4 * xr), 5.2 * ar * qu * b)
    kir = np.where(shallow, em * (100 + 400 * xr / (3 * b)), 500 * em)
    return pur, kir


def weak_rock(xr, b, qu, em, rqd, krm):
    """Reese (1997) weak rock."""
    pur, kir = weak_rock_params(xr, b, qu, em, rqd)
    yrm = krm * b
    ya = (pur / (2 * yrm ** 0.25 * kir)) ** (1 / 0.75)
    f = [0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06, 0.08, 0.1, 0.25, 0.5,
         0.75, 1.0, 4.0, 8.0, 12.0]
    y = np.array([yrm * v for v in f])
    p = np.where(y < ya, kir * y, np.minimum(0.5 * pur * (y / yrm) ** 0.25, pur))
    return y, p, pur


def weak_rock_p(y, xr, b, qu, em, rqd, krm):
    pur, kir = weak_rock_params(xr, b, qu, em, rqd)
    yrm = krm * b
    ya = (pur / (2 * yrm ** 0.25 * kir)) ** (1 / 0.75)
    a = np.abs(y)
    return np.sign(y) * np.where(a < ya, kir * a,
                                 np.minimum(0.5 * pur * (a / yrm) ** 0.25, pur))


# ---- tiebacks ----------------------------------------------------------------

def tieback_stiffness(A, E, L, theta, s, width=1.0):
    """Horizontal stiffness of an inclined anchor per wall width: a horizontal
    movement u stretches the tendon by u cos(theta), and only the horizontal
    part of the axial force A E u cos(theta)/L acts on the wall."""
    c = math.cos(theta * D2R)
    return A * E * c * c / L * width / s


# ---- apparent pressure, FHWA (Sabatini et al. 1999) ---------------------------

def fhwa_apparent(H, ka, gamma, supports):
    """Apparent-pressure diagram for a wall with several anchor rows: total
    load TL = 0.65 Ka gamma H^2, rising over 2/3 of the depth to the first
    row H1, falling over 2/3 of the distance from the last row to the
    excavation H(n+1); p = TL/(H - H1/3 - H(n+1)/3).
    Returns (d1, d2, d3, p, TL) in the shape of trapezoid()."""
    h1, hn1 = supports[0], H - supports[-1]
    tl = 0.65 * ka * gamma * H * H
    p = tl / (H - h1 / 3.0 - hn1 / 3.0)
    d1, d3 = 2.0 * h1 / 3.0, 2.0 * hn1 / 3.0
    return d1, H - d1 - d3, d3, p, tl
