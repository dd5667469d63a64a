#!/usr/bin/env bash
# Consumer leg: the library installed to a temporary prefix, static and
# shared, then used as a port would: a C and a C++ program through
# find_package, a C program through pkg-config, and a C++17 project that
# builds the library with add_subdirectory. Each round-trips a buffer.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages cmake ninja-build g++ pkgconf

src=$PWD
consumer=$src/tests/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fenced example in docs/library.md of the language given.
example() {
  awk -v fence='```'"$1" '$0 == fence { on = 1; next } on && $0 == "```" { exit } on' docs/library.md
}

# Runs a step quietly; on failure shows what it printed.
quiet() {
  if ! "$@" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    return 1
  fi
}

for kind in static shared; do
  shared=OFF
  [[ $kind == shared ]] && shared=ON
  prefix=$work/$kind/prefix
  echo "consumer ($kind): install"
  quiet cmake -S . -B "$work/$kind/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared \
    -DSTADIUM_TOOLS=OFF -DSTADIUM_TESTS=OFF
  quiet cmake --build "$work/$kind/build"
  quiet cmake --install "$work/$kind/build" --prefix "$prefix"
  libdir=$(dirname "$(find "$prefix" -name packed_stream.pc)")/..
  export LD_LIBRARY_PATH=$libdir

  for languages in C CXX; do
    echo "consumer ($kind): find_package, $languages"
    quiet cmake -S "$consumer/find_package" -B "$work/$kind/find_$languages" -G Ninja \
      -DCMAKE_PREFIX_PATH="$prefix" -DCONSUMER_LANGUAGES=$languages
    quiet cmake --build "$work/$kind/find_$languages"
  done
  "$work/$kind/find_C/round_trip_c"
  "$work/$kind/find_CXX/round_trip_cpp"
  if [[ $kind == shared ]] && ! ldd "$work/$kind/find_C/round_trip_c" | grep -q 'libpacked_stream\.so\.1 '; then
    echo "the shared consumer does not load libpacked_stream.so.1" >&2
    exit 1
  fi

  echo "consumer ($kind): pkg-config"
  flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs packed_stream)
  # shellcheck disable=SC2086 # the flags are words
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$consumer/round_trip.c" $flags -o "$work/$kind/pkg_config_c"
  "$work/$kind/pkg_config_c"

  echo "consumer ($kind): the examples of docs/library.md"
  example c >"$work/$kind/example.c"
  example cpp >"$work/$kind/example.cpp"
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$work/$kind/example.c" $flags -o "$work/$kind/example_c"
  # shellcheck disable=SC2086
  c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$work/$kind/example.cpp" $flags -o "$work/$kind/example_cpp"
  "$work/$kind/example_c"
  "$work/$kind/example_cpp" c <README.md >"$work/$kind/readme.pk"
  "$work/$kind/example_cpp" d <"$work/$kind/readme.pk" | cmp - README.md

  echo "consumer ($kind): add_subdirectory"
  quiet cmake -S "$consumer/subdirectory" -B "$work/$kind/subdirectory" -G Ninja -DBUILD_SHARED_LIBS=$shared \
    -DPACKED_STREAM_SOURCE="$src"
  quiet cmake --build "$work/$kind/subdirectory"
  "$work/$kind/subdirectory/round_trip_c"
  "$work/$kind/subdirectory/round_trip_cpp"
  unset LD_LIBRARY_PATH
done
