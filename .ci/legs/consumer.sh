#!/usr/bin/env bash
# Consumer leg: the library as a port and its users see it. Both kinds are
# built by one build and installed into one prefix; the shared library
# needs libc alone, exports the packed_* functions alone (as PACKED_2.0,
# 2.1's additions as PACKED_2.1) and keeps the ABI of the stored dump. Then each kind is used through the
# CMake package (both targets, C and C++) and pkg-config (both names, the
# static one with `cc` alone), from C++17 and C++20, through a version
# range, and from C projects that build the library from source
# (add_subdirectory, FetchContent). Last, the Windows DLL: it imports
# system DLLs alone, and a program using it runs under wine with nothing of
# mingw beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages cmake ninja-build g++ clang pkgconf abigail-tools g++-mingw-w64-x86-64-posix wine wine64

src=$PWD
consumer=$src/tests/consumer
work=$(mktemp -d)
export WINEDEBUG=-all
export WINEPREFIX=$work/wine
unset WINEPATH
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "consumer: $*" >&2
  exit 1
}

# Runs a step quietly; on failure shows what it printed.
quiet() {
  if ! "$@" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    return 1
  fi
}

# The fenced example in docs/library.md of the language given.
example() {
  awk -v fence='```'"$1" '$0 == fence { on = 1; next } on && $0 == "```" { exit } on' docs/library.md
}

# The shared libraries a Linux program or library needs.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }

# Whether a program loads our shared library (1) or has the static one in it (0).
loads_library() { needed "$1" | grep -c 'libpacked_stream\.so\.2 ' || true; }

strict=(-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Werror)

# The library's sources, like its headers, are clean under the strictest
# warnings of both compilers: g++ here (optimising, as some of its warnings
# need), clang++ in a build of its own.
echo "consumer: both kinds from one build, into one prefix"
prefix=$work/prefix
quiet cmake -S . -B "$work/library" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
  -DPACKED_STREAM_BOTH_KINDS=ON -DSTADIUM_TOOLS=OFF -DSTADIUM_TESTS=OFF -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS="${strict[*]}"
quiet cmake --build "$work/library"
quiet cmake --install "$work/library" --prefix "$prefix"
libdir=$(dirname "$(find "$prefix" -name packed_stream.pc)")/..
so=$(realpath "$libdir/libpacked_stream.so.2")
export LD_LIBRARY_PATH=$libdir PKG_CONFIG_PATH=$libdir/pkgconfig

echo "consumer: the library's sources under clang++ ${strict[*]}"
quiet cmake -S . -B "$work/clang" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSTADIUM_TOOLS=OFF -DSTADIUM_TESTS=OFF -DCMAKE_CXX_FLAGS="${strict[*]}"
quiet cmake --build "$work/clang"

echo "consumer: what the shared library needs and exports"
echo "  NEEDED: $(needed "$so")"
[[ "$(needed "$so")" =~ ^libc\.so\.6\ (libm\.so\.6\ )?$ ]] || fail "the shared library needs more than libc"
# A call into the C++ runtime would link (a shared library may leave
# symbols open) and fail only when loaded: every symbol it needs is libc's.
unresolved=$(nm -D --undefined-only "$so" | awk '$1 == "U" && $2 !~ /@GLIBC_/ {print $2}')
[[ -z "$unresolved" ]] || fail "the shared library needs symbols from elsewhere than libc:" $unresolved
exports=$(nm -D --defined-only "$so" | awk '{print $3}')
echo "  exports:" $exports
others=$(grep -vE '^(packed_[a-z0-9_]+@@PACKED_2\.[01]|PACKED_2\.[01])$' <<<"$exports" || true)
[[ -z "$others" ]] || fail "exports other than packed_*@@PACKED_2.0 and 2.1: $others"
grep -q '^packed_compress@@PACKED_2\.0$' <<<"$exports" || fail "packed_compress is not exported"
# 2.1's additions under their own node: a program that uses them does not
# load with a 2.0 library.
for name in packed_read_header packed_is_error; do
  grep -q "^$name@@PACKED_2\.1\$" <<<"$exports" || fail "$name is not exported as PACKED_2.1"
done

echo "consumer: the ABI against compression/abi/packed_stream.abi (compression/abi/write_dump.sh)"
# abidiff's status bits: 1 an error, 2 a usage error, 4 a change, 8 an
# incompatible change. The exported functions' types must not change at
# all (added functions may come); the types of the C header that no
# function names (the status numbers) must not change incompatibly.
abi() {
  local status=0
  abidiff --no-added-syms --headers-dir2 "$src/compression/include" --suppressions compression/abi/packed_stream.suppr \
    "$@" compression/abi/packed_stream.abi "$so" >"$work/abi.txt" || status=$?
  echo $status
}
status=$(abi)
((status == 0)) || { cat "$work/abi.txt" >&2; fail "the functions' ABI is not the stored one (abidiff $status)"; }
status=$(abi --non-reachable-types)
((status & 11)) && { cat "$work/abi.txt" >&2; fail "the headers' types changed incompatibly (abidiff $status)"; }

echo "consumer: find_package, each target, C and C++"
# target|languages|BUILD_SHARED_LIBS|loads the shared library
for case in packed_stream_static\|C\|OFF\|0 packed_stream_static\|CXX\|OFF\|0 packed_stream_shared\|C\|OFF\|1 \
  packed_stream_shared\|CXX\|OFF\|1 packed_stream\|C\|ON\|1 packed_stream\|C\|OFF\|0; do
  IFS='|' read -r target languages shared loads <<<"$case"
  dir=$work/find/$target-$languages-$shared
  quiet cmake -S "$consumer/find_package" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCONSUMER_LANGUAGES="$languages" -DCONSUMER_TARGET="$target" -DBUILD_SHARED_LIBS="$shared"
  quiet cmake --build "$dir"
  program=$dir/round_trip_c
  [[ $languages == CXX ]] && program=$dir/round_trip_cpp
  "$program" >/dev/null
  [[ "$(loads_library "$program")" == "$loads" ]] ||
    fail "PackedStream::$target ($languages, BUILD_SHARED_LIBS=$shared) linked the other kind"
done

echo "consumer: version requests"
quiet cmake -S "$consumer/versions" -B "$work/versions" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPACKED_STREAM_EXPECTED_VERSION="$(pkg-config --modversion packed_stream)"

echo "consumer: pkg-config, packed_stream and packed_stream_static (cc alone)"
for name in packed_stream packed_stream_static; do
  read -ra flags <<<"$(pkg-config --cflags --libs $name)"
  cc -std=c99 "${strict[@]}" "$consumer/round_trip.c" "${flags[@]}" -o "$work/$name"
  "$work/$name" >/dev/null
done
[[ "$(loads_library "$work/packed_stream")" == 1 ]] || fail "packed_stream.pc did not link the shared library"
[[ "$(needed "$work/packed_stream_static")" == "libc.so.6 " ]] ||
  fail "a C program with the static library needs $(needed "$work/packed_stream_static")"

echo "consumer: packed_stream.hpp from C++17 and C++20"
read -ra static_flags <<<"$(pkg-config --cflags --libs packed_stream_static)"
for standard in 17 20; do
  c++ -std=c++$standard "${strict[@]}" "$consumer/round_trip.cpp" "${static_flags[@]}" -o "$work/cpp$standard"
  "$work/cpp$standard" >/dev/null
done

echo "consumer: the examples of docs/library.md"
example c >"$work/example.c"
example cpp >"$work/example.cpp"
cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$work/example.c" "${static_flags[@]}" -o "$work/example_c"
read -ra shared_flags <<<"$(pkg-config --cflags --libs packed_stream)"
c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror "$work/example.cpp" "${shared_flags[@]}" -o "$work/example_cpp"
"$work/example_c" >/dev/null
"$work/example_cpp" c <README.md >"$work/readme.pk"
"$work/example_cpp" d <"$work/readme.pk" | cmp - README.md
unset LD_LIBRARY_PATH

echo "consumer: the library built from source by C and C++17 projects"
# languages|FetchContent|BUILD_SHARED_LIBS
for case in C\|OFF\|OFF C\|ON\|ON "C;CXX|OFF|ON"; do
  IFS='|' read -r languages fetch shared <<<"$case"
  dir=$work/source/${languages/;/-}-$fetch-$shared
  quiet cmake -S "$consumer/subdirectory" -B "$dir" -G Ninja -DCONSUMER_LANGUAGES="$languages" \
    -DCONSUMER_FETCH="$fetch" -DBUILD_SHARED_LIBS="$shared" -DPACKED_STREAM_SOURCE="$src"
  quiet cmake --build "$dir"
  "$dir/round_trip_c" >/dev/null
  [[ ! -e "$dir/round_trip_cpp" ]] || "$dir/round_trip_cpp" >/dev/null
done

echo "consumer: the Windows DLL"
windows=$work/windows-prefix
quiet cmake -S . -B "$work/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DPACKED_STREAM_BOTH_KINDS=ON -DSTADIUM_TOOLS=OFF \
  -DSTADIUM_TESTS=OFF
quiet cmake --build "$work/windows"
quiet cmake --install "$work/windows" --prefix "$windows"
dll=$windows/bin/libpacked_stream.dll
imports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')
echo "  imports: $imports"
# Windows' own: the kernel, the C runtime every Windows has, the API sets.
for name in $imports; do
  [[ "${name,,}" =~ ^(kernel32|msvcrt|ucrtbase|api-ms-win-.*)\.dll$ ]] || fail "the DLL imports $name"
done
dll_exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]*\] //p')
echo "  exports:" $dll_exports
others=$(grep -vE '^packed_[a-z0-9_]+$' <<<"$dll_exports" || true)
[[ -n "$dll_exports" && -z "$others" ]] || fail "the DLL exports other than packed_*: $others"

# The static consumer takes PACKED_STREAM_STATIC from the .pc file: with
# dllimport its references would not resolve against the archive.
run=$work/windows-run
mkdir "$run"
for name in packed_stream packed_stream_static; do
  read -ra flags <<<"$(PKG_CONFIG_PATH=$windows/lib/pkgconfig pkg-config --cflags --libs $name)"
  x86_64-w64-mingw32-gcc-posix -std=c99 "${strict[@]}" "$consumer/round_trip.c" "${flags[@]}" -o "$run/$name.exe"
done
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
# Now and then a wine process ends at its start, before the program runs,
# with no output: such a start is tried again.
run_windows() {
  local attempt output status
  for attempt in 1 2 3; do
    status=0
    output=$(cd "$run" && wine "$1" 2>&1) || status=$?
    [[ $status != 0 && -z "$output" ]] || break
  done
  [[ $status == 0 ]] || fail "$1 under wine: status $status: $output"
  echo "  $1: ${output%$'\r'}"
}
run_windows packed_stream_static.exe  # before the DLL is there
cp "$dll" "$run"
run_windows packed_stream.exe
