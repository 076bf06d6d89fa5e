#!/usr/bin/env bash
# Installs what is missing, builds, checks the C++ tree (scripts/lint.sh), and runs every test:
# the page's own tests first, then the C++ tests (unit, command driver, application under Xvfb)
# through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
scripts/lint.sh

if [[ -f web/package.json ]]; then
  (cd web && npm test)
fi

# ctest runs inside a private D-Bus session and a virtual display, so that the desktop
# services and the window find what they need and nothing of the machine's session is touched.
jobs=$(nproc)
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --preset default -j "$jobs"
