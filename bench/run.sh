#!/usr/bin/env bash
# Runs the benchmarks of a build made with -DHOURVANE_BENCH=ON: bench/run.sh BUILD_DIR
# Each benchmark is a function below, listed in Benchmarks at the end; results (JSON) are
# kept in BUILD_DIR/bench/results.
set -euo pipefail

build=$(cd "${1:?usage: bench/run.sh BUILD_DIR}" && pwd)
results="$build/bench/results"
mkdir -p "$results"

# Prints the ratio of two benchmarks' median real times from a Google Benchmark JSON file.
ratio() {
    local json=$1 name=$2 floor=$3
    command -v python3 >/dev/null || return 0
    python3 - "$json" "$name" "$floor" <<'PY'
import json, sys
path, name, floor = sys.argv[1:]
runs = json.load(open(path))["benchmarks"]
base = lambda run: run["run_name"].split("/")[0]
median = {base(r): r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
unit = next(r["time_unit"] for r in runs if base(r) == name)
print(f"{name}: {median[name]:.1f} {unit}, {floor}: {median[floor]:.1f} {unit}, "
      f"ratio {median[name] / median[floor]:.2f} (target: at most 1.20)")
PY
}

# The task file of a full table, in a folder of the build's file system, so that fsync costs
# what it costs on a disk rather than in memory.
task_file() {
    TMPDIR="$results" "$build/bench/task_file_bench" \
        --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
        --benchmark_display_aggregates_only=true \
        --benchmark_out="$results/task_file.json" --benchmark_out_format=json
    ratio "$results/task_file.json" BM_LoadSaveTaskFile BM_FloorReadReplace
}

# Start to the main window shown, and start to exit after Enter, with 1003 tasks, beside an
# empty window, a one-label window and a 1003-row list dialog; the start in a terminal beside a
# bare ncursesw program; the report printed to PDF beside QPrinter's drawText; in interleaved
# rounds. It ends with the table of every start beside its floor, the task file's included.
whole_process() {
    python3 "$(dirname "$0")/process_bench.py" "$build" "${PROCESS_ROUNDS:-31}"
}

# What a status bar runs every second or two: hourvane --status beside a cat of the two files it
# reads, in a folder of twenty tasks, timed by hyperfine without a shell (target: at most 1.5x
# the cat). It also says whether the run mapped Qt, which a run without a window does not need.
status_line() {
    local folder="$results/status"
    mkdir -p "$folder"
    python3 - "$folder" <<'PY'
import sys
folder = sys.argv[1]
lines = ["20.0" + " " * 40 + "1"]
for task in range(1, 21):
    lines += ["Task %02d" % task + " " * 18 + "line 2", "%d,%d" % (task % 7, task * 61)]
open(folder + "/hourvane.tsk", "w", newline="").write("\r\n".join(lines) + "\r\n")
open(folder + "/hourvane.prv", "w", newline="").write("7\r\n03.01.2027\r\n09:00:00\r\n540\r\n")
PY
    (cd "$folder" && hyperfine -N --warmup 20 --runs "${STATUS_RUNS:-300}" \
        --export-json "$results/status.json" \
        "$build/hourvane --status" "cat hourvane.tsk hourvane.prv" >/dev/null)
    python3 - "$results/status.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
status, cat = (r["median"] * 1000 for r in runs)
print(f"hourvane --status: {status:.2f} ms, cat of the two files: {cat:.2f} ms, "
      f"ratio {status / cat:.2f} (target: at most 1.5)")
PY
    local qt
    qt=$(cd "$folder" && LD_DEBUG=files "$build/hourvane" --status 2>&1 >/dev/null |
        grep -c 'file=libQt6[A-Za-z]*\.so.*;  needed by' || true)
    echo "Qt libraries mapped by hourvane --status: $qt"
}

Benchmarks=(task_file whole_process status_line)
# BENCHMARKS="status_line" bench/run.sh BUILD_DIR runs only the ones named.
read -ra Benchmarks <<<"${BENCHMARKS:-${Benchmarks[*]}}"
for benchmark in "${Benchmarks[@]}"; do
    echo "== $benchmark"
    "$benchmark"
done
