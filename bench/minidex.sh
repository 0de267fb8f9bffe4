#!/usr/bin/env bash
# minidex over about 2,000,000 entry lines in groups of up to 300, against LC_ALL=C sort
# over the same lines; then 20,000 lines, to show that its memory does not grow.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Entries in both key forms, with quoted alpha fields, capitals, underscores and backslashes.
generate() {
    python3 - "$1" <<'PY'
import random, sys
random.seed(1)
lines = int(sys.argv[1])
letters = 'abcdefghijklmnopqrstuvwxyzAB_'
words = [''.join(random.choice(letters) for _ in range(random.randint(2, 12))) for _ in range(5000)]
out, page = [], 0
while lines > 0:
    page += 1
    n = min(lines, random.randint(1, 300))
    lines -= n
    out.append(f'!{page}\n')
    for _ in range(n):
        w, v = random.choice(words), random.choice(words)
        if random.random() < 0.1:
            out.append(f'+ {w} $\\{v.capitalize()} $ {w}\n')
        elif random.random() < 0.2:
            out.append(f'+ "{w} {v}" \\\\{{{v}\\_{w[:8]}}}\n')
        else:
            out.append(f'+ {w} \\.{{{v.title()}}} see also {v}\n')
sys.stdout.write(''.join(out))
PY
}

generate 2000000 > "$dir/big"
generate 20000 > "$dir/small"
echo "input: $(wc -l < "$dir/big") lines, $(wc -c < "$dir/big") bytes"
"$bin/minidex" < "$dir/big" > /dev/null

bench/compare.py --rounds 11 --stdin "$dir/big" --label "minidex / sort, 2,000,000 lines" \
    "$bin/minidex" "LC_ALL=C sort"
bench/compare.py --rounds 5 --repeat 20 --stdin "$dir/small" \
    --label "minidex / sort, 20,000 lines" "$bin/minidex" "LC_ALL=C sort"
