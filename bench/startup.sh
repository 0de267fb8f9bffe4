#!/usr/bin/env bash
# Start-up cost of the programs against /bin/true, each on input with nothing in it (an
# empty picture, a table of no tables): set BIN=/usr/bin to measure the installed ones.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'P4\n0 0\n' > "$work/empty.pbm"
printf '\0\0\0\7%024d' 0 | tr 0 '\0' > "$work/empty.ctp"
for i in 1 2 3; do
    for command in "stepscale 0" "permcalc = $work/empty.pbm" minidex ixmerge \
                   "inkscan $work/empty.pbm" "transdump $work/empty.ctp"; do
        bench/compare.py --rounds 21 --repeat 200 \
            --label "${command%% *} / true (run $i)" "$bin/$command" /bin/true
    done
done
