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
