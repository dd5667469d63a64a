#!/usr/bin/env bash
# Release leg: the release files made by `cmake --workflow --preset dist`
# from this clone, then each one tested from the file alone, as a user gets
# it: the Windows zip unpacked into an empty folder and run under wine with
# a fresh prefix; the Linux tarball unpacked; the Debian package installed
# with dpkg and purged; the one-file studio opened from the disk in
# Chromium. Each release file's guide fits it, and its walkthrough, followed
# as written, makes the same bytes on Windows and Linux. Runs last: it installs the package into /usr for a while, and
# fails if the package is installed when it starts.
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
status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
[[ -z $status || $status == not-installed ]] ||
  fail "$package is already on this machine ($status); purge it first (dpkg -P $package)"

work=$(mktemp -d)
installed=no
cleanup() {
  [[ $installed == yes ]] && dpkg -P "$package" >/dev/null
  [[ -n ${WINEPREFIX:-} ]] && { wineserver -k 2>/dev/null || true; }
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

cmake --workflow --preset dist
version=$(sed -n 's/^project(stadium_prep VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
files=$PWD/build/dist/release-files
expected=(stadium-tools-$version-windows-x86_64.zip stadium-tools-$version-linux-x86_64.tar.gz
          ${package}_${version}_amd64.deb stadium-studio.html SHA256SUMS)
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

# --- The Debian package ------------------------------------------------------

echo "release: the Debian package"
deb=$files/${package}_${version}_amd64.deb
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/deb.list"
lib=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for file in /usr/bin/stadium-prep /usr/bin/stadium-kit /usr/include/packed_stream.h /usr/include/packed_stream.hpp \
            "$lib/libpacked_stream.a" "$lib/libpacked_stream.so" "$lib/cmake/PackedStream/PackedStreamConfig.cmake" \
            "$lib/pkgconfig/packed_stream.pc" "$lib/pkgconfig/packed_stream_static.pc" \
            "$lib/cmake/PackedStream/PackedStream-shared-targets.cmake" \
            "$lib/cmake/PackedStream/PackedStream-static-targets.cmake" /usr/share/man/man1/stadium-kit.1.gz /usr/share/man/man1/stadium-prep.1.gz \
            /usr/share/doc/$package/copyright /usr/share/doc/$package/changelog.gz; do
  grep -qxF "$file" "$work/deb.list" || fail "the package lacks $file"
done
grep -qE "^$lib/libpacked_stream\.so\.[0-9]+$" "$work/deb.list" || fail "the package lacks the shared library's soname link"
others=$(grep -v '^/usr' "$work/deb.list" || true)
[[ -z $others ]] || fail "the package has files outside /usr: $others"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$package/copyright" >"$work/copyright"
for notice in libpng zlib "The stadium-prep authors"; do
  grep -q "$notice" "$work/copyright" || fail "the package's copyright lacks $notice"
done

lintian_status=0
lintian_says=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
lintian_says=$(sed '/^running with root privileges/d' <<<"$lintian_says")
echo "  lintian: ${lintian_says:-nothing}" | sed '2,$s/^/    /'
((lintian_status == 0)) || fail "lintian reports an error"
# What the package adds to the machine: no directory of it may stay.
while read -r path; do [[ -e $path || -L $path ]] || echo "$path"; done <"$work/deb.list" >"$work/new.list"
installed=yes
dpkg -i "$deb" >/dev/null
[[ "$(stadium-kit --version)" == "$("$linux/stadium-kit" --version)" ]] || fail "stadium-kit --version: $(stadium-kit --version)"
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
(cd "$linux" && stadium-kit check game >/dev/null) || fail "the package's stadium-kit cannot check the walkthrough"
echo "  installed: $(stadium-kit --version), manual pages; C programs through pkg-config packed_stream and" \
     "packed_stream_static and through find_package(PackedStream), each kind"
dpkg -P "$package" >/dev/null
installed=no
while read -r path; do
  [[ -e $path || -L $path ]] && echo "$path"
done <"$work/new.list" >"$work/left.list"
[[ ! -s $work/left.list ]] || fail "dpkg -P left $(cat "$work/left.list")"
echo "  purged: nothing of the package is left"

# --- The studio as one file --------------------------------------------------

echo "release: the studio as one file, from the disk"
mkdir "$work/studio"
cp "$files/stadium-studio.html" "$work/studio/"
STUDIO_FILE=$work/studio/stadium-studio.html STADIUM_KIT=$linux/stadium-kit STADIUM_PREP=$linux/stadium-prep \
  node web/test/studio.test.js
