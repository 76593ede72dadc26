// Writing on image drives through the DOS services, judged by the real tools:
// after every change `fsck.fat -n` finds nothing, and what the mtools copy out and
// list is exactly a model of the tree kept beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "platform/fat_volume.h"
#include "platform/image_drive.h"
#include "platform/mapped_drive.h"
#include "tests/support/fat_tools.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using karto::testing::CommandOutput;
using karto::testing::FsckComplaints;
using karto::testing::Joined;

// The same seed gives the same text again, so tests can rebuild what they wrote without storing
// it. The text holds only the letters A to Z, so the zero bytes that fill a gap behind a file's
// end can't be mistaken for written data.
std::string Pattern(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>('A' + generator() % 26);
  return text;
}

// The tree the image should hold: files by DOS path ("SUB\\A.TXT") with content
// and attributes, and directories.
struct Model {
  struct File {
    std::string content;
    // Put creates files with attribute 0 and the model still expects the archive bit on them, so a
    // file entered with its content alone, as in `{small}`, is compared as archived.
    uint8_t attributes = dos::kArchive;
  };
  // Keys have no drive and no leading backslash; tests put "A:\\" in front for the DOS calls.
  // Differences turns the tools' paths into the same form, so both sides can be compared as plain
  // strings.
  std::map<std::string, File> files;
  // Each directory needs its own entry, nested ones included: "SUB\\DEEP" does not imply "SUB".
  // The root is never listed.
  std::set<std::string> directories;
};

// mattrib's letters for the attribute bits it shows.
std::string AttributeLetters(uint8_t attributes) {
  // The order of the letters does not matter, because Differences sorts both sides before it
  // compares them. Bits outside these four, such as the directory bit, give no letter.
  std::string letters;
  if (attributes & dos::kArchive) letters += 'A';
  if (attributes & dos::kReadOnly) letters += 'R';
  if (attributes & dos::kSystem) letters += 'S';
  if (attributes & dos::kHidden) letters += 'H';
  return letters;
}

class ImageWriteTest : public ::testing::Test {
 protected:
  // The variable makes mtools skip most of its sanity checks on the image. It is set in this
  // process's environment, which the commands started later inherit; the last 1 replaces a value
  // that is already there.
  static void SetUpTestSuite() { setenv("MTOOLS_SKIP_CHECK", "1", 1); }
  // A fatal failure in SetUp keeps the test body from running, so no image is ever made under an
  // empty path.
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }
  // Runs even when an ASSERT has left the test body early. The fault injector and the mounted
  // drives are not members of the fixture, so without this they would reach into the next test.
  // The injector goes first, so that unmounting happens without it.
  void TearDown() override {
    dos::SetFaultInjector(nullptr);
    dos::UnmountAllDrives();
  }

  // mkfs.fat -C creates the image file itself, with the size in units of 1024 bytes, and refuses a
  // file that exists, so a name serves once per test. The check is an EXPECT because an ASSERT
  // can't be used in a function that returns a value.
  std::string MakeImage(const std::string& name, const std::string& mkfsOptions, int kilobytes) {
    const std::string image = temp_ / name;
    const std::string command = "mkfs.fat -C " + mkfsOptions + " " + image + " " + std::to_string(kilobytes) + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return image;
  }
  void Mount(const std::string& image) {
    // Differences takes the image to examine from here, so a test that calls dos::MountDrive
    // directly must not rely on it. Drive 0 here is A: in paths and drive 1 in dos::DiskFree.
    image_ = image;
    dos::MountDrive(0, dos::MakeImageDrive(image));
  }

  static uint16_t Put(const std::string& path, const std::string& content, uint8_t attributes = 0) {
    dos::Handle handle = dos::kNoHandle;
    if (const uint16_t error = dos::Create(path, attributes, handle)) return error;
    uint32_t written = 0;
    // Empty content skips the write: the file is only created and closed. A write of zero bytes
    // would be a request of its own, the one PutAt uses to cut a file.
    uint16_t error = content.empty() ? uint16_t{dos::kOk} : dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written);
    // dos::Write reports a full disk as success with a short count, so the count must be checked
    // here. One byte on a full disk gives kOk and written 0, which becomes kWriteFault; the file
    // that was created stays behind, empty.
    if (error == dos::kOk && written != content.size()) error = dos::kWriteFault;
    const uint16_t closed = dos::Close(handle);
    // The first error wins; the result of closing counts only when the write went well.
    return error ? error : closed;
  }
  // Writes `content` at `position` of an existing file; an empty content cuts it there.
  static uint16_t PutAt(const std::string& path, uint32_t position, const std::string& content) {
    dos::Handle handle = dos::kNoHandle;
    if (const uint16_t error = dos::Open(path, dos::OpenMode::kReadWrite, handle)) return error;
    uint32_t at = 0, written = 0;
    uint16_t error = dos::Seek(handle, static_cast<int32_t>(position), dos::SeekOrigin::kBegin, at);
    // Unlike Put, this passes empty content on, since a DOS write of zero bytes sets the file's
    // size to the current position: at 1000 in a file of 5000 bytes it leaves 1000. Behind the end
    // it makes the file longer instead. The count is not checked, so a short write is not reported
    // here.
    if (!error) error = dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written);
    // The handle is closed after a failed seek or write too, as an open handle would make a later
    // delete of the file fail. The result of closing is dropped.
    dos::Close(handle);
    return error;
  }

  // The image as the tools see it against the model; empty when they agree.
  std::string Differences(const Model& model) {
    std::string problems = Joined(FsckComplaints(image_));
    const fs::path out = temp_ / "out";
    // Emptied before each comparison; otherwise a file already deleted from the image would still
    // lie here from the last copy and be reported as unexpected.
    fs::remove_all(out);
    fs::create_directories(out);
    // The quotes keep the shell from expanding `::*`, so mcopy matches it inside the image. The
    // command's output is not looked at: a file that fails to copy shows up as missing or
    // different below.
    CommandOutput("mcopy -s -n -m -i '" + image_ + "' '::*' '" + out.string() + "/'");
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    for (const auto& item : fs::recursive_directory_iterator(out)) {
      std::string name = fs::relative(item.path(), out).string();
      std::replace(name.begin(), name.end(), '/', '\\');
      if (item.is_directory()) directories.insert(name);
      else files[name] = karto::testing::ReadFile(item.path());
    }
    if (directories != model.directories) problems += "directories differ\n";
    // Files are compared in both directions: this loop finds what the image lacks or holds with
    // other content, the next one finds what the model does not know. Problems are gathered, not
    // returned at once, so one failure shows the whole difference.
    for (const auto& [name, file] : model.files) {
      if (!files.contains(name)) problems += "missing " + name + "\n";
      else if (files[name] != file.content) problems += "content of " + name + " differs\n";
    }
    for (const auto& [name, content] : files)
      if (!model.files.contains(name)) problems += "unexpected " + name + "\n";
    std::istringstream attributes(CommandOutput("mattrib -/ -i '" + image_ + "' ::"));
    for (std::string line; std::getline(attributes, line);) {
      // In mattrib's lines the letters stand before the path. A line with "A" and then
      // "::/SUB/B2.BIN" gives the letters "A" and the name "SUB\\B2.BIN". Lines without "::/"
      // carry no file.
      const auto at = line.find("::/");
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + 3);
      std::replace(name.begin(), name.end(), '/', '\\');
      const auto file = model.files.find(name);
      // Names that are not files of the model are passed over; an unexpected file has already been
      // reported above.
      if (file == model.files.end()) continue;
      std::string letters;
      for (char c : line.substr(0, at))
        if (c != ' ') letters += c;
      // Both sides are sorted, so only the set of letters counts: hidden and system come from
      // AttributeLetters as "SH" and are compared as "HS".
      std::sort(letters.begin(), letters.end());
      std::string expected = AttributeLetters(file->second.attributes);
      std::sort(expected.begin(), expected.end());
      if (letters != expected) problems += "attributes of " + name + ": " + letters + "\n";
    }
    return problems;
  }

  // The names in the image's root as a drive reading it afresh lists them (B:,
  // which the tests leave free otherwise). The mtools read past an end mark, DOS
  // stops there.
  std::set<std::string> ListedAfresh() {
    dos::MountDrive(1, dos::MakeImageDrive(image_));
    std::set<std::string> names;
    dos::FindData found;
    for (uint16_t error = dos::FindFirst("B:\\*.*", 0, found); error == dos::kOk; error = dos::FindNext(found))
      names.insert(found.name);
    dos::MountDrive(1, nullptr);
    return names;
  }
  static std::set<std::string> FileNames(const Model& model) {
    std::set<std::string> names;
    for (const auto& [name, file] : model.files) names.insert(name);
    return names;
  }

  karto::testing::TempDir temp_{"karto_imgwrite"};
  std::string image_;
};

struct Format {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores,
  // and must differ between formats.
  const char* name;
  const char* mkfsOptions;
  int kilobytes;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ImageWriteFormatTest : public ImageWriteTest, public ::testing::WithParamInterface<Format> {};

// The steps run in order on one image, each starting from the tree the last one left. A step makes
// its change through DOS and then the same change in the model, and the loop below compares the
// two after each step. A new step must therefore keep the model in line, refusals included.
TEST_P(ImageWriteFormatTest, EveryChangeLeavesASoundImageWithTheExpectedTree) {
  Mount(MakeImage("disk.img", GetParam().mkfsOptions, GetParam().kilobytes));
  Model model;
  const std::string big = Pattern(5000, 1), small = Pattern(10, 2);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // An ASSERT that fails inside one of these lambdas leaves only the lambda. The loop that runs
  // them has to ask for the fatal failure itself.
  const std::vector<Step> steps = {
      {"make directories", [&] {
         ASSERT_EQ(dos::MakeDirectory("A:\\SUB"), dos::kOk);
         ASSERT_EQ(dos::MakeDirectory("A:\\SUB\\DEEP"), dos::kOk);
         EXPECT_EQ(dos::MakeDirectory("A:\\SUB"), dos::kAccessDenied);
         model.directories = {"SUB", "SUB\\DEEP"};
       }},
      {"create files", [&] {
         ASSERT_EQ(Put("A:\\A.TXT", small), dos::kOk);
         ASSERT_EQ(Put("A:\\B.BIN", big), dos::kOk);
         ASSERT_EQ(Put("A:\\SUB\\DEEP\\C.TXT", small), dos::kOk);
         ASSERT_EQ(Put("A:\\EMPTY", ""), dos::kOk);
         model.files["A.TXT"] = {small};
         model.files["B.BIN"] = {big};
         model.files["SUB\\DEEP\\C.TXT"] = {small};
         model.files["EMPTY"] = {""};
       }},
      {"append across clusters, overwrite inside, write behind the end", [&] {
         const std::string more = Pattern(4100, 3);
         // A.TXT holds 10 bytes, so position 10 is its end and the file grows to 4110 bytes. B.BIN
         // keeps its 5000 bytes, because the 11 bytes written at 100 lie inside it.
         ASSERT_EQ(PutAt("A:\\A.TXT", 10, more), dos::kOk);
         ASSERT_EQ(PutAt("A:\\B.BIN", 100, "overwritten"), dos::kOk);
         // Position 3 lies behind the end of an empty file, so the file becomes 4 bytes long:
         // three zero bytes for the gap, then the x.
         ASSERT_EQ(PutAt("A:\\EMPTY", 3, "x"), dos::kOk);
         model.files["A.TXT"].content += more;
         model.files["B.BIN"].content.replace(100, 11, "overwritten");
         model.files["EMPTY"].content = std::string(3, '\0') + "x";
       }},
      {"cut a file and create over another", [&] {
         ASSERT_EQ(PutAt("A:\\B.BIN", 1000, ""), dos::kOk);
         ASSERT_EQ(Put("A:\\A.TXT", "new"), dos::kOk);
         model.files["B.BIN"].content.resize(1000);
         model.files["A.TXT"].content = "new";
       }},
      {"rename in place and move between directories", [&] {
         ASSERT_EQ(dos::Rename("A:\\A.TXT", "A:\\Z.TXT"), dos::kOk);
         ASSERT_EQ(dos::Rename("A:\\B.BIN", "A:\\SUB\\B2.BIN"), dos::kOk);
         // Both refusals must leave the tree as it was: a rename does not replace an existing
         // file, and a directory can't move below itself, which would cut it off from the root.
         EXPECT_EQ(dos::Rename("A:\\Z.TXT", "A:\\SUB\\B2.BIN"), dos::kAccessDenied);
         EXPECT_EQ(dos::Rename("A:\\SUB", "A:\\SUB\\DEEP\\SUB"), dos::kAccessDenied);
         model.files["Z.TXT"] = model.files["A.TXT"];
         model.files["SUB\\B2.BIN"] = model.files["B.BIN"];
         model.files.erase("A.TXT");
         model.files.erase("B.BIN");
       }},
      {"move a directory with its files", [&] {
         // Only the directory is renamed, yet its file must be found under the new path with its
         // content intact.
         ASSERT_EQ(dos::Rename("A:\\SUB\\DEEP", "A:\\DEEP"), dos::kOk);
         model.directories = {"SUB", "DEEP"};
         model.files["DEEP\\C.TXT"] = model.files["SUB\\DEEP\\C.TXT"];
         model.files.erase("SUB\\DEEP\\C.TXT");
       }},
      {"attributes", [&] {
         // Setting attributes replaces the old ones: Z.TXT loses the archive bit it had since its
         // creation, so the model drops it too.
         ASSERT_EQ(dos::SetAttributes("A:\\Z.TXT", dos::kHidden | dos::kSystem), dos::kOk);
         ASSERT_EQ(dos::SetAttributes("A:\\DEEP\\C.TXT", dos::kReadOnly | dos::kArchive), dos::kOk);
         // The read-only bit refuses both deleting and opening for writing. It stays set from here
         // on, so the cleanup at the end has to take it off first.
         EXPECT_EQ(dos::Delete("A:\\DEEP\\C.TXT"), dos::kAccessDenied);
         dos::Handle handle = dos::kNoHandle;
         EXPECT_EQ(dos::Open("A:\\DEEP\\C.TXT", dos::OpenMode::kWrite, handle), dos::kAccessDenied);
         uint8_t attributes = 0;
         ASSERT_EQ(dos::GetAttributes("A:\\DEEP", attributes), dos::kOk);
         EXPECT_EQ(attributes, dos::kDirectory);
         model.files["Z.TXT"].attributes = dos::kHidden | dos::kSystem;
         model.files["DEEP\\C.TXT"].attributes = dos::kReadOnly | dos::kArchive;
       }},
      {"a directory that outgrows its cluster", [&] {
         // With ".", ".." and C.TXT the directory reaches 73 entries. At 32 bytes each that is
         // 2336 bytes, more than four sectors of 512.
         for (int n = 0; n < 70; ++n) {
           const std::string name = "DEEP\\F" + std::to_string(n) + ".DAT";
           ASSERT_EQ(Put("A:\\" + name, std::to_string(n)), dos::kOk) << name;
           model.files[name] = {std::to_string(n)};
         }
       }},
      {"delete and remove directories", [&] {
         ASSERT_EQ(dos::Delete("A:\\Z.TXT"), dos::kOk);
         // SUB still holds B2.BIN, so it can't be removed until that file is gone. A second
         // removal then finds no such path.
         EXPECT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kAccessDenied);
         ASSERT_EQ(dos::Delete("A:\\SUB\\B2.BIN"), dos::kOk);
         ASSERT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kOk);
         EXPECT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kPathNotFound);
         // Every second file goes, F0, F2 and so on up to F68, which leaves freed entries between
         // 35 live ones. The comparison after this step shows whether the rest are still found
         // across those gaps.
         for (int n = 0; n < 70; n += 2) {
           ASSERT_EQ(dos::Delete("A:\\DEEP\\F" + std::to_string(n) + ".DAT"), dos::kOk);
           model.files.erase("DEEP\\F" + std::to_string(n) + ".DAT");
         }
         model.files.erase("Z.TXT");
         model.files.erase("SUB\\B2.BIN");
         model.directories = {"DEEP"};
       }},
  };
  const int64_t freeAtStart = dos::DiskFree(1);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Stops after a failed ASSERT, since the later steps build on this one and would only report
    // errors that follow from it.
    if (HasFatalFailure()) return;
    EXPECT_EQ(Differences(model), "");
  }
  // Everything given back frees what it held.
  ASSERT_EQ(dos::SetAttributes("A:\\DEEP\\C.TXT", 0), dos::kOk);
  // Files go before DEEP, because a directory that holds anything is refused. The model itself is
  // left unchanged while the loop walks through it.
  for (const auto& [name, file] : model.files) ASSERT_EQ(dos::Delete("A:\\" + name), dos::kOk) << name;
  ASSERT_EQ(dos::RemoveDirectory("A:\\DEEP"), dos::kOk);
  // A cluster that any step had lost or forgotten to free would make this smaller than at the
  // start.
  EXPECT_EQ(dos::DiskFree(1), freeAtStart);
  EXPECT_EQ(Differences(Model{}), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageWriteFormatTest,
                         ::testing::Values(Format{"Diskette360K", "-F 12", 360}, Format{"Diskette144M", "-F 12", 1440},
                                           Format{"Fat16", "-F 16", 16384}),
                         [](const auto& info) { return std::string(info.param.name); });


// Bytes of the image file.
std::string ImageBytes(const std::string& image) { return karto::testing::ReadFile(image); }

TEST_F(ImageWriteTest, FullImageWritesShortAndFullRootRefusesACreate) {
  Mount(MakeImage("full.img", "-F 12", 360));
  const int32_t free = dos::DiskFree(1);
  ASSERT_GT(free, 0);
  // 5000 bytes more than the disk can hold, so the write has to stop short by exactly that much.
  const std::string content = Pattern(static_cast<size_t>(free) + 5000, 4);
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Create("A:\\FILL.BIN", 0, handle), dos::kOk);
  uint32_t written = 0;
  // The short count, without an error, is how DOS says the diskette is full.
  EXPECT_EQ(dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written), dos::kOk);
  EXPECT_EQ(written, static_cast<uint32_t>(free));
  EXPECT_EQ(dos::Write(handle, "x", 1, written), dos::kOk);
  EXPECT_EQ(written, 0u);
  ASSERT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(dos::DiskFree(1), 0);
  // The image must keep its size: a write past the last cluster may not make the file longer.
  const auto size = fs::file_size(image_);
  // An empty file needs no cluster; one byte more does not fit.
  EXPECT_EQ(Put("A:\\EMPTY.TXT", ""), dos::kOk);
  // Creating the entry works, as a free root entry is all it needs; then no byte can be stored,
  // and Put turns the count of 0 into kWriteFault. This is why the model below lists ONE.TXT as an
  // empty file.
  EXPECT_EQ(Put("A:\\ONE.TXT", "1"), dos::kWriteFault);
  // A new directory needs a cluster for its "." and ".." entries, so unlike an empty file it can't
  // be made on a full disk.
  EXPECT_EQ(dos::MakeDirectory("A:\\DIR"), dos::kAccessDenied);
  EXPECT_EQ(fs::file_size(image_), size);
  Model model;
  model.files["FILL.BIN"] = {content.substr(0, static_cast<size_t>(free))};
  model.files["EMPTY.TXT"] = {""};
  model.files["ONE.TXT"] = {""};
  EXPECT_EQ(Differences(model), "");

  // A root directory of 16 entries takes 16 and refuses the 17th, changing nothing.
  Mount(MakeImage("root.img", "-F 12 -r 16", 1440));
  for (int n = 0; n < 16; ++n) ASSERT_EQ(Put("A:\\F" + std::to_string(n), "x"), dos::kOk) << n;
  const std::string before = ImageBytes(image_);
  EXPECT_EQ(dos::Create("A:\\F16", 0, handle), dos::kAccessDenied);
  EXPECT_EQ(dos::MakeDirectory("A:\\D16"), dos::kAccessDenied);
  EXPECT_EQ(ImageBytes(image_), before);
  // Frees one of the 16 entries in the full root, and F16, refused just before, must now be able
  // to take it.
  ASSERT_EQ(dos::Delete("A:\\F3"), dos::kOk);
  EXPECT_EQ(Put("A:\\F16", "y"), dos::kOk);
  EXPECT_EQ(FsckComplaints(image_), std::vector<std::string>{});
}

TEST_F(ImageWriteTest, WriteThatMeetsADamagedFatChangesNothing) {
  const std::string image = MakeImage("damaged.img", "-F 12", 1440);
  // 1500 bytes fill three clusters of 512 bytes, the last one in part.
  temp_.Write("three.bin", Pattern(1500, 5));
  ASSERT_EQ(std::system(("mcopy -i " + image + " " + (temp_ / "three.bin") + " ::THREE.BIN").c_str()), 0);
  // THREE.BIN holds clusters 2, 3 and 4 of a fresh diskette. In the first FAT (the
  // one DOS reads) byte 3 is cluster 2's link; cluster 3's link is the high nibble
  // of byte 4 and byte 5: it is made to point back at cluster 3 itself.
  std::string bytes = ImageBytes(image);
  // The first FAT begins right after the boot sector, which is one sector of 512 bytes.
  const size_t fat = 512;
  // These checks make sure the layout is the expected one before it is damaged. FAT12 packs two
  // links of 12 bits into three bytes: cluster 2's link 0x003 and cluster 3's link 0x004 are
  // stored as 03 40 00.
  ASSERT_EQ(static_cast<uint8_t>(bytes[fat + 3]), 0x03);
  ASSERT_EQ(static_cast<uint8_t>(bytes[fat + 4]) >> 4, 0x4);
  // Only the high nibble changes, since the low one belongs to cluster 2's link. 03 40 00 becomes
  // 03 30 00, so cluster 3 now links to 0x003, itself, and a walk along the chain would never end.
  bytes[fat + 4] = static_cast<char>((static_cast<uint8_t>(bytes[fat + 4]) & 0x0F) | 0x30);
  bytes[fat + 5] = 0x00;
  // Written before the mount, so that the drive starts from the damaged FAT.
  temp_.Write("damaged.img", bytes);
  Mount(image);
  const std::string before = ImageBytes(image);
  dos::Handle handle = dos::kNoHandle;
  const std::vector<std::pair<const char*, std::function<uint16_t()>>> writes = {
      {"append", [] { return PutAt("A:\\THREE.BIN", 1500, "more"); }},
      {"overwrite", [] { return PutAt("A:\\THREE.BIN", 0, "x"); }},
      {"cut", [] { return PutAt("A:\\THREE.BIN", 10, ""); }},
      {"create over", [&] { return dos::Create("A:\\THREE.BIN", 0, handle); }},
      {"delete", [] { return dos::Delete("A:\\THREE.BIN"); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    EXPECT_EQ(write(), dos::kReadFault);
    // All five changes are held against the same bytes, so none of them may leave a trace. This
    // includes the overwrite at position 0, which by itself touches only the first cluster, still
    // linked correctly.
    EXPECT_EQ(ImageBytes(image), before);
  }
  // What is not on the broken chain is written as usual.
  EXPECT_EQ(Put("A:\\OTHER.TXT", "fine"), dos::kOk);
  EXPECT_EQ(CommandOutput("mtype -i " + image + " ::OTHER.TXT"), "fine");
}

// A directory whose chain breaks behind its end mark is still read and takes
// entries where it has room, but keeps its end mark and is neither grown nor
// removed.
TEST_F(ImageWriteTest, DirectoryWithABrokenChainTailIsReadButNotGrown) {
  const std::string image = MakeImage("tail.img", "-F 12", 1440);
  ASSERT_EQ(std::system(("mmd -i " + image + " ::SUB").c_str()), 0);
  // SUB is cluster 2 of a fresh diskette: its link (byte 3 and the low nibble of
  // byte 4 of the first FAT) is made a reserved value instead of the end mark.
  std::string bytes = ImageBytes(image);
  // The link is the end mark 0xFFF, stored as FF and the low nibble of the next byte. Changing
  // only the first byte to F0 gives 0xFF0, which neither names a cluster nor ends the chain.
  ASSERT_EQ(static_cast<uint8_t>(bytes[512 + 3]), 0xFF);
  bytes[512 + 3] = static_cast<char>(0xF0);
  temp_.Write("tail.img", bytes);
  Mount(image);
  std::vector<dos::DirEntry> entries;
  ASSERT_EQ(dos::MountedDrive(0)->ListDirectory("\\SUB", entries), dos::kOk);
  // 512-byte clusters: 16 records, "." and ".." and 13 files, the last one the end mark.
  for (int n = 0; n < 13; ++n) ASSERT_EQ(Put("A:\\SUB\\F" + std::to_string(n), "x"), dos::kOk) << n;
  const std::string before = ImageBytes(image);
  dos::Handle handle = dos::kNoHandle;
  // The 13 files and the two dot entries fill 15 records, so F13 would have to take the sixteenth,
  // the end mark. That would need a new cluster behind the broken link, so the create is refused
  // before anything is written.
  EXPECT_EQ(dos::Create("A:\\SUB\\F13", 0, handle), dos::kReadFault);
  EXPECT_EQ(ImageBytes(image), before);
  for (int n = 0; n < 13; ++n) ASSERT_EQ(dos::Delete("A:\\SUB\\F" + std::to_string(n)), dos::kOk) << n;
  // The directory is empty again, but its chain can't be followed to an end, so it is not freed.
  EXPECT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kReadFault);
  // Read afresh from the image: the directory is there and empty again.
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ASSERT_EQ(dos::MountedDrive(0)->ListDirectory("\\SUB", entries), dos::kOk);
  // Only "." and ".." are left, which shows that the refused removal did not touch the directory's
  // own entry.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "..");
}

// Counts the image writes of a change, or fails every one from a given number on.
int imageWrites = 0;
// A negative value switches the failing off. With 0 the first image write fails already; with 2
// the writes 0 and 1 go through and all from the third on fail.
int failFrom = -1;
// Once the limit is reached every later image write fails as well, as if the disk had gone away,
// so the change can't repair or complete anything afterwards. Other operations go through. The
// count moves only while failFrom is 0 or more.
uint16_t CutOff(dos::Operation operation, dos::Handle) {
  if (operation != dos::Operation::kImageWrite) return dos::kOk;
  return failFrom >= 0 && imageWrites++ >= failFrom ? dos::kWriteFault : dos::kOk;
}
// Lets everything pass and only counts, to find out how many places there are at which a change
// can be cut.
uint16_t CountWrites(dos::Operation operation, dos::Handle) {
  if (operation == dos::Operation::kImageWrite) ++imageWrites;
  return dos::kOk;
}

// Each change first runs whole, to count its image writes, and then once for every write, with
// that write and all after it failing. fsck judges what is left on the image each time. A change
// of 5 writes is thus cut at 0 to 4: at 0 nothing of it is written, at 4 only the last write is
// lacking.
TEST_F(ImageWriteTest, ChangeCutOffAtAnyWriteLeavesAtWorstLostClusters) {
  const std::string base = MakeImage("base.img", "-F 12", 1440);
  Mount(base);
  ASSERT_EQ(dos::MakeDirectory("A:\\SUB"), dos::kOk);
  for (int n = 0; n < 16; ++n) ASSERT_EQ(Put("A:\\SUB\\F" + std::to_string(n), "x"), dos::kOk);  // one full cluster
  ASSERT_EQ(Put("A:\\OLD.BIN", Pattern(3000, 6)), dos::kOk);
  ASSERT_EQ(dos::MakeDirectory("A:\\EMPTYDIR"), dos::kOk);
  dos::UnmountAllDrives();
  // Every run, whole or cut, starts from a copy of these bytes, so no run sees what another one
  // left.
  const std::string pristine = ImageBytes(base);
  struct Change {
    const char* what;
    // Runs many times and is expected to fail when cut, so the lambdas drop the status codes and
    // hold no ASSERT; only the image that remains is judged.
    std::function<void()> change;
    // Growing a file links its new clusters before the entry takes the new size:
    // cut in between, the file keeps its old size and the new clusters hang on.
    const char* tolerated = "";
  };
  const std::vector<Change> changes = {
      {"create and write", [] { Put("A:\\NEW.BIN", Pattern(2500, 7)); }},
      {"append", [] { PutAt("A:\\OLD.BIN", 3000, Pattern(1200, 8)); },
       "/OLD.BIN\n  File size is 3000 bytes, cluster chain length is > 3072 bytes.\n  Truncating file to 3000 bytes.\n"},
      {"grow a directory", [] { Put("A:\\SUB\\G.TXT", Pattern(700, 9)); }},
      {"make a directory", [] { dos::MakeDirectory("A:\\NEWDIR"); }},
      {"delete", [] { dos::Delete("A:\\OLD.BIN"); }},
      {"create over", [] { Put("A:\\OLD.BIN", "short"); }},
      {"move", [] { dos::Rename("A:\\OLD.BIN", "A:\\SUB\\MOVED.BIN"); }},
      // A moved directory's ".." is set last: cut before, fsck points it home again.
      {"move a directory", [] { dos::Rename("A:\\SUB", "A:\\EMPTYDIR\\SUB"); },
       "/EMPTYDIR/SUB\n  Invalid '..' entry in the second slot. Fixing.\n"},
      {"remove a directory", [] { dos::RemoveDirectory("A:\\EMPTYDIR"); }},
      {"rename and attributes", [] {
         dos::Rename("A:\\OLD.BIN", "A:\\NEW.BIN");
         dos::SetAttributes("A:\\NEW.BIN", dos::kHidden);
       }},
      // Cutting writes the entry first, then frees the tail: cut in between, the
      // file has its new size and the freed clusters still hang on its chain.
      {"cut a file", [] { PutAt("A:\\OLD.BIN", 700, ""); },
       "/OLD.BIN\n  File size is 700 bytes, cluster chain length is > 1024 bytes.\n  Truncating file to 700 bytes.\n"},
  };
  const std::string work = temp_ / "work.img";
  for (const Change& change : changes) {
    temp_.Write("work.img", pristine);
    Mount(work);
    imageWrites = 0;
    dos::SetFaultInjector(CountWrites);
    change.change();
    const int writes = imageWrites;
    // With fewer than two writes there would be no state in between to look at, and a change that
    // wrote nothing would pass without the loop below ever running.
    ASSERT_GE(writes, 2) << change.what;
    EXPECT_EQ(FsckComplaints(work), std::vector<std::string>{}) << change.what;
    for (int cut = 0; cut < writes; ++cut) {
      SCOPED_TRACE(std::string(change.what) + ", cut before write " + std::to_string(cut));
      temp_.Write("work.img", pristine);
      Mount(work);
      // The count starts again at each cut; carried over from the last run, it would make writes
      // fail too early.
      imageWrites = 0;
      failFrom = cut;
      dos::SetFaultInjector(CutOff);
      change.change();
      // The fault ends before the drive is unmounted and fsck looks at the image, so only the
      // change itself runs under it.
      dos::SetFaultInjector(nullptr);
      failFrom = -1;
      dos::UnmountAllDrives();
      const std::string complaints = Joined(FsckComplaints(work, true));
      // A cut may leave either no complaint or exactly the tolerated text. Which of the two
      // depends on the write at which it falls, so the text is allowed at every cut but required
      // at none.
      if (complaints != change.tolerated) {
        EXPECT_EQ(complaints, "");
      }
    }
  }
}

// Random creates, writes, cuts, deletes, renames, moves and directory changes,
// each checked against the model's expectation of success or refusal.
TEST_F(ImageWriteTest, RandomChangesMatchAModelOfTheTree) {
  for (const auto& [options, kilobytes] : {std::pair{"-F 12", 1440}, std::pair{"-F 16", 16384}}) {
    SCOPED_TRACE(options);
    // The fifth character of the options tells the two images apart: "-F 12" gives random2.img and
    // "-F 16" gives random6.img.
    Mount(MakeImage(std::string("random") + options[4] + ".img", options, kilobytes));
    Model model;
    // The fixed seed repeats the same walk on the next run, so the step number in a failure
    // message is enough to find the place again.
    std::mt19937 random(1234);
    // Gives 0 to n - 1; n must be at least 1, as it is used as a divisor.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto anyDirectory = [&] {
      std::vector<std::string> all = {""};
      // The empty name stands for the root. It is always among the choices, so pick never gets 0
      // here, even before the first directory is made.
      all.insert(all.end(), model.directories.begin(), model.directories.end());
      return all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    };
    auto inside = [](const std::string& directory, const std::string& name) {
      return directory.empty() ? name : directory + "\\" + name;
    };
    auto exists = [&](const std::string& path) { return model.files.contains(path) || model.directories.contains(path); };
    for (int step = 1; step <= 240; ++step) {
      const std::string directory = anyDirectory();
      // Six letters, with or without ".TXT", give just 12 names in each directory. Steps therefore
      // often meet a name that is taken, and the refusals get tested along with the successes.
      const std::string path = inside(directory, std::string(1, static_cast<char>('A' + pick(6))) + (pick(2) ? ".TXT" : ""));
      const std::string dosPath = "A:\\" + path;
      switch (pick(7)) {
        case 0: case 1: {  // create or create over
          // Sizes run from 0 to 2099 bytes: at most 2 * 700 + 699.
          const std::string content = Pattern(static_cast<size_t>(pick(3) * 700 + pick(700)), static_cast<unsigned>(step));
          const uint16_t expected = model.directories.contains(path) ? dos::kAccessDenied : dos::kOk;
          ASSERT_EQ(Put(dosPath, content), expected) << step << " create " << path;
          // The whole entry is replaced, as creating over a file drops its old content.
          if (expected == dos::kOk) model.files[path] = {content};
          break;
        }
        case 2: {  // write somewhere in or behind a file
          if (!model.files.contains(path)) break;
          std::string& content = model.files[path].content;
          // The position lies anywhere from 0 to 599 bytes behind the file's end, so inside, at
          // the end and beyond it are all reached.
          const auto at = static_cast<uint32_t>(pick(static_cast<int>(content.size()) + 600));
          const std::string piece = Pattern(static_cast<size_t>(pick(1500)), static_cast<unsigned>(step) + 7);
          if (piece.empty()) {
            ASSERT_EQ(PutAt(dosPath, at, ""), dos::kOk) << step;
            // resize follows the zero-byte write both ways: it cuts at a position inside the file
            // and adds zero bytes up to one behind its end.
            content.resize(at, '\0');
          } else {
            ASSERT_EQ(PutAt(dosPath, at, piece), dos::kOk) << step;
            // The string must grow first, since replace throws when its position lies behind the
            // end. With 100 bytes in the file, 50 bytes written at 300 make it 350 long, and bytes
            // 100 to 299 stay zero.
            if (content.size() < at + piece.size()) content.resize(at + piece.size(), '\0');
            content.replace(at, piece.size(), piece);
          }
          break;
        }
        case 3: {  // delete
          const uint16_t expected = model.files.contains(path) ? dos::kOk
                                    : model.directories.contains(path) ? dos::kAccessDenied : dos::kFileNotFound;
          ASSERT_EQ(dos::Delete(dosPath), expected) << step << " delete " << path;
          model.files.erase(path);
          break;
        }
        case 4: {  // rename or move, files and directories
          const std::string target = inside(anyDirectory(), std::string(1, static_cast<char>('A' + pick(6))));
          const bool isDirectory = model.directories.contains(path);
          // A missing source is checked first: it gives kFileNotFound even when the target's name
          // is taken.
          if (!exists(path)) {
            ASSERT_EQ(dos::Rename(dosPath, "A:\\" + target), dos::kFileNotFound) << step;
            break;
          }
          // The added backslashes make this compare whole names. "A\\C" lies inside "A" because
          // "A\\C\\" starts with "A\\", while "A.TXT" does not, although its text begins with the
          // same letter.
          const bool intoItself = isDirectory && (target + "\\").starts_with(path + "\\");
          const uint16_t expected = exists(target) || intoItself ? dos::kAccessDenied : dos::kOk;
          ASSERT_EQ(dos::Rename(dosPath, "A:\\" + target), expected) << step << " rename " << path << " " << target;
          if (expected != dos::kOk) break;
          // Carries a rename over to the map and the set alike. Renamed entries are collected in a
          // container of their own, since the loop could meet them again if they went back in at
          // once.
          auto move = [&](auto& container) {
            std::decay_t<decltype(container)> moved;
            for (auto it = container.begin(); it != container.end();) {
              const std::string& name = [&]() -> const std::string& {
                if constexpr (std::is_same_v<std::decay_t<decltype(container)>, std::set<std::string>>) return *it;
                else return it->first;
              }();
              if (name == path || name.starts_with(path + "\\")) {
                // Keeps what follows the old path: with path "A" and target "B\\C", "A\\D.TXT"
                // becomes "B\\C\\D.TXT", and "A" itself becomes "B\\C".
                const std::string renamed = target + name.substr(path.size());
                if constexpr (std::is_same_v<std::decay_t<decltype(container)>, std::set<std::string>>) moved.insert(renamed);
                else moved[renamed] = it->second;
                it = container.erase(it);
              } else {
                ++it;
              }
            }
            // Nothing can collide here, because a rename onto an existing name was already refused
            // above; merge would leave such entries behind.
            container.merge(moved);
          };
          move(model.files);
          move(model.directories);
          break;
        }
        case 5: {  // make a directory
          const uint16_t expected = exists(path) ? dos::kAccessDenied : dos::kOk;
          ASSERT_EQ(dos::MakeDirectory(dosPath), expected) << step << " mkdir " << path;
          if (expected == dos::kOk) model.directories.insert(path);
          break;
        }
        case 6: {  // remove a directory
          if (!model.directories.contains(path)) break;
          // Only names that continue with a backslash count as content, so a neighbour "A.TXT"
          // does not keep directory "A" from being removed.
          const bool empty = std::none_of(model.files.begin(), model.files.end(),
                                          [&](const auto& f) { return f.first.starts_with(path + "\\"); }) &&
                             std::none_of(model.directories.begin(), model.directories.end(),
                                          [&](const auto& d) { return d.starts_with(path + "\\"); });
          ASSERT_EQ(dos::RemoveDirectory(dosPath), empty ? dos::kOk : dos::kAccessDenied) << step << " rmdir " << path;
          if (empty) model.directories.erase(path);
          break;
        }
      }
      // Status codes are checked at every step, the whole tree only at every fortieth. 240 is a
      // multiple of 40, so the final tree is compared too.
      if (step % 40 == 0) {
        ASSERT_EQ(Differences(model), "") << "after step " << step;
      }
    }
    dos::UnmountAllDrives();
  }
}

// KARTO's own writes are no change of diskette: a file open for writing goes on
// with the same volume while other changes go through the drive, and two opens of
// one file see each other's writes.
TEST_F(ImageWriteTest, OpenFilesAndOwnWritesShareOneVolume) {
  Mount(MakeImage("open.img", "-F 12", 1440));
  const std::string first = Pattern(2000, 11), second = Pattern(3000, 12), other = Pattern(1800, 13);
  dos::Handle log = dos::kNoHandle, reader = dos::kNoHandle;
  ASSERT_EQ(dos::Create("A:\\LOG.DAT", 0, log), dos::kOk);
  uint32_t done = 0;
  ASSERT_EQ(dos::Write(log, first.data(), 2000, done), dos::kOk);
  // These two changes take clusters while LOG.DAT is still open. If the open file kept its own
  // picture of the FAT, its next write could take the same clusters again.
  ASSERT_EQ(Put("A:\\OTHER.DAT", other), dos::kOk);
  ASSERT_EQ(dos::MakeDirectory("A:\\DIR"), dos::kOk);
  ASSERT_EQ(dos::Write(log, second.data(), 3000, done), dos::kOk);
  // LOG.DAT has not been closed yet, so the reader must see all 5000 bytes through the shared
  // state and not through anything that closing does.
  ASSERT_EQ(dos::Open("A:\\LOG.DAT", dos::OpenMode::kRead, reader), dos::kOk);
  std::string back(5000, '\0');
  ASSERT_EQ(dos::Read(reader, back.data(), 5000, done), dos::kOk);
  EXPECT_EQ(done, 5000u);
  EXPECT_EQ(back, first + second);
  // An open file is not deleted under its handles; its rename is followed.
  EXPECT_EQ(dos::Delete("A:\\LOG.DAT"), dos::kAccessDenied);
  ASSERT_EQ(dos::Rename("A:\\LOG.DAT", "A:\\DIR\\LOG.DAT"), dos::kOk);
  // The handle still stands at 5000, so this is appended, and it must reach the file at its new
  // place in DIR.
  ASSERT_EQ(dos::Write(log, "end", 3, done), dos::kOk);
  // Set after the last write and before closing, so the values read back below also show that
  // closing does not put the current time over them. In DOS's packed form the top five bits are
  // the hour: 0x6000 is 12:00:00.
  ASSERT_EQ(dos::SetFileTime(log, 0x6000, 0x1E21), dos::kOk);
  ASSERT_EQ(dos::Close(log), dos::kOk);
  ASSERT_EQ(dos::Close(reader), dos::kOk);
  Model model;
  model.directories = {"DIR"};
  model.files["DIR\\LOG.DAT"] = {first + second + "end"};
  model.files["OTHER.DAT"] = {other};
  EXPECT_EQ(Differences(model), "");
  dos::FindData found;
  ASSERT_EQ(dos::FindFirst("A:\\DIR\\LOG.DAT", 0, found), dos::kOk);
  EXPECT_EQ(found.time, 0x6000);
  EXPECT_EQ(found.date, 0x1E21);
}

// Another program that writes into the image between two of KARTO's changes changes
// the diskette: KARTO's next change must start from what that program left.
TEST_F(ImageWriteTest, AnotherProgramsWriteBetweenOwnChangesIsNoticed) {
  Mount(MakeImage("shared.img", "-F 12", 1440));
  const std::string one = Pattern(5000, 21), outside = Pattern(7000, 22), two = Pattern(6000, 23);
  ASSERT_EQ(Put("A:\\ONE.DAT", one), dos::kOk);
  const fs::path source = temp_ / "OUTSIDE.DAT";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before mcopy reads it.
  std::ofstream(source, std::ios::binary) << outside;
  ASSERT_EQ(std::system(("mcopy -i '" + image_ + "' '" + source.string() + "' ::OUTSIDE.DAT").c_str()), 0);
  // The image has stayed mounted throughout. With a FAT remembered from before mcopy ran, this
  // write could take the clusters OUTSIDE.DAT now holds, and the comparison would show its content
  // damaged.
  ASSERT_EQ(Put("A:\\TWO.DAT", two), dos::kOk);
  Model model;
  model.files["ONE.DAT"] = {one};
  model.files["OUTSIDE.DAT"] = {outside};
  model.files["TWO.DAT"] = {two};
  EXPECT_EQ(Differences(model), "");
}

// A file made by CreateWhole is on the image only once it is closed: until then
// the tools see nothing of it (KARTO lists it), and dropped it leaves nothing, not
// even a lost cluster. An old file of its name goes at once.
// A new entry takes the first free record of its directory, as DOS gives it:
// each way an entry goes (deleted, a whole file dropped, a long name erased with
// its entry) frees its record for the next new one, wherever the search for
// free records stood.
TEST_F(ImageWriteTest, ANewEntryTakesTheFirstFreeRecord) {
  Mount(MakeImage("free.img", "-F 12", 1440));
  ASSERT_EQ(dos::MakeDirectory("A:\\SUB"), dos::kOk);
  // A file with a long name beside the ones KARTO makes: its records go with it.
  const fs::path longName = temp_ / "Long file name.txt";
  std::ofstream(longName) << "long";
  CommandOutput("mcopy -i '" + image_ + "' '" + longName.string() + "' ::SUB/");
  Mount(image_);  // read afresh
  const auto listed = [] {
    std::vector<dos::DirEntry> entries;
    EXPECT_EQ(dos::MountedDrive(0)->ListDirectory("\\SUB", entries), dos::kOk);
    std::string names;
    for (const dos::DirEntry& entry : entries)
      if (entry.name != "." && entry.name != "..") names += (names.empty() ? "" : " ") + entry.name;
    return names;
  };
  const auto whole = [](const std::string& path, bool keep) {
    dos::Handle handle = dos::kNoHandle;
    if (const uint16_t error = dos::CreateWhole(path, 0, 0, handle)) return error;
    return keep ? dos::Close(handle) : dos::Discard(handle);
  };
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT", "E.TXT"}) ASSERT_EQ(Put(std::string("A:\\SUB\\") + name, name), dos::kOk);
  ASSERT_EQ(listed(), "LONGFI~1.TXT B.TXT C.TXT D.TXT E.TXT");
  struct Step {
    const char* what;
    std::function<uint16_t()> change;
    const char* listing;
  };
  const Step steps[] = {
      {"delete C", [] { return dos::Delete("A:\\SUB\\C.TXT"); }, "LONGFI~1.TXT B.TXT D.TXT E.TXT"},
      {"delete E", [] { return dos::Delete("A:\\SUB\\E.TXT"); }, "LONGFI~1.TXT B.TXT D.TXT"},
      {"X into C's record", [] { return Put("A:\\SUB\\X.TXT", "x"); }, "LONGFI~1.TXT B.TXT X.TXT D.TXT"},
      {"Y into E's record", [] { return Put("A:\\SUB\\Y.TXT", "y"); }, "LONGFI~1.TXT B.TXT X.TXT D.TXT Y.TXT"},
      {"Z at the end", [] { return Put("A:\\SUB\\Z.TXT", "z"); }, "LONGFI~1.TXT B.TXT X.TXT D.TXT Y.TXT Z.TXT"},
      {"delete the long name", [] { return dos::Delete("A:\\SUB\\LONGFI~1.TXT"); },
       "B.TXT X.TXT D.TXT Y.TXT Z.TXT"},
      {"L into its first record", [] { return Put("A:\\SUB\\L.TXT", "l"); }, "L.TXT B.TXT X.TXT D.TXT Y.TXT Z.TXT"},
      // Two records of the long name and its entry.
      {"M into its next", [] { return Put("A:\\SUB\\M.TXT", "m"); }, "L.TXT M.TXT B.TXT X.TXT D.TXT Y.TXT Z.TXT"},
      {"N into its entry's", [] { return Put("A:\\SUB\\N.TXT", "n"); },
       "L.TXT M.TXT N.TXT B.TXT X.TXT D.TXT Y.TXT Z.TXT"},
      {"delete X", [] { return dos::Delete("A:\\SUB\\X.TXT"); }, "L.TXT M.TXT N.TXT B.TXT D.TXT Y.TXT Z.TXT"},
      {"a whole file dropped from X's record", [&] { return whole("A:\\SUB\\W.TXT", false); },
       "L.TXT M.TXT N.TXT B.TXT D.TXT Y.TXT Z.TXT"},
      {"a whole file kept there", [&] { return whole("A:\\SUB\\V.TXT", true); },
       "L.TXT M.TXT N.TXT B.TXT V.TXT D.TXT Y.TXT Z.TXT"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.change(), dos::kOk);
    EXPECT_EQ(listed(), step.listing);
  }
  EXPECT_EQ(Joined(FsckComplaints(image_)), "");
  Mount(image_);  // the image says the same
  EXPECT_EQ(listed(), steps[std::size(steps) - 1].listing);
}

TEST_F(ImageWriteTest, WholeFileIsOnTheImageOnlyWhenClosed) {
  Mount(MakeImage("whole.img", "-F 12", 1440));
  const std::string old = Pattern(4000, 31), fresh = Pattern(9000, 32);
  ASSERT_EQ(Put("A:\\OLD.DAT", old), dos::kOk);
  Model model;
  model.files["OLD.DAT"] = {old};
  ASSERT_EQ(Differences(model), "");
  // Closed: NEW.DAT is made, OLD.DAT replaced; discarded: both go.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "closed" : "discarded");
    for (const std::string name : {"NEW.DAT", "OLD.DAT"}) {
      dos::Handle handle = dos::kNoHandle;
      ASSERT_EQ(dos::CreateWhole("A:\\" + name, 0, 0, handle), dos::kOk);
      uint32_t written = 0;
      ASSERT_EQ(dos::Write(handle, fresh.data(), static_cast<uint32_t>(fresh.size()), written), dos::kOk);
      dos::FindData found;
      ASSERT_EQ(dos::FindFirst("A:\\" + name, 0, found), dos::kOk);
      EXPECT_EQ(found.size, fresh.size());
      // On the image: gone, or not there yet; its clusters are no file's so far.
      EXPECT_EQ(CommandOutput("mdir -b -i '" + image_ + "' ::").find(name), std::string::npos) << name;
      EXPECT_EQ(Joined(FsckComplaints(image_, true)), "") << name;
      ASSERT_EQ(keep ? dos::Close(handle) : dos::Discard(handle), dos::kOk);
      if (keep) model.files[name] = {fresh};
      else model.files.erase(name);
      EXPECT_EQ(Differences(model), "") << name;
      EXPECT_EQ(dos::FindFirst("A:\\" + name, 0, found) == dos::kOk, keep) << name;
    }
  }
}

// Whole files made at the same time take the records at the directory's end, which
// stay free on the image while the files are held: whatever is closed, dropped or
// written in between, no entry on the image ends up behind an end mark (the tools
// would not see it), and a held file reads back what it was given, though its last
// bytes are in memory only.
TEST_F(ImageWriteTest, WholeFilesMadeTogetherAreNeverHiddenBehindAnEndMark) {
  struct Step {
    char file;    // 'A' and 'B' whole files (made in that order), 'P' a plain one
    bool keep;    // closed, or discarded (whole files only)
  };
  const std::vector<std::pair<const char*, std::vector<Step>>> orders = {
      {"the later one closed first", {{'B', true}, {'A', true}}},
      {"the earlier one closed first", {{'A', true}, {'B', true}}},
      {"the earlier one dropped, the later one kept", {{'A', false}, {'B', true}}},
      {"the later one dropped, the earlier one kept", {{'B', false}, {'A', true}}},
      {"the later one kept, the earlier one dropped", {{'B', true}, {'A', false}}},
      {"a plain file written while both are held", {{'P', true}, {'A', true}, {'B', false}}},
  };
  int made = 0;
  for (const auto& [what, steps] : orders) {
    SCOPED_TRACE(what);
    Mount(MakeImage("together" + std::to_string(++made) + ".img", "-F 12", 1440));
    const std::map<char, std::string> contents = {
        {'A', Pattern(1500, 51)}, {'B', Pattern(70000, 52)}, {'P', Pattern(700, 53)}};
    std::map<char, dos::Handle> handles;
    for (const char file : {'A', 'B'}) {
      ASSERT_EQ(dos::CreateWhole(std::string("A:\\") + file + ".DAT", 0, 0, handles[file]), dos::kOk);
      uint32_t written = 0;
      const std::string& content = contents.at(file);
      ASSERT_EQ(dos::Write(handles[file], content.data(), static_cast<uint32_t>(content.size()), written), dos::kOk);
      // Read back through its own handle, the part in memory included.
      uint32_t at = 0, read = 0;
      ASSERT_EQ(dos::Seek(handles[file], 0, dos::SeekOrigin::kBegin, at), dos::kOk);
      std::string back(content.size(), '\0');
      ASSERT_EQ(dos::Read(handles[file], back.data(), static_cast<uint32_t>(back.size()), read), dos::kOk);
      EXPECT_TRUE(back == content) << file;
    }
    Model model;
    for (const Step& step : steps) {
      const std::string name = std::string(1, step.file) + ".DAT";
      if (step.file == 'P') {
        ASSERT_EQ(Put("A:\\" + name, contents.at('P')), dos::kOk);
      } else {
        ASSERT_EQ(step.keep ? dos::Close(handles[step.file]) : dos::Discard(handles[step.file]), dos::kOk);
      }
      if (step.keep) model.files[name] = {contents.at(step.file)};
      // The files still held are no file's yet: their clusters are lost ones.
      EXPECT_EQ(Joined(FsckComplaints(image_, true)), "") << name;
      // What a program killed now would leave: every file closed so far, as a
      // reader that stops at the end mark (as DOS does) finds them.
      EXPECT_EQ(ListedAfresh(), FileNames(model)) << name;
    }
    EXPECT_EQ(Differences(model), "");
    // A file made afterwards is seen as well.
    ASSERT_EQ(Put("A:\\LAST.DAT", "last"), dos::kOk);
    model.files["LAST.DAT"] = {"last"};
    EXPECT_EQ(Differences(model), "");
    EXPECT_EQ(ListedAfresh(), FileNames(model));
  }
}

// Whole files closed to go in place together: none is on the image before they
// are put there (the tools see nothing, a reader of the image afresh lists
// nothing, fsck finds at most lost clusters), KARTO lists them all the while, and
// PlaceClosedFiles, or any other change of the drive, puts every one in place.
// A name made again while its file waits goes in place after it.
TEST_F(ImageWriteTest, FilesClosedToWaitGoInPlaceTogether) {
  struct Way {
    const char* what;
    std::function<uint16_t()> place;  // puts them in place, changing what else it says
    const char* alsoMade;             // a file the way makes itself, or null
  };
  const std::vector<Way> ways = {
      {"put in place", [] { return dos::PlaceClosedFiles(); }, nullptr},
      {"a plain file made", [] { return Put("A:\\PLAIN.DAT", "plain"); }, "PLAIN.DAT"},
      {"a file opened", [] {
         dos::Handle handle = dos::kNoHandle;
         const uint16_t error = dos::Open("A:\\F1.DAT", dos::OpenMode::kRead, handle);
         if (error == dos::kOk) dos::Close(handle);
         return error;
       }, nullptr},
  };
  int made = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Mount(MakeImage("wait" + std::to_string(++made) + ".img", "-F 16", 16384));
    Model model;
    // Small ones, one larger than a held file keeps in memory, and F1 made twice.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"F1.DAT", Pattern(100, 61)},   {"F2.DAT", Pattern(2500, 62)}, {"F3.DAT", Pattern(90000, 63)},
        {"F4.DAT", Pattern(0, 64)},     {"F1.DAT", Pattern(4100, 65)}, {"F5.DAT", Pattern(2048, 66)},
    };
    for (const auto& [name, content] : files) {
      dos::Handle handle = dos::kNoHandle;
      ASSERT_EQ(dos::CreateWhole("A:\\" + name, 0, 0, handle), dos::kOk) << name;
      uint32_t written = 0;
      if (!content.empty()) {
        ASSERT_EQ(dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written), dos::kOk);
      }
      ASSERT_EQ(dos::CloseToPlaceLater(handle), dos::kOk) << name;
      model.files[name] = {content};
      dos::FindData found;
      ASSERT_EQ(dos::FindFirst("A:\\" + name, 0, found), dos::kOk) << name;
      EXPECT_EQ(found.size, content.size()) << name;
    }
    // F1.DAT made again put the four before it in place, then took the first
    // F1.DAT off the image, as making a file of an old one's name does.
    EXPECT_EQ(ListedAfresh(), (std::set<std::string>{"F2.DAT", "F3.DAT", "F4.DAT"}));
    EXPECT_EQ(Joined(FsckComplaints(image_, true)), "");
    ASSERT_EQ(way.place(), dos::kOk);
    if (way.alsoMade != nullptr) model.files[way.alsoMade] = {"plain"};
    EXPECT_EQ(Differences(model), "");
    EXPECT_EQ(ListedAfresh(), FileNames(model));
    EXPECT_EQ(dos::PlaceClosedFiles(), dos::kOk);  // nothing waits any more
  }
}

// Another diskette put in while files of the first wait to go in place: they are
// never written into it, and putting them in place says why they are lost, once.
TEST_F(ImageWriteTest, FilesWaitingForAReplacedImageNeverGoIntoTheOtherOne) {
  const std::string other = MakeImage("other.img", "-F 12 -i 0BADF00D", 1440);
  const std::string otherBytes = ImageBytes(other);
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> replacements = {
      {"copied over it",
       [&](const std::string& image) { std::ofstream(image, std::ios::binary | std::ios::trunc) << otherBytes; }},
      {"renamed into its place",
       [&](const std::string& image) {
         fs::copy_file(other, temp_ / "moved.img", fs::copy_options::overwrite_existing);
         fs::rename(temp_ / "moved.img", image);
       }},
  };
  int made = 0;
  for (const auto& [how, put] : replacements) {
    SCOPED_TRACE(how);
    const std::string image = MakeImage("first" + std::to_string(++made) + ".img", "-F 12 -i 12345678", 1440);
    dos::MountDrive(0, dos::MakeMappedDrive(image, false));
    image_ = image;
    for (const char* name : {"A:\\ONE.DAT", "A:\\TWO.DAT"}) {
      dos::Handle handle = dos::kNoHandle;
      ASSERT_EQ(dos::CreateWhole(name, 0, 0, handle), dos::kOk);
      uint32_t written = 0;
      ASSERT_EQ(dos::Write(handle, "waiting", 7, written), dos::kOk);
      ASSERT_EQ(dos::CloseToPlaceLater(handle), dos::kOk);
    }
    put(image);
    dos::FindData found;
    (void)dos::FindFirst("A:\\*.*", 0, found);  // the drive notices the other diskette
    EXPECT_EQ(dos::PlaceClosedFiles(), dos::kDisketteChanged);
    EXPECT_EQ(dos::PlaceClosedFiles(), dos::kOk);
    dos::UnmountAllDrives();
    EXPECT_TRUE(ImageBytes(image) == otherBytes);
  }
}

// Another diskette put in while files of the first are open for writing: an image
// copied over the old one (cp keeps the file), the same with the old time stamp
// kept (cp -p), or one renamed into its place. Every write of the open files is
// refused (a whole file's at its Close), and the other diskette stays byte for
// byte as it was.
TEST_F(ImageWriteTest, FilesOpenOnAReplacedImageNeverWriteIntoTheOtherOne) {
  const std::string other = MakeImage("other.img", "-F 12 -i 0BADF00D", 1440);
  const fs::path otherFile = temp_ / "OTHER.TXT";
  std::ofstream(otherFile) << "the other diskette's file";
  ASSERT_EQ(std::system(("mcopy -i '" + other + "' '" + otherFile.string() + "' ::OTHER.TXT").c_str()), 0);
  const std::string otherBytes = ImageBytes(other);
  const auto copyOver = [&](const std::string& image) {
    std::ofstream(image, std::ios::binary | std::ios::trunc) << otherBytes;
  };
  struct Replacement {
    const char* how;
    std::function<void(const std::string& image)> put;
  };
  const std::vector<Replacement> replacements = {
      {"copied over it", copyOver},
      {"copied over it with its time stamp kept",
       [&](const std::string& image) {
         struct stat before {};
         ASSERT_EQ(::stat(image.c_str(), &before), 0);
         copyOver(image);
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, image.c_str(), times, 0), 0);
       }},
      {"renamed into its place",
       [&](const std::string& image) {
         fs::copy_file(other, temp_ / "moved.img", fs::copy_options::overwrite_existing);
         fs::rename(temp_ / "moved.img", image);
       }},
  };
  const std::string data = Pattern(3000, 41);
  int made = 0;
  for (const Replacement& replacement : replacements) {
    SCOPED_TRACE(replacement.how);
    const std::string image = MakeImage("disk" + std::to_string(++made) + ".img", "-F 12 -i 12345678", 1440);
    Mount(image);
    dos::Handle whole = dos::kNoHandle, plain = dos::kNoHandle;
    ASSERT_EQ(dos::CreateWhole("A:\\WHOLE.DAT", 0, 0, whole), dos::kOk);
    ASSERT_EQ(dos::Create("A:\\PLAIN.DAT", 0, plain), dos::kOk);
    uint32_t written = 0;
    ASSERT_EQ(dos::Write(whole, data.data(), 3000, written), dos::kOk);
    ASSERT_EQ(dos::Write(plain, data.data(), 3000, written), dos::kOk);
    replacement.put(image);
    // The whole file keeps its last bytes in memory, so its write touches no
    // image; its Close, which would, is refused.
    EXPECT_EQ(dos::Write(whole, data.data(), 3000, written), dos::kOk);
    EXPECT_EQ(dos::Write(plain, data.data(), 3000, written), dos::kDisketteChanged);
    EXPECT_EQ(dos::Write(plain, data.data(), 0, written), dos::kDisketteChanged);  // a cut
    EXPECT_EQ(dos::SetFileTime(plain, 0x6000, 0x1E21), dos::kDisketteChanged);
    EXPECT_EQ(dos::Close(whole), dos::kDisketteChanged);  // never put in place
    EXPECT_EQ(dos::Close(plain), dos::kOk);
    dos::UnmountAllDrives();
    EXPECT_TRUE(ImageBytes(image) == otherBytes);
  }
}

// An image put in place within one tick of the file's time stamps shows no change
// in its stat; its boot sector tells it: the BPB and the serial number, not the
// label, which KARTO writes there itself.
TEST_F(ImageWriteTest, TheBootSectorTellsAnotherDiskette) {
  const std::string image = MakeImage("boot.img", "-F 12 -i 12345678", 1440);
  const std::string bytes = ImageBytes(image);
  auto memory = std::make_shared<dos::MemoryImage>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::shared_ptr<dos::FatVolume> volume;
  ASSERT_EQ(dos::FatVolume::Load(memory, volume), dos::kOk);
  EXPECT_EQ(volume->CheckBootSector(), dos::kOk);
  ASSERT_EQ(volume->CreateVolumeLabel("NEU", 0, 0), dos::kOk);
  EXPECT_EQ(volume->CheckBootSector(), dos::kOk);
  const uint8_t otherSerial[4] = {0x0D, 0xF0, 0xAD, 0x0B};
  ASSERT_EQ(memory->WriteAt(0x27, otherSerial, sizeof otherSerial), dos::kOk);
  EXPECT_EQ(volume->CheckBootSector(), dos::kDisketteChanged);
}

// A change that mostly writes nothing (a whole file made) looks at the boot sector
// only before a first write: made in a directory with room, nothing is read or
// written; one that grows the directory by a cluster writes nothing into another
// diskette put in within the tick.
TEST_F(ImageWriteTest, AChangeThatWritesLooksAtTheBootSectorFirst) {
  const std::string image = MakeImage("first.img", "-F 12 -i 12345678", 1440);
  ASSERT_EQ(std::system(("mmd -i '" + image + "' ::SUB").c_str()), 0);
  const std::string bytes = ImageBytes(image);
  auto memory = std::make_shared<dos::MemoryImage>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::shared_ptr<dos::FatVolume> volume;
  ASSERT_EQ(dos::FatVolume::Load(memory, volume), dos::kOk);
  const uint8_t otherSerial[4] = {0x0D, 0xF0, 0xAD, 0x0B};
  ASSERT_EQ(memory->WriteAt(0x27, otherSerial, sizeof otherSerial), dos::kOk);
  const std::vector<uint8_t> swapped = memory->bytes();
  std::shared_ptr<dos::FatVolume::OpenEntry> file;
  // SUB's first cluster holds 16 records: "." and "..", then room for 14.
  for (int n = 0; n < 14; ++n) {
    const dos::FatVolume::BootSectorFirst lookFirst(*volume);
    ASSERT_EQ(volume->CreateHeldFile("\\SUB\\F" + std::to_string(n) + ".DAT", 0, 0, 0, file), dos::kOk) << n;
  }
  EXPECT_TRUE(memory->bytes() == swapped);
  const dos::FatVolume::BootSectorFirst lookFirst(*volume);
  EXPECT_EQ(volume->CreateHeldFile("\\SUB\\GROWS.DAT", 0, 0, 0, file), dos::kDisketteChanged);
  EXPECT_TRUE(memory->bytes() == swapped);
}

TEST_F(ImageWriteTest, JoinPathPutsOneSeparator) {
  // "A:" gets no separator, because "A:\\NAME.TXT" would mean the root and no longer the drive's
  // current directory. When either part is empty, the result is the other part alone.
  const std::vector<std::array<const char*, 3>> cases = {
      {"A:\\", "NAME.TXT", "A:\\NAME.TXT"},     {"A:\\DIR", "NAME.TXT", "A:\\DIR\\NAME.TXT"},
      {"A:\\DIR\\", "NAME.TXT", "A:\\DIR\\NAME.TXT"}, {"A:", "NAME.TXT", "A:NAME.TXT"},
      {"A:\\", "\\NAME.TXT", "A:\\NAME.TXT"},   {"A:\\DIR", "\\SUB", "A:\\DIR\\SUB"},
      {"", "NAME.TXT", "NAME.TXT"},             {"A:\\DIR", "", "A:\\DIR"},
  };
  for (const auto& [directory, name, joined] : cases) EXPECT_EQ(dos::JoinPath(directory, name), joined) << directory << " + " << name;
}

// Whether two names are one file is decided by identity, never by their text.
TEST_F(ImageWriteTest, SameFileSeesThroughLettersAndAliases) {
  const std::string image = MakeImage("same.img", "-F 12", 1440);
  temp_.Write("folder/Long File Name.txt", "long");
  temp_.Write("folder/PLAIN.TXT", "plain");
  temp_.Write("folder/SUB/PLAIN.TXT", "other");
  // The letters as the program mounts them, through the drive map, and directly.
  const auto mount = [&](bool mapped) {
    for (uint8_t letter : {0, 1}) dos::MountDrive(letter, mapped ? dos::MakeMappedDrive(image, false) : dos::MakeImageDrive(image));
    for (uint8_t letter : {2, 3})
      dos::MountDrive(letter, mapped ? dos::MakeMappedDrive(temp_ / "folder", false)
                                     : dos::MakeDirectoryDrive(temp_ / "folder"));
  };
  mount(false);
  ASSERT_EQ(Put("A:\\ONE.TXT", "1"), dos::kOk);
  ASSERT_EQ(Put("A:\\TWO.TXT", "2"), dos::kOk);
  ASSERT_EQ(dos::MakeDirectory("A:\\DIR"), dos::kOk);
  const std::vector<std::tuple<const char*, const char*, bool>> cases = {
      {"C:\\PLAIN.TXT", "D:\\PLAIN.TXT", true},      // two letters on one folder
      {"C:\\PLAIN.TXT", "C:\\SUB\\..\\plain.txt", true},
      {"C:\\LONGFI~1.TXT", "D:\\LONGFI~1.TXT", true},  // the alias
      {"C:\\PLAIN.TXT", "C:\\SUB\\PLAIN.TXT", false},  // same name, another file
      {"C:\\", "D:\\", true},
      {"A:\\ONE.TXT", "B:\\ONE.TXT", true},           // two letters on one image
      {"A:\\ONE.TXT", "A:\\TWO.TXT", false},
      {"A:\\DIR", "B:\\DIR", true},
      {"A:\\", "B:\\", true},
      {"A:\\ONE.TXT", "C:\\PLAIN.TXT", false},
      {"A:\\MISSING.TXT", "B:\\MISSING.TXT", false},   // nothing there is nothing the same
      {"Q:\\ONE.TXT", "Q:\\ONE.TXT", false},
  };
  for (const bool mapped : {false, true}) {
    mount(mapped);
    for (const auto& [a, b, same] : cases) EXPECT_EQ(dos::SameFile(a, b), same) << a << " " << b << " " << mapped;
  }
}

}  // namespace
