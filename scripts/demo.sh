#!/usr/bin/env bash
# Starts the real window with the fake engine and a small sample family, to see every screen at
# work without the engine program. Installs what is missing and builds the window and the fake
# engine first (as run.sh does).
#
# The family ("rossi-family": four people on the tree, two suggestions waiting in Approve, three
# documents, a search plan, a citizenship checklist, one stored secret), the window's own page
# storage and the fake engine's answers live in a fresh temporary folder, removed when the window
# closes: your own vault and settings are not touched. The fake engine answers each command the
# same way every time (scripts/demo/answers.json), so nothing done in the demo is really saved.
# Arguments are passed on to the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target ovix-desktop ovix-fake-engine

demo=$(mktemp -d "${TMPDIR:-/tmp}/ovix-demo.XXXXXX")
trap 'rm -rf "$demo"' EXIT
project="$demo/vault/rossi-family"
mkdir -p "$project/gedcom" "$project/proposals" "$project/raw" "$demo/site"
cp scripts/demo/truth.ged "$project/gedcom/truth.ged"
cp scripts/demo/prop_*.json "$project/proposals/"
cp scripts/demo/what-i-know.txt "$project/raw/$(sha256sum scripts/demo/what-i-know.txt | cut -d' ' -f1).txt"
cp scripts/demo/site.html "$demo/site/index.html"
# The answers name files in the temporary folder (the built site, the vault).
sed "s|@DEMO@|$demo|g" scripts/demo/answers.json >"$demo/answers.json"

echo "demo: the sample family is in $demo/vault (removed when the window closes)"
OVIX_BIN="$PWD/build/ovix-fake-engine" OVIX_FAKE_ANSWERS="$demo/answers.json" OVIX_VAULT_ROOT="$demo/vault" \
  OVIX_CONFIRM_NONCE_PATH="$demo/confirm-nonces.json" XDG_DATA_HOME="$demo/data" XDG_CACHE_HOME="$demo/cache" \
  build/ovix-desktop "$@"
