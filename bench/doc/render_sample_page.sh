#!/usr/bin/env bash
# Renders a page of the sample statement to PNG (for a screenshot):
#   bench/doc/render_sample_page.sh BUILD_DIR OUT.png [PAGE]
set -euo pipefail
build_dir=${1:?build directory}
out=${2:?output PNG}
page=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build_dir/bench/doc/doc_sample_pdf" "$work/statement.pdf"
pdftoppm -png -r 110 -f "$page" -l "$page" -singlefile "$work/statement.pdf" "$work/page"
mv "$work/page.png" "$out"
echo "$out"
