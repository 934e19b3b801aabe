#!/usr/bin/env python3
"""Reads Google Benchmark JSON reports (run with --benchmark_repetitions=5 --benchmark_format=json) and prints,
for each reference run beside a project run, reference time / project time from the medians of the repetitions
(above 1.0 the project is faster); also display-format drawing against ARGB drawing (ARGB time / display time, so
0.83 is "within 1.2x"). CPU time is used: the benchmarks are single-threaded, and on a shared machine the wall-clock
time also counts the time others hold the core.

    bench/ratios.py report.json [more.json ...]
"""
import json
import re
import sys

# A reference run's name, rewritten into the name of the project run it stands beside.
REFERENCE_RULES = [
    (re.compile(r"^(BM_\w+?)_(SDL_RLE|SDL|Pixman)(/.*)?$"), lambda m: m.group(1) + (m.group(3) or "")),
    (re.compile(r"^(.*)/Pixman$"), lambda m: m.group(1) + "/Lumo"),
    (re.compile(r"^BM_Expat(/.*)$"), lambda m: "BM_XmlParser" + m.group(1)),
    (re.compile(r"^BM_ExpatGameFile(/.*)$"), lambda m: "BM_XmlGameFile" + m.group(1)),
    (re.compile(r"^BM_LooseFile_FreadReference(/.*)$"), lambda m: "BM_ArchiveStored_OpenRead" + m.group(1)),
    (re.compile(r"^BM_LooseFile_PreadReference(/.*)$"), lambda m: "BM_ArchiveStored_OpenRead" + m.group(1)),
    (re.compile(r"^BM_ZlibUncompress_Reference(/.*)$"), lambda m: "BM_ArchiveCompressed_OpenRead" + m.group(1)),
]

# A display-format run's name, rewritten into the ARGB run of the same drawing.
DISPLAY_RULES = [
    (re.compile(r"^Quad(888|565|555)(/.*/Lumo)$"), lambda m: "Quad" + m.group(2)),
    (re.compile(r"^BM_NativeBlit/depth:\d+/kind:(\d)$"), lambda m: "BM_ArgbBlit/kind:" + m.group(1)),
    # The ARGB image's white additive stretch draws as a normal one: additive stretches stand beside the translucent one.
    (re.compile(r"^BM_NativeStretch/depth:\d+/kind:(\d)(/side:\d+)$"),
     lambda m: "BM_ArgbStretch/kind:" + ("1" if m.group(1) == "3" else m.group(1)) + m.group(2)),
]


def medians(paths):
    times = {}
    for path in paths:
        with open(path) as f:
            report = json.load(f)
        for b in report["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            name = b.get("run_name", b["name"])
            # Without repetitions there is no aggregate: the single run stands for itself.
            if b.get("run_type") == "aggregate" or name not in times:
                times[name] = b["cpu_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return times


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    times = medians(sys.argv[1:])
    print(f"{'project run':60} {'reference run':40} {'ratio':>7}")
    for name in sorted(times):
        for pattern, rewrite in REFERENCE_RULES:
            m = pattern.match(name)
            if m and rewrite(m) in times:
                project = rewrite(m)
                print(f"{project:60} {name:40} {times[name] / times[project]:7.2f}")
                break
    print()
    print(f"{'display-format run':60} {'ARGB run':40} {'ratio':>7}")
    for name in sorted(times):
        for pattern, rewrite in DISPLAY_RULES:
            m = pattern.match(name)
            if m and rewrite(m) in times:
                argb = rewrite(m)
                print(f"{name:60} {argb:40} {times[argb] / times[name]:7.2f}")
                break
    return 0


if __name__ == "__main__":
    sys.exit(main())
