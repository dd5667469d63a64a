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
# The version script is the list: each node's names, and its patterns for
# what no node names (as the linker reads it).
map=compression/packed_stream.map
nodes=$(perl -0pe 's{/\*.*?\*/}{}gs; s{#[^\n]*}{}g' "$map" | sed 's/\([{};:]\)/ \1 /g' | tr -s ' \t\n' '\n' | awk '
  $0 == "" { next }
  state == 0 { node = $0; state = 1; next }
  state == 1 { if ($0 == "{") { state = 2; scope = "global" }; next }
  state == 2 && $0 == "}" { state = 3; next }
  state == 2 && ($0 == "global" || $0 == "local") { scope = $0; next }
  state == 2 && ($0 == ":" || $0 == ";") { next }
  state == 2 { if (scope == "global") print node, $0; next }
  state == 3 { if ($0 == ";") state = 0 }')
echo "  version script:" $(awk '{print $1 ":" $2}' <<<"$nodes")
[[ -n $nodes ]] || fail "no names read from $map"
node_of() {  # NAME: the node the version script gives it
  local node pattern wild=""
  while read -r node pattern; do
    [[ $pattern == "$1" ]] && { echo "$node"; return; }
    [[ -z $wild && $pattern == *'*'* && $1 == $pattern ]] && wild=$node
  done <<<"$nodes"
  echo "$wild"
}
for export in $exports; do
  name=${export%%@*}
  if [[ $export != *@* ]]; then
    awk '{print $1}' <<<"$nodes" | grep -qxF "$name" || fail "the shared library exports $name, no node of $map"
    continue
  fi
  node=${export##*@}
  [[ -n $name && "$(node_of "$name")" == "$node" ]] ||
    fail "the shared library exports $export; $map gives $name the node '$(node_of "$name")'"
done
while read -r node pattern; do
  [[ $pattern == *'*'* ]] && continue
  grep -qxF "$pattern@@$node" <<<"$exports" || fail "$map names $pattern in $node, which the library does not export so"
done <<<"$nodes"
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

echo "consumer: the archive's global names are the shared library's exports"
archive_names=$(nm -g --defined-only "$libdir/libpacked_stream.a" | awk 'NF == 3 {print $3}' | sort)
shared_names=$(nm -D --defined-only "$so" | awk '$2 == "T" {sub(/@.*/, "", $3); print $3}' | sort)
echo "  archive:" $archive_names
[[ -n $archive_names && "$archive_names" == "$shared_names" ]] ||
  fail "the archive's global names are not the shared library's: $(diff <(echo "$archive_names") <(echo "$shared_names") | tr '\n' ' ')"

# pkg-config and find_package for installs of one kind and for two
# installs into one prefix, in either order: packed_stream.pc is always
# there, the shared library's when the prefix has it.
echo "consumer: installs of one kind, and of both kinds by two builds"
quiet cmake --install "$work/clang" --prefix "$work/static-only"
quiet cmake -S . -B "$work/shared" -G Ninja -DBUILD_SHARED_LIBS=ON -DSTADIUM_TOOLS=OFF -DSTADIUM_TESTS=OFF
quiet cmake --build "$work/shared"
# installs in order|what packed_stream.pc links (archive or shared)|packed_stream_static.pc there
for case in "static|archive|yes" "shared|shared|no" "static shared|shared|yes" "shared static|shared|yes"; do
  IFS='|' read -r installs links has_static <<<"$case"
  dir=$work/installs/${installs// /-}
  for build in $installs; do
    [[ $build == static ]] && build=clang
    quiet cmake --install "$work/$build" --prefix "$dir"
  done
  pc=$(find "$dir" -name packed_stream.pc)
  [[ -n $pc ]] || fail "installs $installs: no packed_stream.pc"
  pc_dir=$(dirname "$pc")
  flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs packed_stream)
  got=shared
  [[ $flags == *libpacked_stream.a* ]] && got=archive
  [[ $got == "$links" ]] || fail "installs $installs: packed_stream.pc links the $got ($flags), not the $links"
  [[ $got == shared || $flags == *-DPACKED_STREAM_STATIC* ]] || fail "installs $installs: $flags lacks -DPACKED_STREAM_STATIC"
  got=no
  [[ -f $pc_dir/packed_stream_static.pc ]] && got=yes
  [[ $got == "$has_static" ]] || fail "installs $installs: packed_stream_static.pc there: $got"
  read -ra flags <<<"$flags"
  cc -std=c99 "${strict[@]}" "$consumer/round_trip.c" "${flags[@]}" -o "$work/installs.out"
  LD_LIBRARY_PATH=$pc_dir/.. "$work/installs.out" >/dev/null
done

echo "consumer: find_package names a component it cannot give"
mkdir "$work/components-source"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(components LANGUAGES NONE)' \
  'find_package(PackedStream CONFIG REQUIRED COMPONENTS ${PACKED_STREAM_COMPONENTS})' \
  >"$work/components-source/CMakeLists.txt"
# prefix|components|what the error must name
for case in "static-only|shared|component not installed: shared (this install has static)" \
  "static-only|static;mp3|no such component: mp3" "installs/shared|static|component not installed: static"; do
  IFS='|' read -r dir components expected <<<"$case"
  status=0
  cmake -S "$work/components-source" -B "$work/components" -DCMAKE_PREFIX_PATH="$work/$dir" \
    -DPACKED_STREAM_COMPONENTS="$components" >"$work/log" 2>&1 || status=$?
  rm -rf "$work/components"
  [[ $status != 0 ]] || fail "find_package(PackedStream COMPONENTS $components) in $dir succeeded"
  grep -qF "$expected" "$work/log" || { cat "$work/log" >&2; fail "find_package's error does not say: $expected"; }
done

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

# Windows shows the DLL's version from its resource (UTF-16 strings).
resource=$(strings -el "$dll" | grep -A1 -xE 'FileVersion|ProductVersion|FileDescription' | tr '\n' '|')
echo "  version resource: $resource"
version=$(pkg-config --modversion packed_stream)
[[ $resource == *"FileVersion|$version|"* && $resource == *"ProductVersion|$version|"* &&
   $resource == *"FileDescription|"* ]] || fail "the DLL's version resource lacks the version $version"
mingw_archive=$(x86_64-w64-mingw32-nm -g --defined-only "$windows/lib/libpacked_stream.a" | awk 'NF == 3 {print $3}' | sort)
[[ -n $mingw_archive && "$mingw_archive" == "$(sort <<<"$dll_exports")" ]] ||
  fail "the mingw archive's global names are not the DLL's exports: $(echo $mingw_archive)"
echo "  archive: the DLL's names alone"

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
