#!/usr/bin/env bash
# Fails when a C++ file of the tree does not follow .clang-format.
# Usage: check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find Runtime Host ScriptAPI Tools Classes Bench Demo Content TestSupport -name '*.cpp' -o -name '*.h' 2>/dev/null)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# Batches over every core: one clang-format over the whole tree takes a core
# for a quarter of a minute.
printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror
echo "format: ${#files[@]} files follow .clang-format"
