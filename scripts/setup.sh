#!/usr/bin/env bash
# Installs what building and testing KARTO needs: with apt-get when run as root,
# otherwise names the missing Debian packages and stops.
set -eu

# package:command-or-file that shows it is present
required=(
  "g++:g++"
  "cmake:cmake"
  "make:make"
  "pkg-config:pkg-config"
  "libncurses-dev:/usr/include/ncursesw/ncurses.h"
  "libblkid-dev:/usr/include/blkid/blkid.h"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "libgmock-dev:/usr/include/gmock/gmock.h"
  "libsqlite3-dev:/usr/include/sqlite3.h"
  "sqlite3:sqlite3"
  "libzip-dev:/usr/include/zip.h"
  "libdsk4-dev:/usr/include/libdsk.h"
  "libdsk-utils:dsktrans"
  "tmux:tmux"
  "dosfstools:mkfs.fat"
  "mtools:mcopy"
  "zip:zip"
  "unzip:unzip"
  "arj:arj"
  "arc:arc"
  "jlha-utils:lha"
  "clang:clang++"
  "libcairo2-dev:/usr/include/cairo/cairo.h"
  "fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
  "poppler-utils:pdftoppm"
  "groff-base:groff"
  "groff:gropdf"
)

missing=()
for entry in "${required[@]}"; do
  package=${entry%%:*}
  probe=${entry#*:}
  if [[ $probe == /* ]]; then
    [[ -e $probe ]] && continue
  else
    command -v "$probe" >/dev/null 2>&1 && continue
    [[ -x /usr/sbin/$probe || -x /sbin/$probe ]] && continue
  fi
  missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "KARTO needs these Debian packages, which are not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
