#!/usr/bin/env bash
# Renders the manual page as man does for a terminal, with groff's warnings
# on: any warning fails. Skipped (exit 77) where man is not installed.
#
#   packaging/check-manual-page.sh <zolleta.1>
set -euo pipefail
page="$1"
if ! command -v man >/dev/null; then
  echo "man is not installed; skipped"
  exit 77
fi
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi
# The first line of NAME is what whatis and apropos show.
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" | grep -q '^ *zolleta - lay out up to 64 pictures on one printed page$'
echo "renders without warnings"
