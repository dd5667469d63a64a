#!/usr/bin/env bash
# Release leg: the release files made by `cmake --workflow --preset dist`
# from this clone, then each one tested from the file alone, as a user gets
# it: the Windows zip unpacked into an empty folder and run under wine with
# a fresh prefix; the Linux tarball unpacked; the three Debian packages
# checked by lintian, installed over a 2.0 package, used and purged, and
# made again from a clone in another folder, to the same bytes; the
# one-file studio opened from the disk in Chromium. Each release file's
# guide fits it, and its walkthrough, followed as written, makes the same
# bytes on Windows and Linux. Runs last: it installs the packages into
# /usr for a while, and fails if one is installed when it starts.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
for program in node npm; do
  command -v "$program" >/dev/null || { echo "release leg: $program is needed (Node 20 or newer)" >&2; exit 1; }
done
source .ci/legs/install.sh
install_packages cmake ninja-build g++ libpng-dev zlib1g-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev \
  mingw-w64-x86-64-dev wine wine64 emscripten chromium dpkg-dev lintian zip unzip help2man groff-base man-db pkgconf

fail() { echo "release leg: $*" >&2; exit 1; }

package=stadium-tools
packages=(libpacked-stream2 libpacked-stream-dev "$package")
for name in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null || true)
  [[ -z $status || $status == not-installed ]] ||
    fail "$name is already on this machine ($status); purge it first (dpkg -P $name)"
done

work=$(mktemp -d)
installed=no
cleanup() {
  [[ $installed == yes ]] && dpkg -P "${packages[@]}" >/dev/null 2>&1
  [[ -n ${WINEPREFIX:-} ]] && { wineserver -k 2>/dev/null || true; }
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

cmake --workflow --preset dist
version=$(sed -n 's/^project(stadium_prep VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
files=$PWD/build/dist/release-files
debs=("${packages[@]/%/_${version}_amd64.deb}")
expected=(stadium-tools-$version-windows-x86_64.zip stadium-tools-$version-linux-x86_64.tar.gz
          "${debs[@]}" stadium-studio.html SHA256SUMS)
[[ "$(cd "$files" && ls | sort)" == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "the release files are $(ls "$files"), not ${expected[*]}"
(cd "$files" && sha256sum --quiet -c SHA256SUMS)
echo "release: ${expected[*]}; SHA256SUMS checks"

# The guide's walkthrough, followed as written in the release file's own
# README.txt, in the unpacked release folder DIR, with the tools named by
# KIT and PREP (each a command: wine and the program for Windows) and the
# separator S (`\` as the guide types it at a Windows prompt, `/` on Linux,
# as the guide says). The picture and the screenshot are the test's own. Each
# step prints the lines the guide shows (compared with every run of spaces
# and line breaks as one space, a line the guide breaks being one on the
# screen, and `/` for `\`); its output is kept in DIR/out. Then, beyond the
# guide, the master file unpacked again into DIR/back.
walkthrough() {
  local dir=$1 s=${S:-/}
  local steps=$work/steps-$(basename "$dir")
  rm -rf "$dir/out" "$dir/back" "$steps"
  mkdir -p "$dir/out" "$dir/back"
  node .ci/legs/release-pictures.mjs make "$dir/mine.png"
  node .ci/legs/release-pictures.mjs shot "$dir/shot.png"
  local count
  count=$(node .ci/legs/release-guide.mjs steps "$dir/README.txt" "$steps")
  (
    cd "$dir"
    spaced() { tr -d '\r' | tr '\\' / | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
    local n words program name
    for ((n = 1; n <= count; ++n)); do
      mapfile -d '' -t words <"$steps/$n.command"
      # The guide's words, with the system's separator; the program by a
      # table, nothing of the text run as a command of its own.
      words=("${words[@]//\\/$s}")
      program=${words[0]}
      case $program in
        cd) cd "${words[1]}"; continue ;;
        stadium-kit) program=$KIT name=${words[1]} ;;
        "..${s}stadium-prep") program=$PREP name=prep ;;
        *) fail "step $n of the guide runs ${words[*]}, which the test does not know" ;;
      esac
      local out=$dir/out/$n
      $program "${words[@]:1}" >"$out.stdout" 2>"$out.stderr" </dev/null ||
        { cat "$out.stdout" "$out.stderr" >&2; fail "step $n, ${words[*]}, failed in $dir"; }
      [[ "$(cat "$out.stdout" "$out.stderr" | spaced)" == "$(spaced <"$steps/$n.expected")" ]] || {
        echo "the guide shows:" >&2; cat "$steps/$n.expected" >&2
        echo "step $n printed:" >&2; cat "$out.stdout" "$out.stderr" >&2
        fail "step $n, ${words[*]}, prints other lines than the guide shows"
      }
      cp "$out.stdout" "$dir/out/$name.stdout"
    done
    [[ $PWD == "$dir" ]] || fail "the walkthrough ends in $PWD, not in the release folder"
    $KIT unpack "game${s}stadiums${s}MINE.sdm" "back${s}mine.png" >"$dir/out/unpack" 2>&1 ||
      { cat "$dir/out/unpack" >&2; fail "unpack failed in $dir"; }
  )
  # The picture is mapped to the game's palette, whose colours pack writes
  # beside the master file.
  cmp "$dir/game.pal" "$dir/game/stadiums/MINE.pal" || fail "$dir: MINE.pal is not the palette of the screenshot"
}

# The same bytes, and the same pictures, as the Linux walkthrough.
same_as_linux() {
  local dir=$1 file
  for file in game/game.tmp game/control game/stadiums/DEMO.sdm game/stadiums/DEMO.pal game/stadiums/MINE.sdm \
              game/stadiums/MINE.pal game/stadiums/stadium.cpd game.pal; do
    cmp "$linux/$file" "$dir/$file" || fail "$dir/$file differs from the Linux build's"
  done
  for pictures in preview views back; do
    [[ "$(cd "$linux/$pictures" && ls)" == "$(cd "$dir/$pictures" && ls)" ]] || fail "$dir/$pictures has other files"
    node .ci/legs/release-pictures.mjs same "$linux/$pictures" "$dir/$pictures"
  done
}

# The guide in a release folder: what it lists under HEADING is what the
# folder holds, it links to nothing the folder lacks, and it reads as plain
# text.
guide_fits() {
  local dir=$1 heading=$2
  node .ci/legs/release-guide.mjs files "$dir/README.txt" "$heading" "$dir"
  node .ci/legs/release-guide.mjs links "$dir/README.txt" "$dir"
  node .ci/legs/release-guide.mjs plain "$dir/README.txt"
}

# --- The Linux tarball -------------------------------------------------------

echo "release: the Linux tarball"
mkdir "$work/tarball"
tar -xzf "$files/stadium-tools-$version-linux-x86_64.tar.gz" -C "$work/tarball"
linux=$work/tarball/stadium-tools-$version-linux-x86_64
[[ -f $linux/LICENSE && -f $linux/THIRD-PARTY-NOTICES && -f $linux/man/man1/stadium-kit.1 ]] ||
  fail "the tarball lacks the licence, the notices or the manual pages"
for tool in stadium-prep stadium-kit; do
  libraries=$(ldd "$linux/$tool" | awk '{ print $1 }' | sort)
  echo "  ldd $tool: $(echo $libraries)"
  others=$(grep -vxE 'linux-vdso\.so\.1|libc\.so\.6|libm\.so\.6|/lib64/ld-linux-x86-64\.so\.2' <<<"$libraries" || true)
  [[ -z $others ]] || fail "$tool loads $others"
done
guide_fits "$linux" 'The Linux tarball:'
# The tarball's tools, as the guide has them typed: ./stadium-kit.
KIT=./stadium-kit PREP=../stadium-prep walkthrough "$linux"
echo "  the guide's walkthrough, $(ls "$linux/out" | grep -c '^[0-9]*\.stdout$') steps, printed what it shows;" \
     "$(grep stadium.cpd "$linux/out/check.stdout")"

# --- The Windows zip ---------------------------------------------------------

echo "release: the Windows zip"
mkdir "$work/zip"
unzip -q "$files/stadium-tools-$version-windows-x86_64.zip" -d "$work/zip"
windows=$work/zip/stadium-tools-$version-windows-x86_64
[[ "$(cd "$windows" && ls | sort | tr '\n' ' ')" == \
   "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt stadium-kit-manual.txt stadium-kit.exe stadium-prep-manual.txt stadium-prep.exe " ]] ||
  fail "the zip holds $(cd "$windows" && ls)"
# Windows' own DLLs only: no C++ runtime, winpthreads, zlib or libpng beside the programs.
for exe in stadium-prep.exe stadium-kit.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$windows/$exe" | sed -n 's/^\s*DLL Name: //p' | sort -u)
  echo "  $exe imports: $(echo $dlls)"
  others=$(grep -vixE 'KERNEL32\.dll|msvcrt\.dll' <<<"$dlls" || true)
  [[ -z $others ]] || fail "$exe imports $others"
done

export WINEDEBUG=-all WINEPREFIX=$work/wine
unset WINEPATH
mkdir "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
# Now and then a wine process ends at its start, with no output, before the
# program runs: such a start is tried again. Windows' text output ends its
# lines in CR LF.
wine_run() {
  local try status
  for try in 1 2 3; do
    status=0
    wine "$@" >"$work/wine.out" 2>"$work/wine.err" || status=$?
    if ((status == 0)) || [[ -s $work/wine.out || -s $work/wine.err ]]; then break; fi
  done
  tr -d '\r' <"$work/wine.out"
  tr -d '\r' <"$work/wine.err" >&2
  return "$status"
}
for tool in stadium-kit stadium-prep; do
  [[ "$(wine_run "$windows/$tool.exe" --version)" == "$("$linux/$tool" --version)" ]] || fail "$tool.exe --version differs"
done
if grep -qi 'no PNG support' <<<"$(wine_run "$windows/stadium-kit.exe" --help)"; then
  fail "stadium-kit.exe has no PNG support"
fi
# The guide's Windows text: CR LF line ends, for Notepad, and nothing for
# developers; the tarball's is the same text.
! grep -qv $'\r$' "$windows/README.txt" || fail "the zip's README.txt has lines that do not end in CR LF"
tr -d '\r' <"$windows/README.txt" | cmp - "$linux/README.txt" || fail "the zip's and the tarball's README.txt differ"
! grep -inE 'cmake|--preset|npm|ninja|g\+\+|\.ci/' "$windows/README.txt" || fail "the zip's README.txt has build commands"
guide_fits "$windows" 'The Windows zip:'
KIT="wine_run $windows/stadium-kit.exe" PREP="wine_run $windows/stadium-prep.exe" S='\' walkthrough "$windows"
same_as_linux "$windows"
# The same text, but for Windows' directory separator.
for out in "$windows"/out/*; do
  tr '\\' / <"$out" | cmp "$linux/out/${out##*/}" - || fail "the output of ${out##*/} differs on Windows"
done
echo "  the guide's walkthrough as typed at a Windows prompt: the master file equals the Linux build's" \
     "pack --palette, check passes; every file and picture equals the Linux build's"
wineserver -k
unset WINEPREFIX

# --- The Debian packages -----------------------------------------------------

echo "release: the Debian packages"
lib=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
cmake_dir=$lib/cmake/PackedStream
# package|the files it must hold
contents=(
  "libpacked-stream2|$lib/libpacked_stream.so.2 $lib/libpacked_stream.so.$version"
  "libpacked-stream-dev|/usr/include/packed_stream.h /usr/include/packed_stream.hpp /usr/include/packed_stream_build.h
     $lib/libpacked_stream.a $lib/libpacked_stream.so $lib/pkgconfig/packed_stream.pc $lib/pkgconfig/packed_stream_static.pc
     $cmake_dir/PackedStreamConfig.cmake $cmake_dir/PackedStreamConfigVersion.cmake
     $cmake_dir/PackedStream-shared-targets.cmake $cmake_dir/PackedStream-static-targets.cmake
     $cmake_dir/PackedStream-shared-targets-release.cmake $cmake_dir/PackedStream-static-targets-release.cmake"
  "$package|/usr/bin/stadium-prep /usr/bin/stadium-kit /usr/share/man/man1/stadium-kit.1.gz
     /usr/share/man/man1/stadium-prep.1.gz")
for case in "${contents[@]}"; do
  name=${case%%|*} wanted=${case#*|}
  deb=$files/${name}_${version}_amd64.deb
  dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/$name.list"
  for file in $wanted /usr/share/doc/$name/copyright /usr/share/doc/$name/changelog.gz; do
    grep -qxF "$file" "$work/$name.list" || fail "$name lacks $file"
  done
  # Nothing but these files (and the folders they are in).
  others=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' |
    grep -vxF -f <(printf '%s\n' $wanted /usr/share/doc/$name/copyright /usr/share/doc/$name/changelog.gz) || true)
  [[ -z $others ]] || fail "$name holds more: $others"
done
field() { dpkg-deb -f "$files/${1}_${version}_amd64.deb" "$2"; }
# package|field|value
for case in "libpacked-stream-dev|Depends|libpacked-stream2 (= $version)" \
  "libpacked-stream2|Breaks|$package (<< 2.1)" "libpacked-stream2|Replaces|$package (<< 2.1)" \
  "libpacked-stream-dev|Breaks|$package (<< 2.1)" "libpacked-stream-dev|Replaces|$package (<< 2.1)"; do
  IFS='|' read -r name key value <<<"$case"
  [[ "$(field "$name" "$key")" == "$value" ]] || fail "$name's $key is '$(field "$name" "$key")', not '$value'"
done
[[ "$(field "$package" Depends)" == *"libpacked-stream2 (>= "* ]] ||
  fail "$package does not depend on libpacked-stream2: $(field "$package" Depends)"
[[ "$(field "$package" Depends)" != *libpacked-stream-dev* ]] || fail "$package depends on the development files"
# The symbols file: every export of the library with its version node.
dpkg-deb --ctrl-tarfile "$files/${debs[0]}" | tar -xOf - ./symbols >"$work/symbols"
dpkg-deb --fsys-tarfile "$files/${debs[0]}" | tar -xOf - ".$lib/libpacked_stream.so.$version" >"$work/library.so"
nm -D --defined-only "$work/library.so" | awk '{ sub(/@@/, "@", $3); if ($3 !~ /@/) $3 = $3 "@" $3; print $3 }' |
  sort >"$work/exports"
[[ -s $work/exports && "$(awk '/^ / { print $1 }' "$work/symbols" | sort)" == "$(cat "$work/exports")" ]] ||
  fail "the symbols file does not list the library's exports: $(diff <(awk '/^ / { print $1 }' "$work/symbols" | sort) "$work/exports" | tr '\n' ' ')"
# PACKED_X.Y's functions came in X.Y.0.
wrong=$(awk '/^ / { node = $1; sub(/.*@PACKED_/, "", node); if ($2 != node ".0") print }' "$work/symbols")
[[ -z $wrong ]] || fail "the symbols file gives the wrong versions: $wrong"
dpkg-deb --fsys-tarfile "$files/${debs[2]}" | tar -xOf - "./usr/share/doc/$package/copyright" >"$work/copyright"
for notice in libpng zlib "The stadium-prep authors"; do
  grep -q "$notice" "$work/copyright" || fail "$package's copyright lacks $notice"
done

lintian_status=0
lintian_says=$(lintian --fail-on error,warning "${debs[@]/#/$files/}" 2>&1) || lintian_status=$?
lintian_says=$(sed '/^running with root privileges/d' <<<"$lintian_says")
for name in "${packages[@]}"; do
  says=$(grep -E "^[EW]: $name:" <<<"$lintian_says" | sed 's/^/    /' || true)
  echo "  lintian, $name: ${says:+$'\n'}${says:-nothing}"
done
((lintian_status == 0)) || fail "lintian reports an error or a warning: $lintian_says"

# What the packages add to the machine: no directory of theirs may stay.
cat "$work"/*.list | sort -u | while read -r path; do [[ -e $path || -L $path ]] || echo "$path"; done >"$work/new.list"

# 2.0's one package, as a stand-in holding the same paths: the library's
# files in it (a copy of this library as its 2.0.0 file) and tools that say
# 2.0.0.
echo "release: over 2.0's $package"
old=$work/old/root
mkdir -p "$old/DEBIAN" "$old/usr/bin" "$old/$lib/pkgconfig" "$old/$cmake_dir" "$old/usr/include" \
  "$old/usr/share/man/man1" "$old/usr/share/doc/$package"
for tool in stadium-prep stadium-kit; do
  printf '#!/bin/sh\necho "%s 2.0.0"\n' "$tool" >"$old/usr/bin/$tool"
  chmod 755 "$old/usr/bin/$tool"
  echo 2.0 | gzip -9n >"$old/usr/share/man/man1/$tool.1.gz"
done
cp "$work/library.so" "$old/$lib/libpacked_stream.so.2.0.0"
ln -s libpacked_stream.so.2.0.0 "$old/$lib/libpacked_stream.so.2"
ln -s libpacked_stream.so.2 "$old/$lib/libpacked_stream.so"
for file in /usr/include/packed_stream.h /usr/include/packed_stream.hpp /usr/include/packed_stream_build.h \
  "$lib/libpacked_stream.a" "$lib/pkgconfig/packed_stream.pc" "$lib/pkgconfig/packed_stream_static.pc" \
  "$cmake_dir/PackedStreamConfig.cmake" "$cmake_dir/PackedStreamConfigVersion.cmake" \
  "$cmake_dir/PackedStream-shared-targets.cmake" "$cmake_dir/PackedStream-static-targets.cmake" \
  "$cmake_dir/PackedStream-shared-targets-release.cmake" "$cmake_dir/PackedStream-static-targets-release.cmake" \
  "/usr/share/doc/$package/copyright"; do
  echo "2.0" >"$old$file"
done
echo 2.0 | gzip -9n >"$old/usr/share/doc/$package/changelog.gz"
printf '%s\n' "Package: $package" "Version: 2.0.0" "Architecture: amd64" "Maintainer: nobody <nobody@invalid>" \
  "Description: 2.0's package, a stand-in" " The paths of 2.0's one package." >"$old/DEBIAN/control"
echo "libpacked_stream 2 $package (>= 2.0.0)" >"$old/DEBIAN/shlibs"
dpkg-deb --root-owner-group --build "$old" "$work/old.deb" >/dev/null
installed=yes
dpkg -i "$work/old.deb" >/dev/null
[[ "$(stadium-kit --version)" == "stadium-kit 2.0.0" ]] || fail "the stand-in is not installed"
# As apt does it: the libraries take their files over from 2.0's package,
# which they break, so it is deconfigured until its 2.1 is unpacked.
dpkg --auto-deconfigure -i "${debs[@]/#/$files/}" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "the upgrade from 2.0 failed"; }
[[ "$(stadium-kit --version)" == "$("$linux/stadium-kit" --version)" ]] || fail "stadium-kit --version: $(stadium-kit --version)"
[[ ! -e $lib/libpacked_stream.so.2.0.0 ]] || fail "2.0's library file is left"
# Each path now belongs to the package that holds it in 2.1.
for case in "$lib/libpacked_stream.so.2|libpacked-stream2" "/usr/include/packed_stream.h|libpacked-stream-dev" \
  "$lib/libpacked_stream.a|libpacked-stream-dev" "/usr/bin/stadium-kit|$package"; do
  IFS='|' read -r path owner <<<"$case"
  [[ "$(dpkg -S "$path" | cut -d: -f1)" == "$owner" ]] || fail "$path belongs to $(dpkg -S "$path")"
done
grep -qx 'libpacked_stream\.so\.2' <<<"$(readelf -d /usr/bin/stadium-kit | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')" ||
  fail "the package's stadium-kit does not link the shared library"
man -w stadium-kit stadium-prep >/dev/null || fail "man -w does not find the manual pages"
for binary in /usr/bin/stadium-prep /usr/bin/stadium-kit "$lib"/libpacked_stream.so.*.*; do
  ! readelf -d "$binary" | grep -qE '\((RPATH|RUNPATH)\)' || fail "$binary has a run path"
done
# Each kind through pkg-config, and through the CMake package, from a C
# program: the shared one loads the package's library, the static one none.
for kind in shared static; do
  name=packed_stream
  [[ $kind == static ]] && name=packed_stream_static
  read -ra flags <<<"$(pkg-config --cflags --libs "$name")"
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror tests/consumer/round_trip.c "${flags[@]}" -o "$work/round_trip_$kind"
  cmake -S tests/consumer/find_package -B "$work/find_$kind" -G Ninja -DCONSUMER_LANGUAGES=C \
    -DCONSUMER_TARGET="packed_stream_$kind" >"$work/find.log" 2>&1 &&
    cmake --build "$work/find_$kind" >>"$work/find.log" 2>&1 || { cat "$work/find.log" >&2; fail "find_package, $kind"; }
  for program in "$work/round_trip_$kind" "$work/find_$kind/round_trip_c"; do
    "$program" >/dev/null
    loads=no
    grep -qE 'libpacked_stream\.so\.[0-9]+ => /' <<<"$(ldd "$program")" && loads=yes
    [[ $kind == shared && $loads == yes || $kind == static && $loads == no ]] ||
      fail "$program, $kind, loads the shared library: $loads"
  done
done
echo "  upgraded from 2.0: $(stadium-kit --version); C programs through pkg-config packed_stream and" \
     "packed_stream_static and through find_package(PackedStream), each kind"
dpkg -P "${packages[@]}" >/dev/null

# The tools alone, with the library they depend on and no development files.
echo "release: $package and its library alone"
dpkg -i "$files/${debs[0]}" "$files/${debs[2]}" >/dev/null
[[ ! -e /usr/include/packed_stream.h && ! -e $lib/libpacked_stream.so ]] || fail "development files are installed"
# The package has no guide of its own: the tarball's, followed with the
# installed programs.
mkdir -p "$work/deb-walk"
cp "$linux/README.txt" "$work/deb-walk/README.txt"
KIT=stadium-kit PREP=stadium-prep walkthrough "$work/deb-walk"
same_as_linux "$work/deb-walk"
echo "  walkthrough: the files and the pictures equal the tarball's"
dpkg -P "${packages[@]}" >/dev/null 2>&1
installed=no
while read -r path; do
  [[ -e $path || -L $path ]] && echo "$path"
done <"$work/new.list" >"$work/left.list"
[[ ! -s $work/left.list ]] || fail "dpkg -P left $(cat "$work/left.list")"
echo "  purged: nothing of the packages is left"

# The same bytes from a clone in another folder (the Debian packages, whose
# programs are the release files' most likely to take in a path).
echo "release: the Debian packages again, from a clone elsewhere"
elsewhere=$work/elsewhere/stadium
git clone -q --no-hardlinks "$src" "$elsewhere"
(cd "$elsewhere" && cmake --preset dist >"$work/elsewhere.log" 2>&1 &&
  cmake --build build/dist --target debian-packages >>"$work/elsewhere.log" 2>&1) ||
  { tail -40 "$work/elsewhere.log" >&2; fail "the clone's build failed"; }
# The clone has the last commit alone.
uncommitted=""
[[ -z "$(git status --porcelain)" ]] || uncommitted=" (the clone lacks this tree's uncommitted changes)"
for deb in "${debs[@]}"; do
  cmp "$files/$deb" "$elsewhere/build/dist/debian-packages/$deb" || fail "$deb differs when built in $elsewhere$uncommitted"
done
echo "  the same bytes: ${debs[*]}"

# --- The studio as one file --------------------------------------------------

echo "release: the studio as one file, from the disk"
mkdir "$work/studio"
cp "$files/stadium-studio.html" "$work/studio/"
STUDIO_FILE=$work/studio/stadium-studio.html STADIUM_KIT=$linux/stadium-kit STADIUM_PREP=$linux/stadium-prep \
  node web/test/studio.test.js
