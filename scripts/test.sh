#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Kelvora and runs the whole test suite and the check of
# its Debian package; then the same suite once more built by clang with the address and
# undefined-behaviour sanitizers (so that both compilers build every change), and every fuzz
# target for a short time on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --preset default
bash scripts/check-package.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug
bash scripts/fuzz.sh
