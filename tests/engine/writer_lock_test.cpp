// One writer at a time: while another program holds a pair, a second writer is
// refused, a reader is refused while a writer is at work, and nothing of the pair is
// read, cut or changed by the refused one. The holder is a child process that opens
// the pair itself, as a second program would.
#include "engine/record_file.h"
#include "engine_fixture.h"
#include "platform/dos.h"
#include "tests/support/other_process.h"

namespace karto::testing {
namespace {

constexpr int32_t kLength = 30;

// Another program holding the pair "C:\SHARED" open.
OtherProcess Holder(RecordFileAccess access) {
  // The pair is left open on purpose: the child holds it until it is told to let go or is killed.
  // The result tells the parent whether the open worked.
  return OtherProcess([access] {
    RecordFile* file = nullptr;
    OpenRecordFile(file, "C:\\SHARED", access);
    return dbOk;
  });
}

// Each test starts from a closed pair of 20 records with the keys K1 to K20, and the bytes of both
// files are kept as the reference. ExpectPairUnchanged compares against them, so a test that
// changes the pair on purpose cannot use it afterwards.
class WriterLock : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RecordFile* file = Create("SHARED", kLength, {{10, 0}});
    std::vector<uint8_t> record(kLength, 0);
    for (int i = 1; i <= 20; ++i) {
      int32_t number = 0;
      // Byte 8 lies behind the four status bytes and carries the record's own number, so a reader
      // can tell that it got the right record.
      record[8] = static_cast<uint8_t>(i);
      InsertRecord(file, number, record.data());
      InsertKey(file, 1, number, "K" + std::to_string(i));
    }
    // The close comes before the bytes are taken: it completes the files on disk and leaves this
    // process without a hold on the pair.
    CloseRecordFile(file);
    ASSERT_TRUE(dbOk) << dbError;
    data_ = HostBytes("SHARED.DAT");
    index_ = HostBytes("SHARED.IDX");
  }

  void ExpectPairUnchanged() {
    EXPECT_EQ(HostBytes("SHARED.DAT"), data_);
    EXPECT_EQ(HostBytes("SHARED.IDX"), index_);
  }

  std::vector<uint8_t> data_, index_;
};

enum class Second { kOpenToWrite, kOpenToRead, kCreateOver, kCheckFree };

// What the second program tries; dbError tells how it went. A pair it got is closed.
void TrySecond(Second second) {
  RecordFile* file = nullptr;
  switch (second) {
    case Second::kOpenToWrite: OpenRecordFile(file, "C:\\SHARED"); break;
    case Second::kOpenToRead: OpenRecordFile(file, "C:\\SHARED", RecordFileAccess::kRead); break;
    // The new pair has the same layout as the old one, so the lock is the one reason for a
    // refusal. If it were let through, the 20 records would be gone, which ExpectPairUnchanged
    // would show.
    case Second::kCreateOver: {
      const KeyDescriptor keys[] = {{10, 0}};
      CreateRecordFile(file, "C:\\SHARED", kLength, 1, keys);
      break;
    }
    case Second::kCheckFree: CheckRecordFileFree("C:\\SHARED"); break;
  }
  // Kept before the close, which sets the status itself and would hide the result of the attempt.
  const uint16_t code = dbError;
  if (file) CloseRecordFile(file);
  // Both halves of the status are put back together, so that dbOk and dbError agree for the
  // caller.
  dbOk = code == 0;
  dbError = code;
}

TEST_F(WriterLock, SecondProgramMeetsTheHoldersLock) {
  struct Case {
    const char* what;
    RecordFileAccess holder;
    Second second;
    uint16_t expected;  // 0: allowed
  };
  // A writer shuts out everybody and a reader shuts out whoever would change the pair. Two readers
  // are the one combination that is allowed.
  const Case cases[] = {
      {"second writer", RecordFileAccess::kWrite, Second::kOpenToWrite, dos::kSharingViolation},
      {"reader beside a writer", RecordFileAccess::kWrite, Second::kOpenToRead, dos::kSharingViolation},
      {"new pair over a writer's", RecordFileAccess::kWrite, Second::kCreateOver, dos::kSharingViolation},
      {"rebuild beside a writer", RecordFileAccess::kWrite, Second::kCheckFree, dos::kSharingViolation},
      {"writer beside a reader", RecordFileAccess::kRead, Second::kOpenToWrite, dos::kSharingViolation},
      {"new pair over a reader's", RecordFileAccess::kRead, Second::kCreateOver, dos::kSharingViolation},
      {"rebuild beside a reader", RecordFileAccess::kRead, Second::kCheckFree, dos::kSharingViolation},
      {"two readers", RecordFileAccess::kRead, Second::kOpenToRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OtherProcess holder = Holder(c.holder);
    ASSERT_TRUE(holder.held());
    TrySecond(c.second);
    EXPECT_EQ(dbError, c.expected);
    // The holder ends before the files are compared, so the check also covers that its own opening
    // and closing left no trace.
    holder.LetGo();
    ExpectPairUnchanged();
  }
}

TEST_F(WriterLock, APairIsFreeAgainWhenItsHolderEndsOrIsKilled) {
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "killed" : "closed");
    OtherProcess holder = Holder(RecordFileAccess::kWrite);
    ASSERT_TRUE(holder.held());
    // A killed holder gets no chance to release anything itself, so its hold must vanish with the
    // process. It had changed nothing, and therefore the pair opens again without being reported
    // as damaged.
    kill ? holder.Kill() : holder.LetGo();
    RecordFile* file = Open("SHARED");
    ASSERT_TRUE(dbOk) << dbError;
    CloseRecordFile(file);
    EXPECT_TRUE(dbOk) << dbError;
  }
}

TEST_F(WriterLock, AReaderChangesNothing) {
  RecordFile* file = nullptr;
  OpenRecordFile(file, "C:\\SHARED", RecordFileAccess::kRead);
  ASSERT_TRUE(dbOk) << dbError;
  std::vector<uint8_t> record(kLength, 0);
  ReadRecord(file, 3, record.data());
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(record[8], 3);
  int32_t number = 0;
  // The five calls that follow cover both files: insert, write and free for records, insert and
  // delete for keys. Each must be refused when it is made, not first at the close.
  InsertRecord(file, number, record.data());
  EXPECT_EQ(dbError, dos::kAccessDenied);
  WriteRecord(file, 3, record.data());
  EXPECT_EQ(dbError, dos::kAccessDenied);
  FreeRecord(file, 3);
  EXPECT_EQ(dbError, dos::kAccessDenied);
  // Record 3 and its key "K3" exist, so the refusals here come from the read access and not from a
  // wrong number or an unknown key.
  InsertKey(file, 1, 3, "NEU");
  EXPECT_EQ(dbError, dos::kAccessDenied);
  DeleteKey(file, 1, 3, "K3");
  EXPECT_EQ(dbError, dos::kAccessDenied);
  // The refused changes must leave nothing waiting to be written, so the close succeeds and both
  // files keep their bytes.
  CloseRecordFile(file);
  EXPECT_TRUE(dbOk) << dbError;
  ExpectPairUnchanged();
}

}  // namespace
}  // namespace karto::testing
