#!/usr/bin/env bash
# Installs what is missing, builds, checks the C++ tree (scripts/lint.sh), and runs every test:
# the page's own tests first, then the C++ tests (unit, command driver, application under Xvfb)
# through ctest. At the end (also when a stage fails) it prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
print_stages() {
  local status=$?
  ((${#stages[@]})) && printf 'test: %s\n' "${stages[@]}" >&2
  return "$status"
}
trap print_stages EXIT
stage() {  # name command... : runs one stage and records its time
  local name=$1 start=$SECONDS
  shift
  "$@" || { stages+=("$(printf '%-10s %4ds  (failed)' "$name" $((SECONDS - start)))"); return 1; }
  stages+=("$(printf '%-10s %4ds' "$name" $((SECONDS - start)))")
}

page_tests() { [[ ! -f web/package.json ]] || (cd web && npm test); }

# ctest runs inside a private D-Bus session and a virtual display, so that the desktop
# services and the window find what they need and nothing of the machine's session is touched.
app_tests() {
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset default -j "$(nproc)"
}

stage setup scripts/setup.sh
stage build scripts/build.sh
stage lint scripts/lint.sh
stage page page_tests
stage ctest app_tests
