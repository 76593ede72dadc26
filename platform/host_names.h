// The DOS names of the entries of one host directory.
//
// A host name that is a valid 8.3 name in code page 437 is shown upper-cased.
// Every other name (long, with blanks, several dots, characters CP437 lacks, or a
// second spelling of a name already taken) gets an alias BASE~N.EXT. Aliases are
// handed out in the sorted order of the host names, so the same directory gives
// the same aliases in every run.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dos {

class NameTable {
 public:
  // The host names of one directory, in any order, without "." and "..".
  explicit NameTable(std::vector<std::string> hostNames);

  // "" when the name is not in the directory.
  const std::string& HostName(const std::string& dosName) const;
  const std::string& DosName(const std::string& hostName) const;
  // Host name -> DOS name, in the sorted order of the host names.
  const std::map<std::string, std::string>& ByHost() const { return dosByHost_; }

 private:
  std::map<std::string, std::string> hostByDos_;
  std::map<std::string, std::string> dosByHost_;
};

}  // namespace dos
