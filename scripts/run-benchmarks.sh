#!/usr/bin/env bash
# Configures a Release build with the benchmarks, builds them and runs them
# one program after the other. Arguments go to every benchmark program, e.g.
#   scripts/run-benchmarks.sh --benchmark_filter=Part --benchmark_repetitions=5
# The build folder is build-bench, or $VESK_BENCH_BUILD_DIR.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VESK_BENCH_BUILD_DIR:-$source_dir/build-bench}
programs=(field_year_bench exact_format_bench forest_year_bench forest_kernels_bench host_start_bench region_run_bench globe_database_bench desktop_run_bench)

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVESK_BUILD_BENCHMARKS=ON -DVESK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target "${programs[@]}"
for program in "${programs[@]}"; do
  "$build_dir/bench/$program" "$@"
done
