"""Orientational coefficients of one small configuration, worked out pair by
pair, for the two ways a coefficient program can be told about the molecules.

Five molecules at random positions and orientations (z-y-z Euler angles).
The coefficient list is built as lobemap and ylmfit build it from l1values
"0 1 2", l2values "0 1 2", lvalues "0 1 2 3 4", n1step = n2step = 1: with the
two definitions the same (identical), l2 > l1 is skipped and every ordered
pair of distinct molecules counts; with the definitions declared different,
every l2 is kept and the same ordered pairs count from kind 1 to kind 2.
Each coefficient is (2 l1 + 1)(2 l2 + 1) / N^2 times the sum over pairs of
  sum_{m1,m2} <l1 m1 l2 m2 | l m> d^l1_{m1 n1}(thetaA) d^l2_{m2 n2}(thetaB)
       d^l_{m 0}(thetaAB) cos(m1 phiA + n1 chiA + m2 phiB + n2 chiB - m phiAB),
minus 1 for the first; d and the Clebsch-Gordan values come from sympy
(wigner_d_small holds d^l_{mn} at row l - n, column l - m).

Prints one line per coefficient: the mode, l1 l2 l n1 n2, and the value.
"""
import math
import random
from functools import lru_cache

import sympy
from sympy.physics.quantum.cg import CG
from sympy.physics.wigner import wigner_d_small

b_ = sympy.symbols("b", real=True)


@lru_cache(maxsize=None)
def d_matrix(l):
    return sympy.lambdify(b_, wigner_d_small(l, b_), "numpy")


@lru_cache(maxsize=None)
def d_at(l, beta):
    return d_matrix(l)(beta)


def small_d(l, m, n, beta):
    if abs(m) > l or abs(n) > l:
        return 0.0
    return float(d_at(l, beta)[l - n][l - m])


# The index order above, against the element d^1_10 = -sin(b)/sqrt(2).
assert abs(small_d(1, 1, 0, 0.3) + math.sin(0.3) / math.sqrt(2)) < 1e-12


@lru_cache(maxsize=None)
def clebsch(l1, m1, l2, m2, l):
    m = m1 + m2
    if abs(m) > l or l1 + l2 < l or abs(l1 - l2) > l:
        return 0.0
    return float(CG(l1, m1, l2, m2, l, m).doit())


def coefficient_list(differ):
    out = []
    for l1 in (0, 1, 2):
        for l2 in (0, 1, 2):
            if not differ and l2 > l1:
                continue
            for l in (0, 1, 2, 3, 4):
                if not abs(l1 - l2) <= l <= l1 + l2:
                    continue
                for n1 in range(0, l1 + 1):
                    for n2 in range(0, l2 + 1):
                        if (l1 + l2 + l) % 2 == 0 or n1 != 0 or n2 != 0:
                            out.append((l1, l2, l, n1, n2))
    return out


random.seed(20)
mols = []
for _ in range(5):
    pos = [random.uniform(0, 10) for _ in range(3)]
    euler = (random.uniform(0, 2 * math.pi), math.acos(random.uniform(-1, 1)), random.uniform(0, 2 * math.pi))
    mols.append((pos, euler))


def pair_term(k, a, b):
    l1, l2, l, n1, n2 = k
    (pa, (phia, tha, chia)), (pb, (phib, thb, chib)) = a, b
    v = [pb[i] - pa[i] for i in range(3)]
    r = math.sqrt(sum(x * x for x in v))
    thab, phab = math.acos(v[2] / r), math.atan2(v[1], v[0])
    s = 0.0
    for m1 in range(-l1, l1 + 1):
        for m2 in range(-l2, l2 + 1):
            m = m1 + m2
            c = clebsch(l1, m1, l2, m2, l)
            if c == 0.0:
                continue
            s += (c * small_d(l1, m1, n1, tha) * small_d(l2, m2, n2, thb) * small_d(l, m, 0, thab)
                  * math.cos(m1 * phia + n1 * chia + m2 * phib + n2 * chib - m * phab))
    return s


n = len(mols)
for mode, differ in (("identical", False), ("different", True)):
    for index, k in enumerate(coefficient_list(differ)):
        total = sum(pair_term(k, mols[i], mols[j]) for i in range(n) for j in range(n) if i != j)
        value = (2 * k[0] + 1) * (2 * k[1] + 1) * total / (n * n)
        if index == 0:
            value -= 1.0
        print(mode, *k, repr(value))
