// Writing on image drives through the DOS services, judged by the real tools:
// after every change `fsck.fat -n` finds nothing, and what the mtools copy out and
// list is exactly a model of the tree kept beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "tests/support/fat_tools.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using karto::testing::CommandOutput;
using karto::testing::FsckComplaints;
using karto::testing::Joined;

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
    uint8_t attributes = dos::kArchive;
  };
  std::map<std::string, File> files;
  std::set<std::string> directories;
};

// mattrib's letters for the attribute bits it shows.
std::string AttributeLetters(uint8_t attributes) {
  std::string letters;
  if (attributes & dos::kArchive) letters += 'A';
  if (attributes & dos::kReadOnly) letters += 'R';
  if (attributes & dos::kSystem) letters += 'S';
  if (attributes & dos::kHidden) letters += 'H';
  return letters;
}

class ImageWriteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("MTOOLS_SKIP_CHECK", "1", 1); }
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }
  void TearDown() override {
    dos::SetFaultInjector(nullptr);
    dos::UnmountAllDrives();
  }

  std::string MakeImage(const std::string& name, const std::string& mkfsOptions, int kilobytes) {
    const std::string image = temp_ / name;
    const std::string command = "mkfs.fat -C " + mkfsOptions + " " + image + " " + std::to_string(kilobytes) + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return image;
  }
  void Mount(const std::string& image) {
    image_ = image;
    dos::MountDrive(0, dos::MakeImageDrive(image));
  }

  static uint16_t Put(const std::string& path, const std::string& content, uint8_t attributes = 0) {
    dos::Handle handle = dos::kNoHandle;
    if (const uint16_t error = dos::Create(path, attributes, handle)) return error;
    uint32_t written = 0;
    uint16_t error = content.empty() ? uint16_t{dos::kOk} : dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written);
    if (error == dos::kOk && written != content.size()) error = dos::kWriteFault;
    const uint16_t closed = dos::Close(handle);
    return error ? error : closed;
  }
  // Writes `content` at `position` of an existing file; an empty content cuts it there.
  static uint16_t PutAt(const std::string& path, uint32_t position, const std::string& content) {
    dos::Handle handle = dos::kNoHandle;
    if (const uint16_t error = dos::Open(path, dos::OpenMode::kReadWrite, handle)) return error;
    uint32_t at = 0, written = 0;
    uint16_t error = dos::Seek(handle, static_cast<int32_t>(position), dos::SeekOrigin::kBegin, at);
    if (!error) error = dos::Write(handle, content.data(), static_cast<uint32_t>(content.size()), written);
    dos::Close(handle);
    return error;
  }

  // The image as the tools see it against the model; empty when they agree.
  std::string Differences(const Model& model) {
    std::string problems = Joined(FsckComplaints(image_));
    const fs::path out = temp_ / "out";
    fs::remove_all(out);
    fs::create_directories(out);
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
    for (const auto& [name, file] : model.files) {
      if (!files.contains(name)) problems += "missing " + name + "\n";
      else if (files[name] != file.content) problems += "content of " + name + " differs\n";
    }
    for (const auto& [name, content] : files)
      if (!model.files.contains(name)) problems += "unexpected " + name + "\n";
    std::istringstream attributes(CommandOutput("mattrib -/ -i '" + image_ + "' ::"));
    for (std::string line; std::getline(attributes, line);) {
      const auto at = line.find("::/");
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + 3);
      std::replace(name.begin(), name.end(), '/', '\\');
      const auto file = model.files.find(name);
      if (file == model.files.end()) continue;
      std::string letters;
      for (char c : line.substr(0, at))
        if (c != ' ') letters += c;
      std::sort(letters.begin(), letters.end());
      std::string expected = AttributeLetters(file->second.attributes);
      std::sort(expected.begin(), expected.end());
      if (letters != expected) problems += "attributes of " + name + ": " + letters + "\n";
    }
    return problems;
  }

  karto::testing::TempDir temp_{"karto_imgwrite"};
  std::string image_;
};

struct Format {
  const char* name;
  const char* mkfsOptions;
  int kilobytes;
};

class ImageWriteFormatTest : public ImageWriteTest, public ::testing::WithParamInterface<Format> {};

TEST_P(ImageWriteFormatTest, EveryChangeLeavesASoundImageWithTheExpectedTree) {
  Mount(MakeImage("disk.img", GetParam().mkfsOptions, GetParam().kilobytes));
  Model model;
  const std::string big = Pattern(5000, 1), small = Pattern(10, 2);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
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
         ASSERT_EQ(PutAt("A:\\A.TXT", 10, more), dos::kOk);
         ASSERT_EQ(PutAt("A:\\B.BIN", 100, "overwritten"), dos::kOk);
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
         EXPECT_EQ(dos::Rename("A:\\Z.TXT", "A:\\SUB\\B2.BIN"), dos::kAccessDenied);
         EXPECT_EQ(dos::Rename("A:\\SUB", "A:\\SUB\\DEEP\\SUB"), dos::kAccessDenied);
         model.files["Z.TXT"] = model.files["A.TXT"];
         model.files["SUB\\B2.BIN"] = model.files["B.BIN"];
         model.files.erase("A.TXT");
         model.files.erase("B.BIN");
       }},
      {"move a directory with its files", [&] {
         ASSERT_EQ(dos::Rename("A:\\SUB\\DEEP", "A:\\DEEP"), dos::kOk);
         model.directories = {"SUB", "DEEP"};
         model.files["DEEP\\C.TXT"] = model.files["SUB\\DEEP\\C.TXT"];
         model.files.erase("SUB\\DEEP\\C.TXT");
       }},
      {"attributes", [&] {
         ASSERT_EQ(dos::SetAttributes("A:\\Z.TXT", dos::kHidden | dos::kSystem), dos::kOk);
         ASSERT_EQ(dos::SetAttributes("A:\\DEEP\\C.TXT", dos::kReadOnly | dos::kArchive), dos::kOk);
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
         for (int n = 0; n < 70; ++n) {
           const std::string name = "DEEP\\F" + std::to_string(n) + ".DAT";
           ASSERT_EQ(Put("A:\\" + name, std::to_string(n)), dos::kOk) << name;
           model.files[name] = {std::to_string(n)};
         }
       }},
      {"delete and remove directories", [&] {
         ASSERT_EQ(dos::Delete("A:\\Z.TXT"), dos::kOk);
         EXPECT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kAccessDenied);
         ASSERT_EQ(dos::Delete("A:\\SUB\\B2.BIN"), dos::kOk);
         ASSERT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kOk);
         EXPECT_EQ(dos::RemoveDirectory("A:\\SUB"), dos::kPathNotFound);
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
    if (HasFatalFailure()) return;
    EXPECT_EQ(Differences(model), "");
  }
  // Everything given back frees what it held.
  ASSERT_EQ(dos::SetAttributes("A:\\DEEP\\C.TXT", 0), dos::kOk);
  for (const auto& [name, file] : model.files) ASSERT_EQ(dos::Delete("A:\\" + name), dos::kOk) << name;
  ASSERT_EQ(dos::RemoveDirectory("A:\\DEEP"), dos::kOk);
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
  const auto size = fs::file_size(image_);
  // An empty file needs no cluster; one byte more does not fit.
  EXPECT_EQ(Put("A:\\EMPTY.TXT", ""), dos::kOk);
  EXPECT_EQ(Put("A:\\ONE.TXT", "1"), dos::kWriteFault);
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
  ASSERT_EQ(dos::Delete("A:\\F3"), dos::kOk);
  EXPECT_EQ(Put("A:\\F16", "y"), dos::kOk);
  EXPECT_EQ(FsckComplaints(image_), std::vector<std::string>{});
}

TEST_F(ImageWriteTest, WriteThatMeetsADamagedFatChangesNothing) {
  const std::string image = MakeImage("damaged.img", "-F 12", 1440);
  temp_.Write("three.bin", Pattern(1500, 5));
  ASSERT_EQ(std::system(("mcopy -i " + image + " " + (temp_ / "three.bin") + " ::THREE.BIN").c_str()), 0);
  // THREE.BIN holds clusters 2, 3 and 4 of a fresh diskette. In the first FAT (the
  // one DOS reads) byte 3 is cluster 2's link; cluster 3's link is the high nibble
  // of byte 4 and byte 5: it is made to point back at cluster 3 itself.
  std::string bytes = ImageBytes(image);
  const size_t fat = 512;
  ASSERT_EQ(static_cast<uint8_t>(bytes[fat + 3]), 0x03);
  ASSERT_EQ(static_cast<uint8_t>(bytes[fat + 4]) >> 4, 0x4);
  bytes[fat + 4] = static_cast<char>((static_cast<uint8_t>(bytes[fat + 4]) & 0x0F) | 0x30);
  bytes[fat + 5] = 0x00;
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
    EXPECT_EQ(ImageBytes(image), before);
  }
  // What is not on the broken chain is written as usual.
  EXPECT_EQ(Put("A:\\OTHER.TXT", "fine"), dos::kOk);
  EXPECT_EQ(CommandOutput("mtype -i " + image + " ::OTHER.TXT"), "fine");
}

// Counts the image writes of a change, or fails every one from a given number on.
int imageWrites = 0;
int failFrom = -1;
uint16_t CutOff(dos::Operation operation, dos::Handle) {
  if (operation != dos::Operation::kImageWrite) return dos::kOk;
  return failFrom >= 0 && imageWrites++ >= failFrom ? dos::kWriteFault : dos::kOk;
}
uint16_t CountWrites(dos::Operation operation, dos::Handle) {
  if (operation == dos::Operation::kImageWrite) ++imageWrites;
  return dos::kOk;
}

TEST_F(ImageWriteTest, ChangeCutOffAtAnyWriteLeavesAtWorstLostClusters) {
  const std::string base = MakeImage("base.img", "-F 12", 1440);
  Mount(base);
  ASSERT_EQ(dos::MakeDirectory("A:\\SUB"), dos::kOk);
  for (int n = 0; n < 16; ++n) ASSERT_EQ(Put("A:\\SUB\\F" + std::to_string(n), "x"), dos::kOk);  // one full cluster
  ASSERT_EQ(Put("A:\\OLD.BIN", Pattern(3000, 6)), dos::kOk);
  dos::UnmountAllDrives();
  const std::string pristine = ImageBytes(base);
  struct Change {
    const char* what;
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
  };
  const std::string work = temp_ / "work.img";
  for (const Change& change : changes) {
    temp_.Write("work.img", pristine);
    Mount(work);
    imageWrites = 0;
    dos::SetFaultInjector(CountWrites);
    change.change();
    const int writes = imageWrites;
    ASSERT_GE(writes, 2) << change.what;
    EXPECT_EQ(FsckComplaints(work), std::vector<std::string>{}) << change.what;
    for (int cut = 0; cut < writes; ++cut) {
      SCOPED_TRACE(std::string(change.what) + ", cut before write " + std::to_string(cut));
      temp_.Write("work.img", pristine);
      Mount(work);
      imageWrites = 0;
      failFrom = cut;
      dos::SetFaultInjector(CutOff);
      change.change();
      dos::SetFaultInjector(nullptr);
      failFrom = -1;
      dos::UnmountAllDrives();
      const std::string complaints = Joined(FsckComplaints(work, true));
      if (complaints != change.tolerated) {
        EXPECT_EQ(complaints, "");
      }
    }
  }
}

}  // namespace
