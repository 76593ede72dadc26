// Many diskette images read into a catalogue without a question: each by the
// read-in's own walk-and-store core (readin/read_in.h ReadDisketteInto), so that
// its records are those the screen's read-in stores. The screen's windows are
// drawn into memory; a message they would show becomes the reason a failed image
// is named with.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace karto {

struct BatchReadInOptions {
  std::vector<std::string> places;  // host paths: images, or folders of images
  bool recursive = false;           // folders with their subfolders
  bool create = false;              // a missing catalogue is created
  bool readAgain = false;           // a catalogued image is read again, keeping descriptions
  std::optional<uint8_t> archiveMode;     // ArchiveAll / ArchiveNone; else the configured one
  std::array<std::string, 4> userFields;  // CP437, slot 1 first; empty ones left alone
  // Threads that read images ahead of the one that stores them (kartei/read_ahead.h);
  // 0 reads each image in turn; none: a few, by the processors.
  std::optional<int> readers;
};

class ProgressLine;

// The images a place list names, in sorted order within each folder: files named
// are taken as they are, files in folders by their extension.
std::vector<std::string> ImagesOf(const std::vector<std::string>& places, bool recursive);

// Reads every image into the catalogue of that DOS name; reports on err (a
// progress line when err is a terminal, every failure, a summary). kExitOk when
// all were read or skipped, kExitPartly when an image failed, kExitFailed when
// the catalogue could not be opened or written.
int BatchReadIn(const std::string& catalogueDosName, const BatchReadInOptions& options,
                uint8_t configuredArchiveMode, std::FILE* err);
// The same, with the progress drawn on `progress` (on err, or a test's stand-in).
int BatchReadIn(const std::string& catalogueDosName, const BatchReadInOptions& options,
                uint8_t configuredArchiveMode, std::FILE* err, ProgressLine& progress);

}  // namespace karto
