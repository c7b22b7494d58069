#!/usr/bin/env python3
"""Writes the test models of the slicer comparison as binary STL files.

    make_bench_models.py OUTDIR [--scale FACTOR]

torus.stl: a flat-lying torus, 66 mm across and 16 mm high, tessellated into
           250 x 200 quads: 100,000 triangles. Its lower half overhangs, but
           it prints without supports (the supports-off case).
arch.stl:  a 60 mm wide, 35 mm high, 20 mm deep block with a half-round
           tunnel of 20 mm radius through it, standing on its two feet:
           500 arc segments and 50 steps along the depth, 102,404
           triangles. The tunnel's roof is a 40 mm overhang that needs
           supports (the supports-on case).
sphere_post.stl: the large model, a 40 mm ball on a post 10 mm across and
           10 mm high, 49.4 mm high in all: a surface of revolution of 500
           segments around, 5 steps up the post and 150 down to up the ball,
           155,000 triangles. The lower half of the ball overhangs the post.

--scale divides the tessellations' counts by FACTOR (the models keep their
size), for profiling runs on smaller meshes.

Also writes OUTDIR/models.tsv: name, triangle count and the model's size
along x, y and z in millimetres (the job file's footprint comes from it).

Every model is checked before it is written: each edge is used once in each
direction (closed and consistently oriented) and the enclosed volume is
positive and matches the shape's volume within the tessellation error.
"""
import argparse
import math
import pathlib
import struct
import sys

# The mesh checks and facet normals of the sample models serve here too.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "samples"))
from make_sample_models import check_closed, normal  # noqa: E402


def torus(major, minor, segments_around, segments_tube):
    """Triangles of a torus around the z axis, resting on z = 0, centred on x = y = 0."""
    def point(i, j):
        u = 2 * math.pi * (i % segments_around) / segments_around
        v = 2 * math.pi * (j % segments_tube) / segments_tube
        r = major + minor * math.cos(v)
        return (r * math.cos(u), r * math.sin(u), minor + minor * math.sin(v))

    grid = [[point(i, j) for j in range(segments_tube)] for i in range(segments_around)]
    triangles = []
    for i in range(segments_around):
        a_row, b_row = grid[i], grid[(i + 1) % segments_around]
        for j in range(segments_tube):
            k = (j + 1) % segments_tube
            # Outward: u grows counter-clockwise seen from +z, v grows
            # outward-then-up around the tube.
            triangles.append((a_row[j], b_row[j], b_row[k]))
            triangles.append((a_row[j], b_row[k], a_row[k]))
    return triangles


def zipper(inner, outer):
    """Triangulates the band between two chains that both run from angle 0 to
    angle pi around the origin, every inner point having an outer point on
    its own ray (inner: the arc, outer: the block's outline). Each band
    piece between two neighbouring rays is convex, so joining the chains in
    angle order gives a valid triangulation. Returns 2D triangles ordered
    counter-clockwise."""
    def angle(p):
        return math.atan2(p[1], p[0])

    triangles = []
    i = j = 0
    while i < len(inner) - 1 or j < len(outer) - 1:
        advance_inner = j == len(outer) - 1 or (
            i < len(inner) - 1 and angle(inner[i + 1]) <= angle(outer[j + 1]) + 1e-12)
        if advance_inner:
            triangles.append((inner[i], outer[j], inner[i + 1]))
            i += 1
        else:
            triangles.append((inner[i], outer[j], outer[j + 1]))
            j += 1
    return [t if signed_area(t) > 0 else (t[0], t[2], t[1]) for t in triangles]


def outline_on_rays(arc, half, height):
    """The block's outline (its right side, top and left side) through the
    rays of the arc points, with the two top corners added."""
    points = []
    corners = [(half, height), (-half, height)]
    for x, z in arc:
        length = math.hypot(x, z)
        c, s = x / length, z / length
        # The ray leaves the block through a side (|x| = half) or the top.
        t = min(half / abs(c) if abs(c) > 1e-15 else math.inf, height / s if s > 1e-15 else math.inf)
        points.append((c * t, s * t))
    angles = [math.atan2(z, x) for x, z in points]
    for corner in corners:
        a = math.atan2(corner[1], corner[0])
        if not any(abs(a - b) < 1e-12 for b in angles):
            k = next(k for k, b in enumerate(angles) if b > a)
            points.insert(k, corner)
            angles.insert(k, a)
    # The feet end exactly on the bed.
    points[0] = (half, 0.0)
    points[-1] = (-half, 0.0)
    return points


def signed_area(t):
    (ax, ay), (bx, by), (cx, cy) = t
    return ((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2


def arch(width, height, depth, radius, arc_segments, depth_steps):
    """Triangles of the arch: the profile in the x-z plane extruded along y."""
    half = width / 2
    arc = [(radius * math.cos(math.pi * k / arc_segments),
            radius * math.sin(math.pi * k / arc_segments)) for k in range(arc_segments + 1)]
    arc[-1] = (-radius, 0.0)  # exactly on the bed, whatever cos(pi) rounds to
    outline = outline_on_rays(arc, half, height)
    # The closed profile, counter-clockwise in (x, z): the right foot, the
    # outline, the left foot, then the arc back over the tunnel.
    profile = outline + list(reversed(arc))
    caps = zipper(arc, outline)

    ys = [depth * m / depth_steps for m in range(depth_steps + 1)]
    triangles = []
    # Walls: every profile edge swept along y. A front cap triangle runs
    # along a profile edge p -> q, so the wall beside it takes q -> p at y = 0.
    for e in range(len(profile)):
        (px, pz), (qx, qz) = profile[e], profile[(e + 1) % len(profile)]
        for m in range(depth_steps):
            y0, y1 = ys[m], ys[m + 1]
            triangles.append(((px, y0, pz), (qx, y1, qz), (qx, y0, qz)))
            triangles.append(((px, y0, pz), (px, y1, pz), (qx, y1, qz)))
    # Caps: the front (y = 0) faces -y, the back (y = depth) faces +y.
    for a, b, c in caps:
        triangles.append(((a[0], 0.0, a[1]), (b[0], 0.0, b[1]), (c[0], 0.0, c[1])))
        triangles.append(((a[0], depth, a[1]), (c[0], depth, c[1]), (b[0], depth, b[1])))
    # The caps tile the profile without overlap when their areas, all
    # positive, add up to the profile's own (shoelace) area.
    shoelace = sum(profile[e][0] * profile[(e + 1) % len(profile)][1] -
                   profile[(e + 1) % len(profile)][0] * profile[e][1]
                   for e in range(len(profile))) / 2
    cap_area = sum(signed_area(t) for t in caps)
    assert all(signed_area(t) > 0 for t in caps) and abs(cap_area - shoelace) < 1e-6 * shoelace, \
        "cap triangles overlap or leave gaps"
    return triangles


def lathe(profile, segments):
    """Triangles of the surface swept by a profile of (r, z) points around
    the z axis. The profile runs from the axis at the bottom up to the axis
    at the top with the solid on its left; r = 0 marks a point on the axis
    (one vertex, not a ring). Outward-facing."""
    def ring(r, z):
        if r == 0.0:
            return [(0.0, 0.0, z)] * segments
        return [(r * math.cos(2 * math.pi * k / segments), r * math.sin(2 * math.pi * k / segments), z)
                for k in range(segments)]

    rings = [ring(r, z) for r, z in profile]
    triangles = []
    for (ra, _), (rb, _), a, b in zip(profile, profile[1:], rings, rings[1:]):
        for k in range(segments):
            m = (k + 1) % segments
            if ra != 0.0:
                triangles.append((a[k], a[m], b[m] if rb != 0.0 else b[0]))
            if rb != 0.0:
                triangles.append((a[k] if ra != 0.0 else a[0], b[m], b[k]))
    return triangles


def sphere_on_post(radius, post_radius, post_height, around, post_steps, ball_steps):
    """A ball resting on a round post that stands on the bed: the post's wall
    meets the ball where the ball is as wide as the post."""
    below = math.sqrt(radius ** 2 - post_radius ** 2)  # ball centre above the joint
    centre = post_height + below
    start = math.asin(post_radius / radius)  # angle from the ball's lowest point
    profile = [(0.0, 0.0), (post_radius, 0.0)]
    profile += [(post_radius, post_height * k / post_steps) for k in range(1, post_steps + 1)]
    for j in range(1, ball_steps + 1):
        angle = start + (math.pi - start) * j / ball_steps
        profile.append((radius * math.sin(angle), centre - radius * math.cos(angle)))
    profile[-1] = (0.0, centre + radius)  # exactly on the axis
    return lathe(profile, around)


def write_binary_stl(path, triangles):
    with open(path, "wb") as out:
        out.write(b"velmora slicer benchmark model".ljust(80, b" "))
        out.write(struct.pack("<I", len(triangles)))
        for tri in triangles:
            out.write(struct.pack("<12fH", *normal(*tri), *tri[0], *tri[1], *tri[2], 0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir", type=pathlib.Path)
    parser.add_argument("--scale", type=int, default=1,
                        help="divide the tessellation counts by this factor")
    args = parser.parse_args()
    args.outdir.mkdir(parents=True, exist_ok=True)
    s = max(1, args.scale)

    major, minor = 25.0, 8.0
    around, tube = max(8, 250 // s), max(8, 200 // s)
    tri_torus = torus(major, minor, around, tube)
    vol = check_closed(tri_torus)
    exact = 2 * math.pi ** 2 * major * minor ** 2
    # Inscribed polygons lose about (2 pi / n)^2 / 6 of a circle's extent in
    # each direction; coarse (--scale) tessellations lose more than 2 %.
    tolerance = max(0.02, 2 * sum((2 * math.pi / n) ** 2 / 6 for n in (around, tube)))
    assert abs(vol - exact) / exact < tolerance, f"torus volume {vol} far from {exact}"
    write_binary_stl(args.outdir / "torus.stl", tri_torus)
    print(f"torus.stl: {len(tri_torus)} triangles, {vol:.0f} mm3")
    rows = [("torus.stl", tri_torus)]

    width, height, depth, radius = 60.0, 35.0, 20.0, 20.0
    tri_arch = arch(width, height, depth, radius, max(8, 500 // s), max(2, 50 // s))
    vol = check_closed(tri_arch)
    exact = (width * height - math.pi * radius ** 2 / 2) * depth
    assert abs(vol - exact) / exact < 0.02, f"arch volume {vol} far from {exact}"
    write_binary_stl(args.outdir / "arch.stl", tri_arch)
    print(f"arch.stl: {len(tri_arch)} triangles, {vol:.0f} mm3")
    rows.append(("arch.stl", tri_arch))

    radius, post_radius, post_height = 20.0, 5.0, 10.0
    ball_steps = max(8, 150 // s)
    tri_sphere = sphere_on_post(radius, post_radius, post_height, max(8, 500 // s),
                                max(1, 5 // s), ball_steps)
    vol = check_closed(tri_sphere)
    cap = radius - math.sqrt(radius ** 2 - post_radius ** 2)  # the ball's part below the joint
    exact = (math.pi * post_radius ** 2 * post_height + 4 / 3 * math.pi * radius ** 3 -
             math.pi * cap ** 2 * (3 * radius - cap) / 3)
    tolerance = max(0.02, 2 * sum((2 * math.pi / n) ** 2 / 6 for n in (max(8, 500 // s), 2 * ball_steps)))
    assert abs(vol - exact) / exact < tolerance, f"sphere on post volume {vol} far from {exact}"
    write_binary_stl(args.outdir / "sphere_post.stl", tri_sphere)
    print(f"sphere_post.stl: {len(tri_sphere)} triangles, {vol:.0f} mm3")
    rows.append(("sphere_post.stl", tri_sphere))

    with open(args.outdir / "models.tsv", "w") as table:
        table.write("name\ttriangles\tx_mm\ty_mm\tz_mm\n")
        for name, triangles in rows:
            sizes = [max(p[k] for t in triangles for p in t) - min(p[k] for t in triangles for p in t)
                     for k in range(3)]
            table.write(f"{name}\t{len(triangles)}\t" + "\t".join(f"{v:.4f}" for v in sizes) + "\n")


if __name__ == "__main__":
    main()
