#!/usr/bin/env bash
# Writes packed_stream.abi, the ABI the consumer leg holds the shared
# library to (.ci/legs/consumer.sh), from a shared build with debug info:
# the exported functions with their types, and the public headers' types
# (--load-all-types, so that the status numbers count). --short-locs and
# the --no-*-path options keep build paths out. Run it when the ABI changes
# on purpose: functions added in a minor version, or a new major version.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON -DSTADIUM_TOOLS=OFF \
  -DSTADIUM_TESTS=OFF >/dev/null
cmake --build "$build" --target packed_stream >/dev/null
abidw --headers-dir compression/include --no-corpus-path --no-comp-dir-path --short-locs --load-all-types \
  "$build/compression/libpacked_stream.so" >compression/abi/packed_stream.abi
echo "wrote compression/abi/packed_stream.abi"
