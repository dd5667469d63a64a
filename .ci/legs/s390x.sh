#!/usr/bin/env bash
# Big-endian leg: the library, the tool and the library's tests built for
# s390x and run under qemu-s390x; the s390x tool's view file and the s390x
# library's streams must equal those of this host's build, byte for byte.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages cmake ninja-build g++ g++-s390x-linux-gnu qemu-user googletest

# Cross build, then the library's tests under qemu (the toolchain file names
# the emulator for ctest).
cmake --workflow --preset s390x

# This host's build of the same commit: the test build, whose programs the
# main workflow has usually built already.
cmake --preset test >/dev/null
cmake --build --preset test --target stadium-prep stadium-kit write_stream_table

native=build/test
cross=build/s390x
run_s390x() { qemu-s390x -L /usr/s390x-linux-gnu "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "s390x: streams of the level table"
"$native/tests/compression/write_stream_table" >"$work/native.txt"
run_s390x "$cross/tests/compression/write_stream_table" >"$work/s390x.txt"
if ! cmp -s "$work/native.txt" "$work/s390x.txt"; then
  echo "s390x streams differ from this host's (input mode dictionary level):" >&2
  diff "$work/native.txt" "$work/s390x.txt" | grep '^[<>]' | cut -d' ' -f1-5 | head -20 >&2
  exit 1
fi
echo "  $(wc -l <"$work/native.txt") streams equal"

echo "s390x: stadium-prep in a demo game directory"
"$native/kit/stadium-kit" demo -q "$work/native-game"
cp -r "$work/native-game" "$work/s390x-game"
(cd "$work/native-game" && "$OLDPWD/$native/stadium_prep/stadium-prep" </dev/null >"$work/native.out")
(cd "$work/s390x-game" && run_s390x "$OLDPWD/$cross/stadium_prep/stadium-prep" </dev/null >"$work/s390x.out")
cmp "$work/native.out" "$work/s390x.out"
cmp "$work/native-game/stadiums/stadium.cpd" "$work/s390x-game/stadiums/stadium.cpd"
"$native/kit/stadium-kit" check "$work/s390x-game/stadiums/stadium.cpd" >/dev/null
echo "  view file equal ($(stat -c %s "$work/s390x-game/stadiums/stadium.cpd") bytes)"
