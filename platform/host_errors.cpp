/*
 * Translates errno values into DOS error codes and converts host times to and from packed DOS
 * words in local time.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include "platform/dos.h"

namespace dos {

uint16_t ErrorFromErrno(int error, uint16_t missing) {
  switch (error) {
    case 0: return kOk;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    // The caller chooses the code for a name that does not resolve.
    case ELOOP: return missing;
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kInsufficientMemory;
    case EXDEV: return kNotSameDevice;
    case EROFS: return kWriteProtected;
    case EIO:
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ESTALE: return kNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWriteFault;
    case EINVAL: return kInvalidFunction;
    default: return kGeneralFailure;
  }
}

void PackDosTime(std::time_t when, uint16_t& time, uint16_t& date) {
  std::tm local{};
  // DOS dates begin at 1980 (tm_year 80); earlier or unconvertible times become its first
  // midnight.
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1980-01-01
    return;
  }
  // The seven-bit year ends at 1980 + 127 = 2107, so later times stick there.
  if (local.tm_year > 207) {
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    return;
  }
  // Seconds are stored halved: 59 becomes 29 and unpacks as 58.
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

std::time_t UnpackDosTime(uint16_t time, uint16_t date) {
  std::tm local{};
  local.tm_year = 80 + (date >> 9);
  // A date of 0 gives month -1 and day 0, which mktime normalizes to 30 November 1979.
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  // -1 leaves daylight saving to mktime.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace dos
