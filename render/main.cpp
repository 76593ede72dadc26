// druckbild — turns a printer byte stream (text with Epson ESC/P codes, as KARTO
// sends it to LPT1) into pages: a PDF, PNG images, or the page model as text.
//
//   druckbild [-f text|pdf|png] [-p a4|letter] [-r DPI] -o FILE [INPUT]
//
// Without INPUT the stream is read from standard input, so that the drive map line
// "LPT1: |druckbild -o ~/liste.pdf" prints every job to that PDF. Exit status 0 when
// the output was written, 1 when the input could not be read or the output not
// written, 2 for a wrong command line. What the stream held that cannot be shown is
// noted on standard error and skipped.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/byte_reader.h"
#include "render/page_model.h"
#include "render/page_writer.h"
#include "render/system_texts.h"

namespace {

enum class Output { kText, kPdf, kPng };

// Filled by ParseArguments. The output stays unset until -f names one or the ending of the output
// path decides, so that an explicit -f can be told from none.
struct Options {
  std::optional<Output> output;
  render::Paper paper = render::Paper::kA4;
  int dpi = 150;
  std::string outputPath;
  std::string inputPath;  // empty: standard input
};

constexpr const char* kUsage =
    "Aufruf: druckbild [-f text|pdf|png] [-p a4|letter] [-r DPI] -o DATEI [EINGABE]\n"
    "  Liest einen Druckerdatenstrom (Text mit Epson-ESC/P-Befehlen) aus EINGABE\n"
    "  oder von der Standardeingabe und schreibt die Seiten nach DATEI:\n"
    "  -f   text (Seitenmodell), pdf oder png; ohne -f nach der Endung von DATEI,\n"
    "       sonst pdf. \"-o -\" schreibt den Text auf die Standardausgabe.\n"
    "  -p   Papierformat a4 (Vorgabe) oder letter\n"
    "  -r   Auflösung der PNG-Bilder in dpi (Vorgabe 150); Seite 2 und folgende\n"
    "       kommen nach DATEI-2.png, DATEI-3.png, ...\n";

int Usage(const std::string& problem) {
  std::cerr << "druckbild: " << problem << "\n" << kUsage;
  return 2;
}

// Only the text is lowered, so the suffix must be given in lower case: "BILD.PNG" against ".png"
// compares positions 4 to 7. The cast keeps bytes above 0x7F from reaching std::tolower as
// negative values, which it does not allow.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

Output OutputByName(const std::string& path) {
  if (path == "-" || EndsWith(path, ".txt")) return Output::kText;
  if (EndsWith(path, ".png")) return Output::kPng;
  return Output::kPdf;
}

// nullopt after a usage message (its exit status in `status`).
std::optional<Options> ParseArguments(int argc, char** argv, int& status) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Checked before the branches below, which take their value with an unguarded argv[++i]; a new
    // option with a value must be added here too. The next argument counts as the value even when
    // it starts with a dash, which is what lets "-o -" through.
    const bool takesValue = argument == "-f" || argument == "-p" || argument == "-o" || argument == "-r";
    if (takesValue && i + 1 >= argc) {
      status = Usage(argument + " braucht einen Wert");
      return std::nullopt;
    }
    // Help that was asked for goes to standard output with status 0; the arguments after it are
    // not looked at.
    if (argument == "-h" || argument == "--help") {
      std::cout << kUsage;
      status = 0;
      return std::nullopt;
    } else if (argument == "-f") {
      const std::string value = argv[++i];
      if (value == "text") options.output = Output::kText;
      else if (value == "pdf") options.output = Output::kPdf;
      else if (value == "png") options.output = Output::kPng;
      else {
        status = Usage("unbekanntes Ausgabeformat \"" + value + "\"");
        return std::nullopt;
      }
    } else if (argument == "-p") {
      const std::string value = argv[++i];
      if (value == "a4") options.paper = render::Paper::kA4;
      else if (value == "letter") options.paper = render::Paper::kLetter;
      else {
        status = Usage("unbekanntes Papierformat \"" + value + "\"");
        return std::nullopt;
      }
    } else if (argument == "-r") {
      char* end = nullptr;
      const long dpi = std::strtol(argv[++i], &end, 10);
      // A rest after the number is refused ("150x" stops at the x). An empty value parses as 0 and
      // a number too large for a long as its limit, so both fail the range check.
      if (*end != 0 || dpi < 30 || dpi > 600) {
        status = Usage("Auflösung muss zwischen 30 und 600 dpi liegen");
        return std::nullopt;
      }
      options.dpi = static_cast<int>(dpi);
    } else if (argument == "-o") {
      options.outputPath = argv[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      status = Usage("unbekannte Option " + argument);
      return std::nullopt;
    } else if (options.inputPath.empty()) {
      // A lone dash also lands here, as a file name: standard input is read only when this stays
      // empty.
      options.inputPath = argument;
    } else {
      status = Usage("nur eine Eingabedatei");
      return std::nullopt;
    }
  }
  if (options.outputPath.empty()) {
    status = Usage("die Ausgabedatei fehlt (-o DATEI)");
    return std::nullopt;
  }
  // Decided after the loop, so that -f and -o may come in either order and -f wins: "-f pdf -o
  // x.png" writes a PDF. From here on the output is set, which main relies on when it dereferences
  // it.
  if (!options.output) options.output = OutputByName(options.outputPath);
  if (options.outputPath == "-" && *options.output != Output::kText) {
    status = Usage("nur das Textformat geht auf die Standardausgabe");
    return std::nullopt;
  }
  return options;
}

// The input as a file descriptor; -1 with the reason when it cannot be opened.
int OpenInput(const std::string& path, std::string& reason) {
  if (path.empty()) return STDIN_FILENO;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) reason = render::SystemErrorText(errno);
  return fd;
}

std::unique_ptr<render::PageWriter> OpenWriter(const Options& options, std::string& error) {
  switch (*options.output) {
    case Output::kText: return render::OpenTextWriter(options.outputPath, options.paper, error);
    case Output::kPdf: return render::OpenPdfWriter(options.outputPath, options.paper, error);
    case Output::kPng: return render::OpenPngWriter(options.outputPath, options.paper, options.dpi, error);
  }
  return nullptr;
}

int CannotRead(const Options& options, const std::string& reason) {
  std::cerr << "druckbild: " << (options.inputPath.empty() ? "Standardeingabe" : options.inputPath)
            << " nicht lesbar: " << reason << "\n";
  return 1;
}

// Renders the stream as the options say; the exit status.
int Render(const Options& options) {
  std::string reason;
  const int input = OpenInput(options.inputPath, reason);
  if (input < 0) return CannotRead(options, reason);
  // The first bytes are read before the output is touched, so that an input that
  // cannot be read (a directory) leaves an earlier output as it was.
  render::ByteReader reader(input);
  reader.Has(1);
  if (reader.error() != 0) return CannotRead(options, render::SystemErrorText(reader.error()));

  std::string error;
  std::unique_ptr<render::PageWriter> writer = OpenWriter(options, error);
  if (!writer) {
    std::cerr << "druckbild: " << error << "\n";
    return 1;
  }
  render::PageFormat format;
  format.paper = options.paper;
  const std::vector<std::string> notes = render::ParsePrinterStream(reader, format, *writer);
  for (const std::string& note : notes) std::cerr << "druckbild: " << note << "\n";
  if (reader.error() != 0) {
    writer->Abandon();
    return CannotRead(options, render::SystemErrorText(reader.error()));
  }
  if (!writer->error().empty() || !writer->Finish()) {
    writer->Abandon();
    std::cerr << "druckbild: " << writer->error() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<Options> options = ParseArguments(argc, argv, status);
  if (!options) return status;
  status = Render(*options);
  render::ReleaseFontCaches();
  return status;
}
