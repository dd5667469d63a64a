#!/usr/bin/env bash
# The browser studio: the library built with emscripten and its tests run
# under node, then the page in headless Chromium against the native tools of
# the test build (run .ci/run's test workflow first).
set -euo pipefail
cd "$(dirname "$0")/../.."

# Node and npm are the machine's own: Debian's nodejs is older and has no npm.
for program in node npm; do
  command -v "$program" >/dev/null || { echo "web leg: $program is needed (Node 20 or newer)" >&2; exit 1; }
done

source .ci/legs/install.sh
install_packages emscripten chromium googletest

npm ci --prefix web --no-audit --no-fund
cmake --workflow --preset web

STADIUM_KIT=build/test/kit/stadium-kit STADIUM_PREP=build/test/stadium_prep/stadium-prep \
  node web/test/studio.test.js
