#!/usr/bin/env bash
# Starts the built KARTO in this terminal on the demo set-up in the build tree:
# drive A: is the demo diskette image (a drive without diskette until the image has
# been built), drive C: a directory for the catalogues. Settings are kept between
# runs in the demo home.
set -eu
build=$(cd "${1:-build}" && pwd)
karto=$build/app/karto
if [[ ! -x $karto ]]; then
  echo "run-demo: $karto is missing; build it with make first" >&2
  exit 1
fi
home=$build/demo-home
mkdir -p "$home/c"
ln -sfn "$build/app/KARTO.HLP" "$home/KARTO.HLP"
cat > "$home/KARTO.DRV" <<MAP
# Drive map of the demo, written by scripts/run-demo.sh at every start.
A: $build/demo/DEMO.IMG
C: $home/c
MAP
cd "$home/c"
exec env KARTO_HOME="$home" "$karto" "${@:2}"
