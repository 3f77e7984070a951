#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Kelvora and runs it on an example tool path:
# the window when a display is available, otherwise the command-line simulator's report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
example=examples/pocket.prn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/gui/kelvora "$example"
fi
exec build/cli/kelvora-cli cut "$example"
