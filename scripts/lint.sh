#!/usr/bin/env bash
# Checks the C++ tree: its layout with clang-format (.clang-format) and its faults with clang-tidy
# (.clang-tidy), both of LLVM 22 from Debian 12's security updates, where Debian keeps the
# toolchain its chromium is built with (scripts/setup.sh installs them). Needs the build's compile
# database (scripts/build.sh writes build/compile_commands.json).
#
#   scripts/lint.sh          check; any difference or finding fails
#   scripts/lint.sh --fix    rewrite the layout of every C++ file instead, then check the rest
#
# LLVM 22 reads this C++23 code with GCC 12's library as it is (LLVM 14, Debian's default, lacks
# what <expected> needs), and its clang-tidy leaves the system headers' code out of its matching:
# the same checks cost about an eighth of what they cost in LLVM 16, which matched every template
# of the standard library and of nlohmann/json again in every unit. A translation unit that
# passed is remembered in build/lint/ by the text of it and of every project header, so a second
# run checks only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

format=clang-format-22
tidy=clang-tidy-22
for tool in "$format" "$tidy"; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

mapfile -t sources < <(git ls-files -- '*.cpp' '*.hpp')

if [[ ${1:-} == --fix ]]; then
  "$format" -i "${sources[@]}"
fi
if ! "$format" --dry-run --Werror "${sources[@]}"; then
  echo "lint: the layout differs from .clang-format (scripts/lint.sh --fix rewrites it)" >&2
  exit 1
fi

[[ -f build/compile_commands.json ]] || { echo "lint: no build/compile_commands.json (run scripts/build.sh)" >&2; exit 2; }
mkdir -p build/lint/passed

# The translation units of the project, and what every one of them depends on besides itself:
# the checks, the tool, the project's headers. Left out: the generated page table, and the
# GoogleTest case files (*_test.cpp), whose findings were the test macros' own and which would
# double the time; their fixtures and helpers (tests/support, app_support.cpp) are checked.
root=$(pwd)
mapfile -t units < <(grep -o "\"file\": *\"$root/\(src\|tests\|bench\)/[^\"]*\"" build/compile_commands.json |
  sed -e 's/^"file": *"//' -e 's/"$//' | grep -v '_test\.cpp$' | sort -u)
shared=$( { cat .clang-tidy; "$tidy" --version; git ls-files -z -- '*.hpp' | xargs -0 cat; } | sha256sum | cut -c1-64)

pending=()
for unit in "${units[@]}"; do
  key=$( { echo "$shared"; cat "$unit"; } | sha256sum | cut -c1-64)
  [[ -f build/lint/passed/$key ]] || pending+=("$unit:$key")
done
echo "lint: layout clean; clang-tidy on ${#pending[@]} of ${#units[@]} translation units"
((${#pending[@]})) || exit 0

check_unit() {  # "file:key" -> the findings of one unit on failure
  local unit=${1%:*} key=${1##*:} out
  if out=$("$tidy" -p build --quiet "$unit" 2>&1); then
    touch "build/lint/passed/$key"
  else
    printf '%s\n' "$out" | grep -v -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
      -e '^Use -header-filter=' >&2
    return 1
  fi
}
export -f check_unit
export tidy
if ! printf '%s\n' "${pending[@]}" | xargs -d '\n' -P "$(nproc)" -I{} bash -c 'check_unit "$1"' _ {}; then
  echo "lint: clang-tidy found faults (.clang-tidy lists the checks)" >&2
  exit 1
fi
echo "lint: clang-tidy clean"
