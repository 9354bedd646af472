"""Closed forms of beam theory and an independent dense pile solver."""
from __future__ import annotations

import math

import numpy as np
from scipy.linalg import solve_banded


def cantilever(P, L, EI, x):
    """Load P at the free top (x = 0), tip fixed at x = L (Timoshenko)."""
    x = np.asarray(x, float)
    y = P * (L - x) ** 2 * (2 * L + x) / (6 * EI)
    slope = -P * (L * L - x * x) / (2 * EI)
    return y, slope, P * x


def hetenyi(P, k, EI, x):
    """Semi-infinite beam on an elastic foundation, load P at its free end
    (Hetenyi 1946): deflection, slope and moment at depth x."""
    x = np.asarray(x, float)
    b = (k / (4 * EI)) ** 0.25
    e = np.exp(-b * x)
    y = 2 * P * b / k * e * np.cos(b * x)
    slope = -2 * P * b * b / k * e * (np.cos(b * x) + np.sin(b * x))
    m = P / b * e * np.sin(b * x)
    return y, slope, m, b


def pile(L, EI, P, pfun, n=800, tol=1e-10, itmax=500):
    """Free-head pile, lateral load P at the head, soil resistance p(y, x)
    (force per length, odd in y) at every node of n equal segments.
    Central differences with two fictitious nodes at each end; secant
    moduli iterated until the deflections stop changing.
    Returns depth, deflection, moment."""
    h = L / n
    x = np.linspace(0.0, L, n + 1)
    m = n + 5                      # unknowns: nodes -2 .. n+2
    y = np.zeros(n + 1)
    ks = np.array([pfun(np.array([1e-6]), xi)[0] / 1e-6 for xi in x])
    for _ in range(itmax):
        ab = np.zeros((9, m))      # 4 sub- and 4 super-diagonals
        rhs = np.zeros(m)

        def put(row, col, v):
            ab[4 + row - col, col] += v

        # head: zero moment, shear equal to P
        put(0, 1, 1.0); put(0, 2, -2.0); put(0, 3, 1.0)
        r = 1
        put(r, 0, -1.0); put(r, 1, 2.0); put(r, 3, -2.0); put(r, 4, 1.0)
        rhs[r] = 2 * h ** 3 * P / EI
        for i in range(n + 1):
            row = i + 2
            c = row
            for off, v in ((-2, 1.0), (-1, -4.0), (0, 6.0), (1, -4.0), (2, 1.0)):
                put(row, c + off, v)
            put(row, c, ks[i] * h ** 4 / EI)
        # tip: zero moment and zero shear
        put(n + 3, n + 1, 1.0); put(n + 3, n + 2, -2.0); put(n + 3, n + 3, 1.0)
        put(n + 4, n, -1.0); put(n + 4, n + 1, 2.0); put(n + 4, n + 3, -2.0); put(n + 4, n + 4, 1.0)
        sol = solve_banded((4, 4), ab, rhs)
        ynew = sol[2:n + 3]
        change = np.max(np.abs(ynew - y))
        y = ynew
        a = np.maximum(np.abs(y), 1e-12)
        ks = pfun(a, x) / a
        if change < tol * max(np.max(np.abs(y)), 1e-30):
            break
    full = sol
    mom = EI * (full[1:n + 2] - 2 * full[2:n + 3] + full[3:n + 4]) / h ** 2
    return x, y, mom


def hetenyi_guided(P, k, EI, x):
    """Semi-infinite beam on an elastic foundation whose end may translate but
    not rotate (a fixed-head pile), load P at that end (Hetenyi 1946):
    deflection, slope, moment and shear at depth x."""
    x = np.asarray(x, float)
    b = (k / (4 * EI)) ** 0.25
    e = np.exp(-b * x)
    c, s = np.cos(b * x), np.sin(b * x)
    y = P * b / k * e * (c + s)
    slope = -2 * P * b * b / k * e * s
    m = -P / (2 * b) * e * (c - s)
    v = P * e * c
    return y, slope, m, v


def hetenyi_moment(T, k, EI, x):
    """Semi-infinite beam on an elastic foundation, moment T at its free end
    (Hetenyi 1946), with the program's sign: the moment at the end is +T.
    Deflection, slope, moment and shear at depth x."""
    x = np.asarray(x, float)
    b = (k / (4 * EI)) ** 0.25
    e = np.exp(-b * x)
    c, s = np.cos(b * x), np.sin(b * x)
    y = 2 * b * b * T / k * e * (c - s)
    slope = -4 * b ** 3 * T / k * e * c
    m = T * e * (c + s)
    v = -2 * b * T * e * s
    return y, slope, m, v


def beam_column(Q, N, EI, L, x):
    """Pin-ended column of length L under an axial compression N below the
    Euler load, transverse load Q at mid-length (Timoshenko and Gere):
    deflection and moment at x.  With u = (L/2)sqrt(N/EI) the mid-length
    values are Q L^3/(48 EI) * 3(tan u - u)/u^3 and -(Q L/4) tan(u)/u."""
    x = np.asarray(x, float)
    xs = np.minimum(x, L - x)
    if N == 0:
        return Q * xs * (3 * L * L - 4 * xs * xs) / (48 * EI), -Q * xs / 2
    kk = math.sqrt(N / EI)
    cu = math.cos(kk * L / 2)
    y = Q / (2 * N) * (np.sin(kk * xs) / (kk * cu) - xs)
    m = -Q * np.sin(kk * xs) / (2 * kk * cu)
    return y, m


def propped_cantilever(q, L, EI, x):
    """Uniform load q, deflection held at x = 0 (the prop), deflection and
    slope held at x = L (the fixed tip): deflection, moment and shear with
    the program's signs (moment EI y'', shear its derivative)."""
    x = np.asarray(x, float)
    ra = -3 * q * L / 8            # force of the prop on the beam
    y = q * x * (L - x) ** 2 * (L + 2 * x) / (48 * EI)
    m = ra * x + q * x * x / 2
    v = ra + q * x
    return y, m, v
