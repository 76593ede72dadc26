// A drive file that hands every call on to another one: the base of the files
// that add one thing to a drive's file (keeping its drive alive, taking its name
// only when closed), which override only what they add.
#pragma once

#include <memory>
#include <utility>

#include "platform/drive.h"

namespace dos {

class ForwardingFile : public DriveFile {
 public:
  // `keep` (a drive, say) lives until the file is gone.
  explicit ForwardingFile(std::unique_ptr<DriveFile> file, std::shared_ptr<void> keep = nullptr)
      : keep_(std::move(keep)), file_(std::move(file)) {}

  uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    return file_->ReadAt(position, buffer, length, transferred);
  }
  uint16_t ReadScattered(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    return file_->ReadScattered(position, buffer, length, transferred);
  }
  uint16_t WriteAt(uint32_t position, const void* buffer, uint32_t length, uint32_t& transferred) override {
    return file_->WriteAt(position, buffer, length, transferred);
  }
  uint16_t Size(uint32_t& size) override { return file_->Size(size); }
  uint16_t Truncate(uint32_t size) override { return file_->Truncate(size); }
  bool Reserve(uint32_t position, uint32_t length) override { return file_->Reserve(position, length); }
  void WillRead(uint32_t position, uint32_t length) override { file_->WillRead(position, length); }
  uint16_t Commit() override { return file_->Commit(); }
  bool CommitsOnItsOwn() const override { return file_->CommitsOnItsOwn(); }
  uint16_t Lock(bool exclusive) override { return file_->Lock(exclusive); }
  uint16_t GetTime(uint16_t& time, uint16_t& date) override { return file_->GetTime(time, date); }
  uint16_t SetTime(uint16_t time, uint16_t date) override { return file_->SetTime(time, date); }
  uint16_t Close() override { return file_->Close(); }
  // A file that overrides Close overrides this too.
  uint16_t CloseToWait() override { return file_->CloseToWait(); }
  bool Discard() override { return file_->Discard(); }

 private:
  std::shared_ptr<void> keep_;  // destroyed after the file
  std::unique_ptr<DriveFile> file_;
};

}  // namespace dos
