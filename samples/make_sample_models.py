#!/usr/bin/env python3
"""Writes the sample models of the main job as ASCII STL files.

cube_Left.stl:  a 20 mm calibration cube with an 8 mm round hole through it
                (printed by extruder 1);
cube_Right.stl: a 10 mm round peg, 15 mm high, 6 mm to the right of the cube
                (printed by extruder 2).

The two files are what the application exports for a two-extruder job: one
STL per extruder, both in the coordinates of the build plate. Every
triangle faces outward; the script checks that each mesh is closed (every
edge used once in each direction) and encloses a positive volume.
"""
import math
import pathlib

SEGMENTS = 24  # around the hole and the peg; a multiple of 8 hits the cube's corners


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n)) or 1.0  # a degenerate facet keeps a zero normal
    return [x / length for x in n]


def facing(triangle, outward):
    """The triangle ordered so that its normal points along outward."""
    a, b, c = triangle
    n = normal(a, b, c)
    return (a, b, c) if sum(n[i] * outward[i] for i in range(3)) > 0 else (a, c, b)


def ring(cx, cy, radius, z):
    return [(cx + radius * math.cos(2 * math.pi * k / SEGMENTS),
             cy + radius * math.sin(2 * math.pi * k / SEGMENTS), z) for k in range(SEGMENTS)]


def square_ring(cx, cy, half, z):
    """Points of the square's outline on the rays of ring(): corners included."""
    points = []
    for k in range(SEGMENTS):
        angle = 2 * math.pi * k / SEGMENTS
        c, s = math.cos(angle), math.sin(angle)
        scale = half / max(abs(c), abs(s))
        points.append((cx + round(c * scale, 9), cy + round(s * scale, 9), z))
    return points


def band(lower, upper, outward_of):
    """Quads between two closed rings of points, two triangles each."""
    triangles = []
    for k in range(SEGMENTS):
        m = (k + 1) % SEGMENTS
        for tri in ((lower[k], lower[m], upper[m]), (lower[k], upper[m], upper[k])):
            triangles.append(facing(tri, outward_of(tri)))
    return triangles


def radial(cx, cy, sign):
    def outward(tri):
        x = sum(p[0] for p in tri) / 3 - cx
        y = sum(p[1] for p in tri) / 3 - cy
        return (sign * x, sign * y, 0.0)
    return outward


def cube_with_hole(x0, y0, size, hole_diameter):
    cx, cy, half = x0 + size / 2, y0 + size / 2, size / 2
    r = hole_diameter / 2
    bottom_in, top_in = ring(cx, cy, r, 0.0), ring(cx, cy, r, size)
    bottom_out, top_out = square_ring(cx, cy, half, 0.0), square_ring(cx, cy, half, size)
    return (band(bottom_in, bottom_out, lambda t: (0, 0, -1)) +
            band(top_in, top_out, lambda t: (0, 0, 1)) +
            band(bottom_out, top_out, radial(cx, cy, 1)) +
            band(bottom_in, top_in, radial(cx, cy, -1)))


def peg(cx, cy, diameter, height):
    bottom, top = ring(cx, cy, diameter / 2, 0.0), ring(cx, cy, diameter / 2, height)
    triangles = []
    for k in range(SEGMENTS):
        m = (k + 1) % SEGMENTS
        triangles.append(facing(((cx, cy, 0.0), bottom[k], bottom[m]), (0, 0, -1)))
        triangles.append(facing(((cx, cy, height), top[k], top[m]), (0, 0, 1)))
    return triangles + band(bottom, top, radial(cx, cy, 1))


def check_closed(triangles):
    """Every directed edge once and its reverse once; returns the volume."""
    edges = {}
    volume = 0.0
    for a, b, c in triangles:
        for e in ((a, b), (b, c), (c, a)):
            edges[e] = edges.get(e, 0) + 1
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
    for (a, b), count in edges.items():
        assert count == 1 and edges.get((b, a)) == 1, f"open or doubled edge {a} {b}"
    assert volume > 0, "inside out"
    return volume


def write_stl(path, name, triangles):
    lines = [f"solid {name}"]
    for tri in triangles:
        n = normal(*tri)
        lines.append(f"  facet normal {n[0]:.6f} {n[1]:.6f} {n[2]:.6f}")
        lines.append("    outer loop")
        lines.extend(f"      vertex {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}" for p in tri)
        lines.append("    endloop")
        lines.append("  endfacet")
    lines.append(f"endsolid {name}")
    path.write_text("\n".join(lines) + "\n")


def main():
    folder = pathlib.Path(__file__).resolve().parent
    models = {
        "cube_Left.stl": cube_with_hole(0.0, 0.0, 20.0, 8.0),
        "cube_Right.stl": peg(31.0, 10.0, 10.0, 15.0),
    }
    for name, triangles in models.items():
        volume = check_closed(triangles)
        write_stl(folder / name, name[:-4], triangles)
        print(f"{name}: {len(triangles)} triangles, {volume:.1f} mm3")


if __name__ == "__main__":
    main()
