#!/usr/bin/env bash
# Compiler leg: the test workflow built with clang++ (ASan and UBSan,
# warnings as errors) with every test run, and the whole tree, tests and
# benchmarks included, built optimised with g++ and warnings as errors
# (some of g++'s warnings show only when it optimises).
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/legs/install.sh
install_packages cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev \
  libdeflate-dev pkgconf

cmake --workflow --preset test-clang
cmake --workflow --preset werror-gcc
