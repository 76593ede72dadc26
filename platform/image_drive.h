// A drive on a raw FAT12 or FAT16 image file (.img .ima .vfd .dsk, 160 KB diskettes
// up to 2 GB FAT16 images, or a hard-disk image with its first FAT partition),
// behaving like a diskette in a drive:
//   - the image file missing (or unreadable) is an empty drive: kNotReady;
//   - an image file replaced by another one (other inode, size or modification time,
//     or a symlink that now names another file) is a changed diskette: whatever was
//     cached of the old one is forgotten at the next access;
//   - files and directories are read and written in the image in place (see
//     platform/fat_volume.h for the order of writes); the image never grows;
//   - an image file without write permission (or on a read-only file system) is a
//     write-protected diskette: every change fails with kWriteProtected;
//   - KARTO's own writes change the image file's time stamp but are no change of
//     diskette;
//   - damaged images give the errors listed in platform/fat_volume.h for the file or
//     directory concerned;
//   - a zipped image or one in an archival format (ImageDisk, TeleDisk, CopyQM, ...;
//     platform/packed_image.h) is decoded into memory when the diskette is first
//     read and is write-protected.
#pragma once

#include <memory>
#include <string>

#include "platform/drive.h"

namespace dos {

std::unique_ptr<Drive> MakeImageDrive(const std::string& hostImagePath);
// One of the images inside a zip (its name as ListZipImages gives it), for a zip
// that holds several; read-only like every zipped image.
std::unique_ptr<Drive> MakeZipMemberDrive(const std::string& zipPath, const std::string& member);

}  // namespace dos
