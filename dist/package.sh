#!/usr/bin/env bash
# Packs the release files from the superbuild's builds (dist/CMakeLists.txt
# passes VERSION, TOP, BUILD, STAGE, OUT and LIBPNG_WORK): the Windows zip,
# the Linux tarball, the Debian packages, the studio as one HTML file, and
# SHA256SUMS over them.
set -euo pipefail
: "${VERSION:?}" "${TOP:?}" "${BUILD:?}" "${STAGE:?}" "${OUT:?}" "${LIBPNG_WORK:?}"
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
# The commit's time stands for every file's, so that the same commit packs
# the same bytes.
SOURCE_DATE_EPOCH=$(git -C "$TOP" log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

work=$STAGE/pack
rm -rf "$work" "$OUT"
mkdir -p "$work" "$OUT"

linux_static=$STAGE/linux-static
windows=$BUILD/windows
for file in "$linux_static/share/man/man1/stadium-kit.1" "$linux_static/share/man/man1/stadium-prep.1"; do
  [[ -f $file ]] || { echo "package: $file was not made" >&2; exit 1; }
done

# --- Licence notices ---------------------------------------------------------

notice() {  # NAME FILE: a titled section of a notices file
  printf '%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"
  cat "$2"
  printf '\n\n'
}

# The parts of mingw-w64's copyright file that cover winpthreads (which the
# static C++ runtime links), with the licences they name.
winpthreads_copyright() {
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /^Files:[^\n]*winpthreads/ && !/tests_pthread/ {
         print
         if (match($0, /\nLicense: [^\n]*/)) wanted[substr($0, RSTART + 10, RLENGTH - 10)] = 1
         next
       }
       /^License: / { text[$2] = $0 }
       END { for (name in wanted) if (name in text) print text[name] }' \
    /usr/share/doc/mingw-w64-x86-64-dev/copyright
}

{
  echo "stadium-tools for Windows links these libraries into its programs."
  echo
  notice "libpng $(cat "$LIBPNG_WORK/libpng-version") (Debian's source package libpng1.6)" \
    "$LIBPNG_WORK/libpng/debian/copyright"
  notice "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev) (Debian's libz-mingw-w64-dev)" \
    /usr/share/doc/libz-mingw-w64-dev/copyright
  notice "winpthreads of mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)" \
    <(winpthreads_copyright)
} >"$work/windows-notices.txt"

{
  echo "stadium-tools for Linux links these libraries into its programs."
  echo
  notice "libpng $(dpkg-query -W -f='${Version}' libpng-dev) (Debian's libpng-dev)" \
    /usr/share/doc/libpng16-16/copyright
  notice "zlib $(dpkg-query -W -f='${Version}' zlib1g-dev) (Debian's zlib1g-dev)" /usr/share/doc/zlib1g/copyright
} >"$work/linux-notices.txt"

# --- The Windows zip ---------------------------------------------------------

name=stadium-tools-$VERSION-windows-x86_64
zip_dir=$work/zip/$name
mkdir -p "$zip_dir"
cp "$windows/stadium_prep/stadium-prep.exe" "$windows/kit/stadium-kit.exe" "$zip_dir/"
x86_64-w64-mingw32-strip "$zip_dir"/*.exe
# Text for Notepad: lines end in CR LF (and the manual pages are not
# hyphenated).
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
# The modders' guide is the release files' README; the developers' one
# stays in the repository.
crlf "$TOP/docs/modding.md" "$zip_dir/README.txt"
crlf "$TOP/LICENSE" "$zip_dir/LICENSE.txt"
crlf "$work/windows-notices.txt" "$zip_dir/THIRD-PARTY-NOTICES.txt"
for page in stadium-kit stadium-prep; do
  groff -man -Tutf8 -P-cbou -rHY=0 "$linux_static/share/man/man1/$page.1" >"$work/$page.txt"
  crlf "$work/$page.txt" "$zip_dir/$page-manual.txt"
done
find "$work/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work/zip" && find "$name" | sort | zip -q -X -9 -@ "$OUT/$name.zip")

# --- The Linux tarball -------------------------------------------------------

name=stadium-tools-$VERSION-linux-x86_64
tar_dir=$work/tar/$name
mkdir -p "$tar_dir/man/man1"
cp "$linux_static/bin/stadium-prep" "$linux_static/bin/stadium-kit" "$tar_dir/"
cp "$TOP/docs/modding.md" "$tar_dir/README.txt"
cp "$TOP/LICENSE" "$tar_dir/"
cp "$work/linux-notices.txt" "$tar_dir/THIRD-PARTY-NOTICES"
cp "$linux_static/share/man/man1/stadium-kit.1" "$linux_static/share/man/man1/stadium-prep.1" "$tar_dir/man/man1/"
tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" |
  gzip -9n >"$OUT/$name.tar.gz"

# --- The Debian packages -----------------------------------------------------

bash "$TOP/dist/make-deb.sh" "$STAGE/deb/root" "$work/deb" "$OUT"

# --- The studio as one file --------------------------------------------------

cp "$BUILD/studio/site/stadium-studio.html" "$OUT/"

# --- Checksums ---------------------------------------------------------------

(cd "$OUT" && sha256sum -- *.zip *.tar.gz *.deb *.html >SHA256SUMS)
echo "release files in $OUT:"
(cd "$OUT" && ls -l --time-style=+ | tail -n +2 | awk '{ printf "  %10d  %s\n", $5, $NF }')
