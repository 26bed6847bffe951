#!/usr/bin/env bash
# Runs the STL export benchmark and, when Debian's python3-stl (numpy-stl)
# is installed, saves the same number of triangles with it, without and with
# a flush to the disk, and prints both side by side with the goals: encoding
# at 1 GB/s or more, and the export with its flush within 1.3 times plain
# writing of the same bytes with a flush.
# VESK_STL_TRIANGLES sets the size (default 1,000,008); VESK_BUILD_DIR the
# build folder (default build/); VESK_STL_REPETITIONS the runs of each
# figure (default 5; the best is reported, the machine may be shared).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${VESK_BUILD_DIR:-$top/build}
triangles=${VESK_STL_TRIANGLES:-1000008}
repetitions=${VESK_STL_REPETITIONS:-5}
export VESK_STL_TRIANGLES=$triangles

# Debian's interpreter: the one python3-stl is installed for, whatever other
# python3 comes first on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$build/bench/bench_stl" --benchmark_repetitions="$repetitions" --benchmark_out="$results" \
    --benchmark_out_format=json

"$python" -W ignore - "$triangles" "$repetitions" "$results" <<'PY'
import json, os, sys, tempfile, time

n, repetitions, results = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]

# Best wall time (ms) of each benchmark of ours.
ours = {}
for run in json.load(open(results))["benchmarks"]:
    if run.get("run_type") != "iteration" or run.get("error_occurred"):
        continue
    name = run["run_name"].split("/")[0]
    ms = run["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    ours[name] = min(ours.get(name, ms), ms)
size = 84 + 50 * ((n + 11) // 12 * 12)

def rate(ms):
    return size / (ms / 1000) / 1e9

numpy_stl = None
try:
    import numpy
    from stl import mesh, Mode
except ImportError:
    pass
else:
    model = mesh.Mesh(numpy.zeros(n, dtype=mesh.Mesh.dtype))
    model.vectors[:] = numpy.random.default_rng(1).random((n, 3, 3), dtype=numpy.float32)

    # Where ours writes: tmpfs without a flush, the temporary folder with one.
    def best(base, flush):
        folder = tempfile.mkdtemp(prefix="stl-numpy-", dir=base)
        path = os.path.join(folder, "numpy.stl")
        times = []
        for _ in range(repetitions):
            start = time.perf_counter()
            with open(path, "wb") as out:
                model.save(path, fh=out, mode=Mode.BINARY)
                if flush:
                    out.flush()
                    os.fsync(out.fileno())
            times.append(time.perf_counter() - start)
        os.remove(path)
        os.rmdir(folder)
        return min(times) * 1000

    tmpfs = "/dev/shm" if os.path.isdir("/dev/shm") else None
    numpy_stl = (best(tmpfs, False), best(None, True))

print(f"\n{n} triangles, {size / 1e6:.1f} MB, best of {repetitions}:")
print(f"{'':34}{'ours':>16}{'numpy-stl':>16}")
memory, disk, dd = ours.get("ExportToMemory"), ours.get("ExportToDisk"), ours.get("WriteSameBytes")
def row(label, mine, theirs):
    mine_text = f"{mine:7.1f} ms {rate(mine):4.2f}" if mine is not None else "-"
    theirs_text = f"{theirs:7.1f} ms {rate(theirs):4.2f}" if theirs is not None else "-"
    print(f"{label:34}{mine_text:>16}{theirs_text:>16}")
row("encode, no flush (ms, GB/s)", memory, numpy_stl[0] if numpy_stl else None)
row("export with flush (ms, GB/s)", disk, numpy_stl[1] if numpy_stl else None)
row("same bytes, fwrite + fsync", dd, None)
row("same bytes to tmpfs, fwrite", ours.get("WriteSameBytesToMemory"), None)

if memory is not None:
    verdict = "met" if rate(memory) >= 1.0 else "NOT met"
    print(f"goal: encoding at 1 GB/s or more: {rate(memory):.2f} GB/s, {verdict}")
if numpy_stl:
    if memory is not None:
        print(f"ours against numpy-stl without a flush: {numpy_stl[0] / memory:.2f} times its rate")
    if disk is not None:
        print(f"ours against numpy-stl with a flush: {numpy_stl[1] / disk:.2f} times its rate")
else:
    print("numpy-stl comparison skipped: python3-stl is not installed (apt-get install python3-stl)")
if disk is not None and dd is not None:
    ratio = disk / dd
    print(f"goal: export with its flush within 1.3 times the same bytes: {ratio:.2f} times, "
          f"{'met' if ratio <= 1.3 else 'NOT met'}")
PY
