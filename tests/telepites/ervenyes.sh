#!/usr/bin/env bash
# The desktop entries and the AppStream metainfo pass the freedesktop validators.
#   ervenyes.sh METAINFO DESKTOP...
# Exit 77 (skipped) when a validator is missing (Debian: desktop-file-utils, appstream).
set -u
metainfo=$1; shift
for t in desktop-file-validate appstreamcli; do
  command -v "$t" >/dev/null || { echo "skipped: $t is not installed"; exit 77; }
done
rc=0
for d in "$@"; do
  # Hints too: a hint such as "more than one main category" puts the entry twice in a menu.
  out=$(desktop-file-validate "$d" 2>&1) || rc=1
  [ -z "$out" ] || { echo "$out"; rc=1; }
done
# No network: the screenshot's web address is checked for its form only (https), not fetched.
appstreamcli validate --no-net "$metainfo" || rc=1
exit $rc
