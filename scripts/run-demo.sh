#!/usr/bin/env bash
# Starts the built KARTO in this terminal on the demo home (build/demo-home, or
# $KARTO_DEMO_HOME): drive A: is the demo diskette DEMO.IMG, B: the second demo
# diskette DEMO2.IMG, C: the folder c/ of the demo home, which holds the catalogue
# DEMO that KARTO opens at the start (made at the first start). The printer LPT1:
# is druckbild, so that every print job becomes liste.pdf in the demo home.
#
# The demo's drive map KARTO.DRV is written only when the demo home has none, so
# that changes made to it stay; settings are kept between runs in the demo home.
#
#   run-demo.sh [BUILD-DIR [KARTO OPTIONS...]]
set -eu
build=$(cd "${1:-build}" && pwd)
karto=$build/app/karto
druckbild=$build/render/druckbild
for program in "$karto" "$druckbild"; do
  if [[ ! -x $program ]]; then
    echo "run-demo: $program is missing; build it with make run" >&2
    exit 1
  fi
done
home=${KARTO_DEMO_HOME:-$build/demo-home}
mkdir -p "$home/c"
home=$(cd "$home" && pwd)
ln -sfn "$build/app/KARTO.HLP" "$home/KARTO.HLP"

# A word for the printer line, which /bin/sh runs: in single quotes.
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

map=$home/KARTO.DRV
# Earlier versions of this script wrote the map at every start; such a map is
# its, not the user's, and is replaced.
if [[ ! -e $map ]] || grep -q '^# Drive map of the demo, written by scripts/run-demo.sh at every start' "$map"; then
  # KARTO takes the printer command only from a map that no one else may change:
  # made anew (an old one may carry other modes) under a umask that says so.
  rm -f "$map"
  (umask 022 && cat > "$map" <<MAP
# Drive map of the demo, written by scripts/run-demo.sh when the demo home had none.
# Edit it as you like: it is not written again.
A: $build/demo/DEMO.IMG
B: $build/demo/DEMO2.IMG
C: $home/c
LPT1: |$(quoted "$druckbild") -o $(quoted "$home/liste.pdf")
MAP
  )
fi
cd "$home/c"
exec env KARTO_HOME="$home" "$karto" -K 'C:\DEMO' "${@:2}"
