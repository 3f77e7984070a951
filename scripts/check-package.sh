#!/usr/bin/env bash
# Makes the Debian package from the build in build/ (or the folder given) and checks it as a distribution would:
# lintian finds no error and no warning, the programs carry the hardening flags, Depends names
# no package twice, and the licence, changelog, manual pages, icons and metadata are there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/cli/kelvora-cli" ] || { echo "check-package.sh: build first (scripts/build.sh)" >&2; exit 1; }
cmake --build "$build" --target kelvora_packaging >/dev/null
rm -f "$build"/kelvora_*.deb
if ! output=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$output" >&2
  exit 1
fi
package=$(ls "$build"/kelvora_*.deb)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Info tags are shown too: lintian files missing hardening (bind-now, fortify) under them.
if ! report=$(lintian --fail-on error,warning --display-info "$package" 2>&1); then
  fail "lintian: $report"
fi
for tag in hardening-no-relro hardening-no-bindnow hardening-no-pie hardening-no-fortify-functions; do
  grep -q "$tag" <<<"$report" && fail "lintian: $tag"
done

# A package named twice with the same version (or none) is a doubled entry; one named with a
# lower and an upper bound (python3 (>= 3.11~), python3 (<< 3.12)) is a version range.
depends=$(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//; s/ *(\([<>=]*\).*/ \1/' | sort)
duplicates=$(uniq -d <<<"$depends")
[ -z "$duplicates" ] || fail "Depends names twice: $duplicates"

contents=$(dpkg-deb -c "$package" | awk '{print $6}')
expected=(./usr/share/doc/kelvora/copyright ./usr/share/doc/kelvora/changelog.gz
          ./usr/share/man/man1/kelvora.1.gz ./usr/share/man/man1/kelvora-cli.1.gz
          ./usr/share/metainfo/com.zerant.kelvora.metainfo.xml ./usr/share/mime/packages/kelvora.xml
          ./usr/share/icons/hicolor/scalable/apps/kelvora.svg)
for size in 16 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/kelvora.png"); done
# The Python module, where Debian's python3 finds it, when the build made one.
if [ -d "$build/python/kelvora" ]; then
  for file in __init__.py __init__.pyi batch.py; do expected+=("./usr/lib/python3/dist-packages/kelvora/$file"); done
fi
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done

if [ "$failures" -ne 0 ]; then
  echo "$package: $failures check(s) failed" >&2
  exit 1
fi
echo "$package: lintian clean, hardened, ${#expected[@]} files in place"
