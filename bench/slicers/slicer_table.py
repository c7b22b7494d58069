#!/usr/bin/env python3
"""Helpers of compare_slicers.sh.

    slicer_table.py elapsed TIMEFILE         seconds of GNU time's "Elapsed" line
    slicer_table.py cpu TIMEFILE             its user plus system seconds
    slicer_table.py table RESULTS... [NOTES] the side-by-side table and the goal;
                                             several results files (of earlier
                                             --keep runs) are pooled
    slicer_table.py markdown RESULTS...      the table of docs/performance.md in Markdown
    slicer_table.py stages PERFREPORT        korvoit's stage shares from a perf
                                             report (--children --sort symbol)
"""
import re
import statistics
import sys

COMPETITORS = ("CuraEngine", "PrusaSlicer")


def elapsed(path):
    """GNU time -v writes "Elapsed (wall clock) time (h:mm:ss or m:ss): 1:02.34"."""
    with open(path) as f:
        for line in f:
            if "Elapsed (wall clock)" in line:
                value = line.rsplit(": ", 1)[1].strip()
                seconds = 0.0
                for part in value.split(":"):
                    seconds = seconds * 60 + float(part)
                return f"{seconds:.2f}"
    return ""


def cpu(path):
    """User plus system time of GNU time -v."""
    total = 0.0
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition(": ")
            if key in ("User time (seconds)", "System time (seconds)"):
                total += float(value)
    return f"{total:.2f}"


def is_results(path):
    with open(path) as f:
        return f.readline().startswith("case\t")


def read_results(path):
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        rows = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]
    for row in rows:
        row.setdefault("cores", "1")  # results of the one-core-only script
    return rows


def summarise(rows):
    """Per case, core count and slicer: median wall time, CPU time and peak
    memory of the good runs."""
    groups = {}
    for row in rows:
        groups.setdefault((row["case"], int(row["cores"]), row["slicer"]), []).append(row)
    out = {}
    for key, runs in groups.items():
        good = [r for r in runs if r["status"] == "ok"]
        bad = [r for r in runs if r["status"] != "ok"]
        entry = {"model": runs[0]["model"], "triangles": runs[0]["triangles"],
                 "layer": runs[0]["layer_mm"], "runs": len(runs), "good": len(good)}
        if good:
            walls = [float(r["wall_s"]) for r in good]
            peaks = [int(r["peak_kb"]) for r in good]
            cpus = [float(r["cpu_s"]) for r in good]
            entry.update(wall=statistics.median(walls), wall_min=min(walls), wall_max=max(walls),
                         cpu=statistics.median(cpus),
                         peak=statistics.median(peaks) / 1024.0, note=good[-1]["note"])
        if bad:
            entry["failure"] = f"{bad[0]['status']}: {bad[0]['note']}"
        out[key] = entry
    return out


def read_sessions(results_paths):
    rows = []
    for session, path in enumerate(results_paths):
        for row in read_results(path):
            row["session"] = session
            rows.append(row)
    return rows


def ordered(rows, field):
    return list(dict.fromkeys(r[field] for r in rows))


def table(results_paths, notes_path=None):
    rows = read_sessions(results_paths)
    summary = summarise(rows)
    cases = ordered(rows, "case")
    core_counts = sorted({int(r["cores"]) for r in rows})
    slicers = ordered(rows, "slicer")
    head = ("case", "triangles", "cores", "slicer", "layer mm", "wall s", "(min-max)", "cpu s",
            "peak MiB", "output")
    lines = [head]
    for case in cases:
        for cores in core_counts:
            for slicer in slicers:
                e = summary.get((case, cores, slicer))
                if e is None:
                    continue
                if "wall" in e:
                    output = e["note"]
                    if "failure" in e:
                        output += f" [{e['runs'] - e['good']} of {e['runs']} runs failed: {e['failure']}]"
                    lines.append((case, e["triangles"], cores, slicer, e["layer"], f"{e['wall']:.2f}",
                                  f"{e['wall_min']:.2f}-{e['wall_max']:.2f}", f"{e['cpu']:.2f}",
                                  f"{e['peak']:.1f}", output))
                else:
                    lines.append((case, e["triangles"], cores, slicer, e["layer"], "-", "", "-", "-",
                                  e.get("failure", "")))
    widths = [max(len(str(line[i])) for line in lines) for i in range(len(head) - 1)]
    print()
    runs = max(e["runs"] for e in summary.values())
    cpu_sets = ", ".join(f"{c} core(s) on {ordered([r for r in rows if int(r['cores']) == c], 'cpus')[0]}"
                         if "cpus" in rows[0] else f"{c} core(s)" for c in core_counts)
    print(f"wall time, CPU time (user + system) and peak memory (maximum resident set): medians "
          f"of {runs} run(s)"
          + (f" pooled from {len(results_paths)} sessions" if len(results_paths) > 1 else "")
          + f"; {cpu_sets}")
    for line in lines:
        print("  ".join(str(v).ljust(widths[i]) for i, v in enumerate(line[:-1])) + "  " + line[-1])

    print()
    many = core_counts[-1]
    print((f"goals: on {many} cores at most half of CuraEngine's wall time and no more memory; "
           if many > 1 else "goals: ") + "on one core beside the faster of the other two")
    for case in cases:
        for cores in core_counts:
            goal_line(rows, summary, case, cores, many)
    if notes_path:
        with open(notes_path) as f:
            for line in f:
                if line.strip():
                    print(line.rstrip())


def goal_line(rows, summary, case, cores, many):
    k = summary.get((case, cores, "korvoit"))
    label = f"{case}, {cores} core(s)"
    others = [(s, summary[(case, cores, s)]) for s in COMPETITORS
              if (case, cores, s) in summary and "wall" in summary[(case, cores, s)]]
    if not k or "wall" not in k:
        print(f"  {label}: korvoit did not finish: {k.get('failure', '') if k else 'no run'}")
        return
    if not others:
        print(f"  {label}: no comparison slicer ran")
        return
    if cores == many and cores > 1:
        cura = dict(others).get("CuraEngine")
        if cura is None:
            print(f"  {label}: CuraEngine did not run")
            return
        time_ok = k["wall"] <= cura["wall"] / 2
        mem_ok = k["peak"] <= cura["peak"]
        print(f"  {label}: time {k['wall']:.2f} s against CuraEngine {cura['wall']:.2f} s "
              f"({k['wall'] / cura['wall']:.2f}x; goal 0.5x): {'met' if time_ok else 'NOT met'}; "
              f"memory {k['peak']:.1f} MiB against {cura['peak']:.1f} MiB: "
              f"{'met' if mem_ok else 'NOT met'}")
        return
    fastest_name, fastest = min(others, key=lambda item: item[1]["wall"])
    leanest_name, leanest = min(others, key=lambda item: item[1]["peak"])
    print(f"  {label}: time {k['wall']:.2f} s against {fastest_name} {fastest['wall']:.2f} s "
          f"({k['wall'] / fastest['wall']:.2f}x; CPU {k['cpu']:.2f} s against "
          f"{fastest['cpu']:.2f} s); memory {k['peak']:.1f} MiB against the leanest, "
          f"{leanest_name} {leanest['peak']:.1f} MiB: {'met' if k['peak'] <= leanest['peak'] else 'NOT met'}"
          + ("" if len(others) == len(COMPETITORS) else " [only one comparison slicer ran]"))
    paired = paired_ratios(rows, case, cores, fastest_name)
    if paired:
        print(f"    paired runs (back to back, so under the same load): korvoit's CPU time is "
              f"{statistics.median(paired):.2f}x {fastest_name}'s in the median, "
              f"{min(paired):.2f}x-{max(paired):.2f}x over {len(paired)} run(s)")


def markdown(results_paths):
    """The table of docs/performance.md: one row per case and slicer, one column group per
    core count (wall time median and fastest, CPU time, peak memory)."""
    rows = read_sessions(results_paths)
    summary = summarise(rows)
    core_counts = sorted({int(r["cores"]) for r in rows})
    head = ["case (triangles)", "tool"]
    for cores in core_counts:
        what = "1 core" if cores == 1 else f"{cores} cores"
        head += [f"{what}: wall s (fastest)", "CPU s", "MiB"]
    print()
    print("| " + " | ".join(head) + " |")
    print("|" + "|".join("-" * (len(h) + 2) for h in head) + "|")
    for case in ordered(rows, "case"):
        first = True
        for slicer in ordered(rows, "slicer"):
            cells = []
            triangles = ""
            for cores in core_counts:
                e = summary.get((case, cores, slicer), {})
                triangles = triangles or e.get("triangles", "")
                if "wall" in e:
                    cells += [f"{e['wall']:.2f} ({e['wall_min']:.2f})", f"{e['cpu']:.2f}",
                              f"{e['peak']:.1f}"]
                else:
                    cells += ["-", "-", "-"]
            name = f"{case} ({int(triangles):,})" if first and triangles else ""
            first = False
            print("| " + " | ".join([name, slicer] + cells) + " |")


def paired_ratios(rows, case, cores, other):
    """korvoit's CPU time over the other slicer's, run by run: the three
    slicers of one run follow each other, so a load that comes and goes
    over minutes touches both sides of a ratio alike."""
    cpu_of = {}
    for r in rows:
        if r["case"] == case and int(r["cores"]) == cores and r["status"] == "ok" and r["cpu_s"]:
            cpu_of[(r["session"], r["run"], r["slicer"])] = float(r["cpu_s"])
    return [k_cpu / cpu_of[(session, run, other)]
            for (session, run, slicer), k_cpu in cpu_of.items()
            if slicer == "korvoit" and cpu_of.get((session, run, other), 0) > 0]


# korvoit's stages as they show in a perf profile: (label, symbol patterns).
# A stage's share is the largest "children" share among its symbols (a
# function's share includes what it calls; inlining may hide the outer one).
MAIN_THREAD = "main thread (RunKorvoit), of which:"
SLICER_THREAD = "slicer thread (zslice), of which:"
THREADS = (MAIN_THREAD, SLICER_THREAD)
STAGES = (
    (MAIN_THREAD, [r"^RunKorvoit$", r"^main$"]),
    ("  read the model STL files", [r"Velmora::Model::ReadSTL", r"Velmora::Model::Read\w*STL"]),
    ("  write the work STL for the slicer", [r"Velmora::Model::WriteSTL"]),
    ("  support regions (ctl2odf)", [r"ctl2odf", r"createKoritSupportRegions"]),
    ("  support mesh (GenerateDefaults)", [r"GenerateDefaults", r"createKoritSupports$"]),
    ("  generator reads the slice files (AddSliceModel)", [r"CconvergekorvoApp::AddSliceModel"]),
    ("  generator (ConvergeKorvo), of which:", [r"CconvergekorvoApp::ConvergeKorvo"]),
    ("    layers and moves (runLayerLoop)", [r"CconvergekorvoApp::runLayerLoop"]),
    ("    build text, cipher, copy (writeBuildFile)", [r"CconvergekorvoApp::writeBuildFile"]),
    (SLICER_THREAD, [r"^zslice$", r"zslice_thread"]),
    ("  triangles into parts (TRIPART::get_part)", [r"TRIPART::get_part"]),
    ("  contours (TRIPART::slice_part)", [r"TRIPART::slice_part"]),
    ("  borders (generateMultipleBoundariesKVF)", [r"generateMultipleBoundariesKVF"]),
    ("  skins (generateSkins)", [r"^generateSkins"]),
    ("  slice file (writeKVFSliceFile)", [r"writeKVFSliceFile"]),
    ("memory allocation, both threads (malloc)", [r"^operator new$", r"__GI___libc_malloc",
                                                  r"^malloc$"]),
    ("  growing the heap (sysmalloc)", [r"^sysmalloc$"]),
)


def function_name(text):
    """The bare function name of a perf or callgrind_annotate symbol: no
    source file, object, anonymous namespace or parameter list."""
    text = re.sub(r"\s+\[[^\]]*\]\s*$", "", text.strip())
    text = re.sub(r"^(\?\?\?|[^ :]*\.[A-Za-z]+):(?!:)", "", text)
    text = text.replace("(anonymous namespace)::", "")
    if "(" in text[1:]:
        text = text[:text.index("(", 1)]
    return text.strip()


def read_profile(report_path):
    """Inclusive share per function from `perf report --children` or
    `callgrind_annotate --inclusive=yes`."""
    perf_line = re.compile(r"^\s+([\d.]+)%\s+[\d.]+%\s+\[[.k]\]\s+(.*?)(\s{2,}.*)?$")
    callgrind_line = re.compile(r"^\s*[\d,]+\s+\(\s*([\d.]+)%\)\s+(.*)$")
    shares = {}
    with open(report_path, errors="replace") as f:
        for line in f:
            m = perf_line.match(line) or callgrind_line.match(line)
            if m and "PROGRAM TOTALS" not in line:
                name = function_name(m.group(2))
                shares[name] = max(shares.get(name, 0.0), float(m.group(1)))
    return shares


def stages(report_path):
    shares = read_profile(report_path)
    if not shares:
        print("  (no samples)")
        return
    found_of = {}
    for label, patterns in STAGES:
        found = [v for s, v in shares.items() for p in patterns if re.search(p, s)]
        found_of[label] = max(found) if found else None
        print(f"  {label:52s} {max(found):5.1f} %" if found else f"  {label:52s}     -")
    threads = sum(found_of[label] or 0.0 for label in THREADS)
    print(f"  (the two threads account for {threads:.1f} % of the run; the rest is process "
          "start-up and, with perf, samples whose stack could not be unwound)")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "elapsed":
        print(elapsed(sys.argv[2]))
    elif len(sys.argv) >= 3 and sys.argv[1] == "cpu":
        print(cpu(sys.argv[2]))
    elif len(sys.argv) >= 3 and sys.argv[1] == "table":
        results = [p for p in sys.argv[2:] if is_results(p)]
        notes = [p for p in sys.argv[2:] if not is_results(p)]
        table(results, notes[0] if notes else None)
    elif len(sys.argv) >= 3 and sys.argv[1] == "markdown":
        markdown([p for p in sys.argv[2:] if is_results(p)])
    elif len(sys.argv) >= 3 and sys.argv[1] == "stages":
        stages(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
