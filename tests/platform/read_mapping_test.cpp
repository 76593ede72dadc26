// Scattered reads of a host file through its read-only mapping: the same bytes
// as a plain read while the program grows and cuts the file, a short read (not
// a crash) for a file cut by another program under the mapping, and bus errors
// that are no copy's still reaching the handler that was there before.
#include "platform/read_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/support/temp_drive.h"

namespace {

using karto::testing::TempDriveTest;
using namespace dos;

class ReadMappingTest : public TempDriveTest {
 protected:
  ReadMappingTest() : TempDriveTest("karto-mapping") {}
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    // 300,000 bytes, each telling its position, so a read from the wrong place shows.
    std::vector<uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    WriteHostBytes("BIG.IDX", bytes);
    ASSERT_EQ(Open("C:\\BIG.IDX", OpenMode::kReadWrite, handle_), kOk);
  }
  void TearDown() override {
    if (handle_ != kNoHandle) Close(handle_);
  }
  // What a scattered read gives, and what the host file holds there.
  std::string Scattered(uint32_t position, uint32_t length) {
    std::string bytes(length, '\0');
    uint32_t transferred = 0;
    EXPECT_EQ(ReadScattered(handle_, position, bytes.data(), length, transferred), kOk);
    bytes.resize(transferred);
    return bytes;
  }
  std::string OnHost(uint32_t position, uint32_t length) {
    const std::vector<uint8_t> all = HostBytes("BIG.IDX");
    if (position >= all.size()) return {};
    const size_t end = std::min<size_t>(all.size(), size_t{position} + length);
    return std::string(all.begin() + position, all.begin() + static_cast<std::ptrdiff_t>(end));
  }
  void WriteAt(uint32_t position, const std::string& bytes) {
    uint32_t reached = 0, transferred = 0;
    ASSERT_EQ(Seek(handle_, static_cast<int32_t>(position), SeekOrigin::kBegin, reached), kOk);
    ASSERT_EQ(Write(handle_, bytes.data(), static_cast<uint32_t>(bytes.size()), transferred), kOk);
  }
  Handle handle_ = kNoHandle;
};

TEST_F(ReadMappingTest, GivesTheFilesBytesWhileTheProgramGrowsAndCutsIt) {
  for (const uint32_t position : {0u, 4095u, 123457u, 299000u})
    EXPECT_EQ(Scattered(position, 1370), OnHost(position, 1370)) << position;
  // The read leaves the file position after its bytes, as a seek and a read do.
  uint32_t position = 0;
  ASSERT_EQ(Seek(handle_, 0, SeekOrigin::kCurrent, position), kOk);
  EXPECT_EQ(position, 300000u);

  // Grown well past what was mapped, by this program.
  const std::string tail(500000, 'T');
  WriteAt(300000, tail);
  EXPECT_EQ(Scattered(299990, 20), OnHost(299990, 20));
  EXPECT_EQ(Scattered(790000, 10000), std::string(10000, 'T'));
  // Changed under the mapping by this program: the new bytes.
  WriteAt(1000, "changed");
  EXPECT_EQ(Scattered(998, 11), OnHost(998, 11));
  // Cut by this program: short at the new end, nothing beyond it.
  uint32_t transferred = 0;
  ASSERT_EQ(Seek(handle_, 200000, SeekOrigin::kBegin, position), kOk);
  ASSERT_EQ(Write(handle_, nullptr, 0, transferred), kOk);
  EXPECT_EQ(Scattered(199990, 100), OnHost(199990, 10));
  EXPECT_EQ(Scattered(250000, 100), "");
}

TEST_F(ReadMappingTest, AFileCutByAnotherProgramUnderTheMappingReadsShort) {
  EXPECT_EQ(Scattered(250000, 2000), OnHost(250000, 2000));  // mapped and its size seen
  ASSERT_EQ(::truncate(Host("BIG.IDX").c_str(), 10000), 0);
  // The pages beyond the new end are gone from the mapping: the copy meets the
  // bus error and the read goes through the file, which tells the short read.
  EXPECT_EQ(Scattered(250000, 2000), "");
  EXPECT_EQ(Scattered(9000, 2000), OnHost(9000, 1000));
  // Grown again by the other program, the file is read as it stands.
  std::vector<uint8_t> again(300000, 'A');
  WriteHostBytes("BIG.IDX", again);
  EXPECT_EQ(Scattered(250000, 16), std::string(16, 'A'));
}

int signalsSeen = 0;
void CountSignal(int) { ++signalsSeen; }

TEST(ReadMappingGuard, BusErrorsOutsideACopyGoToTheHandlerFoundBefore) {
  struct sigaction counting {};
  counting.sa_handler = CountSignal;
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGBUS, &counting, nullptr), 0);
  InstallMappedReadGuard();
  signalsSeen = 0;
  raise(SIGBUS);  // one sent, not a fault
  EXPECT_EQ(signalsSeen, 1);
  // The guard in front of the default again, as a program without other handlers has it.
  ::signal(SIGBUS, SIG_DFL);
  InstallMappedReadGuard();

  // A fault on a cut mapping outside a copy still ends the program.
  EXPECT_DEATH(
      {
        char name[] = "/tmp/karto-bus-XXXXXX";
        const int descriptor = ::mkstemp(name);
        ::unlink(name);
        if (descriptor < 0 || ::ftruncate(descriptor, 8192) != 0) ::_exit(0);
        auto* bytes = static_cast<volatile uint8_t*>(::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, descriptor, 0));
        if (::ftruncate(descriptor, 0) != 0) ::_exit(0);
        signalsSeen = bytes[4096];
        ::_exit(0);
      },
      "");
}

}  // namespace
