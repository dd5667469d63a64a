#!/usr/bin/env bash
# Fetches and unpacks Debian's source package libpng1.6 for the Windows
# build, which has no libpng package of its own.
#
# The deb-src entries are the machine's own apt sources with Types: deb-src,
# made here at run time; apt works on a private state folder and sources
# list given with -o Dir::..., so the machine's apt configuration and lists
# stay as they were. Apt checks the files against the .dsc's checksums from
# Debian's signed Sources index. The source taken is the one apt offers, and
# its upstream version must be that of the installed libpng-dev, so that the
# Windows and the Linux builds read pictures with the same libpng.
#
# Usage: fetch-libpng-source.sh WORK_DIR
# Leaves WORK_DIR/libpng (the unpacked source, Debian's patches applied) and
# WORK_DIR/libpng-version (the Debian version taken).
set -euo pipefail
work=$1
state=$work/apt
rm -rf "$state" "$work/libpng" "$work/source"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/parts" "$work/source"

installed=$(dpkg-query -W -f='${Version}' libpng-dev 2>/dev/null) || {
  echo "fetch-libpng-source: libpng-dev is not installed" >&2
  exit 1
}
upstream() { local v=${1#*:}; echo "${v%-*}"; }

# The machine's sources, wherever its apt configuration puts them.
eval "$(apt-config shell source_list Dir::Etc::SourceList/f source_parts Dir::Etc::SourceParts/d)"
sources=$state/parts/deb-src.sources
: >"$sources"
if [[ -f $source_list ]]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$source_list" >"$state/parts/deb-src.list"
fi
for file in "$source_parts"*.list; do
  [[ -f $file ]] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$state/parts/deb-src.list"
done
for file in "$source_parts"*.sources; do
  [[ -f $file ]] || continue
  # Each stanza as it is, its Types line made deb-src.
  sed 's/^Types:.*/Types: deb-src/' "$file" >>"$sources"
  echo >>"$sources"
done

apt_private=(-o "Dir::State=$state" -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
             -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$state/parts"
             -o "APT::Sandbox::User=root")
apt-get "${apt_private[@]}" -qq update
# The newest version apt offers whose files can be fetched (a mirror may
# lack the newest one's), of the installed upstream version.
fetched=
for version in $(apt-cache "${apt_private[@]}" showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rVu); do
  [[ $(upstream "$version") == $(upstream "$installed") ]] || continue
  if (cd "$work/source" && apt-get "${apt_private[@]}" -qq source "libpng1.6=$version" >/dev/null); then
    fetched=$version
    break
  fi
  echo "fetch-libpng-source: libpng1.6 $version could not be fetched; trying an older one" >&2
  rm -rf "${work:?}/source" && mkdir "$work/source"
done
if [[ -z $fetched ]]; then
  echo "fetch-libpng-source: apt offers no libpng1.6 of upstream version $(upstream "$installed")" \
       "(the installed libpng-dev is $installed) that can be fetched" >&2
  exit 1
fi

version=$(sed -n 's/^Version: //p' "$work/source/libpng1.6_$fetched.dsc" 2>/dev/null || echo "$fetched")
mv "$work/source/libpng1.6-$(upstream "$version")" "$work/libpng"
echo "$version" >"$work/libpng-version"
echo "libpng for Windows: Debian's source package libpng1.6 $version (upstream $(upstream "$version")," \
     "the installed libpng-dev is $installed)"
