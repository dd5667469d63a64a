#!/usr/bin/env bash
# The level table of bench/README.md from one run: instructions a pass of
# every level of ours and of zlib 1/6/9 and libdeflate 1/6 under callgrind
# (the views' loading subtracted), then packed_bench over the same rows
# and the goals' rows on one core, which prints the goal table and the
# level table with those instructions in it.
#
#   bench/level_table.sh [BUILD_DIR] [CORE] [REPETITIONS]
set -euo pipefail
build=${1:-build/bench}
core=${2:-2}
repetitions=${3:-5}
bin="$build/bench"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/packed_pass" "$@" 2>&1 |
        awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}
runs=()
for level in 1 2 3 4 5 6 7 8 9 10; do runs+=("ours $level"); done
runs+=("zlib 1" "zlib 6" "zlib 9" "libdeflate 1" "libdeflate 6" "none")
# Four counts at a time: callgrind's counts do not depend on the load.
for i in "${!runs[@]}"; do
    while (($(jobs -r | wc -l) >= 4)); do wait -n; done
    # shellcheck disable=SC2086 # the run is two words on purpose
    count ${runs[$i]} >"$scratch/count.$i" &
done
wait
loading=$(cat "$scratch/count.$((${#runs[@]} - 1))")
for i in "${!runs[@]}"; do
    [[ ${runs[$i]} == none ]] || echo "${runs[$i]} $(($(cat "$scratch/count.$i") - loading))" >>"$scratch/instructions"
done
cat "$scratch/instructions"

taskset -c "$core" "$bin/packed_bench" --instructions="$scratch/instructions" \
    --benchmark_filter='^(levels/.*|compress/(ours_memory|ours_callbacks|ours_best|exact_optimum|zlib_.|libdeflate_[16])/all|decompress/(ours_buffer|ours_callbacks|ours_push_4k|ours_push_64k|libdeflate)/(all|kit_large))$' \
    --benchmark_min_time=0.3 --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true
