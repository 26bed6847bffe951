#!/usr/bin/env bash
# Runs the STL export benchmark and, when Debian's python3-stl (numpy-stl)
# is installed, saves the same number of triangles with it, without and with
# a flush to the disk, for comparison. VESK_STL_TRIANGLES sets the size
# (default 1,000,008); VESK_BUILD_DIR the build folder (default build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${VESK_BUILD_DIR:-$top/build}
triangles=${VESK_STL_TRIANGLES:-1000008}
export VESK_STL_TRIANGLES=$triangles

"$build/bench/bench_stl" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

if ! python3 -c 'import stl, numpy' 2>/dev/null; then
    echo "numpy-stl comparison skipped: python3-stl is not installed (apt-get install python3-stl)"
    exit 0
fi

python3 - "$triangles" <<'PY'
import os, sys, tempfile, time
import numpy
from stl import mesh, Mode

n = int(sys.argv[1])
model = mesh.Mesh(numpy.zeros(n, dtype=mesh.Mesh.dtype))
model.vectors[:] = numpy.random.default_rng(1).random((n, 3, 3), dtype=numpy.float32)
folder = tempfile.mkdtemp(prefix="stl-numpy-")
path = os.path.join(folder, "numpy.stl")

def best(flush):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        with open(path, "wb") as out:
            model.save(path, fh=out, mode=Mode.BINARY)
            if flush:
                out.flush()
                os.fsync(out.fileno())
        times.append(time.perf_counter() - start)
    return min(times) * 1000

print(f"numpy-stl, {n} triangles: {best(False):.0f} ms without a flush, {best(True):.0f} ms with one")
os.remove(path)
os.rmdir(folder)
PY
