#!/usr/bin/env bash
# Installs the Debian packages Kelvora needs to build, test and run. Safe to run again:
# only missing packages are installed. Uses sudo when not run as root.
set -euo pipefail

# clang and its runtime libraries build the fuzz targets, clang-format checks the sources'
# layout; python3 writes their seeds and the manual page of kelvora-cli; locales gives the
# German locale in which the tests check that numbers keep their decimal point.
packages=(build-essential cmake ninja-build qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev googletest
          libbenchmark-dev libcli11-dev nlohmann-json3-dev poppler-utils clang libclang-rt-dev python3 locales
          clang-format)
# The Python module kelvora: pybind11 and the Python headers build it, NumPy holds its arrays,
# Dask and distributed run batches on a cluster, pytest and Pillow (reading pictures) test it.
packages+=(pybind11-dev python3-dev python3-pybind11 python3-numpy python3-pil python3-dask python3-distributed
           python3-pytest)
# Packaging and desktop integration: dpkg-dev and lintian make and check the Debian package,
# man-db checks the manual pages, appstream and desktop-file-utils the metadata, shared-mime-info
# and libglib2.0-bin (gio) type files with the MIME types, librsvg2-bin renders the PNG icons.
packages+=(dpkg-dev lintian man-db appstream desktop-file-utils shared-mime-info libglib2.0-bin librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# de_DE.UTF-8, a locale with a decimal comma, for the tests that run under one.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8" >&2
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
      "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
      echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo_cmd[@]}" locale-gen >/dev/null
  else
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
