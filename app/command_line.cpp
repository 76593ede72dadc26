/*
 * Turns the parameter list into a CommandLine, or into the console lines that say why the program
 * must end. ParseCommandLine walks the list from left to right and returns at the first parameter
 * it cannot accept. DriveMapOption is a separate pass over the same list that looks only for the
 * drive map. Both recognise options through OptionLetter and must agree on which options take a
 * value; otherwise one of them would read a value as an option.
 */
#include "app/command_line.h"

#include "platform/cp437.h"
#include "ui/file_names.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;

constexpr std::size_t kParameterMax = 127;
constexpr std::size_t kSwapDirectoryMax = 66;

// The option letter of a parameter, upper case; 0 when it is no option.
char OptionLetter(const std::string& parameter) {
  // A lone "-" or "/" is too short to be an option. Only the first character after the sign
  // counts, so "-m" and "/mono" both give 'M'.
  if (parameter.size() < 2 || (parameter[0] != '-' && parameter[0] != '/')) return 0;
  return static_cast<char>(UpperCaseText(parameter.substr(1, 1))[0]);
}

CommandLine Invalid(const std::string& parameter) {
  CommandLine result;
  result.endProgram = true;
  result.consoleLines.push_back(parameter + std::string(" ist ein ungültiger Parameter"_cp));
  for (const std::string& line : UsageLines()) result.consoleLines.push_back(line);
  return result;
}

}  // namespace

std::vector<std::string> UsageLines() {
  const std::string indent(14, ' ');
  return {"",
          std::string("Aufruf: KRATO [-Parameter [-Parameter]]"_cp),
          "",
          std::string("Gültige Parameter sind:"_cp),
          "",
          std::string("-M = Monochrome Bildschirmdarstellung"_cp),
          "",
          std::string("-S Pfadname = Pfadname wird für die Swapdatei beim"_cp),
          indent + std::string("vorübergehenden Ausstieg ins Betriebssystem"_cp),
          indent + std::string("verwendet. Es muß ein bereits existierender"_cp),
          indent + std::string("Pfadname angegeben werden!"_cp)};
}

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
  CommandLine result;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string parameter = parameters[i].substr(0, kParameterMax);
    const char option = OptionLetter(parameter);
    // Words without an option sign are skipped, not rejected.
    if (option == 0) continue;
    if (option == 'M') {
      result.monochrome = true;
    } else if (option == 'S') {
      if (i + 1 >= parameters.size()) return Invalid(parameter);
      // The increment consumes the value, so the loop does not examine it as an option: after -S
      // even "-M" is taken as a directory. "c:\swap" becomes "C:\SWAP\"; the length is checked
      // before the backslash is added.
      std::string directory = UpperCaseText(parameters[++i].substr(0, kParameterMax));
      if (directory.size() > kSwapDirectoryMax) return Invalid(directory);
      if (!directory.ends_with(':') && !directory.ends_with('\\')) directory += '\\';
      if (!DirectoryExists(directory)) {
        result.endProgram = true;
        result.consoleLines = {std::string("Verzeichnis »"_cp) + directory +
                               std::string("« nicht gefunden!"_cp)};
        return result;
      }
      result.swapDirectory = directory;
    } else if (option == 'D') {
      if (i + 1 >= parameters.size()) return Invalid(parameter);
      ++i;  // read by DriveMapOption before the drives were installed
    } else if (option == 'K') {
      if (i + 1 >= parameters.size()) return Invalid(parameter);
      result.catalogue = parameters[++i].substr(0, kParameterMax);
    } else {
      return Invalid(parameter);
    }
  }
  return result;
}

std::optional<std::string> DriveMapOption(const std::vector<std::string>& parameters) {
  std::optional<std::string> file;
  // The bound leaves out the last parameter, which can have no value after it; ParseCommandLine
  // reports a -D standing there. Of several -D options the last one wins.
  for (std::size_t i = 0; i + 1 < parameters.size(); ++i) {
    const char option = OptionLetter(parameters[i].substr(0, kParameterMax));
    if (option == 'D') file = parameters[i + 1];
    if (option == 'D' || option == 'S' || option == 'K') ++i;  // the options with a value
  }
  return file;
}

}  // namespace karto
