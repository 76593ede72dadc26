/*
 * Splits a pair's name into base names and puts extensions on them. The two extensions are shared
 * by the whole program, so a new setting affects the names built from then on, and DataExtension
 * and IndexExtension hand out references that show it too.
 */
#include <algorithm>

#include "engine/record_file.h"

namespace karto {
namespace {

std::string dataExtension = "WB";
std::string indexExtension = "WD";

}  // namespace

void SetRecordFileExtensions(std::string_view data, std::string_view index) {
  dataExtension.assign(data.substr(0, 3));
  indexExtension.assign(index.substr(0, 3));
}

const std::string& DataExtension() { return dataExtension; }
const std::string& IndexExtension() { return indexExtension; }

RecordFileNames SplitRecordFileName(std::string_view name) {
  std::string compact;
  std::copy_if(name.begin(), name.end(), std::back_inserter(compact), [](char c) { return c != ' '; });
  RecordFileNames names;
  const size_t first = compact.find(';');
  names.dataBase = compact.substr(0, first);
  names.indexBase = names.dataBase;
  names.workBase = names.dataBase;
  if (first == std::string::npos) return names;
  const size_t second = compact.find(';', first + 1);
  names.indexBase = compact.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) names.workBase = compact.substr(second + 1);
  // An empty part counts as missing: "A;;C" gives "A" for data and index and "C" for work.
  if (names.indexBase.empty()) names.indexBase = names.dataBase;
  if (names.workBase.empty()) names.workBase = names.dataBase;
  return names;
}

std::string WithExtension(std::string_view base, std::string_view extension) {
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('\\');
  std::string name(base);
  // Only a dot behind the last backslash begins an extension: with "WB", "D.1\X" becomes
  // "D.1\X.WB", but "X.OLD" becomes "X.WB".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) name.resize(dot);
  name += '.';
  name += extension;
  return name;
}

}  // namespace karto
