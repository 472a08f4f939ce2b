#!/bin/sh
# Runs a validator that comes from an optional package; where the validator
# is not installed, the test is skipped (exit 77) rather than failed.
# Usage: run_if_installed.sh <tool> [arguments...]
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "$tool is not installed; skipped"
  exit 77
fi
exec "$@"
