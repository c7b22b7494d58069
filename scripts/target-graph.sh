#!/usr/bin/env bash
# Writes the build's target graph, as CMake itself reports it (--graphviz),
# into docs/build.md between the "target-graph" markers: each target of the
# project (tests and benchmarks left out) with what it links publicly and
# privately. Run it after changing what a target links.
#
#   scripts/target-graph.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_CUSTOM_TARGETS FALSE)
OPTIONS
(cd "$work" && cmake -S "$root" -B "$work" -G Ninja -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_BUILD_BENCH=OFF --graphviz="$work/targets.dot" >/dev/null)

python3 - "$work/targets.dot" "$root/docs/build.md" <<'PY'
import os, re, sys
dot, doc = sys.argv[1], sys.argv[2]
labels, kinds, edges = {}, {}, {}
for line in open(dot):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \];', line)
    if m:
        labels[m.group(1)] = m.group(2)
        kinds[m.group(1)] = m.group(3)
        continue
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"(?: \[ style = (\w+) \])?', line)
    if m:
        edges.setdefault(m.group(1), []).append((m.group(2), m.group(3) or "solid"))
def name(node):
    label = labels[node]
    if "/" in label:  # a library found by path
        label = re.sub(r'^lib|\.(so|a)(\.\d+)*$', '', os.path.basename(label))
    return label.replace("\\n", " ")
# The code generators Qt's targets name are no libraries.
tools = {"Qt6::moc", "Qt6::rcc", "Qt6::uic"}
def wrap(prefix, names):
    lines, line = [], prefix
    for n in names:
        piece = n if line == prefix else ", " + n
        if len(line) + len(piece) > 96 and line != prefix:
            lines.append(line + ",")
            line = " " * len(prefix) + n
        else:
            line += piece
    return "\n".join(lines + [line])
def ours(node):
    label = labels[node]
    return "::" not in label and "/" not in label and not label.startswith("-")
kind_names = {"egg": "program", "octagon": "static", "doubleoctagon": "shared",
              "pentagon": "interface", "hexagon": "objects"}
rows = []
for node in sorted(labels, key=lambda n: name(n).lower()):
    if not ours(node) or "::" in labels[node]:
        continue
    public = sorted({name(t) for t, style in edges.get(node, [])
                     if style != "dotted" and labels[t] not in tools}, key=str.lower)
    private = sorted({name(t) for t, style in edges.get(node, [])
                      if style == "dotted" and labels[t] not in tools}, key=str.lower)
    text = f"{name(node)} ({kind_names.get(kinds[node], kinds[node])})"
    if public:
        text += "\n" + wrap("    -> ", public)
    if private:
        text += "\n" + wrap("    -> private: ", private)
    rows.append(text)
block = "```\n" + "\n".join(rows) + "\n```\n"
text = open(doc).read()
begin, end = "<!-- target-graph: begin -->\n", "<!-- target-graph: end -->"
start, stop = text.index(begin) + len(begin), text.index(end)
open(doc, "w").write(text[:start] + block + text[stop:])
PY
echo "docs/build.md: target graph written"
