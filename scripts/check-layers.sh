#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or of a
# sibling among the feature subsystems. The layers, lowest first:
#   1 platform  2 engine  3 catalogue  4 ui  5 screens  6 readin
#   7 browse print filemgr launch (one layer; none includes another)  8 app
# convert/ and tools/ stand beside them on catalogue, engine and platform alone;
# render/ on platform alone.
# Usage: check-layers.sh [source-root]
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

declare -A layer=([platform]=1 [engine]=2 [catalogue]=3 [ui]=4 [screens]=5 [readin]=6
                  [browse]=7 [print]=7 [filemgr]=7 [launch]=7 [app]=8)
declare -A allowed=([convert]="platform engine catalogue" [tools]="platform engine catalogue"
                    [render]="platform")

# True when a file in folder `from` may include a header of folder `to`.
may_include() {
  local from=$1 to=$2
  [[ $from == "$to" ]] && return 0
  if [[ -n ${allowed[$from]+set} ]]; then
    [[ " ${allowed[$from]} " == *" $to "* ]]
    return
  fi
  [[ -n ${layer[$to]+set} ]] && (( ${layer[$to]} < ${layer[$from]} ))
}

failures=0
folders=("${!layer[@]}" "${!allowed[@]}")
for folder in "${folders[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    header=$(sed -E 's/^[^"]*"([^"]*)".*/\1/' <<<"${rest#*:}")
    [[ $header == */* ]] || continue  # a file beside the includer
    target=${header%%/*}
    if ! may_include "$folder" "$target"; then
      from_layer=${layer[$folder]:-"beside (${allowed[$folder]:-})"}
      to_layer=${layer[$target]:-"none"}
      echo "$file:$line: includes \"$header\": $target (layer $to_layer) is not below $folder (layer $from_layer)"
      failures=$((failures + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder")
done

if (( failures > 0 )); then
  echo "check-layers: $failures include(s) against the order of layers"
  exit 1
fi
echo "check-layers: every include follows the order of layers"
