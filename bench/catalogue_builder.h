// A catalogue built for a benchmark as read-ins store one: each diskette's record,
// then its files in one record batch. C: is mapped to a folder for it; the engine's
// state stays behind in the process, so callers build in a child of their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalogue/records.h"

namespace bench {

struct CatalogueContent {
  int diskettes = 0;
  int filesPerDiskette = 0;
  std::function<karto::DiskRecord(int d)> disk;
  std::function<karto::FileRecord(int d, int n)> file;  // file n (0-based) of diskette d
};

// The catalogue `name` (a DOS name on C:, such as "C:\KAT") with C: mapped to
// `folder`; false when the engine failed.
bool BuildCatalogue(const std::string& folder, std::string_view name, const CatalogueContent& content);

}  // namespace bench
