#!/usr/bin/env python3
"""Writes korvoplatform.3dm, the print bed the application shows: a plate
152.4 mm square and 1 mm thick whose top lies at Z = 0, centred on the
origin, as binary STL (the model loader tells the format from the content,
not from the name). Run from this folder to remake it."""
import struct

HALF, THICK = 76.2, 1.0
corners = [(x, y, z) for z in (-THICK, 0.0) for y in (-HALF, HALF) for x in (-HALF, HALF)]
# Corner i = (x bit 0, y bit 1, z bit 2); twelve outward-facing triangles.
triangles = [(0, 2, 3), (0, 3, 1), (4, 5, 7), (4, 7, 6), (0, 1, 5), (0, 5, 4),
             (2, 6, 7), (2, 7, 3), (0, 4, 6), (0, 6, 2), (1, 3, 7), (1, 7, 5)]

with open("korvoplatform.3dm", "wb") as out:
    out.write(b"Velmora print bed 152.4 mm".ljust(80, b" "))
    out.write(struct.pack("<I", len(triangles)))
    for t in triangles:
        out.write(struct.pack("<3f", 0, 0, 0))
        for i in t:
            out.write(struct.pack("<3f", *corners[i]))
        out.write(struct.pack("<H", 0))
