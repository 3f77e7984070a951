#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Kelvora and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --preset default
