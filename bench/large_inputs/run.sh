#!/usr/bin/env bash
# What large and hostile inputs cost: peak memory and time of the program (build/ovix-invoke,
# under /usr/bin/time) and of the window's whole process tree (build/ovix-desktop under a virtual
# display, its resident memory summed over the program and its WebKit processes, sampled every
# 50 ms). Needs `scripts/build.sh` first. The fixtures are written into a temporary folder and
# removed at the end; see bench/README.md.
#
#   bench/large_inputs/run.sh [--no-window]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$PWD/build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vault=$work/vault

echo "writing the fixtures into $work"
mkdir -p "$vault"/{notes,records,big,small}/gedcom "$vault/small/proposals"
# 30,000 people with long notes (73 MB); 5.8 million minimal records (64 MB, a 157 MB answer);
# 400,000 named people (a 20 MB answer); a small project with one person.
awk 'BEGIN { note = "2 NOTE "; while (length(note) < 2400) note = note "Emigrated from Sellia Marina to Buenos Aires; letters kept by the family. ";
             for (i = 1; i <= 30000; i++) printf "0 @I%d@ INDI\n1 NAME Giuseppe%d /Rossi/\n%s\n", i, i, note }' >"$vault/notes/gedcom/truth.ged"
awk 'BEGIN { for (i = 0; i < 5800000; i++) print "0 @I@ INDI" }' >"$vault/records/gedcom/truth.ged"
awk 'BEGIN { for (i = 1; i <= 400000; i++) printf "0 @I%d@ INDI\n1 NAME Giuseppe%d /Rossi/\n", i, i }' >"$vault/big/gedcom/truth.ged"
printf '0 @I1@ INDI\n1 NAME Maria /Rossi/\n' >"$vault/small/gedcom/truth.ged"
head -c $((64 << 20)) /dev/zero >"$work/controls"

# Runs build/ovix-invoke on the call lines of its standard input, all sent at once; prints its
# peak memory, its time (elapsed, and on the processor: the machine may be shared) and the start
# of the last answer.
invoke() {
  local label=$1
  /usr/bin/time -f '%M %e %U %S' -o "$work/time" env OVIX_BIN="$build/ovix-fake-engine" \
    OVIX_FAKE_STDOUT_FILE="$work/controls" "$build/ovix-invoke" >"$work/answers"
  read -r kib seconds user system <"$work/time"
  printf '%-44s %5d MiB %6.2f s %6.2f s   %s\n' "$label" $((kib / 1024)) "$seconds" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
    "$(tail -n 1 "$work/answers" | cut -c1-100)"
}
status() { printf '{"id":%d,"cmd":"ovix_project_status","args":{"projectId":"%s","vaultRoot":"%s"}}\n' "$1" "$2" "$vault"; }

echo
echo "the program (build/ovix-invoke)                peak   elapsed    cpu     last answer"
status 1 notes | invoke "status, 30,000 people with notes (73 MB)"
status 1 records | invoke "status, 5.8 million records (64 MB), 1 read"
for i in 1 2 3 4 5 6 7 8; do status $i records; done | invoke "the same, 8 reads at once"
status 1 big | invoke "status, 400,000 people, 1 read"
for i in 1 2 3 4 5 6 7 8; do status $((2 * i)) big; status $((2 * i + 1)) small; done |
  invoke "the same, 8 switches to a small project"
echo '{"id":1,"cmd":"ovix_run","args":{"req":{"cmd":"truth.packets","projectId":"rossi","args":{}}}}' |
  invoke "engine answer of 64 MiB of control bytes"

[[ "${1:-}" == "--no-window" ]] && exit 0

# The resident memory of a process and all its descendants, in KiB.
tree_kib() {
  ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
    { parent[$1] = $2; rss[$1] = $3 }
    END { for (p in rss) { for (q = p; q != "" && q != 0 && q != root; q = parent[q]) {}; if (q == root) sum += rss[p] }; print sum + 0 }'
}

# Runs the window with a page script and the fake engine's answers; prints the script's result,
# the peak of the process tree and the time to the end of the script.
window() {
  local label=$1 script=$2 answers=$3
  local home=$work/home-$RANDOM
  mkdir -p "$home"
  cat tests/app/checks_prelude.js "$script" >"$home/script.js"
  local start=$SECONDS peak=0 pid
  env HOME="$home" OVIX_VAULT_ROOT="$vault" OVIX_BIN="$build/ovix-fake-engine" OVIX_FAKE_ANSWERS="$answers" \
    OVIX_TEST_SCRIPT="$home/script.js" OVIX_TEST_WINDOW_SIZE=1024x720 \
    xvfb-run -a -s "-screen 0 1600x1200x24" dbus-run-session -- "$build/ovix-desktop" >"$home/out" 2>"$home/err" &
  local runner=$!
  while kill -0 "$runner" 2>/dev/null; do
    pid=$(pgrep -n -f "^$build/ovix-desktop" || true)
    if [[ -n "$pid" ]]; then
      local kib
      kib=$(tree_kib "$pid")
      ((kib > peak)) && peak=$kib
    fi
    sleep 0.05
  done
  wait "$runner" || true
  printf '%-46s %6d MiB %5d s   %s\n' "$label" $((peak / 1024)) $((SECONDS - start)) \
    "$(grep -o 'ovix-test-result .*' "$home/out" | cut -c18-160)"
}

cat >"$work/controls-answers.json" <<JSON
{"project list": {"stdout": "[{\"project_id\": \"fam\"}]"}, "truth review": {"stdout_file": "$work/controls"}}
JSON
cat >"$work/flood-answers.json" <<'JSON'
{"project list": {"stdout": "[{\"project_id\": \"big\"}, {\"project_id\": \"small\"}, {\"project_id\": \"records\"}]"}}
JSON
flood() { { echo "const FLOOD = $1;"; sed "s/\"big\"/\"$2\"/g; s/pick(\"big\")/pick(\"$2\")/g" tests/app/switch_flood_checks.js; } >"$work/flood-$1-$2.js"; echo "$work/flood-$1-$2.js"; }

echo
echo "the window (process tree)                        peak      time    page's result"
window "Approve: 64 MiB of control bytes" tests/app/too_large_checks.js "$work/controls-answers.json"
window "choosing the 400,000-person tree once" "$(flood 0 big)" "$work/flood-answers.json"
window "16 switches with a small project, twice" "$(flood 8 big)" "$work/flood-answers.json"
window "the same with 5.8 million records" "$(flood 8 records)" "$work/flood-answers.json"
