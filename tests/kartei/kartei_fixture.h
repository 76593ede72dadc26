// Drive C: as a temporary directory holding a catalogue made through the
// catalogue's own record operations, and the kartei program run there as a user
// runs it (its own process, the drive map mapping C: to the directory).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/day_number.h"
#include "catalogue/record_operations.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/dos.h"
#include "screens/config_file.h"
#include "tests/support/temp_drive.h"

namespace karto::testing {

// The exit code stays -1 when the program is not built or is ended by a signal, so such a run
// cannot pass for one that returned 0 or 2.
struct Outcome {
  int exitCode = -1;
  std::string out;  // standard output, as written
  std::string err;  // standard error
};

inline std::string KarteiProgram() { return std::string(KARTO_BINARY_DIR) + "/kartei/kartei"; }

// In a child: becomes build/kartei/kartei in the directory, KARTO_HOME there.
[[noreturn]] inline void ExecKartei(const std::string& dir, const std::vector<std::string>& arguments) {
  const std::string program = KarteiProgram();
  // The directory changes before execv, so the program's path must be absolute. The child is a
  // copy of the test process, and _exit keeps it from running that process's exit handlers or
  // flushing its buffers a second time. 125 means the preparation failed, 126 that execv did.
  if (chdir(dir.c_str()) != 0) _exit(125);
  setenv("KARTO_HOME", dir.c_str(), 1);
  // The pointers borrow the strings of program and arguments, which live until execv replaces the
  // process. execv does not write to them, which makes the const_cast harmless.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(126);
}

// Runs build/kartei/kartei in the directory, KARTO_HOME there.
inline Outcome RunKarteiProgram(const std::string& dir, const std::vector<std::string>& arguments) {
  Outcome outcome;
  // Looked at before the fork, so a missing program is reported by name and not as exit code 126.
  if (access(KarteiProgram().c_str(), X_OK) != 0) {
    ADD_FAILURE() << KarteiProgram() << " is not built";
    return outcome;
  }
  // Files instead of pipes: the program can write any amount without waiting for a reader. Each
  // run overwrites the output of the one before.
  const std::string outFile = dir + "/.out", errFile = dir + "/.err";
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr)) _exit(125);
    ExecKartei(dir, arguments);
  }
  int status = 0;
  // The files are read only after the child has ended, when both are complete.
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = ReadFile(outFile);
  outcome.err = ReadFile(errFile);
  return outcome;
}

// The test process makes the catalogue and the program reads it in a child, so whatever is written
// here must be closed before Run.
class KarteiTest : public TempDriveTest {
 protected:
  KarteiTest() : TempDriveTest("kartei") {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(dos::SetCurrentDrive(kDriveC), dos::kOk);
    InitRecordEngine();
    ASSERT_GT(InitPageCache(64), 0);
    ResetCatalogueState();
    // The temporary stream closes at the end of the statement, so the drive map is complete before
    // a child can read it.
    std::ofstream(Host("KARTO.DRV")) << "C: " << dir_ << "\n";
  }
  void TearDown() override {
    // The record files are closed while the page cache still exists.
    CloseAllRecordFiles();
    ReleasePageCache();
    ResetCatalogueState();
  }

  // Creates C:\<base> with these records and closes it again.
  void MakeCatalogue(const std::string& base, const std::vector<DiskRecord>& disks,
                     const std::vector<FileRecord>& files) {
    CatalogueState& catalogue = Catalogue();
    CreateTableFile(catalogue.DiskTable, "C:\\" + base, *LayoutOf(kDiskTableKind));
    ASSERT_TRUE(dbOk) << dbError;
    CreateTableFile(catalogue.FileTable, "C:\\" + base, *LayoutOf(kFileTableKind));
    ASSERT_TRUE(dbOk) << dbError;
    int32_t number = 0;
    // The call hands back a record number through its second argument; nothing here uses it.
    for (const DiskRecord& disk : disks) ASSERT_TRUE(AddDiskRecord(disk, number));
    for (const FileRecord& file : files) ASSERT_TRUE(AddFileRecord(file, number));
    // Both tables are closed before the check, so that an error in closing fails the test too and
    // the program finds neither still open here.
    CloseRecordFile(catalogue.FileTable);
    CloseRecordFile(catalogue.DiskTable);
    ASSERT_TRUE(dbOk) << dbError;
  }

  // KARTO.CFG in KARTO's place with these captions of the user fields (CP437).
  void WriteFieldNames(const std::array<std::string, 4>& names) {
    // Everything but the captions keeps its default value.
    ConfigRecord record = DefaultConfig(true);
    record.FieldNames = names;
    std::ofstream(Host("KARTO.CFG"), std::ios::binary) << EncodeConfig(record);
  }

  static DiskRecord Disk(const std::string& name, int32_t serial,
                         const std::array<std::string, 4>& userFields = {}) {
    DiskRecord disk;
    disk.diskName = name;
    disk.serialNumber = serial;
    disk.capacity = 1457664;
    disk.freeBytes = 1000448;
    disk.readDate = ReadDateText(DayNumber(2026, 12, 31));
    disk.sourceDrive = 'A';
    disk.fileCount = 1;
    // Slots count from 1 and the array from 0: slot 4 takes userFields[3]. Without the argument
    // all four are empty.
    for (int slot = 1; slot <= 4; ++slot) disk.UserField(slot) = userFields[slot - 1];
    return disk;
  }
  // A file of 12 March 1994, 13:45:10.
  static FileRecord File(const std::string& disk, const std::string& directory,
                         const std::string& name, const std::string& extension,
                         const std::string& description = "", const std::string& archive = "") {
    FileRecord file;
    file.diskName = disk;
    file.directory = directory;
    file.fileName = name;
    file.extension = extension;
    file.size = 12345;
    // The stamp is packed as DOS does it, with the year counted from 1980 and seconds in steps of
    // two: the final 5 stands for 10 seconds. An even second survives being written out and read
    // back.
    file.timeStamp = static_cast<int32_t>((((1994 - 1980) << 9 | 3 << 5 | 12) << 16) |
                                          (13 << 11 | 45 << 5 | 5));
    file.description = description;
    file.archiveName = archive;
    return file;
  }

  Outcome Run(const std::vector<std::string>& arguments) { return RunKarteiProgram(dir_, arguments); }
};

}  // namespace karto::testing
