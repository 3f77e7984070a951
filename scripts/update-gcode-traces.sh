#!/usr/bin/env bash
# Writes the expected trace of the G-code cases named on the command line (or of all of them
# with --all) from what the built kelvora-cli traces now: tests/data/gcode/NAME.expected.csv,
# and NAME.expected.error with the fault's message when the run stops at one. The test never
# writes these files: a changed trace fails it until someone has looked and run this script.
# A case with NAME.known-fault holds by hand what LinuxCNC does where Kelvora does not yet; it
# is left alone until that fault is mended and the marker removed.
#   scripts/update-gcode-traces.sh arc_helix cycle_g83_peck
#   KELVORA_CLI=build-debug/cli/kelvora-cli scripts/update-gcode-traces.sh --all
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${KELVORA_CLI:-build/cli/kelvora-cli}")
dir=tests/data/gcode
if [ $# -eq 0 ]; then
  echo "usage: $0 NAME... | --all" >&2
  exit 2
fi
files=()
if [ "$1" = "--all" ]; then
  for f in "$dir"/*.ngc "$dir"/*.prn; do files+=("$(basename "$f")"); done
else
  for name in "$@"; do
    name=$(basename "$name")
    name=${name%.expected.csv}
    found=""
    for f in "$dir/$name" "$dir/$name.ngc" "$dir/$name.prn"; do
      if [ -f "$f" ] && [[ "$f" == *.ngc || "$f" == *.prn ]]; then found=$(basename "$f"); break; fi
    done
    if [ -z "$found" ]; then echo "$0: no case $name in $dir" >&2; exit 1; fi
    files+=("$found")
  done
fi
for file in "${files[@]}"; do
  name=${file%.*}
  if [ -f "$dir/$name.known-fault" ]; then
    echo "$0: $file: left as it is (known fault: $dir/$name.known-fault)" >&2
    continue
  fi
  args=()
  if [ -f "$dir/$name.args" ]; then read -r -a args < "$dir/$name.args"; fi
  status=0
  (cd "$dir" && "$cli" trace "$file" --csv "${args[@]}") > "$dir/$name.expected.csv" 2> "$dir/$name.stderr" || status=$?
  if [ "$status" -eq 0 ]; then
    rm -f "$dir/$name.expected.error"
  elif [ "$status" -eq 1 ] && grep -q '^kelvora-cli trace: ' "$dir/$name.stderr"; then
    sed -n 's/^kelvora-cli trace: //p' "$dir/$name.stderr" > "$dir/$name.expected.error"
  else
    echo "$0: $file: kelvora-cli exited with $status:" >&2
    cat "$dir/$name.stderr" >&2
    rm -f "$dir/$name.stderr"
    exit 1
  fi
  rm -f "$dir/$name.stderr"
  echo "$dir/$name.expected.csv"
done
