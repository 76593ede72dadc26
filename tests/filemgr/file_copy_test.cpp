// One file copied by the file manager's copy, killed at every point on the way:
// the target is afterwards either the whole new file or not there (or, on a
// directory drive, the old file it was to replace), nothing else is left in its
// folder, and `fsck.fat -n` finds at most clusters that no file owns.
#include "filemgr/file_copy.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_drive.h"
#include "tests/filemgr/file_manager_fixture.h"
#include "tests/support/fat_tools.h"

namespace karto::testing {
namespace {

namespace fs = std::filesystem;

// The operations a kill is aimed at (each single write into an image, or each
// DOS call on files), and how many are left before it.
bool aimAtImageWrites = true;
int operationsLeft = 0;
uint16_t KillBeforeOperation(dos::Operation operation, dos::Handle) {
  if ((operation == dos::Operation::kImageWrite) == aimAtImageWrites && --operationsLeft == 0)
    ::kill(::getpid(), SIGKILL);
  return dos::kOk;
}

class KilledCopyTest : public FileManagerTest {
 protected:
  static void SetUpTestSuite() { setenv("MTOOLS_SKIP_CHECK", "1", 1); }

  // Copies SOURCE.DAT of C: to `target` with the kill aimed at the n-th
  // operation of its kind (0: none), in a child; true when the child was killed.
  static bool CopyKilledAt(const std::string& target, int operation) {
    const pid_t child = ::fork();
    if (child == 0) {
      operationsLeft = operation;
      dos::SetFaultInjector(operation > 0 ? KillBeforeOperation : nullptr);
      std::vector<char> buffer;
      const CopyResult result = CopyOneFile("C:\\SOURCE.DAT", target, 0, buffer);
      _exit(result.stage == CopyResult::kDone ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return false;
  }
  // How many operations of the aimed kind a whole copy takes.
  static int OperationsOfACopy(const std::string& target) {
    operationsLeft = 1 << 30;
    dos::SetFaultInjector(KillBeforeOperation);
    std::vector<char> buffer;
    EXPECT_EQ(CopyOneFile("C:\\SOURCE.DAT", target, 0, buffer).stage, CopyResult::kDone);
    dos::SetFaultInjector(nullptr);
    return (1 << 30) - operationsLeft;
  }
};

struct Target {
  const char* what;
  const char* mkfs;    // an image of this format as A:, or a folder of C: when empty
  int kilobytes;
  bool replacesOne;    // a file of the target's name is there before
};

TEST_F(KilledCopyTest, KilledAnywhereLeavesTheWholeFileOrNone) {
  const std::string source = std::string(130000, 's') + std::string(7000, 'e');
  drive_.Write("SOURCE.DAT", source);
  const std::string old = "the old file of that name";
  const std::vector<Target> targets = {
      {"a new file on a FAT12 image", "-F 12", 1440, false},
      {"a file replaced on a FAT12 image", "-F 12", 1440, true},
      {"a new file on a FAT16 image", "-F 16", 16384, false},
      {"a new file in a folder", "", 0, false},
      {"a file replaced in a folder", "", 0, true},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    const bool onImage = *t.mkfs != '\0';
    const std::string image = Host("disk.img");
    std::string pristine;
    if (onImage) {
      fs::remove(image);
      Run(std::string("mkfs.fat -C ") + t.mkfs + " " + Quoted(image) + " " + std::to_string(t.kilobytes) +
          " >/dev/null");
      if (t.replacesOne) {
        drive_.Write("old.txt", old);
        Run("mcopy -i " + Quoted(image) + " " + Quoted(Host("old.txt")) + " ::TARGET.DAT");
      }
      pristine = ReadFile(image);
    }
    const std::string target = onImage ? "A:\\TARGET.DAT" : "C:\\DEST\\TARGET.DAT";
    // The starting point again: the image as made, or the folder with its old file.
    const auto restore = [&] {
      if (onImage) {
        std::ofstream(image, std::ios::binary | std::ios::trunc) << pristine;
        dos::MountDrive(0, dos::MakeImageDrive(image));
      } else {
        fs::remove_all(Host("DEST"));
        drive_.MakeDirectory("DEST");
        if (t.replacesOne) drive_.Write("DEST/TARGET.DAT", old);
      }
    };
    // What stands under the target's name, and nothing else beside it.
    const auto leftOver = [&]() -> std::optional<std::string> {
      if (onImage) {
        EXPECT_EQ(Joined(FsckComplaints(image, true)), "");
        const std::string listing = CommandOutput("mdir -b -a -i " + Quoted(image) + " ::");
        if (listing.find("TARGET.DAT") == std::string::npos) return std::nullopt;
        return CommandOutput("mtype -i " + Quoted(image) + " ::TARGET.DAT");
      }
      std::vector<std::string> names;
      for (const auto& item : fs::directory_iterator(Host("DEST"))) names.push_back(item.path().filename().string());
      if (names.empty()) return std::nullopt;
      EXPECT_EQ(names, std::vector<std::string>{"TARGET.DAT"});
      return ReadFile(Host("DEST/TARGET.DAT"));
    };

    aimAtImageWrites = onImage;
    restore();
    const int operations = OperationsOfACopy(target);
    ASSERT_GE(operations, 4);
    EXPECT_EQ(leftOver(), source);
    for (int operation = 1; operation <= operations; ++operation) {
      SCOPED_TRACE("killed before operation " + std::to_string(operation) + " of " + std::to_string(operations));
      restore();
      ASSERT_TRUE(CopyKilledAt(target, operation));
      // On an image the old file of that name goes with the first write; in a
      // folder it stays until the new one takes its place.
      const std::optional<std::string> found = leftOver();
      if (!found) {
        EXPECT_FALSE(t.replacesOne && !onImage) << "the old file was lost";
      } else if (*found != source) {
        EXPECT_TRUE(t.replacesOne && *found == old) << "a part of " << found->size() << " bytes was left";
      }
    }
    restore();
    ASSERT_FALSE(CopyKilledAt(target, 0));
    EXPECT_EQ(leftOver(), source);
  }
}

// Copies that go in place together, killed at every write into the image on the
// way: each file is afterwards whole or not there, and fsck finds at most
// clusters that no file owns.
TEST_F(KilledCopyTest, CopiesPutInPlaceTogetherAreWholeOrNoneWhereverKilled) {
  const std::string image = Host("together.img");
  Run("mkfs.fat -C -F 16 " + Quoted(image) + " 16384 >/dev/null");
  // A subdirectory that grows by a cluster on the way, and one file longer than
  // an image keeps in memory.
  Run("mmd -i " + Quoted(image) + " ::DIR");
  const std::string made = ReadFile(image);
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 0; n < 70; ++n) files.push_back({"F" + std::to_string(n) + ".DAT", std::string(100 + n * 53, 'a' + n % 26)});
  files.push_back({"LARGE.DAT", std::string(90000, 'L')});
  for (const auto& [name, content] : files) drive_.Write(name, content);
  const auto copyAll = [&](int killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
      operationsLeft = killAt;
      aimAtImageWrites = true;
      dos::SetFaultInjector(killAt > 0 ? KillBeforeOperation : nullptr);
      std::vector<char> buffer;
      for (const auto& [name, content] : files)
        if (CopyOneFile("C:\\" + name, "A:\\DIR\\" + name, 0, buffer, Placing::kWithOthers).stage != CopyResult::kDone)
          _exit(1);
      _exit(dos::PlaceClosedFiles() == dos::kOk ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  };
  const auto restore = [&] {
    std::ofstream(image, std::ios::binary | std::ios::trunc) << made;
    dos::MountDrive(0, dos::MakeImageDrive(image));
  };
  // How many writes the whole run takes.
  restore();
  operationsLeft = 1 << 30;
  aimAtImageWrites = true;
  dos::SetFaultInjector(KillBeforeOperation);
  std::vector<char> buffer;
  for (const auto& [name, content] : files)
    ASSERT_EQ(CopyOneFile("C:\\" + name, "A:\\DIR\\" + name, 0, buffer, Placing::kWithOthers).stage, CopyResult::kDone);
  ASSERT_EQ(dos::PlaceClosedFiles(), dos::kOk);
  dos::SetFaultInjector(nullptr);
  const int writes = (1 << 30) - operationsLeft;
  ASSERT_GE(writes, 4);
  for (int killAt = 1; killAt <= writes + 1; ++killAt) {
    SCOPED_TRACE("killed before image write " + std::to_string(killAt) + " of " + std::to_string(writes));
    restore();
    const int status = copyAll(killAt);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_EQ(killed, killAt <= writes) << "status " << status;
    EXPECT_EQ(Joined(FsckComplaints(image, true)), "");
    fs::remove_all(Host("out"));
    drive_.MakeDirectory("out");
    CommandOutput("mcopy -n -i " + Quoted(image) + " '::DIR/*' " + Quoted(Host("out")));
    int found = 0;
    for (const auto& [name, content] : files) {
      if (!fs::exists(Host("out/" + name))) continue;
      ++found;
      EXPECT_TRUE(ReadFile(Host("out/" + name)) == content) << name;
    }
    if (!killed) {
      EXPECT_EQ(found, static_cast<int>(files.size()));
    }
  }
}

// Whole files of every length around the copy buffer's: the last piece of a
// file, short or as long as the buffer, goes on the target too.
TEST_F(KilledCopyTest, EveryLengthAroundTheBufferIsCopiedWhole) {
  const std::string image = Host("lengths.img");
  Run("mkfs.fat -C -F 12 " + Quoted(image) + " 1440 >/dev/null");
  dos::MountDrive(0, dos::MakeImageDrive(image));
  drive_.MakeDirectory("DEST");
  const std::size_t lengths[] = {0, 1, kCopyBufferSize - 1, kCopyBufferSize, kCopyBufferSize + 1,
                                 2 * kCopyBufferSize, 2 * kCopyBufferSize + 7};
  std::vector<char> buffer;  // one buffer for all, as a copy of marked files has
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    std::string source(length, '\0');
    for (std::size_t i = 0; i < length; ++i) source[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    drive_.Write("SOURCE.DAT", source);
    ASSERT_EQ(CopyOneFile("C:\\SOURCE.DAT", "A:\\TARGET.DAT", 0, buffer).stage, CopyResult::kDone);
    ASSERT_EQ(CopyOneFile("C:\\SOURCE.DAT", "C:\\DEST\\TARGET.DAT", 0, buffer).stage, CopyResult::kDone);
    EXPECT_EQ(CommandOutput("mtype -i " + Quoted(image) + " ::TARGET.DAT"), source);
    EXPECT_EQ(ReadFile(Host("DEST/TARGET.DAT")), source);
  }
  EXPECT_EQ(Joined(FsckComplaints(image, true)), "");
}

}  // namespace
}  // namespace karto::testing
