#!/usr/bin/env bash
# The desktop entry and the AppStream metadata the build writes, checked by the validators a
# distribution runs on them: no error and no warning. Exits 77 (skipped) without either tool.
set -euo pipefail
source_dir=${1:?usage: desktop_metadata_test.sh SOURCE_DIR METAINFO_FILE}
metainfo=${2:?usage: desktop_metadata_test.sh SOURCE_DIR METAINFO_FILE}

ran=0
if command -v appstreamcli >/dev/null; then
  # Without the network: the screenshot's address is not fetched.
  appstreamcli validate --no-net --explain "$metainfo"
  ran=1
fi
if command -v desktop-file-validate >/dev/null; then
  output=$(desktop-file-validate "$source_dir/gui/resources/desktop/kelvora.desktop")
  if [ -n "$output" ]; then
    echo "$output"
    exit 1
  fi
  ran=1
fi
if [ "$ran" -eq 0 ]; then
  echo "SKIP: neither appstreamcli nor desktop-file-validate is installed (scripts/install-deps.sh installs them)"
  exit 77
fi
echo "desktop entry and AppStream metadata valid"
