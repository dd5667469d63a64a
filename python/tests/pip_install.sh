#!/usr/bin/env bash
# The module installed as a user installs it, offline, with the Python
# given: a venv over the system's packages, pip from a copy of the source
# tree (pip builds in the folder it is given), then the tests against the
# installed package. Usage: pip_install.sh PYTHON SOURCE_DIR
set -euo pipefail
python=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
cp -r "$source_dir/CMakeLists.txt" "$source_dir/compression" "$source_dir/python" "$work/tree/"
rm -rf "$work/tree/python/build" "$work/tree/python/"*.egg-info
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index "$work/tree/python"
cd "$work"
# The installed package, not one on PYTHONPATH.
unset PYTHONPATH
"$work/venv/bin/python" -c 'import packed_stream, sys; sys.exit(not packed_stream.__file__.startswith(sys.prefix))'
# One build for every Python 3 from 3.9: the stable ABI's name, and the
# init function its only export (the library inside stays private).
module=$(echo "$work"/venv/lib/python3*/site-packages/packed_stream/_native.abi3.so)
exports=$(nm -D --defined-only "$module" | awk '{print $3}')
[[ "$exports" == PyInit__native ]] || { echo "the module exports:" $exports >&2; exit 1; }
"$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$source_dir/python/tests"
