#!/usr/bin/env bash
# Makes the three Debian packages from the one build installed under ROOT
# (/usr inside), as Debian lays out a library:
#   libpacked-stream2     the shared library, its shlibs and symbols files;
#   libpacked-stream-dev  the headers, the .so link, the archive, the CMake
#                         package and pkg-config files;
#   stadium-tools         the tools, which link the shared library, and their
#                         manual pages.
# 2.0's stadium-tools held the library's files: the library packages
# replace it and break older ones. Each package has the copyright and a
# Debian changelog; dependencies come from dpkg-shlibdeps.
#
# Usage: make-deb.sh ROOT WORK OUT (VERSION and TOP in the environment;
# SOURCE_DATE_EPOCH too, else the last commit's time)
set -euo pipefail
root=$1 work=$2 out=$3
: "${VERSION:?}" "${TOP:?}"
: "${SOURCE_DATE_EPOCH:=$(git -C "$TOP" log -1 --format=%ct)}"
export LC_ALL=C.UTF-8 TZ=UTC SOURCE_DATE_EPOCH
umask 022
maintainer="The stadium-prep authors <maintainers@stadium-prep.invalid>"
tools=stadium-tools
dev=libpacked-stream-dev
replaced="$tools (<< 2.1)"

fail() { echo "make-deb: $*" >&2; exit 1; }

library=$(cd "$root" && find usr/lib -name 'libpacked_stream.so.*.*' -type f)
[[ -n $library && $library != *$'\n'* ]] || fail "not one shared library installed: $library"
libdir=$(dirname "$library")
soname=$(objdump -p "$root/$library" | awk '/SONAME/ { print $2; exit }')
major=${soname##*.so.}
lib=libpacked-stream$major
for binary in "$root/usr/bin/"* "$root/$library"; do
  ! readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)' || fail "$binary has a run path"
done

# dpkg-shlibdeps reads debian/control and finds the library's shlibs under
# debian/PACKAGE.
rm -rf "$work"
mkdir -p "$work/debian"

# Moves the paths given (relative to ROOT) into PACKAGE's tree.
take() {
  local package=$1 path
  shift
  for path in "$@"; do
    [[ -e $root/$path || -L $root/$path ]] || fail "$path was not installed"
    mkdir -p "$work/debian/$package/$(dirname "$path")"
    cp -a "$root/$path" "$work/debian/$package/$path"
  done
}
take "$lib" "$library" "$libdir/$soname"
take "$dev" usr/include "$libdir/libpacked_stream.so" "$libdir/libpacked_stream.a" "$libdir/cmake" "$libdir/pkgconfig"
take "$tools" usr/bin usr/share/man
gzip -9n "$work/debian/$tools"/usr/share/man/man1/*.1

# Everything installed is in one package.
placed=$(cd "$work/debian" && find . -mindepth 2 \( -type f -o -type l \) -printf '%P\n' | cut -d/ -f2- | sort)
left=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sed 's/\.1$/.1.gz/' | sort | comm -23 - <(echo "$placed"))
[[ -z $left ]] || fail "installed but in no package: $left"

copyright() {  # the copyright: ours, then the notices of the libraries loaded
  echo "$1: part of stadium-prep, stadium-kit and the packed stream library."
  echo
  echo "Copyright (c) 2026 The stadium-prep authors, under the MIT (Expat) licence:"
  echo
  tail -n +5 "$TOP/LICENSE"
  if [[ $1 == "$tools" ]]; then
    echo
    echo "The tools load Debian's libpng (libpng16-16) and zlib (zlib1g) at run time."
    echo "Their notices, as those packages give them, follow."
    local other
    for other in libpng16-16 zlib1g; do
      printf '\n%s\n%s\n\n' "$other" "$(printf '%*s' ${#other} '' | tr ' ' '-')"
      cat "/usr/share/doc/$other/copyright"
    done
  fi
}

for package in "$lib" "$dev" "$tools"; do
  doc=$work/debian/$package/usr/share/doc/$package
  mkdir -p "$doc" "$work/debian/$package/DEBIAN"
  copyright "$package" >"$doc/copyright"
  # A native package's changelog, in Debian's form.
  {
    echo "$package ($VERSION) unstable; urgency=medium"
    echo
    echo "  * Release $VERSION of stadium-prep, stadium-kit and the packed stream library."
    echo
    echo " -- $maintainer  $(date -R -d "@$SOURCE_DATE_EPOCH")"
  } | gzip -9n >"$doc/changelog.gz"
done

# The library's shlibs, and its symbols with the version node each came
# in: PACKED_X.Y's functions need at least X.Y.0.
echo "libpacked_stream $major $lib (>= $VERSION)" >"$work/debian/$lib/DEBIAN/shlibs"
{
  echo "$soname $lib #MINVER#"
  echo "* Build-Depends-Package: $dev"
  nm -D --defined-only "$root/$library" | awk '{ print $3 }' | sed 's/@@/@/' | sort |
    while IFS=@ read -r name node; do
      node=${node:-$name}  # the node's own name
      [[ $node =~ ^PACKED_([0-9]+)\.([0-9]+)$ ]] || fail "$name has the version node '$node'"
      echo " $name@$node ${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.0"
    done
} >"$work/debian/$lib/DEBIAN/symbols"
# ldconfig runs after the library is installed or removed.
echo "activate-noawait ldconfig" >"$work/debian/$lib/DEBIAN/triggers"

cat >"$work/debian/control" <<EOF
Source: $tools
Maintainer: $maintainer

Package: $lib
Architecture: amd64

Package: $dev
Architecture: amd64

Package: $tools
Architecture: amd64
EOF
# dpkg-shlibdeps PACKAGE BINARY...: the package's shared library dependencies.
shlibdeps() {
  local package=$1 depends
  shift
  depends=$(cd "$work" && dpkg-shlibdeps -O -x"$package" "${@/#/-e}" 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p') || { cat "$work/shlibdeps.log" >&2; exit 1; }
  [[ -n $depends ]] || { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps gave $package no dependencies"; }
  echo "$depends"
}
lib_depends=$(shlibdeps "$lib" "$work/debian/$lib/$library")
tools_depends=$(shlibdeps "$tools" "$work/debian/$tools/usr/bin/"*)
[[ $tools_depends == *"$lib "* ]] || fail "the tools do not depend on $lib: $tools_depends"

# Installed-Size as dpkg counts it: each file's KiB rounded up, one for
# each other entry, the same whatever the file system.
installed_size() {
  (cd "$1" && find . -path ./DEBIAN -prune -o -mindepth 1 -printf '%y %s\n') |
    awk '$1 == "f" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }'
}

description_end=" The packed stream library compresses with LZ77 and fixed prefix codes;
 it has a C interface (packed_stream.h) and a C++ one (packed_stream.hpp)."
control() {  # PACKAGE FIELDS...
  local package=$1
  shift
  {
    echo "Package: $package"
    echo "Source: $tools"
    echo "Version: $VERSION"
    echo "Architecture: amd64"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(installed_size "$work/debian/$package")"
    printf '%s\n' "$@"
    echo "Priority: optional"
  } >"$work/debian/$package/DEBIAN/control"
}
control "$lib" "Multi-Arch: same" "Depends: $lib_depends" "Breaks: $replaced" "Replaces: $replaced" \
  "Section: libs" "Description: packed stream compression library" "$description_end" " ." \
  " This package holds the shared library."
control "$dev" "Multi-Arch: same" "Depends: $lib (= $VERSION)" "Breaks: $replaced" "Replaces: $replaced" \
  "Section: libdevel" "Description: packed stream compression library (development files)" "$description_end" " ." \
  " This package holds the headers, the static library, the CMake package" \
  " (find_package(PackedStream)) and the pkg-config files (packed_stream," \
  " packed_stream_static)."
control "$tools" "Depends: $tools_depends" "Section: utils" \
  "Description: stadium pictures for an old DOS game, and the tools to make them" \
  " stadium-prep is the small console tool that the game runs in its own" \
  " directory to prepare the stadium view file from the chosen stadium's" \
  " master file. stadium-kit is the modders' command-line kit: it packs" \
  " palette PNG pictures into stadium master files and back, previews and" \
  " checks the views, and makes a demo game directory."

for package in "$lib" "$dev" "$tools"; do
  tree=$work/debian/$package
  (cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
    >"$tree/DEBIAN/md5sums"
  chmod -R u+rwX,go+rX,go-w "$tree"
  find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/${package}_${VERSION}_amd64.deb" >/dev/null
done
