// dbcheck: checks a data/index pair of the record engine and lists every problem.
//
//   dbcheck DATAFILE [INDEXFILE]
//
// Without INDEXFILE the data file's extension must end in "D", which becomes "I"
// for the index file (CAT.DSD -> CAT.DSI, CAT.DFD -> CAT.DFI, ETI.AD -> ETI.AI).
// The working indexes of a catalogue (DiskSortIndex of a .DSD, FileSelectIndex of a
// .DFD) are refilled before every walk, so their entries naming freed records are
// listed as notes, not as problems. Exit status: 0 sound, 1 problems found, 2 wrong
// use.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "engine/structure_check.h"
#include "platform/cp437.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/dos.h"

namespace {

// Each file's directory becomes a drive of its own, so a file is named by its
// 8.3 name there. False when the file is not reachable that way.
bool DosNameOf(const std::string& hostPath, uint8_t drive, std::string& dosName) {
  const std::filesystem::path path = std::filesystem::absolute(hostPath);
  dos::MountDrive(drive, dos::MakeDirectoryDrive(path.parent_path().string()));
  dosName = std::string(1, static_cast<char>('A' + drive)) + ":\\" + cp437::FromUtf8(path.filename().string());
  return dos::Exists(dosName) == dos::kOk;
}

std::string MatchingIndexName(const std::string& data) {
  const size_t dot = data.rfind('.');
  if (dot == std::string::npos || dot + 1 == data.size() || data.find('/', dot) != std::string::npos) return "";
  std::string index = data;
  char& last = index.back();
  if (last != 'D' && last != 'd') return "";
  last = last == 'd' ? 'i' : 'I';
  return index;
}

// By the catalogue's extensions; none for any other pair.
std::vector<int> WorkingIndexesOf(const std::string& data) {
  std::string extension = data.size() >= 4 ? data.substr(data.size() - 4) : std::string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == ".DSD") return {karto::kDiskSortIndex};
  if (extension == ".DFD") return {karto::kFileSelectIndex};
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dbcheck DATAFILE [INDEXFILE]\n");
    return 2;
  }
  const std::string data = argv[1];
  const std::string index = argc == 3 ? argv[2] : MatchingIndexName(data);
  if (index.empty()) {
    std::fprintf(stderr, "dbcheck: name the index file of %s\n", data.c_str());
    return 2;
  }
  std::string dosData, dosIndex;
  if (!DosNameOf(data, 2, dosData)) {
    std::fprintf(stderr, "dbcheck: %s is missing or has no 8.3 name\n", data.c_str());
    return 2;
  }
  // A missing index file is a problem of the pair, which the check reports.
  DosNameOf(index, 3, dosIndex);
  const karto::StructureReport report =
      karto::CheckRecordFilePair(dosData, dosIndex, WorkingIndexesOf(data));
  const auto& problems = report.problems;
  for (const std::string& problem : problems) std::printf("%s\n", cp437::ToUtf8(problem).c_str());
  for (const std::string& note : report.notes)
    std::printf("note: %s\n", cp437::ToUtf8(note).c_str());
  if (problems.empty()) std::printf("%s: sound\n", data.c_str());
  return problems.empty() ? 0 : 1;
}
