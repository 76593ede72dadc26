/*
 * Pairs each host name of a directory with a unique DOS name, all in the constructor; the lookups
 * only read the two maps. Names that already fit 8.3 are placed first and aliases fill in
 * afterwards, so an alias cannot take a name that another file holds by itself.
 */
#include "platform/host_names.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace dos {

namespace {
// The lookups return references, so a miss needs an empty string that outlives the call.
const std::string kNone;

// The upper-cased 8.3 name of a host name that is one, else "".
std::string DirectShortName(const std::string& hostName) {
  if (!cp437::CanEncode(hostName)) return {};
  const std::string text = cp437::FromUtf8(hostName);
  return IsShortName(text) ? UpperCase(text) : std::string();
}

// Name characters of a part, upper case; blanks and dots dropped, other
// characters DOS refuses written as "_".
std::string AliasPart(std::string_view text, std::size_t width) {
  std::string out;
  for (char c : text) {
    if (out.size() == width) break;
    if (c == ' ' || c == '.') continue;
    out += IsNameChar(c) ? UpperCaseChar(c) : '_';
  }
  return out;
}
}  // namespace

NameTable::NameTable(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<const std::string*> needAlias;
  for (const std::string& host : hostNames) {
    const std::string direct = DirectShortName(host);
    // Of "README" and "readme" the first in byte order keeps README; the other fails to insert and
    // becomes README~1.
    if (!direct.empty() && hostByDos_.emplace(direct, host).second)
      dosByHost_.emplace(host, direct);
    else
      needAlias.push_back(&host);
  }
  for (const std::string* host : needAlias) {
    std::string text = cp437::FromUtf8(*host, '_');
    // Without this ".bashrc" would be all extension; now it gives BASHRC~1. A name of dots alone
    // becomes empty and ends up with the base "_".
    text.erase(0, text.find_first_not_of('.'));
    const auto dot = text.rfind('.');
    std::string base = AliasPart(text.substr(0, dot), 8);
    const std::string ext = dot == std::string::npos ? std::string() : AliasPart(text.substr(dot + 1), 3);
    if (base.empty()) base = "_";
    for (unsigned n = 1;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      // The base gives way to the tail within 8 characters: LONGFILE becomes LONGFI~1, and the
      // tenth such name LONGF~10.
      std::string alias = base.substr(0, 8 - std::min<std::size_t>(tail.size(), 7)) + tail;
      if (!ext.empty()) alias += "." + ext;
      if (hostByDos_.emplace(alias, *host).second) {
        dosByHost_.emplace(*host, alias);
        break;
      }
    }
  }
}

const std::string& NameTable::HostName(const std::string& dosName) const {
  const auto it = hostByDos_.find(dosName);
  return it == hostByDos_.end() ? kNone : it->second;
}

const std::string& NameTable::DosName(const std::string& hostName) const {
  const auto it = dosByHost_.find(hostName);
  return it == dosByHost_.end() ? kNone : it->second;
}

}  // namespace dos
