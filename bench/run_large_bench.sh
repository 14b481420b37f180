#!/bin/sh
# The large-document benchmarks in one run: writes the manuscripts, builds
# them and the largest classic document, times the builds against pandoc and
# runs the viewer against less on each.
#
#   bench/run_large_bench.sh BUILD_DIR OUT_DIR [MEGABYTES ...]
#
# BUILD_DIR is a build with -DSELFDOC_BENCH=ON; OUT_DIR receives the files
# (some 3.5 times the sizes given, 10 and 100 MB unless given).
set -eu
[ $# -ge 2 ] || { sed -n '2,9p' "$0"; exit 2; }
build=$1
out=$2
shift 2
[ $# -gt 0 ] || set -- 10 100
here=$(dirname "$0")
selfdoc=$build/selfdoc

python3 "$here/make_large_manuscript.py" "$out" "$@"
python3 "$here/make_largest_manuscript.py" "$selfdoc" "$out/classic"
for size in "$@"; do
  "$selfdoc" build "$out/large-${size}mb.txt" -o "$out/large-${size}mb"
done
"$build/bench/large_build_bench" "$selfdoc" "$out" "$@"
for size in "$@"; do
  "$build/bench/pty_large_vs_less" --text "$out/large-${size}mb-plain.txt" --viewer "$out/large-${size}mb" \
    --classic "$out/classic/largest" --menu
done
