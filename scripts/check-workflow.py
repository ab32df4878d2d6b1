#!/usr/bin/python3
"""Checks what scripts/workflow made in workflow-run/ against values worked
out here from the files themselves and from what the workflow asked for:

- the box holds 60 methanol and 100 water molecules at 0.099 atoms/A^3;
- molbuild left the drawn methanol's atoms at its centre, and after molshake
  every bond length and bond angle lies near its target;
- every partial g(r) tends to its large-r value, and the oxygen-oxygen g(r)
  of partials and ylmfit's first coefficient + 1 agree with a histogram of
  the box made here; ylmfit's rows 1-5 hold each column's indices;
- triangles, twistdist and pairstat agree with the angles, torsions and
  distances computed here;
- every picture is a PNG of the expected size with more than a few colours.

Usage: check-workflow.py [folder]   (default workflow-run)
"""
import math
import re
import struct
import sys
import zlib
from pathlib import Path

import numpy as np

folder = Path(sys.argv[1] if len(sys.argv) > 1 else "workflow-run")
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


# ------------------------------------------------------------ the .ato file
# Records in order: molecule count, box edge, temperature; six run settings;
# per molecule its atom count, centre x y z, three values and its index, per
# atom a label line (label, number), a position line (x y z from the centre)
# and the partner record (count, then number-distance pairs), then the group
# count and per group a label, two axis atoms and the members (count first);
# then per atom type a line (label, element, isotope) and its values
# (epsilon, sigma, mass, charge, qradius).  Every field is blank-separated,
# so the file reads as one stream of words.
def read_ato(path):
    words = iter(Path(path).read_text().split())
    take = lambda: next(words)
    nmol, box = int(take()), float(take())
    take()
    for _ in range(6):
        take()
    molecules = []
    for _ in range(nmol):
        natoms = int(take())
        centre = np.array([float(take()) for _ in range(3)])
        for _ in range(4):
            take()
        labels, positions = [], []
        for _ in range(natoms):
            labels.append(take())
            take()
            positions.append([float(take()) for _ in range(3)])
            for _ in range(2 * int(take())):
                take()
        for _ in range(int(take())):
            take(), take(), take()
            for _ in range(int(take())):
                take()
        molecules.append((labels, centre, np.array(positions)))
    ntypes = len({label for labels, _, _ in molecules for label in labels})
    masses = {}
    for _ in range(ntypes):
        label, _, _ = take(), take(), take()
        values = [float(take()) for _ in range(5)]
        masses[label] = values[2]
    return box, molecules, masses


METHANOL = ["CM", "OM", "HO", "HM", "HM", "HM"]
WATER = ["OW", "HW", "HW"]
# Bonds (atom numbers within the molecule) and their targets in the .mol files.
BONDS = {
    "CM": [(1, 2, 1.427), (2, 3, 0.945), (1, 4, 1.094), (1, 5, 1.094), (1, 6, 1.094)],
    "OW": [(1, 2, 0.9572), (1, 3, 0.9572)],
}
# Angles (outer, centre, outer) and their targets.
ANGLES = {
    "CM": [(1, 2, 3, 108.5), (2, 1, 4, 109.5), (4, 1, 5, 109.5), (5, 1, 6, 109.5)],
    "OW": [(2, 1, 3, 104.52)],
}

box, molecules, masses = read_ato(folder / "mix.ato")
species = [labels[0] for labels, _, _ in molecules]
check(species.count("CM") == 60 and species.count("OW") == 100 and len(species) == 160,
      f"mix.ato holds 60 methanol and 100 water molecules (found {species.count('CM')}, {species.count('OW')} of {len(species)})")
check(all(labels == (METHANOL if labels[0] == "CM" else WATER) for labels, _, _ in molecules),
      "every molecule has its species' atoms in the order of its .mol file")
natoms = sum(len(labels) for labels, _, _ in molecules)
check(abs(natoms / box**3 - 0.099) < 1e-4, f"atoms / box^3 = {natoms / box**3:.5f} (asked 0.099)")
grams = sum(masses[label] for labels, _, _ in molecules for label in labels) / 6.02214076e23
mass_density = grams / (box * 1e-8) ** 3
check(abs(mass_density - 0.93) < 0.02, f"mass density {mass_density:.3f} g/cm^3 (a liquid, about 0.93)")

# molbuild: the drawn methanol sits at its centre, the listed water where its
# atom lines put it.
_, built, _ = read_ato(folder / "methanol.ato")
check(np.all(built[0][2] == 0.0), "molbuild puts every atom of the drawn methanol at the centre")
_, built, _ = read_ato(folder / "water.ato")
check(np.allclose(built[0][2][1], [0.7572, 0.0, 0.5865], atol=1e-4), "molbuild keeps the atom list's coordinates")

# molshake: bond lengths and angles near their targets over all molecules.
for first, bonds in BONDS.items():
    for a, b, target in bonds:
        d = np.array([np.linalg.norm(p[a - 1] - p[b - 1]) for labels, _, p in molecules if labels[0] == first])
        check(abs(d.mean() - target) < 0.05 * target and d.std() < 0.15,
              f"{first} bond {a}-{b}: mean {d.mean():.3f} A, spread {d.std():.3f} (target {target})")
for first, angles in ANGLES.items():
    for a, c, b, target in angles:
        theta = []
        for labels, _, p in molecules:
            if labels[0] == first:
                u, v = p[a - 1] - p[c - 1], p[b - 1] - p[c - 1]
                theta.append(math.degrees(math.acos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v))))
        check(abs(np.mean(theta) - target) < 5.0, f"{first} angle {a}-{c}-{b}: mean {np.mean(theta):.1f} deg (target {target})")


# ------------------------------------------------------------ column files
def columns(path):
    lines = Path(path).read_text().splitlines()
    titles = re.findall(r"\S+", lines[0])[2:]
    data = np.array([[float(w) for w in line.split()] for line in lines[1:] if line.split()])
    return titles, data


# Absolute positions of every atom, box centred on the origin.
atoms = [(label, centre + pos) for labels, centre, p in molecules for label, pos in zip(labels, p)]
owners = np.repeat(np.arange(len(molecules)), [len(labels) for labels, _, _ in molecules])
label_of = np.array([label for label, _ in atoms])
xyz = np.array([r for _, r in atoms])


def distances(i, j):
    d = xyz[j][None, :, :] - xyz[i][:, None, :]
    d -= box * np.round(d / box)
    return np.linalg.norm(d, axis=2)


# partials: every column tends to the share of its atom pairs that lie in
# different molecules (a random box), read over r from 6 A to half the box.
titles, g = columns(folder / "mix.PARTIALS.g01")
r = g[:, 0]
check(len(titles) == 21 and len(r) == 100, f"mix.PARTIALS.g01 has 21 pairs of 100 points ({len(titles)}, {len(r)})")
far = r > 6.0
for k, title in enumerate(titles):
    a, b = title.split("-")
    i, j = np.where(label_of == a)[0], np.where(label_of == b)[0]
    other = (owners[i][:, None] != owners[j][None, :]).sum() / (len(i) * len(j))
    value = g[far, 1 + 2 * k].mean()
    check(abs(value - other) < 0.1, f"g(r) of {title} at large r: {value:.3f} (expected {other:.3f})")

# The oxygen-oxygen g(r) made here: minimum-image distances of the water
# oxygens, every ordered pair, in 100 shells up to half the box, over the
# shell volume times N*N/V.
ow = np.where(label_of == "OW")[0]
d = distances(ow, ow)[~np.eye(len(ow), dtype=bool)]
edges = np.linspace(0.0, box / 2, 101)
counts = np.histogram(d, bins=edges)[0]
shell = 4.0 / 3.0 * math.pi * (edges[1:] ** 3 - edges[:-1] ** 3) * len(ow) ** 2 / box**3


def same_counts(made, here, what, unit):
    # Compared as running counts: an item on a bin edge may fall on either
    # side in the program's single precision.
    worst = np.abs(np.cumsum(np.round(made)) - np.cumsum(here)).max()
    check(worst <= 2, f"{what} against the histogram made here: largest difference {worst:.0f} {unit}")


def agrees(program_g, rows, what):
    same_counts(program_g * shell[rows], counts[rows], what, "pairs")


check(np.allclose(r, (edges[1:] + edges[:-1]) / 2, atol=1e-3), "partials' radii are the shell centres up to half the box")
agrees(g[:, 1 + 2 * titles.index("OW-OW")], slice(None), "partials' OW-OW g(r)")

titles, h = columns(folder / "mix.YLMFIT.h01")
check(titles[0] == "(0,0,0;0,0)" and np.allclose(h[:, 0], r, atol=1e-4), "ylmfit's first column is (0,0,0;0,0) on the grid of partials")
agrees(h[5:, 1] + 1.0, slice(5, None), "ylmfit's (0,0,0;0,0) + 1")
rows_hold_indices = all(
    [int(v) for v in re.findall(r"-?\d+", t)] == [int(round(x)) for x in h[:5, 1 + 2 * k]] for k, t in enumerate(titles))
check(rows_hold_indices, "rows 1-5 of every ylmfit column hold its l1, l2, l, n1, n2")

# triangles: the angle at a CM between HM atoms within 0.9-1.3 A of it (any
# molecule), in 1-degree bins, divided by sin(theta), normalised to 1.
hm, cm = np.where(label_of == "HM")[0], np.where(label_of == "CM")[0]
near = distances(cm, hm)
vectors = xyz[hm][None, :, :] - xyz[cm][:, None, :]
vectors -= box * np.round(vectors / box)
theta = []
for c in range(len(cm)):
    close = np.where((near[c] >= 0.9) & (near[c] <= 1.3))[0]
    for p in close:
        for q in close:
            if p != q:
                u, v = vectors[c, p], vectors[c, q]
                theta.append(math.degrees(math.acos(np.clip(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v), -1, 1))))
found = np.histogram(theta, bins=np.linspace(0, 180, 181))[0]
sines = np.sin(np.radians(np.arange(180) + 0.5))
_, tri = columns(folder / "mix.TRI.c01")
check(np.allclose(tri[:, 0], np.arange(180) + 0.5), "triangles' angles are the centres of 1-degree bins")
same_counts(tri[:, 1] * sines * (found / sines).sum(), found, "triangles' H-C-H angles (divided by sin theta)", "angles")
counted = tri[:, 1] * sines
check(100 < tri[np.argmax(counted), 0] < 120, f"most H-C-H angles lie near 109.5 deg (peak at {tri[np.argmax(counted), 0]:.1f})")

# twistdist: the torsion of arm OM->HO against arm CM->HM(4) about OM->CM in
# each methanol, in 10-degree bins from -180, scaled to a mean of 1.
phi = []
for labels, _, p in molecules:
    if labels[0] == "CM":
        a, b = p[1], p[0]
        v = (b - a) / np.linalg.norm(b - a)
        w1, w2 = np.cross(p[2] - a, v), np.cross(p[3] - b, v)
        w1, w2 = w1 / np.linalg.norm(w1), w2 / np.linalg.norm(w2)
        phi.append(math.degrees(math.atan2(np.dot(np.cross(w1, w2), v), np.clip(np.dot(w1, w2), -1, 1))))
found = np.histogram(phi, bins=np.linspace(-180, 180, 37))[0]
_, tw = columns(folder / "mix.TWIST.c01")
check(np.allclose(tw[:, 0], np.arange(-175, 180, 10)), "twistdist's angles are the centres of 10-degree bins from -180")
same_counts(tw[:, 1] * found.mean(), found, "twistdist's HO-OM-CM-HM torsions", "molecules")
trans = found[np.abs(tw[:, 0]) > 90].sum() / found.sum()
check(trans > 0.6, f"the restrained torsion is mostly trans: {trans:.2f} of the molecules beyond 90 degrees")

# pairstat: row k, column j > k holds the mean distance of atoms k and j,
# column j < k its spread, over the methanols (the first group).
lines = (folder / "mix.bonds").read_text().splitlines()
table = np.array([[float(w) for w in line[6:].split()] for line in lines[5:11]])
p = np.array([p for labels, _, p in molecules if labels[0] == "CM"])
pair = np.linalg.norm(p[:, :, None, :] - p[:, None, :, :], axis=3)
expected = np.triu(pair.mean(axis=0)) + np.tril(pair.std(axis=0), -1)
check(lines[0].split() == ["1", "6", "60"] and np.abs(table - expected).max() < 1.5e-3,
      "pairstat's methanol table holds the mean (above) and spread (below) of each distance")


# ------------------------------------------------------------ pictures
def png_pixels(path):
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
    chunks, at = b"", 8
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        if tag == b"IDAT":
            chunks += data[at + 8:at + 8 + length]
        at += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind]
    step, stride = channels, width * channels
    raw, rows, previous = zlib.decompress(chunks), [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if f == 1:
                line[x] = (line[x] + left) & 255
            elif f == 2:
                line[x] = (line[x] + up) & 255
            elif f == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif f == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    assert depth == 8
    return width, height, np.frombuffer(b"".join(rows), dtype=np.uint8).reshape(height, width, channels)


for name, size in [("mix-box.png", (600, 600)), ("mix-gr.png", (800, 600)), ("mix-map.png", (600, 600))]:
    picture = png_pixels(folder / name)
    if picture is None:
        check(False, f"{name} is a PNG file")
        continue
    width, height, pixels = picture
    colours = len(np.unique(pixels.reshape(-1, pixels.shape[2]), axis=0))
    check((width, height) == size and colours > 8, f"{name}: {width} x {height} (expected {size[0]} x {size[1]}), {colours} colours")

if failures:
    print(f"check-workflow: {len(failures)} check(s) failed")
    sys.exit(1)
print("check-workflow: everything the workflow made is as expected")
