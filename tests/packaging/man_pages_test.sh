#!/usr/bin/env bash
# The manual pages the build writes: both there and compressed, free of groff warnings (as
# lintian checks them), and naming every command and option that the README's sections on the
# command line and the application name. kelvora's page is written by hand, so it is also held
# against the options `kelvora --help` lists (kelvora-cli's is written from its help).
set -euo pipefail
usage="usage: man_pages_test.sh SOURCE_DIR PAGES_DIR KELVORA"
source_dir=${1:?$usage}
pages_dir=${2:?$usage}
kelvora=${3:?$usage}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The text of a page as a reader sees it: dashes and quotes plain, one word per line.
page_words() {
  gzip -dc "$1" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(aq/'"'"'/g' | tr -s ' \t,[]()' '\n'
}

declare -A words
for page in kelvora kelvora-cli; do
  file=$pages_dir/$page.1.gz
  if [ ! -s "$file" ]; then
    fail "$file is missing"
    continue
  fi
  gzip -t "$file" || fail "$file is not a gzip file"
  words[$page]=$(page_words "$file")
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done

# The README section of each program: from its heading to the next one.
section() { sed -n "/^## $1\$/,/^## /p" "$source_dir/README.md"; }
# Every long option the section writes, in running text, in backticks or in its code blocks.
options() { grep -oE '(^|[] `[(|])--[a-z][a-z0-9-]*' | sed 's/^[] `[(|]*//' | sort -u; }

cli_section=$(section 'The command line')
app_section=$(section 'The application')
if [ -z "$cli_section" ] || [ -z "$app_section" ]; then
  fail "README.md has no section on the command line or the application"
fi

checked=0
for option in $(options <<<"$cli_section"); do
  grep -qxF -- "$option" <<<"${words[kelvora-cli]:-}" || fail "kelvora-cli.1 does not list $option"
  checked=$((checked + 1))
done
for command in $(grep -oE '(^|`)kelvora-cli [a-z]+' <<<"$cli_section" | cut -d' ' -f2 | sort -u); do
  grep -qx "\.SS $command" <(gzip -dc "$pages_dir/kelvora-cli.1.gz") || fail "kelvora-cli.1 has no section on $command"
  checked=$((checked + 1))
done
for option in $(options <<<"$app_section"); do
  grep -qxF -- "$option" <<<"${words[kelvora]:-}" || fail "kelvora.1 does not list $option"
  checked=$((checked + 1))
done
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
if ! help=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" "$kelvora" --help 2>/dev/null); then
  fail "kelvora --help failed"
fi
for option in $(grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z0-9-]*(, --[a-z][a-z0-9-]*)*' <<<"$help" | grep -oE -- '-{1,2}[a-zA-Z][a-z0-9-]*'); do
  grep -qxF -- "$option" <<<"${words[kelvora]:-}" || fail "kelvora.1 does not list $option (kelvora --help does)"
  checked=$((checked + 1))
done

if [ "$failures" -ne 0 ]; then
  echo "$failures manual page check(s) failed"
  exit 1
fi
echo "manual pages: $checked commands and options found"
