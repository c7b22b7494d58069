#!/usr/bin/env python3
"""Writes the shelf's two sample models as ASCII STL files (millimetres).

Vase_faceted.stl: an eight-sided faceted vase, 80 mm high.
VERDALO_Vase.stl: a twelve-sided vase that turns a little at every ring,
                  90 mm high.

Both are closed solids (a floor, the wall rings and a lid), every facet
facing outward; the script checks that every edge is used once in each
direction.
"""
import math
import pathlib


def rings(profile, sides, twist):
    out = []
    for level, (z, radius) in enumerate(profile):
        turn = level * twist
        out.append([(radius * math.cos(2 * math.pi * k / sides + turn),
                     radius * math.sin(2 * math.pi * k / sides + turn), z) for k in range(sides)])
    return out


def solid(profile, sides, twist):
    layers = rings(profile, sides, twist)
    triangles = []
    bottom_centre = (0.0, 0.0, profile[0][0])
    top_centre = (0.0, 0.0, profile[-1][0])
    first, last = layers[0], layers[-1]
    for k in range(sides):
        m = (k + 1) % sides
        triangles.append((bottom_centre, first[m], first[k]))
        triangles.append((top_centre, last[k], last[m]))
    for lower, upper in zip(layers, layers[1:]):
        for k in range(sides):
            m = (k + 1) % sides
            triangles.append((lower[k], lower[m], upper[m]))
            triangles.append((lower[k], upper[m], upper[k]))
    return triangles


def check_closed(triangles):
    edges = {}
    for a, b, c in triangles:
        for p, q in ((a, b), (b, c), (c, a)):
            key = (tuple(round(x, 9) for x in p), tuple(round(x, 9) for x in q))
            edges[key] = edges.get(key, 0) + 1
    for (p, q), count in edges.items():
        assert count == 1 and edges.get((q, p)) == 1, "open or doubled edge"


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return [x / length for x in n]


def write(path, name, triangles):
    lines = [f"solid {name}"]
    for a, b, c in triangles:
        n = normal(a, b, c)
        lines.append(f"  facet normal {n[0]:.6e} {n[1]:.6e} {n[2]:.6e}")
        lines.append("    outer loop")
        for p in (a, b, c):
            lines.append(f"      vertex {p[0]:.6e} {p[1]:.6e} {p[2]:.6e}")
        lines.append("    endloop")
        lines.append("  endfacet")
    lines.append(f"endsolid {name}")
    path.write_text("\n".join(lines) + "\n")


def main():
    here = pathlib.Path(__file__).resolve().parent
    models = {
        "Vase_faceted": (solid([(0, 20), (10, 26), (35, 30), (60, 18), (80, 22)], 8, 0.0)),
        "VERDALO_Vase": (solid([(0, 18), (15, 28), (45, 24), (70, 14), (90, 20)], 12, math.pi / 24)),
    }
    for name, triangles in models.items():
        check_closed(triangles)
        write(here / f"{name}.stl", name, triangles)


if __name__ == "__main__":
    main()
