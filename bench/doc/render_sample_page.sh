#!/usr/bin/env bash
# Renders a page of a sample document to PNG (for a screenshot):
#   bench/doc/render_sample_page.sh BUILD_DIR OUT.png [PAGE] [PROGRAM]
# PROGRAM writes the PDF: doc_sample_pdf (the engine's statement, default) or
# institution_statement_pdf (a statement over the institution's frame); a
# PROGRAM with a "/" is a path under the build's bench folder
# (credit/documents/credit_contract_sample_pdf: a credit contract).
set -euo pipefail
build_dir=${1:?build directory}
out=${2:?output PNG}
page=${3:-1}
program=${4:-doc_sample_pdf}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case "$program" in
  */*) "$build_dir/bench/$program" "$work/statement.pdf" ;;
  *) "$build_dir/bench/doc/$program" "$work/statement.pdf" ;;
esac
pdftoppm -png -r 110 -f "$page" -l "$page" -singlefile "$work/statement.pdf" "$work/page"
mv "$work/page.png" "$out"
echo "$out"
