#!/usr/bin/env bash
# Builds a demo diskette. The first, DEMO.IMG: a 1.44 MB FAT12 image with a volume
# label, nested directories, a hidden system file and archives of several formats.
# The second, DEMO2.IMG: a 720 KB image of other files with a ZIP archive, to read
# in beside the first. The files are dated in the nineties (the directories get
# the build's time).
#
#   make_demo_image.sh OUTPUT.IMG [2]
set -eu
output=$1
second=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/karto-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 LC_ALL=C

put() {  # put HOSTNAME DATE: a text file with the given touch date
  mkdir -p "$(dirname "$work/$1")"
  cat > "$work/$1"
  touch -t "$2" "$work/$1"
}

# Archives: a missing or failing archiver costs one archive, not the whole demo.
archive() {  # archive TOOL COMMAND...: runs the command in the work directory
  local tool=$1
  shift
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make_demo_image: $tool is missing; the demo goes without its archive" >&2
  elif ! (cd "$work" && "$@" >/dev/null 2>&1); then
    echo "make_demo_image: $tool failed; the demo goes without its archive" >&2
  fi
}

first_diskette() {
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

  mkdir -p "$work/ARCHIVE"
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
}

second_diskette() {
  put LIESMICH.TXT 199503151000 <<'TEXT'
Die zweite Demo-Diskette: Spiele, Bilder und Adressen.
TEXT
  put ADRESSEN.DAT 199502280930 <<'TEXT'
Meier;Hauptstrasse 1;12345 Musterstadt
Schulze;Bahnhofstrasse 7;54321 Beispielhausen
TEXT
  put SPIELE/SCHACH.DOC 199412011400 <<'TEXT'
Schach: die Regeln in Kuerze.
TEXT
  put SPIELE/PUZZLE.TXT 199412011405 <<'TEXT'
Ein Puzzle aus 100 Teilen.
TEXT
  mkdir -p "$work/BILDER"
  seq 1 600 | sed 's/^/Bildzeile /' > "$work/BILDER/LOGO.PCX"
  touch -t 199501101200 "$work/BILDER/LOGO.PCX"
  mkdir -p "$work/ARCHIVE"
  archive zip zip -qXj ARCHIVE/SPIELE.ZIP SPIELE/SCHACH.DOC SPIELE/PUZZLE.TXT
  [[ -e $work/ARCHIVE/SPIELE.ZIP ]] && touch -t 199503011200 "$work/ARCHIVE/SPIELE.ZIP"
  rm -f "$output"
  mkfs.fat -C -n "KARTO ZWEI" -i 19950315 "$output" 720 >/dev/null
  for file in LIESMICH.TXT ADRESSEN.DAT; do
    mcopy -m -i "$output" "$work/$file" ::/
  done
  for dir in SPIELE BILDER ARCHIVE; do
    mcopy -s -m -i "$output" "$work/$dir" ::/
  done
}

if [[ $second == 2 ]]; then second_diskette; else first_diskette; fi
