#!/usr/bin/env bash
# ixmerge against LC_ALL=C sort over the same entry lines: 200 documents of 5000 entries
# from a shared vocabulary (targets: at most 1.9x sort and 1.5x sort --parallel=1), then
# input already in order at three sizes (one pass each, so the time should grow linearly).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${BIN:-build/bin}")
rounds=${ROUNDS:-11}
dir=$(mktemp -d /tmp/ixmerge-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT

# generate KIND DIRECTORY DOCUMENTS ENTRIES: DIRECTORY/dNNN.tex and dNNN.idx.
generate() {
    python3 - "$@" <<'PY'
import os, random, sys
kind, where, documents, entries = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
os.makedirs(where, exist_ok=True)
rng = random.Random(3)
letters = 'abcdefghijklmnopqrstuvwxyz'

def word():
    return ''.join(rng.choice(letters) for _ in range(rng.randint(3, 10)))

def pages():
    return ', '.join(str(rng.randint(1, 900)) for _ in range(rng.randint(1, 3)))

# Index lines as a document's run writes them: in page order, so keys come unsorted.
vocabulary = []
for _ in range(20000):
    form = rng.random()
    if form < 0.70:
        vocabulary.append('\\I\\\\{%s}' % word())
    elif form < 0.80:
        vocabulary.append('\\I  {%s %s}' % (word(), word()))
    elif form < 0.88:
        vocabulary.append('\\I\\.{%s}' % word())
    elif form < 0.94:
        vocabulary.append('\\I\\${%s_%s}' % (word()[:3], word()[:3]))
    else:
        vocabulary.append('\\I\\9{%s}' % word().capitalize())

for d in range(documents):
    with open(f'{where}/d{d:03}.tex', 'w') as tex:
        tex.write('\\input manmac\n\\def\\title{Volume %d}\n\\beginchapter\n' % (d + 1))
    with open(f'{where}/d{d:03}.idx', 'w') as idx:
        for e in range(entries):
            if kind == 'sorted':
                idx.write('\\I\\\\{entry%07d}, %s.\n' % (d * entries + e, pages()))
            elif rng.random() < 0.03:
                idx.write('%s, %s,\n%s.\n' % (rng.choice(vocabulary), pages(), pages()))
            else:
                idx.write('%s, %s.\n' % (rng.choice(vocabulary), pages()))
PY
}

# measure LABEL DIRECTORY DOCUMENTS [SORT OPTION]
measure() {
    local label=$1 where=$2 documents=$3 option=${4:-} texs=() idxs=()
    for ((d = 0; d < documents; d++)); do
        texs+=("$(printf '%s/d%03d.tex' "$where" "$d")")
        idxs+=("$(printf '%s/d%03d.idx' "$where" "$d")")
    done
    bench/compare.py --rounds "$rounds" --label "$label" \
        "$bin/ixmerge ${texs[*]}" "LC_ALL=C sort $option ${idxs[*]}"
}

generate shuffled "$dir/shuffled" 200 5000
measure "ixmerge / sort, 200 x 5000 entries, shared vocabulary" "$dir/shuffled" 200
# sort runs a thread per core; ixmerge runs one.  For scale, against one sort thread:
measure "ixmerge / sort --parallel=1, same input" "$dir/shuffled" 200 --parallel=1
rm -rf "$dir/shuffled"
for documents in 50 100 200; do
    generate sorted "$dir/sorted$documents" "$documents" 5000
    measure "ixmerge / sort, $documents x 5000 entries already in order" \
        "$dir/sorted$documents" "$documents"
    rm -rf "$dir/sorted$documents"
done
