/*
 * Builds the help file as a run of fixed-size records, with the start of each page given in
 * advance by helpIndex. ReadSource collects the pages of the sources in one map by context,
 * checking each text line and converting it to code page 437. CompileHelp then lays each page at
 * its start with an end record behind it, gives unwritten contexts a short note, and refuses a
 * page that would run into the next. Problems gather in one error list instead of stopping the
 * run, and the file text is put together only if that list stays empty.
 */
#include "tools/helpc/help_compiler.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "platform/cp437.h"
#include "platform/help_file_format.h"

namespace karto::helpc {
namespace {

struct Page {
  std::string source;              // "file:line" of its "===" line
  std::vector<std::string> lines;  // CP437
};

// Record number where the page of context c begins; context 0 (no help) has none.
std::size_t PageStart(int context) { return helpIndex[context] + 1u; }

// First record that belongs to the page after the one of context c, or none for the
// last page of the file.
std::optional<std::size_t> NextPageStart(int context) {
  std::optional<std::size_t> next;
  // Pages need not lie in the order of their context numbers, so all contexts from 1 up are
  // compared. The strict test leaves out the context itself and any other with the same start.
  for (int other = 1; other < kHelpContexts; ++other) {
    const std::size_t start = PageStart(other);
    if (start > PageStart(context) && (!next || start < *next)) next = start;
  }
  return next;
}

// The first byte holds the text length and spaces fill the rest, so "Hilfe" becomes a 5, five
// letters and padding. The text must be shorter than kHelpRecordSize, or the copy would run past
// the record.
std::string Record(std::string_view text) {
  std::string record(kHelpRecordSize, ' ');
  record[0] = static_cast<char>(text.size());
  std::copy(text.begin(), text.end(), record.begin() + 1);
  return record;
}

// What is wrong with one source line, or an empty text.
std::string CheckLine(std::string_view utf8, std::string& cp437text) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    // DecodeUtf8 moves i past the character it read, so the bytes from at to i are what the
    // message quotes.
    const char32_t cp = cp437::DecodeUtf8(utf8, i);
    const std::string one(utf8.substr(at, i - at));
    if (!cp437::CanEncode(one)) return "character \"" + one + "\" is not in code page 437";
    if (cp < 0x20 || cp == 0x7F) return "control character " + std::to_string(cp) + " in the text";
  }
  cp437text = cp437::FromUtf8(utf8);
  if (cp437text.size() > kHelpLineMax)
    return "line has " + std::to_string(cp437text.size()) + " characters, at most " +
           std::to_string(kHelpLineMax) + " fit";
  // The "@" itself does not count towards the heading width.
  if (cp437text.starts_with('@') && cp437text.size() - 1 > kHelpHeadingMax)
    return "heading has " + std::to_string(cp437text.size() - 1) + " characters, at most " +
           std::to_string(kHelpHeadingMax) + " are shown";
  if (cp437text.starts_with('#')) return "a line beginning with \"#\" would end the page";
  return {};
}

// The context number of a "===" line, or -1.
int ParseContext(std::string_view line) {
  std::string_view rest = line.substr(3);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  int context = -1;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), context);
  if (error != std::errc() || end == rest.data()) return -1;
  // Only a space may follow the number: "=== 12 Karten" gives 12, "=== 12x" gives -1.
  if (end != rest.data() + rest.size() && *end != ' ') return -1;
  return context;
}

void DropTrailingBlanks(Page& page) {
  while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
}

void ReadSource(const SourceFile& source, std::map<int, Page>& pages,
                std::vector<std::string>& errors) {
  Page* page = nullptr;
  int context = -1;
  std::size_t lineNumber = 0;
  std::string_view text = source.text;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack a line feed; the min keeps the removal within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string where = source.name + ":" + std::to_string(++lineNumber) + ": ";
    if (line.starts_with("===")) {
      if (page) DropTrailingBlanks(*page);
      // While page is null, text lines are not stored, so those under a rejected "===" line cannot
      // land on the page before it.
      page = nullptr;
      context = ParseContext(line);
      if (context < 1 || context >= kHelpContexts) {
        errors.push_back(where + "\"" + std::string(line) + "\" does not name a help context 1.." +
                         std::to_string(kHelpContexts - 1));
        continue;
      }
      if (const auto it = pages.find(context); it != pages.end()) {
        errors.push_back(where + "context " + std::to_string(context) + ": page already given at " +
                         it->second.source);
        continue;
      }
      page = &pages[context];
      page->source = source.name + ":" + std::to_string(lineNumber);
      continue;
    }
    if (!page) {
      if (context < 0 && !line.empty())
        errors.push_back(where + "text before the first \"=== N\" line");
      continue;
    }
    std::string converted;
    if (const std::string problem = CheckLine(line, converted); !problem.empty()) {
      errors.push_back(where + "context " + std::to_string(context) + ": " + problem);
      // The bad line is left out but reading goes on, so one run can report several problems.
      continue;
    }
    page->lines.push_back(converted);
  }
  if (page) DropTrailingBlanks(*page);
}

// The page of a context nobody wrote: a short note where there is room for one.
std::vector<std::string> MissingPage(std::size_t room) {
  using namespace cp437_literals;
  // The note needs three records: heading, text and end mark. With less room the page stays empty
  // and CompileHelp writes just its end mark.
  if (room < 3) return {};
  return {std::string("@Hilfe"_cp), std::string("Zu diesem Punkt gibt es keinen Hilfetext."_cp)};
}

}  // namespace

CompileResult CompileHelp(const std::vector<SourceFile>& sources) {
  CompileResult result;
  std::map<int, Page> pages;
  for (const SourceFile& source : sources) ReadSource(source, pages, result.errors);

  // Records that no page fills stay blank, with length 0.
  std::vector<std::string> records(PageStart(kHelpContexts - 1), Record({}));
  using namespace cp437_literals;
  records[0] = Record("KARTO-Hilfe"_cp);
  for (int context = 1; context < kHelpContexts; ++context) {
    const std::size_t start = PageStart(context);
    const std::optional<std::size_t> next = NextPageStart(context);
    const auto it = pages.find(context);
    const std::vector<std::string> lines =
        it != pages.end() ? it->second.lines : MissingPage(next ? *next - start : kHelpPageMax + 1);
    const std::string where = it != pages.end() ? it->second.source + ": " : std::string();
    const std::string name = "context " + std::to_string(context) + ": ";
    if (lines.size() > static_cast<std::size_t>(kHelpPageMax)) {
      result.errors.push_back(where + name + "page has " + std::to_string(lines.size()) +
                              " lines, at most " + std::to_string(kHelpPageMax) + " fit");
      continue;
    }
    // The end mark needs a record too. With this page at 10 and the next at 15, four lines fit
    // because 10 + 4 + 1 = 15; a fifth would take the next page's first record.
    if (next && start + lines.size() + 1 > *next) {
      result.errors.push_back(where + name + "page has " + std::to_string(lines.size()) +
                              " lines and runs into the next page; it has room for " +
                              std::to_string(*next - start - 1));
      continue;
    }
    if (records.size() < start + lines.size() + 1)
      records.resize(start + lines.size() + 1, Record({}));
    for (std::size_t i = 0; i < lines.size(); ++i) records[start + i] = Record(lines[i]);
    records[start + lines.size()] = Record("#");
  }
  if (result.errors.empty())
    for (const std::string& record : records) result.file += record;
  return result;
}

}  // namespace karto::helpc
