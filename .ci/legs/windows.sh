#!/usr/bin/env bash
# Windows leg: the library, the tool and the tests of the library and of the
# Windows platform mapping cross-built with mingw-w64 and run under wine;
# the Windows tool's view file must equal this host's build's, byte for
# byte, and a write that fails part-way must give the failure report.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine wine64 googletest

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/mingw/wine"
# The prefix is set up once before the tests (a few seconds), by one
# process: tests started in parallel on a fresh prefix race to set it up.
# The server stays up for all the runs and is stopped at the end.
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1

# Now and then a wine process ends at its start, before the test runs, with
# no output: the mingw test preset runs a failed test a second time.
cmake --workflow --preset mingw

# This host's build of the same commit (see s390x.sh).
cmake --preset test >/dev/null
cmake --build --preset test --target stadium-prep stadium-kit write_stream_table

native=build/test
windows=build/mingw
# Windows' standard output is in text mode: lines end in CR LF.
run_windows() { wine "$@" | tr -d '\r'; }

echo "windows: streams of the level table"
"$native/tests/compression/write_stream_table" >"$work/native.txt"
run_windows "$windows/tests/compression/write_stream_table.exe" >"$work/windows.txt"
cmp "$work/native.txt" "$work/windows.txt"
echo "  $(wc -l <"$work/native.txt") streams equal"

echo "windows: stadium-prep.exe in a demo game directory"
"$native/kit/stadium-kit" demo -q "$work/native-game"
cp -r "$work/native-game" "$work/windows-game"
cp -r "$work/native-game" "$work/full-game"
(cd "$work/native-game" && "$OLDPWD/$native/stadium_prep/stadium-prep" </dev/null >"$work/native.out")
(cd "$work/windows-game" && run_windows "$OLDPWD/$windows/stadium_prep/stadium-prep.exe" </dev/null >"$work/windows.out")
cmp "$work/native.out" "$work/windows.out"
cmp "$work/native-game/stadiums/stadium.cpd" "$work/windows-game/stadiums/stadium.cpd"
echo "  view file equal ($(stat -c %s "$work/windows-game/stadiums/stadium.cpd") bytes)"

echo "windows: stadium-kit.exe (no PNG support in this build)"
kit_windows="$windows/kit/stadium-kit.exe"
run_windows "$kit_windows" demo -q "$work/kit-game"
diff -r "$work/native-game" "$work/kit-game" | grep -v '^Only in .*: stadium.cpd$' && exit 1
# The paths the kit makes itself are shown with the host's backslashes; what
# was typed (here a Unix path, which wine takes) stays as typed.
shown=$(run_windows "$kit_windows" check "$work/windows-game")
grep -qxF "master file   $work/windows-game\\stadiums\\DEMO.sdm" <<<"$shown" ||
  { echo "check's master file line:" >&2; echo "$shown" >&2; exit 1; }
mkdir "$work/empty-game"
cp -r "$work/native-game" "$work/name-game"
run_windows "$kit_windows" name -q "$work/name-game" WOOD
for said in "check $work/empty-game|$work/empty-game: no stadiums\\stadium.cpd in this directory" \
            "name $work/name-game|$work/name-game: no master file stadiums\\WOOD.sdm; stadium-prep will write seven blank views"; do
  status=0
  got=$(wine "$kit_windows" ${said%%|*} 2>&1 >/dev/null) || status=$?
  got=${got%$'\r'}
  [[ $status == 1 && "$got" == "stadium-kit: ${said#*|}" ]] ||
    { echo "${said%%|*}: status $status, \"$got\"" >&2; exit 1; }
done
# The input and the output compared by the file they open (the volume and
# file index), through different names of it.
printf 'some bytes' >"$work/same"
status=0
got=$(cd "$work" && wine "$OLDPWD/$kit_windows" compress -f same ./same 2>&1) || status=$?
got=${got%$'\r'}
[[ $status == 1 && "$got" == "stadium-kit: ./same: is the input file too; choose another output" &&
   "$(cat "$work/same")" == "some bytes" ]] || { echo "compress same ./same: status $status, \"$got\"" >&2; exit 1; }
# Binary on standard output: not through run_windows, which drops CRs.
wine "$kit_windows" compress -q --mode text "$work/native-game/stadiums/DEMO.sdm" - >"$work/windows.pk"
"$native/kit/stadium-kit" compress -q -f --mode text "$work/native-game/stadiums/DEMO.sdm" "$work/native.pk"
cmp "$work/native.pk" "$work/windows.pk"
run_windows "$kit_windows" decompress -q "$work/windows.pk" "$work/windows.back"
cmp "$work/native-game/stadiums/DEMO.sdm" "$work/windows.back"
status=0
no_png=$(wine "$kit_windows" pack picture.png master.sdm 2>&1) || status=$?
no_png=${no_png%$'\r'}
[[ $status == 1 && "$no_png" == "stadium-kit: pack: this build has no PNG support" ]] ||
  { echo "pack without PNG support: status $status, \"$no_png\"" >&2; exit 1; }
run_windows "$kit_windows" --help | grep -q "^This build has no PNG support: pack, unpack, views"
echo "  demo directory, check, compress and decompress as on this host; picture commands refused;"
echo "  paths the kit makes with backslashes; its input refused as its output"

# A full disk, as far as wine lets one be made: a file size limit of 40 KiB
# (half the view file) with its signal ignored, so the write fails instead.
# (A read-only file is no test here: CI runs as root, and wine writes it.)
echo "windows: stadium-prep.exe when the view file cannot be written whole"
status=0
(cd "$work/full-game" && trap '' XFSZ && ulimit -f 40 &&
  run_windows "$OLDPWD/$windows/stadium_prep/stadium-prep.exe" </dev/null >"$work/full.out") || status=$?
expected_report=$'\n\nCreating Temporary Stadium File\nPlease Wait..........\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is needed.'
if [[ "$(cat "$work/full.out")" != "$expected_report" ]]; then
  echo "unexpected output:" >&2
  cat "$work/full.out" >&2
  exit 1
fi
left=$(cd "$work/full-game/stadiums" && echo *)
[[ "$left" == "DEMO.pal DEMO.sdm" ]] || { echo "the incomplete view file was left: $left" >&2; exit 1; }
[[ "$(od -An -tu1 "$work/full-game/control" | tr -s ' ')" == " 0 1 0 0 0 0 0 0 0" ]] ||
  { echo "control record not marked: $(od -An -tu1 "$work/full-game/control")" >&2; exit 1; }
echo "  failure reported, control record marked, incomplete file deleted"

# On a console the report waits for a key. wine gives a program whose
# standard input is a terminal a console: the run is made on a pseudo
# terminal. A key typed before wine has set up the console can be lost, and
# wine's start takes from one to many seconds on a busy machine, so a key is
# typed every second from 3 s on while the input stays open until 40 s: an
# end in between is the keys' doing, an end at 40 s or later the input's.
echo "windows: stadium-prep.exe's failure report on a console waits for a key"
cp -r "$work/native-game" "$work/console-game"
rm "$work/console-game/stadiums/stadium.cpd"
tool="$PWD/$windows/stadium_prep/stadium-prep.exe"
start=$(date +%s)
keys() { sleep 3; for _ in $(seq 25); do printf k; sleep 1; done; sleep 12; }
ended=$(keys | (cd "$work/console-game" &&
  timeout 60 script -qfec "bash -c 'trap \"\" XFSZ; ulimit -f 40; wine \"$tool\" >/dev/null; echo status \$? \$((\$(date +%s) - $start))'" /dev/null) |
  tr -d '\r' | grep '^status' || true)
took=${ended##* }
[[ "${ended% *}" == "status 1" && $took -ge 3 && $took -lt 40 ]] ||
  { echo "console key wait: \"$ended\"" >&2; exit 1; }
echo "  ended by a key after ${took}s"
