#!/bin/sh
# The desktop entry offers the program for the picture files it opens: its
# MimeType= list is there and holds at least JPEG and PNG.
# Usage: check_mime_types.sh <file.desktop>
entry=$1
line=$(grep '^MimeType=' "$entry") || { echo "$entry has no MimeType= line"; exit 1; }
echo "$line"
for type in image/jpeg image/png; do
  case ";${line#MimeType=}" in
    *";$type;"*) ;;
    *) echo "MimeType= lacks $type"; exit 1 ;;
  esac
done
