#!/usr/bin/env bash
# Makes stadium-tools_VERSION_amd64.deb from the build installed under
# ROOT (/usr inside): the tools, the library of both kinds
# with its headers, CMake package and pkg-config files, the manual pages,
# the copyright and a Debian changelog. Dependencies come from
# dpkg-shlibdeps.
#
# Usage: make-deb.sh ROOT WORK OUT (VERSION, TOP and SOURCE_DATE_EPOCH in
# the environment)
set -euo pipefail
root=$1 work=$2 out=$3
: "${VERSION:?}" "${TOP:?}" "${SOURCE_DATE_EPOCH:?}"
package=stadium-tools
maintainer="The stadium-prep authors <maintainers@stadium-prep.invalid>"

# dpkg-shlibdeps reads debian/control and finds the package's own shared
# library under debian/PACKAGE.
rm -rf "$work"
tree=$work/debian/$package
mkdir -p "$work/debian" "$tree"
cp -a "$root/." "$tree/"
library=$(cd "$tree" && find usr/lib -name 'libpacked_stream.so.*' -type f)
[[ -n $library && $library != *$'\n'* ]] || { echo "make-deb: not one shared library installed: $library" >&2; exit 1; }
libdir=$(dirname "$library")

for binary in "$tree/usr/bin/"* "$tree/$library"; do
  if readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)'; then
    echo "make-deb: $binary has a run path" >&2
    exit 1
  fi
done

doc=$tree/usr/share/doc/$package
mkdir -p "$doc"
gzip -9n "$tree"/usr/share/man/man1/*.1

# A native package's changelog, in Debian's form.
{
  echo "$package ($VERSION) unstable; urgency=medium"
  echo
  echo "  * Release $VERSION of stadium-prep, stadium-kit and the packed stream library."
  echo
  echo " -- $maintainer  $(date -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

# The copyright: ours, then the notices of the libraries the programs load.
{
  echo "stadium-tools: stadium-prep, stadium-kit and the packed stream library."
  echo
  echo "Copyright (c) 2026 The stadium-prep authors, under the MIT (Expat) licence:"
  echo
  tail -n +5 "$TOP/LICENSE"
  echo
  echo "The tools and the shared library load Debian's libpng (libpng16-16) and zlib"
  echo "(zlib1g) at run time; the static library links neither. Their notices, as"
  echo "those packages give them, follow."
  for lib in libpng16-16 zlib1g; do
    printf '\n%s\n%s\n\n' "$lib" "$(printf '%*s' ${#lib} '' | tr ' ' '-')"
    cat "/usr/share/doc/$lib/copyright"
  done
} >"$doc/copyright"

soname=$(objdump -p "$tree/$library" | awk '/SONAME/ { print $2; exit }')
major=${soname##*.so.}
mkdir -p "$tree/DEBIAN"
echo "libpacked_stream $major $package (>= $VERSION)" >"$tree/DEBIAN/shlibs"
# ldconfig runs after the library is installed or removed.
echo "activate-noawait ldconfig" >"$tree/DEBIAN/triggers"

cat >"$work/debian/control" <<EOF
Source: $package
Maintainer: $maintainer

Package: $package
Architecture: amd64
Description: stadium pictures for an old DOS game
EOF
depends=$(cd "$work" && dpkg-shlibdeps -O -x"$package" -e"$tree/usr/bin/stadium-prep" -e"$tree/usr/bin/stadium-kit" \
  -e"$tree/$library" 2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p') || {
  cat "$work/shlibdeps.log" >&2
  exit 1
}
[[ -n $depends ]] || { echo "make-deb: dpkg-shlibdeps gave no dependencies" >&2; cat "$work/shlibdeps.log" >&2; exit 1; }

cat >"$tree/DEBIAN/control" <<EOF
Package: $package
Version: $VERSION
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: stadium pictures for an old DOS game, and the tools to make them
 stadium-prep is the small console tool that the game runs in its own
 directory to prepare the stadium view file from the chosen stadium's
 master file. stadium-kit is the modders' command-line kit: it packs
 palette PNG pictures into stadium master files and back, previews and
 checks the views, and makes a demo game directory.
 .
 The package also carries the packed stream compression library the tools
 use, shared and static, with its C and C++ headers, CMake package and
 pkg-config files.
EOF

(cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum) \
  >"$tree/DEBIAN/md5sums"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/${package}_${VERSION}_amd64.deb" >/dev/null
