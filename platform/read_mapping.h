// A read-only mapping of an open host file, for many small reads scattered over
// a large file: a copy out of the mapping costs no system call. The mapping
// grows with the file. A file cut short by another program under the mapping
// (whose missing pages the system answers with SIGBUS) makes the copy fail;
// it never ends the process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

class ReadMapping {
 public:
  ReadMapping() = default;
  ~ReadMapping();
  ReadMapping(const ReadMapping&) = delete;
  ReadMapping& operator=(const ReadMapping&) = delete;

  // Copies `length` bytes from `position` of the file into `buffer`; false when
  // they cannot come from the mapping: beyond the file's end, a file the system
  // cannot map, or a file cut short meanwhile. The caller then reads them
  // through the descriptor, which tells the short read. Pages copied stay mapped,
  // and count in the process's resident memory, until the mapping ends.
  bool Copy(int descriptor, uint64_t position, void* buffer, std::size_t length);
  // The program itself wrote up to `end` or cut the file at `size`.
  void Wrote(uint64_t end);
  void Cut(uint64_t size);

 private:
  bool Reach(int descriptor, uint64_t end);

  const uint8_t* base_ = nullptr;
  std::size_t mappedLength_ = 0;
  // The bytes the file is known to hold, from its size as last looked at and
  // this program's writes and cuts since; 0 until it is looked at, and again
  // after a cut by another program.
  uint64_t knownSize_ = 0;
  bool unavailable_ = false;  // the system refused to map the file
};

// Puts the handler that turns a bus error inside a copy out of a mapping into a
// failed copy in front of the one found; every other bus error goes on to that
// one. Called again after a later handler is installed (the terminal guard's),
// so that this one stays in front.
void InstallMappedReadGuard();

}  // namespace dos
