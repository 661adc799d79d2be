#!/usr/bin/env bash
# The layering check fails on an include that reaches upward, inside a layer as between
# layers: each include is planted in a copy of the tree, and the check must name it.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while IFS='|' read -r file include; do
  rm -rf "$work/tree" && mkdir -p "$work/tree/scripts"
  cp -r "$root/src" "$work/tree/src"
  cp "$root/scripts/check-layering" "$work/tree/scripts/"
  printf '#include "%s"\n' "$include" >>"$work/tree/src/$file"
  if out=$("$work/tree/scripts/check-layering" 2>&1); then
    echo "FAIL: src/$file including $include passed the layering check"; status=1
  elif ! grep -qF "src/$file includes $include" <<<"$out"; then
    echo "FAIL: the check did not name src/$file including $include:"; echo "$out"; status=1
  fi
done <<'PLANTS'
gui/common/widgetnames.h|mainform.h
gui/editor/framespage.h|mainform.h
core/settings/mainsettings.h|tagoperations.h
core/rows/folderload.h|tagedit.h
core/batch/batchrunner.h|numbering.h
tags/id3v2tag.h|tagsave.h
PLANTS
# And the tree as it is passes.
"$root/scripts/check-layering" >/dev/null || { echo "FAIL: the tree itself does not pass"; status=1; }
exit $status
