#!/usr/bin/env bash
# Renders the application icon (gui/resources/kelvora.svg) at the sizes a desktop's icon theme
# looks for; the PNG files are committed beside the desktop entry and installed under
# share/icons/hicolor. Run it again after changing the SVG. Needs rsvg-convert (librsvg2-bin,
# which scripts/install-deps.sh installs).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" gui/resources/kelvora.svg \
    --output "gui/resources/desktop/icons/kelvora-$size.png"
done
