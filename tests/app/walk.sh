#!/usr/bin/env bash
# Walks the real window by hand: starts build/ovix-desktop under a virtual display with the fake
# engine, runs a script in the page through the test hook, prints its result and saves a
# screenshot. The home folder, vault and page storage are fresh for every walk.
#
#   tests/app/walk.sh <script.js> <screenshot.png> [answers.json] [WIDTHxHEIGHT]
#
# The script is the body of an async function run in the page (see src/shell/gtk/gtk_test_hook.cpp);
# answers.json is the fake engine's answers by command (see tests/fake_engine/fake_engine.cpp).
# Set OVIX_WALK_KEEP=1 to keep the home folder (its path is printed), OVIX_WALK_HOME to reuse one,
# OVIX_WALK_BIN to start another engine than the fake one (a missing path: no engine at all).
set -euo pipefail
cd "$(dirname "$0")/../.."
script=$(realpath "$1")
shot=$(realpath -m "$2")
answers=${3:+$(realpath "$3")}
size=${4:-1024x720}
home=${OVIX_WALK_HOME:-$(mktemp -d)}
mkdir -p "$home/OvixVault" "$home/records"
env_args=(
  HOME="$home" OVIX_VAULT_ROOT="$home/OvixVault" OVIX_BIN="${OVIX_WALK_BIN:-$PWD/build/ovix-fake-engine}"
  OVIX_FAKE_RECORD_DIR="$home/records" OVIX_CONFIRM_NONCE_PATH="$home/nonces.json"
  OVIX_TEST_OPENER_LOG="$home/opened.log" OVIX_TEST_SCRIPT="$script" OVIX_TEST_SCREENSHOT="$shot"
  OVIX_TEST_WINDOW_SIZE="$size"
)
[[ -n "$answers" ]] && env_args+=(OVIX_FAKE_ANSWERS="$answers")
env "${env_args[@]}" xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- build/ovix-desktop 2>"$home/stderr.log" |
  grep -E '^ovix-test-(result|title)' || { echo "walk: no result; see $home/stderr.log" >&2; exit 1; }
echo "walk: screenshot $shot"
if [[ -n "${OVIX_WALK_KEEP:-}" || -n "${OVIX_WALK_HOME:-}" ]]; then echo "walk: home $home"; else rm -rf "$home"; fi
