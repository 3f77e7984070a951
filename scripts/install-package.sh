#!/usr/bin/env bash
# Builds Kelvora's Debian package and installs it: on a fresh Debian machine as root, or as a
# user through sudo. Safe to run again: the package is rebuilt and installed over the old one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=build
rm -f "$build"/kelvora_*.deb
if ! output=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$output" >&2
  exit 1
fi
package=$(ls "$build"/kelvora_*.deb)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# A path with a slash makes apt-get install the file and the packages it depends on.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$package"
echo "Installed $package" >&2
