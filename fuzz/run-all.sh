#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset and runs all of them at once,
# each for FUZZ_SECONDS (default 120). Any finding fails the run; the input
# that caused it is left in build/fuzz/run/TARGET/findings/ (copy it to
# fuzz/regressions/TARGET/ once fixed, so ctest replays it).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-120}
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build "$build"

run="$build/run"
rm -rf "$run"
mkdir -p "$run"
mapfile -t targets < <(grep -v '^$' "$build/fuzz/targets.txt")

declare -A pid
for t in "${targets[@]}"; do
    mkdir -p "$run/$t/corpus" "$run/$t/findings"
    inputs=("$run/$t/corpus" "fuzz/corpus/$t")
    [[ -d "fuzz/regressions/$t" ]] && inputs+=("fuzz/regressions/$t")
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$run/$t/findings/" "${inputs[@]}" >"$run/$t/log" 2>&1 &
    pid[$t]=$!
done

failed=0
printf '%-16s %12s %8s  %s\n' target executions seconds result
for t in "${targets[@]}"; do
    if wait "${pid[$t]}"; then result=ok; else result=FINDING; failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t/log" | tail -1)
    printf '%-16s %12s %8s  %s\n' "$t" "${runs:-?}" "$seconds" "$result"
done

if ((failed)); then
    for t in "${targets[@]}"; do
        if compgen -G "$run/$t/findings/*" >/dev/null; then
            echo "== $t: findings in $run/$t/findings/"
            tail -n 40 "$run/$t/log"
        fi
    done
    exit 1
fi
