#!/usr/bin/env bash
# The manual pages: stadium-kit's made from its --help by help2man, both
# free of groff warnings, and both installed by cmake --install.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages help2man groff-base

# The test build, which CI has made already: configured again, it finds
# help2man and only the page is left to make.
build=build/test
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --preset test >/dev/null
cmake --build "$build" --target stadium-kit-man-page
cmake --install "$build" --prefix "$prefix" >/dev/null

for page in stadium-kit stadium-prep; do
  file=$prefix/share/man/man1/$page.1
  [[ -f $file ]] || { echo "manpages: $page.1 not installed" >&2; exit 1; }
  warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
  [[ -z $warnings ]] || { echo "manpages: $page.1: $warnings" >&2; exit 1; }
done

# Every command and option of the kit's help is in its page. The commands
# are those of the help's list, which the kit makes from its one table.
text=$(groff -man -Tutf8 -P-cbou "$prefix/share/man/man1/stadium-kit.1" 2>/dev/null)
commands=$("$build"/kit/stadium-kit --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z]\+\) .*/\1/p')
[[ $(wc -w <<<"$commands") -ge 11 ]] || { echo "manpages: the help lists no commands: $commands" >&2; exit 1; }
for word in SYNOPSIS $commands \
            --force --quiet --palette --no-palette --picture --name --version "$("$build"/kit/stadium-kit --version)"; do
  grep -qF -- "$word" <<<"$text" || { echo "manpages: stadium-kit.1 lacks \"$word\"" >&2; exit 1; }
done
echo "manpages: stadium-kit.1 and stadium-prep.1 are sound and installed"
