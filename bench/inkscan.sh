#!/usr/bin/env bash
# inkscan on a 40000 x 40000 PBM (200 MB) and an 8000 x 8000 PPM (192 MB), each blank but
# for a small block in the middle, against reading the file with cat, against Netpbm's
# pnmcrop -reportfull and against ImageMagick's trim-box query.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/bin}
convert=${CONVERT:-/usr/bin/convert}  # ImageMagick's, not whatever comes first on PATH
dir=$(mktemp -d /tmp/inkscan-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT

python3 - "$dir" <<'PY'
import sys
dir = sys.argv[1]
width = height = 40000
blank = bytes(width // 8)
ink = bytearray(blank)
ink[width // 16 - 10:width // 16 + 10] = b'\xff' * 20
with open(dir + '/big.pbm', 'wb') as f:
    f.write(b'P4\n%d %d\n' % (width, height))
    for y in range(height):
        f.write(ink if 19900 <= y < 20100 else blank)
width = height = 8000
blank = b'\xff' * (3 * width)
ink = bytearray(blank)
ink[3 * 3950:3 * 4050] = b'\xff\x00\x00' * 100
with open(dir + '/big.ppm', 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (width, height))
    for y in range(height):
        f.write(ink if 3950 <= y < 4050 else blank)
PY

for kind in pbm ppm; do
    file=$dir/big.$kind
    cat "$file" >/dev/null  # into the page cache before any timing
    "$bin/inkscan" "$file"
    bench/compare.py --rounds 21 --repeat 3 --label "inkscan $kind / cat" \
        "$bin/inkscan $file" "cat $file"
    bench/compare.py --rounds 5 --label "inkscan $kind / pnmcrop -reportfull" \
        "$bin/inkscan $file" "pnmcrop -reportfull $file"
done
# ImageMagick's default policy refuses pictures wider than 16000 pixels: the PPM only.
if [ -x "$convert" ]; then
    bench/compare.py --rounds 5 --label "inkscan ppm / convert -format %@" \
        "$bin/inkscan $dir/big.ppm" "$convert $dir/big.ppm -format %@ info:"
else
    echo "no $convert: ImageMagick comparison skipped"
fi
