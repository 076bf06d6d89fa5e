#!/usr/bin/env bash
# Installs what is missing, builds, checks the C++ tree (scripts/lint.sh), then runs the page's
# own tests (web: lint, Vitest, browser tests) and the C++ tests through ctest (unit, command
# driver, application under Xvfb) side by side: both spend much of their time waiting (for a
# browser, a window, a child program), so together they take little more than the longer of
# the two, where the lint keeps every core busy on its own. The output of each follows once both
# have ended, then how long every stage took (also when one failed).
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
print_stages() {
  local status=$?
  ((${#stages[@]})) && printf 'test: %s\n' "${stages[@]}" >&2
  return "$status"
}
trap print_stages EXIT
record() {  # name seconds status
  stages+=("$(printf '%-6s %4ds%s' "$1" "$2" "$([[ $3 == 0 ]] || echo "  (failed)")")")
}
stage() {  # name command... : runs one stage in the foreground
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  record "$name" $((SECONDS - start)) "$status"
  return "$status"
}

# The page's tests (npm test) against the page that the build made and the program embeds:
# building it again would only take the time twice.
page_tests() { [[ ! -f web/package.json ]] || (cd web && OVIX_WEB_DIST="$PWD/../build/web-dist" npm run test:built); }

# ctest runs inside a private D-Bus session and a virtual display, so that the desktop
# services and the window find what they need and nothing of the machine's session is touched.
app_tests() {
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset default -j "$(nproc)"
}

stage setup scripts/setup.sh
stage build scripts/build.sh
stage lint scripts/lint.sh

logs=build/test-logs
rm -rf "$logs" && mkdir -p "$logs"
checks=(page ctest)
declare -A command=([page]=page_tests [ctest]=app_tests) pid=()
for name in "${checks[@]}"; do
  (
    start=$SECONDS status=0
    "${command[$name]}" >"$logs/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - start))" >"$logs/$name.end"
  ) &
  pid[$name]=$!
done
failed=0
for name in "${checks[@]}"; do
  wait "${pid[$name]}" || true
  [[ -s $logs/$name.end ]] || echo "1 0" >"$logs/$name.end"
  read -r status seconds <"$logs/$name.end"
  echo "==== $name (exit $status, ${seconds}s)"
  cat "$logs/$name.log"
  record "$name" "$seconds" "$status"
  [[ $status == 0 ]] || failed=1
done
exit "$failed"
