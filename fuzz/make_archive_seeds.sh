#!/usr/bin/env bash
# Writes seed inputs for the archive, help-compiler and printer-code targets into
# DIR/<target>/: small archives made here with the archivers that the tests use
# (zip, arj, arc, lha; each only when installed), the sample archives of other
# projects when they lie beside the source tree (../shared/fixtures/archives), and
# the program's own help sources.
#
#   make_archive_seeds.sh DIR SOURCE_DIR
set -eu
out=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for target in arc arj lzh zip zoo; do mkdir -p "$out/fuzz_archive_$target"; done
mkdir -p "$work/files/SUB" "$out/fuzz_help_compiler"
printf 'KARTO fuzz seed\r\n' >"$work/files/README.TXT"
head -c 3000 /dev/zero | tr '\0' 'A' >"$work/files/REPEAT.DAT"
printf 'inner\r\n' >"$work/files/SUB/INNER.TXT"

cd "$work/files"
if command -v zip >/dev/null; then
  zip -q -r "$out/fuzz_archive_zip/made.zip" README.TXT REPEAT.DAT SUB
  zip -q -0 "$out/fuzz_archive_zip/stored.zip" README.TXT
fi
if command -v arj >/dev/null; then
  arj a -r "$out/fuzz_archive_arj/made.arj" README.TXT REPEAT.DAT SUB/INNER.TXT >/dev/null
fi
if command -v arc >/dev/null; then
  arc a "$work/made.arc" README.TXT REPEAT.DAT >/dev/null 2>&1 && cp "$work/made.arc" "$out/fuzz_archive_arc/"
fi
if command -v lha >/dev/null; then
  lha aq "$out/fuzz_archive_lzh/made.lzh" README.TXT REPEAT.DAT SUB/INNER.TXT
  lha aqo "$out/fuzz_archive_lzh/lh1.lzh" README.TXT >/dev/null 2>&1 || true
fi

samples=$source_dir/../shared/fixtures/archives
if [[ -d $samples ]]; then
  for sample in "$samples"/*; do
    name=$(basename "$sample")
    case $name in
      *.txt | *.json | *.md) continue ;;
      arc-* | pak-*) target=arc ;;
      arj-*) target=arj ;;
      lzh-*) target=lzh ;;
      zip-*) target=zip ;;
      zoo-*) target=zoo ;;
      *) continue ;;
    esac
    cp "$sample" "$out/fuzz_archive_$target/$name"
  done
fi

cp "$source_dir"/data/help/*.txt "$out/fuzz_help_compiler/"
