#!/usr/bin/env bash
# Start-up cost of the smallest programs against /bin/true.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
file=$(mktemp)
trap 'rm -f "$file"' EXIT
for i in 1 2 3; do
    bench/compare.py --rounds 21 --repeat 200 --label "stepscale 0 / true (run $i)" \
        "$bin/stepscale 0" /bin/true
    bench/compare.py --rounds 21 --repeat 200 --label "permcalc = FILE / true (run $i)" \
        "$bin/permcalc = $file" /bin/true
done
