#!/usr/bin/env bash
# Sets up a fresh Debian machine, checks that the sources follow .clang-format, builds Kelvora
# and runs the whole test suite and the check of its Debian package; then the same suite once
# more built by clang with the address and undefined-behaviour sanitizers (so that both
# compilers build every change; without the Python module, which the interpreter would load
# without the sanitizers' runtime), and every fuzz target for a short time on its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/format-check.sh
bash scripts/build.sh
# The C++ suite first, then the Python module's tests (pytest, also registered in CTest).
ctest --preset default --label-exclude python
ctest --preset default --label-regex python
bash scripts/check-package.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug
bash scripts/fuzz.sh
