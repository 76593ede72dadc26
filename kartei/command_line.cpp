/*
 * Turns the argument list into one of three commands: export, search or read-in. RunKartei picks
 * the command by the first word; the command parses the rest against its own table of options,
 * converts text values from UTF-8 to CP437 and resolves the catalogue's host path to a DOS name.
 * Export and search then open a CatalogueReader and write records through an Output, while the
 * read-in passes the DOS name on to BatchReadIn. Messages go to the error stream, so that the
 * record stream holds nothing else, and each path ends in an exit status.
 */
#include "kartei/command_line.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

#include "catalogue/records.h"
#include "kartei/batch_read_in.h"
#include "kartei/catalogue_reader.h"
#include "kartei/export.h"
#include "kartei/search.h"
#include "platform/cp437.h"
#include "platform/drive_map.h"
#include "platform/program_files.h"
#include "screens/config_file.h"

namespace karto {
namespace {

constexpr char kUsage[] =
    "Aufruf: kartei BEFEHL [OPTIONEN] KATALOG\n"
    "  ausgeben (export)  [-f csv|json] [--disketten] [-d DISKETTE] [-o DATEI] KATALOG\n"
    "  suchen (search)    [-m MASKE] [-t TEXT] [--csv] KATALOG\n"
    "  einlesen (read)    [--anlegen] [-r] [--archive alle|keine] [--neu-einlesen]\n"
    "                     [--feld1 TEXT] ... [--feld4 TEXT] [-j LESER] KATALOG IMAGE|ORDNER ...\n"
    "KATALOG ist der Name der Katalogdateien ohne Endung (NAME.DSD, NAME.DFD).\n";

// The options of a command: each name (with its aliases) and whether it takes a value.
struct OptionForm {
  std::vector<std::string> names;
  bool takesValue = false;
};

// When failure is set, options and operands hold just what came before the word at fault.
struct ParsedLine {
  std::map<std::string, std::string> options;  // by the first name of each option
  std::vector<std::string> operands;
  std::string failure;
};

// Sorts the words from index `from` on into options and operands, which may be mixed in any order.
// An alias is stored under the first name of its form, so callers look up one spelling: --format
// json ends up as options["-f"] = "json".
ParsedLine Parse(const std::vector<std::string>& arguments, std::size_t from,
                 const std::vector<OptionForm>& forms) {
  ParsedLine line;
  for (std::size_t i = from; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // A lone "-" and an empty word count as operands, not as options.
    if (word.size() < 2 || word[0] != '-') {
      line.operands.push_back(word);
      continue;
    }
    const OptionForm* form = nullptr;
    for (const OptionForm& candidate : forms)
      for (const std::string& name : candidate.names)
        if (name == word) form = &candidate;
    if (form == nullptr) {
      line.failure = "Unbekannte Option: " + word;
      return line;
    }
    std::string value;
    if (form->takesValue) {
      // The next word is taken as the value whatever it looks like, so -t -x searches for the text
      // "-x"; only the end of the line leaves an option without one.
      if (++i == arguments.size()) {
        line.failure = "Option ohne Wert: " + word;
        return line;
      }
      value = arguments[i];
    }
    // A repeated option overwrites its earlier value. A switch is stored with an empty value, so
    // its presence is what counts.
    line.options[form->names.front()] = value;
  }
  return line;
}

// The DOS name of the catalogue named by a host path, as KARTO would name it.
std::optional<std::string> CatalogueDosName(const std::string& hostPath, std::string& failure) {
  // The drive map needs a full path without "." and "..": from /a/b the name ../kat becomes
  // /a/kat. The normalising is purely textual and does not follow symbolic links.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  std::string dosName;
  if (error || !dos::DosNameOfHostPath(absolute.lexically_normal().string(), dosName)) {
    failure = "Katalog liegt auf keinem Laufwerk von KARTO: " + hostPath;
    return std::nullopt;
  }
  return dosName;
}

// KARTO.CFG, found where KARTO finds it; the defaults without one.
ConfigRecord Configuration() {
  std::error_code error;
  const std::string fileName = ChooseConfigFileName(
      dos::WritableFilesDirectory(), std::filesystem::current_path(error), "KARTO");
  std::string bytes(kConfigRecordSize, '\0');
  std::ifstream in(fileName, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that is absent or shorter than one record puts the stream in a failed state; the buffer
  // is then emptied, so that a partly filled record is not decoded as a whole one.
  bytes.resize(in ? kConfigRecordSize : 0);
  const std::optional<ConfigRecord> record = DecodeConfig(bytes);
  return record ? *record : DefaultConfig(true);
}

class Command {
 public:
  Command(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // Returns the exit status, so that a command can report and leave in one statement.
  int Fail(const std::string& message) {
    std::fprintf(err_, "kartei: %s\n", message.c_str());
    return kExitFailed;
  }

  // The DOS name of the catalogue, the line's first operand; `operands` the
  // count the command takes (0: one or more after the catalogue).
  std::optional<std::string> CatalogueName(const ParsedLine& line, std::size_t operands, int& status) {
    if (!line.failure.empty()) {
      status = Fail(line.failure);
      return std::nullopt;
    }
    // With `operands` 0 at least two are needed, the catalogue and one image or directory:
    // "einlesen KAT" alone prints the usage. Otherwise the count must match exactly. On success
    // status stays as the caller set it.
    if (operands == 0 ? line.operands.size() < 2 : line.operands.size() != operands) {
      std::fputs(kUsage, err_);
      status = kExitFailed;
      return std::nullopt;
    }
    std::string failure;
    const std::optional<std::string> dosName = CatalogueDosName(line.operands[0], failure);
    if (!dosName) status = Fail(failure);
    return dosName;
  }

  // Opens the one catalogue the line names.
  bool OpenCatalogue(const ParsedLine& line, CatalogueReader& catalogue, int& status) {
    const std::optional<std::string> dosName = CatalogueName(line, 1, status);
    if (!dosName) return false;
    if (!catalogue.Open(*dosName)) {
      status = Fail(catalogue.Failure() + " (" + line.operands[0] + ")");
      return false;
    }
    return true;
  }

  // An error from Parse is reported only once OpenCatalogue runs, after the checks of the option
  // values: for "-f xml --foo KAT" the message is about the format, not about --foo.
  int Export(const std::vector<std::string>& arguments) {
    const ParsedLine line = Parse(arguments, 1,
                                  {{{"-f", "--format"}, true},
                                   {{"--disketten", "--disks"}, false},
                                   {{"-d", "--diskette", "--disk"}, true},
                                   {{"-o", "--ausgabe", "--output"}, true}});
    ExportOptions options;
    const auto format = line.options.find("-f");
    if (format != line.options.end()) {
      if (format->second == "json")
        options.format = ExportFormat::kJson;
      else if (format->second != "csv")
        return Fail("Unbekanntes Format: " + format->second);
    }
    // Only the CSV export looks at this; JSON holds the diskettes together with their files in
    // either case.
    options.disks = line.options.contains("--disketten");
    // Converted before the upper-casing, which works on CP437 text; the lookup afterwards compares
    // exact keys. An empty value means the whole catalogue, as if -d were absent.
    if (line.options.contains("-d")) options.diskName = cp437::UpperCase(cp437::FromUtf8(line.options.at("-d")));
    options.fieldNames = Configuration().FieldNames;

    CatalogueReader catalogue;
    int status = kExitOk;
    if (!OpenCatalogue(line, catalogue, status)) return status;
    std::FILE* stream = out_;
    if (line.options.contains("-o")) {
      // Opened after the catalogue, because "wb" empties an existing file: a wrong option or a
      // catalogue that cannot be opened leaves that file as it was.
      stream = std::fopen(line.options.at("-o").c_str(), "wb");
      if (stream == nullptr) return Fail("Kann Datei nicht anlegen: " + line.options.at("-o"));
    }
    Output output(stream);
    std::string failure;
    const bool exported = ExportCatalogue(catalogue, options, output, failure);
    // Finish must come before fclose, since Output holds text of its own that the stream has not
    // seen. It runs after a failed export too, so the records read until then are still written.
    const bool written = output.Finish();
    // Closing can report a late write error, so its result counts. The caller's stream is left
    // open.
    if (stream != out_ && std::fclose(stream) != 0) return Fail("Schreibfehler");
    if (!exported) return Fail(failure);
    if (!written) return Fail("Schreibfehler");
    return kExitOk;
  }

  int Search(const std::vector<std::string>& arguments) {
    const ParsedLine line = Parse(arguments, 1,
                                  {{{"-m", "--maske", "--mask"}, true},
                                   {{"-t", "--text"}, true},
                                   {{"--csv"}, false}});
    SearchOptions options;
    if (line.options.contains("-m")) options.mask = cp437::FromUtf8(line.options.at("-m"));
    if (line.options.contains("-t")) options.text = cp437::FromUtf8(line.options.at("-t"));
    options.csv = line.options.contains("--csv");
    if (!options.mask.empty() && !SearchMaskIsValid(options.mask))
      return Fail("Ungültiger Dateiname! (" + line.options.at("-m") + ")");

    CatalogueReader catalogue;
    int status = kExitOk;
    if (!OpenCatalogue(line, catalogue, status)) return status;
    Output output(out_);
    long long found = 0;
    std::string failure;
    const bool searched = SearchCatalogue(catalogue, options, output, found, failure);
    // A write error takes precedence over a search error, and the count is printed only when both
    // went well.
    if (!output.Finish()) return Fail("Schreibfehler");
    if (!searched) return Fail(failure);
    std::fprintf(err_, "%lld Dateien gefunden\n", found);
    // A search without a hit gets its own status, so a script can tell it from a failure.
    return found > 0 ? kExitOk : kExitPartly;
  }

  int ReadIn(const std::vector<std::string>& arguments) {
    const ParsedLine line = Parse(arguments, 1,
                                  {{{"--anlegen", "--create"}, false},
                                   {{"-r", "--rekursiv", "--recursive"}, false},
                                   {{"--archive", "--archives"}, true},
                                   {{"--neu-einlesen", "--read-again"}, false},
                                   {{"--feld1", "--field1"}, true},
                                   {{"--feld2", "--field2"}, true},
                                   {{"--feld3", "--field3"}, true},
                                   {{"--feld4", "--field4"}, true},
                                   {{"-j", "--leser", "--readers"}, true}});
    BatchReadInOptions options;
    options.create = line.options.contains("--anlegen");
    options.recursive = line.options.contains("-r");
    options.readAgain = line.options.contains("--neu-einlesen");
    if (line.options.contains("--archive")) {
      const std::string& mode = line.options.at("--archive");
      if (mode == "alle" || mode == "all")
        options.archiveMode = ArchiveAll;
      else if (mode == "keine" || mode == "none")
        options.archiveMode = ArchiveNone;
      else
        return Fail("Unbekannte Archiv-Einstellung: " + mode);
    }
    // Slot 1 to 4 maps to index 0 to 3, so --feld3 fills userFields[2]. The text is cut after the
    // conversion, when each character is one byte; cutting the UTF-8 form could split a character
    // such as "ä", which takes two bytes there.
    for (int slot = 1; slot <= 4; ++slot) {
      const auto field = line.options.find("--feld" + std::to_string(slot));
      if (field != line.options.end())
        options.userFields[slot - 1] = cp437::FromUtf8(field->second).substr(0, kUserFieldMax);
    }
    if (line.options.contains("-j")) {
      const std::string& count = line.options.at("-j");
      // At most two digits are let through, so std::stoi neither throws nor overflows and the
      // result lies between 0 and 99.
      if (count.empty() || count.size() > 2 || count.find_first_not_of("0123456789") != std::string::npos)
        return Fail("Ungültige Zahl der Leser: " + count);
      options.readers = std::stoi(count);
    }
    int status = kExitOk;
    const std::optional<std::string> dosName = CatalogueName(line, 0, status);
    if (!dosName) return status;
    // CatalogueName has made sure of two or more operands, so at least one place follows the
    // catalogue.
    options.places.assign(line.operands.begin() + 1, line.operands.end());
    return BatchReadIn(*dosName, options, Configuration().archiveMode, err_);
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace

int RunKartei(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
  Command command(out, err);
  const std::string verb = arguments.empty() ? std::string() : arguments[0];
  if (verb == "ausgeben" || verb == "export") return command.Export(arguments);
  if (verb == "suchen" || verb == "search") return command.Search(arguments);
  if (verb == "einlesen" || verb == "read") return command.ReadIn(arguments);
  // Help that was asked for goes to `out` with success; a missing or unknown command prints the
  // same text to `err` and fails.
  if (verb == "hilfe" || verb == "help" || verb == "-h" || verb == "--help") {
    std::fputs(kUsage, out);
    return kExitOk;
  }
  std::fputs(kUsage, err);
  return kExitFailed;
}

}  // namespace karto
