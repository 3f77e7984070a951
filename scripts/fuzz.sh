#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a short, bounded
# time on its seed corpus, two at a time. A finding fails the script; its input is left in
# build-fuzz/artifacts/<target>/ (replay it with build-fuzz/fuzz/<target>_fuzzer FILE).
# FUZZ_SECONDS sets the time per target (default 20), FUZZ_JOBS the targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-2}"
targets=(load_and_cut config_round_trip header_estimate texture scan_data settings expression gcode tool_table)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKELVORA_BUILD_FUZZ=ON -DKELVORA_BUILD_TESTS=OFF -DKELVORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

# Configurations saved by kelvora-cli join the seeds when the normal build has it.
cli=()
if [ -x build/cli/kelvora-cli ]; then cli=(--cli build/cli/kelvora-cli); fi
rm -rf build-fuzz/seeds build-fuzz/ci
python3 fuzz/make_seeds.py build-fuzz/seeds "${cli[@]}"

run_target() {
  local t="$1" dir="build-fuzz/ci/$1" dict=()
  case "$t" in
    expression) ;;
    gcode) dict=(-dict=fuzz/gcode.dict) ;;
    *) dict=(-dict=fuzz/kelvora.dict) ;;
  esac
  mkdir -p "$dir/corpus" "build-fuzz/artifacts/$t"
  if "build-fuzz/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       "${dict[@]}" -artifact_prefix="build-fuzz/artifacts/$t/" \
       "$dir/corpus" "build-fuzz/seeds/$t" >"$dir/log" 2>&1; then
    echo "fuzz $t: $(grep -E '^Done ' "$dir/log" | tail -1)"
  else
    echo "fuzz $t: FAILED" >&2
    tail -n 40 "$dir/log" >&2
    return 1
  fi
}
export -f run_target
export seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}'
