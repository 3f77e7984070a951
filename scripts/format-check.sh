#!/usr/bin/env bash
# Checks that every C++ source of the checkout follows .clang-format, changing nothing:
# clang-format --dry-run --Werror over the tracked .cpp and .h files. Exit 0 when all
# follow it; otherwise each deviation is printed and the exit status is 1.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${#sources[@]}" -eq 0 ]; then
  echo "$0: no C++ sources found" >&2
  exit 1
fi
clang-format --dry-run --Werror "${sources[@]}"
echo "format-check: ${#sources[@]} files follow .clang-format"
