#!/usr/bin/env bash
# Makes the video seeds of the swf_player target in corpus/swf_player: Sorenson Spark movies made
# by ffmpeg at widths whose remainder by 16 is 8..15 (where libswscale writes past tight rows) and
# one of 300 x 300; then gives every seed there (these and the FreeHEP movies) its other form, an
# uncompressed copy of each compressed movie and a compressed copy of each uncompressed one, since
# mutations of a compressed movie almost never get past inflating it. Run from anywhere; the
# results are checked in.
set -euo pipefail
corpus="$(cd "$(dirname "$0")" && pwd)/corpus/swf_player"

spark() { # name source frames quantiser
    ffmpeg -nostdin -v error -y -f lavfi -i "$2" -frames:v "$3" -c:v flv -q:v "$4" -g 2 -f swf "$corpus/$1"
}
spark video-28x20.swf testsrc2=size=28x20:rate=10 3 20
spark video-24x16.swf testsrc2=size=24x16:rate=10 3 20
spark video-46x30.swf testsrc2=size=46x30:rate=10 3 20
spark video-62x34.swf testsrc2=size=62x34:rate=10 3 20
spark video-300x300.swf rgbtestsrc=size=300x300:rate=10 2 31

# The other form of each movie: "FWS" and "CWS" share the version and the length of the whole
# uncompressed movie (bytes 3..7); the rest is stored as it is or deflated with zlib.
python3 - "$corpus" <<'PYTHON'
import pathlib, sys, zlib
corpus = pathlib.Path(sys.argv[1])
for movie in sorted(corpus.glob("*.swf")):
    if movie.stem.endswith(("-compressed", "-uncompressed")):
        continue
    data = movie.read_bytes()
    if data[:3] == b"CWS":
        other = movie.with_name(movie.stem + "-uncompressed.swf")
        other.write_bytes(b"FWS" + data[3:8] + zlib.decompress(data[8:]))
    elif data[:3] == b"FWS":
        other = movie.with_name(movie.stem + "-compressed.swf")
        other.write_bytes(b"CWS" + data[3:8] + zlib.compress(data[8:], 9))
PYTHON
