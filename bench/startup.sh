#!/usr/bin/env bash
# Start-up cost of the programs against /bin/true, on empty input: set BIN=/usr/bin to
# measure the installed ones.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
file=$(mktemp)
trap 'rm -f "$file"' EXIT
for i in 1 2 3; do
    for command in "stepscale 0" "permcalc = $file" minidex ixmerge inkscan "transdump $file"; do
        bench/compare.py --rounds 21 --repeat 200 --stdin /dev/null \
            --label "${command%% *} / true (run $i)" "$bin/$command" /bin/true
    done
done
