// What the host's failures and time stamps are in DOS terms.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

// The DOS error number of a host errno. ENOENT and ENOTDIR become `missing`
// (kFileNotFound or kPathNotFound, whichever the caller was looking for).
uint16_t ErrorFromErrno(int error, uint16_t missing);

// Modification time as DOS packs it in local time, clamped to 1980-01-01 00:00:00
// .. 2107-12-31 23:59:58.
void PackDosTime(std::time_t when, uint16_t& time, uint16_t& date);
// The host time of a DOS packed local time; out-of-range fields are normalised.
std::time_t UnpackDosTime(uint16_t time, uint16_t date);

}  // namespace dos
