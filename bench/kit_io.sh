#!/usr/bin/env bash
# The kit's stream I/O on a large input: user and system time and peak
# memory of `stadium-kit decompress` (and of the compress that made its
# input), on SIZE_MIB MiB of view-like bytes (default 1024).
#
#   bench/kit_io.sh [BUILD_DIR] [SIZE_MIB]
set -euo pipefail
build=${1:-build/bench}
size_mib=${2:-1024}
kit="$build/kit/stadium-kit"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Rows of flat colour with a little noise: packs to about a sixth.
python3 - "$scratch/in" "$size_mib" <<'PY'
import random, sys
random.seed(1)
row = bytes((x // 40 * 37 + (random.random() < 0.04) * random.randrange(256)) % 256 for x in range(1 << 16))
with open(sys.argv[1], "wb") as f:
    for i in range(int(sys.argv[2]) * 16):
        f.write(row[i % 7:] + row[:i % 7])
PY

measure() {
    local label=$1
    shift
    /usr/bin/time -f "$label: %U s user, %S s system, %M KiB peak" "$@"
}
measure "compress --level 1" "$kit" compress -q --level 1 "$scratch/in" "$scratch/in.packed"
measure "decompress" "$kit" decompress -q "$scratch/in.packed" "$scratch/out"
cmp "$scratch/in" "$scratch/out"
# The same without the file system's own cost of taking a gigabyte.
measure "decompress to /dev/null" "$kit" decompress -q -f "$scratch/in.packed" /dev/null
ls -l "$scratch/in" "$scratch/in.packed" | awk '{print $5, $9}'
