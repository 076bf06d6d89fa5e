#!/usr/bin/env bash
# The application's page against a bare WebKitGTK program (see bench/README.md).
# Usage: bench/page/run.sh [--rounds N] [--only startup,nav,navpeople,find,open,choose,calls,rss,walks,status,scan]
#        [--stress]
# Needs build/ovix-desktop and build/ovix-fake-engine (scripts/build.sh); builds the bare program
# and the project status benchmark with the "bench" preset.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset bench >/dev/null
cmake --build build-bench --target ovix-bench-page-bare ovix-bench-project-status >/dev/null
exec xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- node --experimental-websocket bench/page/run.mjs "$@"
