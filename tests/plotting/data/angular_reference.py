"""Reference values for the rebuild of orientational correlation functions.

Reads one request per line on standard input and prints one number per line:
  dlm l m n x          Wigner small-d d^l_mn(arccos x), -1 < x < 1: from sympy's
                       wigner_d_small, and for n = 0 and l > 8 from scipy's
                       spherical harmonic, d^l_m0(b) = sqrt(4 pi/(2l+1)) Y_l^m(b, 0)
  cg l1 l2 l m1 m2     Clebsch-Gordan <l1 m1 l2 m2 | l m1+m2>, from sympy
  factor kind l1 l2 l n1 n2 m2fix thetal phil phim thetam chim
                       the angular factor of one coefficient (kind: different,
                       identical or origin), each sum built from the Wigner D
                       of the second molecule and scipy's spherical harmonic
                       of the intermolecular vector:
                       T = Re sum CG * conj(D^lam2_{m2 nu}(phim, thetam, chim))
                                     * conj(C^l_{mu+m2}(thetal, phil))
                       with C^l_m = sqrt(4 pi/(2l+1)) Y_l^m and
                       D^l_mn(a, b, g) = exp(-i m a) d^l_mn(b) exp(-i n g).

sympy's wigner_d_small holds d^l_mn at row l - n, column l - m; that order
and the phases of D are checked against sympy's Rotation.d and Rotation.D
once at the start (these are exact but slow, so they are not used for the
values themselves).
"""
import cmath
import math
import sys
from functools import lru_cache

import sympy
from scipy.special import sph_harm
from sympy.physics.quantum.spin import Rotation
from sympy.physics.wigner import clebsch_gordan, wigner_d_small

@lru_cache(maxsize=None)
def d_at(l, beta):
    # Inside (0, pi) only: at the poles this form meets 0/0.
    return wigner_d_small(l, beta)


def small_d(l, m, n, beta):
    if abs(m) > l or abs(n) > l:
        return 0.0
    if n == 0 and l > 8:
        return math.sqrt(4 * math.pi / (2 * l + 1)) * complex(sph_harm(m, l, 0.0, beta)).real
    return float(d_at(l, beta)[l - n, l - m])


def wigner_D(l, m, n, alpha, beta, gamma):
    return cmath.exp(-1j * m * alpha) * small_d(l, m, n, beta) * cmath.exp(-1j * n * gamma)


# The index order and the phases, against sympy's own elements.
_x = (0.4, 1.1, 2.3)
assert abs(small_d(2, 2, 1, _x[1]) - float(Rotation.d(2, 2, 1, _x[1]).doit())) < 1e-12
assert abs(wigner_D(2, 1, -2, *_x) - complex(sympy.N(Rotation.D(2, 1, -2, *_x).doit()))) < 1e-12


@lru_cache(maxsize=None)
def clebsch(l1, l2, l, m1, m2):
    m = m1 + m2
    if l1 + l2 - l < 0 or l + l1 - l2 < 0 or l + l2 - l1 < 0:
        return 0.0
    if abs(m1) > l1 or abs(m2) > l2 or abs(m) > l:
        return 0.0
    return float(clebsch_gordan(l1, l2, l, m1, m2, m))


def c_harm(l, m, theta, phi):
    if abs(m) > l:
        return 0.0
    return math.sqrt(4 * math.pi / (2 * l + 1)) * complex(sph_harm(m, l, phi, theta))


def t_sum(lam1, lam2, l, mu, nu, all_m, ang, origin=False):
    """One sum; origin: the second molecule at the origin, j = m1,
    T' = (-1)^l Re sum CG(l1 j l2 nu | l j+nu) conj(D^l1_{j mu}) conj(C^l_{j+nu})."""
    thetal, phil, phim, thetam, chim = map(math.radians, ang)
    lam = lam1 if origin else lam2
    top = lam if all_m else 0
    s = 0.0
    for j in range(-top, top + 1):
        if origin:
            cg, d, m = clebsch(lam1, lam2, l, j, nu), wigner_D(lam1, j, mu, phim, thetam, chim), j + nu
        else:
            cg, d, m = clebsch(lam1, lam2, l, mu, j), wigner_D(lam2, j, nu, phim, thetam, chim), mu + j
        s += (cg * d.conjugate() * c_harm(l, m, thetal, phil).conjugate()).real
    return (-1) ** l * s if origin else s


def four(t, mu, nu, p, s):
    v = t(mu, nu)
    if mu > 0 or nu > 0:
        v += p * t(-mu, -nu)
    if mu > 0 and nu > 0:
        v += s * (t(mu, -nu) + p * t(-mu, nu))
    return v


def factor(kind, l1, l2, l, n1, n2, m2fix, ang):
    all_m = m2fix > 0
    p = (-1) ** (l1 + l2 + l + n1 + n2)
    if kind == "origin":
        return four(lambda mu, nu: t_sum(l1, l2, l, mu, nu, all_m, ang, True), n1, n2, p, (-1) ** n2)
    d = four(lambda mu, nu: t_sum(l1, l2, l, mu, nu, all_m, ang), n1, n2, p, (-1) ** n2)
    if kind == "identical" and (l1 != l2 or n1 != n2):
        d += (-1) ** (l1 + l2) * four(lambda mu, nu: t_sum(l2, l1, l, mu, nu, all_m, ang), n2, n1, p, (-1) ** n1)
    return d


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    if w[0] == "dlm":
        l, m, n = map(int, w[1:4])
        x = max(-1.0, min(1.0, float(w[4])))
        print(repr(small_d(l, m, n, math.acos(x))))
    elif w[0] == "cg":
        print(repr(clebsch(*map(int, w[1:6]))))
    elif w[0] == "factor":
        ints = list(map(int, w[2:8]))
        print(repr(factor(w[1], *ints, list(map(float, w[8:13])))))
