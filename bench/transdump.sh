#!/usr/bin/env bash
# transdump over a table file of 99 tables and 99 states against the usual hex dumpers,
# with output to /dev/null (target: at most 0.8x xxd); a file a tenth the size shows that
# memory stays flat.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
dir=$(mktemp -d /tmp/transdump-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# A well-formed file of about WORDS words: 99 tables of character codes with a wide value
# now and then, 99 states of instructions with every named opcode and mostly small arguments.
make_table_file() {
    python3 - "$1" "$2" <<'PY'
import sys
from array import array
path, total = sys.argv[1], int(sys.argv[2])
count = 99
per = total // (2 * count)
layout = 7 + 2 * count + 2 * count * per
words = array('I', [layout, 0, 1, count, count, count, count])
words.extend([per] * count)
for t in range(count):
    words.extend([(j * 7919 + t) % 256 if j % 16 else (j * 2654435761) % (1 << 31)
                  for j in range(per)])
words.extend([per] * count)
for s in range(count):
    words.extend([(j * 31 + s) % 37 << 24 | ((j * 40503) % 300 if j % 8
                                              else (j * 2654435761) % (1 << 24))
                  for j in range(per)])
assert len(words) == layout
if sys.byteorder == 'little':
    words.byteswap()
with open(path, 'wb') as f:
    f.write(words.tobytes())
PY
}

make_table_file "$dir/big.ctp" 5000000
make_table_file "$dir/small.ctp" 500000
"$bin/transdump" "$dir/big.ctp" | tail -n 2

for i in 1 2 3; do
    bench/compare.py --rounds 11 --repeat 3 --label "transdump / xxd, 5M words (run $i)" \
        "$bin/transdump $dir/big.ctp" "xxd $dir/big.ctp"
done
bench/compare.py --rounds 11 --repeat 2 --label "transdump / od -An -tx4, 5M words" \
    "$bin/transdump $dir/big.ctp" "od -An -tx4 $dir/big.ctp"
bench/compare.py --rounds 11 --repeat 10 --label "transdump / xxd, 0.5M words" \
    "$bin/transdump $dir/small.ctp" "xxd $dir/small.ctp"
