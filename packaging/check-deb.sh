#!/usr/bin/env bash
# Makes the Debian package from the build folder and checks it with lintian:
# any error fails. Skipped (exit 77) where lintian or dpkg-shlibdeps is
# missing.
#
#   packaging/check-deb.sh <build-folder>
set -euo pipefail
build="$1"
for tool in lintian dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed; skipped"
    exit 77
  fi
done
cd "$build"
rm -f zolleta_*.deb
cpack -G DEB >/dev/null
package=$(ls zolleta_*.deb)
echo "made $package"
dpkg-deb --info "$package" | grep -E '^ (Package|Version|Depends|Recommends):'
# Root is how CI runs; lintian only warns about it.
lintian --fail-on error --no-tag-display-limit "$package" 2>&1 | grep -v 'running with root privileges'
