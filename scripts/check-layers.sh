#!/usr/bin/env bash
# Fails when a source file includes a header of a folder it may not use: one above
# it, or one beside it. A folder uses those to the right of it:
#   app ─► browse print filemgr launch ─► readin ─► screens ─┬─► catalogue ─► engine ─► platform
#                                                            └─► ui ──────────────────► platform
#   kartei (the companion program) ─► readin and everything below it, never app
# ui/ knows nothing of catalogue data or the engine; browse, print, filemgr and
# launch form one layer and none includes another. convert/ and tools/ stand
# beside them on catalogue, engine and platform alone; render/ on platform alone.
# The libraries link along the same order and see only the headers of what they
# link, so the compiler refuses the same includes.
# Usage: check-layers.sh [source-root]
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

below_features="readin screens catalogue engine ui platform"
# The folders each folder may include besides its own.
declare -A may_use=(
  [platform]=""
  [engine]="platform"
  [catalogue]="engine platform"
  [ui]="platform"
  [screens]="catalogue engine ui platform"
  [readin]="screens catalogue engine ui platform"
  [browse]=$below_features [print]=$below_features
  [filemgr]=$below_features [launch]=$below_features
  [app]="browse print filemgr launch $below_features"
  [kartei]=$below_features
  [convert]="catalogue engine platform"
  [tools]="catalogue engine platform"
  [render]="platform"
)

# True when a file in folder `from` may include a header of folder `to`.
may_include() {
  local from=$1 to=$2
  [[ $from == "$to" || " ${may_use[$from]} " == *" $to "* ]]
}

failures=0
for folder in "${!may_use[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    header=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    [[ $header == */* ]] || continue  # a file beside the includer
    target=${header%%/*}
    if ! may_include "$folder" "$target"; then
      echo "$file:$line: includes \"$header\": $folder may use only ${may_use[$folder]:-its own headers}"
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder")
done

if (( failures > 0 )); then
  echo "check-layers: $failures include(s) against the order of layers"
  exit 1
fi
echo "check-layers: every include follows the order of layers"
