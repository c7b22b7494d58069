#!/usr/bin/env python3
"""How much support a korvoit build file prints: the length of the support
moves (vector type 26, extruding, within a layer) in millimetres and the
number of layers that hold any.

    bench/support_paths.py KORVOIT-CRYPT BUILD.korvo3 [BUILD.korvo3 ...]

Prints one line per build file: length, support layers, file."""
import os
import subprocess
import sys
import tempfile

SUPPORT_TYPE = "26"


def support_paths(text):
    length = 0.0
    layers = set()
    vector_type, extruder = None, 0
    x = y = z = 0.0
    for line in text.splitlines():
        line = line.rstrip("\r")
        if line.startswith("#Vector T"):
            vector_type = line[9:].split()[0] if line[9:].split() else None
        elif len(line) == 4 and line[0] == "M" and line[2:] == "01":
            extruder = int(line[1])
        elif line.startswith("M103"):
            extruder = 0
        elif line.startswith("G1 "):
            to_x, to_y, to_z = x, y, z
            for word in line[3:].split():
                if word[0] == "X":
                    to_x = float(word[1:])
                elif word[0] == "Y":
                    to_y = float(word[1:])
                elif word[0] == "Z":
                    to_z = float(word[1:])
            if extruder and vector_type == SUPPORT_TYPE and to_z == z:
                length += ((to_x - x) ** 2 + (to_y - y) ** 2) ** 0.5
                layers.add(z)
            x, y, z = to_x, to_y, to_z
    return length, len(layers)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    crypt = sys.argv[1]
    for build in sys.argv[2:]:
        with tempfile.NamedTemporaryFile() as plain:
            subprocess.run([crypt, "decipher", build, plain.name], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            text = open(plain.name, "rb").read().rstrip(b"\0").decode("latin-1")
        length, layers = support_paths(text)
        print(f"{length:10.1f} mm  {layers:4d} layers  {os.path.relpath(build)}")


if __name__ == "__main__":
    main()
