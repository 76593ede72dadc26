// Images opened and read on worker threads while the one writer stores the
// diskettes before them. A worker makes an image's drive and reads what the
// read-in's walk will ask of it into the drive's memory: the boot sector, the FAT
// and the directory tree (a zipped or archival image decoded whole). The writer
// takes the drives in the order of the list and mounts each; the walk and the
// records are then those of a read-in of the image alone. A drive that is not
// mounted holds no state of the DOS services, so the workers meet nothing the
// writer uses; at most `window` images wait ahead of the writer, which bounds
// the memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/drive.h"

namespace karto {

class ReadAhead {
 public:
  using MakeDrive = std::function<std::unique_ptr<dos::Drive>(std::size_t index)>;

  // `threads` 0 reads nothing ahead: Take makes each drive when it is asked for.
  ReadAhead(std::size_t count, MakeDrive make, int threads, std::size_t window);
  // Stops the workers; drives not taken are dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The drive of image `index`, asked for in order 0, 1, 2 ...
  std::unique_ptr<dos::Drive> Take(std::size_t index);

 private:
  void Work();

  const std::size_t count_;
  const MakeDrive make_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<dos::Drive>> ready_;  // by index, until taken
  std::vector<bool> done_;
  std::size_t next_ = 0;   // the next image a worker starts on
  std::size_t taken_ = 0;  // the next image the writer takes
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Reads the drive's boot sector, FAT and directory tree into its memory, as far
// as they can be read; what fails is left for the read-in to meet and report.
void ReadDriveAhead(dos::Drive& drive);

}  // namespace karto
