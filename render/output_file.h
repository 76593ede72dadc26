// A file the renderer writes: every failure remembered with its reason in German,
// and the file removed when it cannot be finished, so that no half page stays
// behind under the name the user asked for. Only a regular file is removed: an
// output that is a device or a pipe (/dev/lp0, /dev/stdout) stays.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace render {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes a file that was not closed

  // Creates (or empties) `path`; "-" is standard output.
  bool Open(const std::string& path);
  bool Write(std::string_view bytes);
  // Flushes and closes; false (and the file removed) when anything failed.
  bool Close();
  // Closes and removes the file (standard output, devices and pipes stay).
  void Remove();

  std::size_t written() const { return written_; }

  // Removes an output already closed, if it is a regular file.
  static void RemoveFinished(const std::string& path);
  // "PATH: reason" of the first failure.
  const std::string& error() const { return error_; }

 private:
  bool Fail(int errnum);

  std::FILE* file_ = nullptr;
  std::string path_;
  bool regular_ = false;
  std::size_t written_ = 0;
  std::string error_;
};

}  // namespace render
