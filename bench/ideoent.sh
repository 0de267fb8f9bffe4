#!/usr/bin/env bash
# The encoding-entity filters on about 512 MiB of TeX-like text (mostly ASCII, about 10%
# of the bytes in double-byte pairs, some entity references and "&"s) written to
# /dev/null, against reading the file alone (cat) and a plain byte filter (tr); then the
# peak memory for 1 MiB against 512 MiB.  Targets: ideoent at most 3.0x cat, ideoentsj and
# ideoentb5 at most 6.5x cat.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
mib=${MIB:-512}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One 4 MiB piece of text with pairs of the given lead and trail ranges, repeated.
make_input() {
    python3 - "$1" "$work/piece" <<'EOF'
import random, sys
random.seed(1)
encoding, path = sys.argv[1], sys.argv[2]
if encoding == 'sj':
    leads = list(range(0x81, 0xa0)) + list(range(0xe0, 0xf0))
    trails = list(range(0x40, 0x7f)) + list(range(0x80, 0xfd))
else:
    leads = list(range(0xa1, 0xff))
    trails = list(range(0x40, 0x7f)) + list(range(0xa1, 0xff))
words = ('the of and to in is that for section theorem proof let be we have '
         'where which with this from by on as are an it value table figure').split()
macros = [b'\\emph{', b'\\textbf{', b'\\cite{', b'\\ref{', b'$x_{', b'\\section{']
out = bytearray()
pair_bytes = 0
while len(out) < 4 << 20:
    r = random.random()
    if pair_bytes < 0.10 * len(out) and r < 0.3:
        for _ in range(random.randint(1, 6)):
            out += bytes((random.choice(leads), random.choice(trails)))
            pair_bytes += 2
    elif r < 0.34:
        out += random.choice(macros) + random.choice(words).encode() + b'}'
    elif r < 0.36:
        out += b' & '
    elif r < 0.37:
        out += random.choice([b'&C1-4e2d;', b'&U-00e9;', b'&C0-a4a4;', b'&CX-1234;'])
    elif r < 0.38:
        out += b'\\\\\n'
    else:
        out += random.choice(words).encode() + b' '
    if random.random() < 0.02:
        out += b'\n'
open(path, 'wb').write(out[:4 << 20])
EOF
    local out=$work/input.$1
    : >"$out"
    for ((i = 0; i < mib / 4; i++)); do cat "$work/piece" >>"$out"; done
    rm -f "$work/piece"
}

for enc in sj b5; do
    make_input $enc
    file=$work/input.$enc
    program=$bin/ideoent$enc
    for reference in "cat $file" "tr x y"; do
        bench/compare.py --rounds 11 --stdin "$file" --label "ideoent$enc / ${reference%% *}" \
            "$program" "$reference"
    done
    if [ $enc = b5 ]; then
        # Without lead bytes: the pairs are ordinary bytes.
        for reference in "cat $file" "tr x y"; do
            bench/compare.py --rounds 11 --stdin "$file" --label "ideoent / ${reference%% *}" \
                "$bin/ideoent" "$reference"
        done
    fi
    head -c 1048576 "$file" >"$work/small"
    for input in "$work/small" "$file"; do
        printf '%s on %s MiB: peak memory %s KiB\n' "ideoent$enc" \
            $(($(stat -c %s "$input") >> 20)) \
            "$(/usr/bin/time -f %M "$program" <"$input" 2>&1 >/dev/null)"
    done
    rm -f "$file" "$work/small"
done
