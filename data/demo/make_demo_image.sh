#!/usr/bin/env bash
# Builds the demo diskette DEMO.IMG: a 1.44 MB FAT12 image with a volume label,
# nested directories, a hidden system file and archives of several formats; the
# files are dated in the nineties (the directories get the build's time).
#
#   make_demo_image.sh OUTPUT.IMG
set -eu
output=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/karto-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 LC_ALL=C

put() {  # put HOSTNAME DATE: a text file with the given touch date
  mkdir -p "$(dirname "$work/$1")"
  cat > "$work/$1"
  touch -t "$2" "$work/$1"
}

put LIESMICH.TXT 199405021015 <<'TEXT'
Willkommen bei KARTO!

Diese Demo-Diskette zeigt, was KARTO beim Einlesen erfasst: den Namen
der Diskette, ihre Seriennummer, alle Dateien aller Verzeichnisse und
die Dateien in Archiven (ZIP, ARJ, ARC, LZH).
TEXT
put KARTO.DOC 199405021020 <<'TEXT'
KARTO - Diskettenkatalog
Einlesen, Suchen, Beschreiben, Etiketten drucken.
TEXT
put BOOT.SYS 199311110800 <<'TEXT'
Versteckte Systemdatei der Demo.
TEXT
put TEXTE/BRIEF1.TXT 199402141130 <<'TEXT'
Sehr geehrte Damen und Herren,
anbei die bestellten Disketten.
TEXT
put TEXTE/BRIEF2.TXT 199403011415 <<'TEXT'
Lieber Klaus,
die Etiketten sind fertig gedruckt.
TEXT
put TEXTE/BRIEFE/ALT.TXT 199112241800 <<'TEXT'
Ein alter Brief aus dem Jahr 1991.
TEXT
put PROGRAMM/README.TXT 199406061200 <<'TEXT'
Hier lagen einmal die Programme.
TEXT
seq 1 400 | sed 's/^/Zeile /' > "$work/PROGRAMM/LISTE.DAT"
touch -t 199406061205 "$work/PROGRAMM/LISTE.DAT"
put QUELLEN/MAIN.C 199310101010 <<'TEXT'
int main(void) { return 0; }
TEXT
put QUELLEN/KARTO.H 199310101011 <<'TEXT'
#define KARTO 1
TEXT

# Archives: a missing or failing archiver costs one archive, not the whole demo.
mkdir -p "$work/ARCHIVE"
archive() {  # archive TOOL COMMAND...: runs the command in the work directory
  local tool=$1
  shift
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make_demo_image: $tool is missing; the demo goes without its archive" >&2
  elif ! (cd "$work" && "$@" >/dev/null 2>&1); then
    echo "make_demo_image: $tool failed; the demo goes without its archive" >&2
  fi
}
archive zip zip -qXj ARCHIVE/QUELLEN.ZIP QUELLEN/MAIN.C QUELLEN/KARTO.H
archive arj arj a -y -2d ARCHIVE/TEXTE.ARJ TEXTE/BRIEF1.TXT TEXTE/BRIEF2.TXT
archive arc arc a ARCHIVE/BRIEFE.ARC LIESMICH.TXT KARTO.DOC
archive lha lha a1 ARCHIVE/LISTE.LZH PROGRAMM/LISTE.DAT
for archive in "$work"/ARCHIVE/*; do
  [[ -e $archive ]] && touch -t 199407011200 "$archive"
done

rm -f "$output"
mkfs.fat -C -n "KARTO DEMO" -i 19940502 "$output" 1440 >/dev/null
for file in LIESMICH.TXT KARTO.DOC BOOT.SYS; do
  mcopy -m -i "$output" "$work/$file" ::/
done
mattrib -i "$output" +h +s ::/BOOT.SYS
for dir in TEXTE PROGRAMM QUELLEN ARCHIVE; do
  mcopy -s -m -i "$output" "$work/$dir" ::/
done
