/*
 * Wraps one stdio stream whose first failure sticks: Open, then any number of Writes, then Close,
 * which succeeds only if no step failed. A failed Write leaves the stream open and merely blocks
 * later ones; Close, Remove or the destructor cleans up. Whether cleanup may delete the path is
 * settled once, at opening.
 */
#include "render/output_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "render/system_texts.h"

namespace render {

OutputFile::~OutputFile() {
  if (file_ != nullptr) Remove();
}

bool OutputFile::Open(const std::string& path) {
  path_ = path;
  file_ = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return Fail(errno);
  struct stat status {};
  regular_ = file_ != stdout && fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (file_ == nullptr || !error_.empty()) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail(errno);
  written_ += bytes.size();
  return true;
}

bool OutputFile::Close() {
  if (file_ == nullptr) return false;
  // Buffered bytes may only reach the disk here, so a full disk can first show in the flush or the
  // close.
  if (std::fflush(file_) != 0) Fail(errno);
  if (file_ != stdout && std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  if (error_.empty()) return true;
  if (regular_) std::remove(path_.c_str());
  return false;
}

void OutputFile::Remove() {
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
  file_ = nullptr;
  if (regular_) std::remove(path_.c_str());
}

void OutputFile::RemoveFinished(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
}

bool OutputFile::Fail(int errnum) {
  if (error_.empty()) error_ = (path_ == "-" ? std::string("Standardausgabe") : path_) + ": " + SystemErrorText(errnum);
  return false;
}

}  // namespace render
