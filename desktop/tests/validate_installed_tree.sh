#!/bin/sh
# Installs the desktop files into a scratch prefix and checks them where a
# desktop looks for them: the icon that the desktop entry names is in the
# hicolor theme as SVG and at the 48x48 that every theme must have, and
# AppStream finds the metainfo's desktop entry beside it.
# Usage: validate_installed_tree.sh <cmake> <build folder of desktop/> <scratch prefix>
set -e
cmake=$1 build=$2 tree=$3
rm -rf "$tree"
"$cmake" --install "$build" --prefix "$tree" >/dev/null

entry=$tree/share/applications/org.orvane.Zolleta.desktop
[ -f "$entry" ] || { echo "no desktop entry at $entry"; exit 1; }
icon=$(sed -n 's/^Icon=//p' "$entry")
for file in scalable/apps/$icon.svg 48x48/apps/$icon.png; do
  [ -f "$tree/share/icons/hicolor/$file" ] || { echo "no icon at share/icons/hicolor/$file"; exit 1; }
done

exec "$(dirname "$0")/run_if_installed.sh" appstreamcli validate-tree --no-net "$tree"
