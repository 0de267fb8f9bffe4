#!/usr/bin/env bash
# hexfont on a font with one 256 MiB binary segment, against two hexadecimal encoders that
# write the same octets as lines of 60 digits (target: at most 0.25x basenc).  The font is
# made of random octets in /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
work=$(mktemp -d /tmp/hexfont-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
font=$work/big.pfb
# Marker 128, type 2, length 2^28 least significant octet first; then the end segment.
{ printf '\x80\x02\x00\x00\x00\x10'; head -c 268435456 /dev/urandom; printf '\x80\x03'; } >"$font"
bench/compare.py --rounds 11 --label "hexfont / basenc --base16 -w60" \
    "$bin/hexfont $font /dev/null" "basenc --base16 -w60 $font"
bench/compare.py --rounds 5 --label "hexfont / xxd -p" \
    "$bin/hexfont $font /dev/null" "xxd -p $font"
