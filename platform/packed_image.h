// Diskette images kept in another form than the raw sectors, decoded into memory
// when their drive reads them, read-only:
//   - a zip archive holding one image (raw: .IMG .IMA .VFD .DSK .FLP, or archival:
//     .IMD .TD0 .CQM), unpacked with libzip; a zip holding several images names
//     them and mounts none of them on its own (MakeZipMemberDrive picks one);
//   - the archival formats LibDsk reads (platform/archival_image.h): ImageDisk
//     (.IMD), TeleDisk (.TD0), CopyQM, LibDsk's block store, APRIDISK and the CPC
//     .DSK forms, recognised by their signature. A sector the archive lacks or marks as bad is a read error for
//     the file or directory that needs it: kSectorNotFound (158) for a missing one,
//     kCrcError (154) for one stored with a data error.
// Anything else that does not fit (a damaged archive, no image inside, a geometry
// LibDsk cannot make out) is kUnknownMedia (157) for the whole diskette.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fat_volume.h"

namespace dos {

enum class PackedForm : uint8_t { kRaw, kZip, kArchival };

// The form of an image by its first bytes (a raw image starts with its boot sector).
PackedForm PackedFormOf(const uint8_t* head, std::size_t length);

// Whether a file or zip member name ends in one of the image extensions above
// (any case); a name whose last part has no dot has none.
bool HasImageExtension(std::string_view name);

// The names of the images inside a zip, in the archive's order (as stored, "/"
// between folders). kUnknownMedia for a file that is no zip.
uint16_t ListZipImages(const std::string& zipPath, std::vector<std::string>& names);

// The note the start-up shows for a drive mapped to a zip of several images, which
// it cannot take as one diskette: "A: ZIP mit mehreren Images: X.IMG, Y.IMG" (CP437,
// cut to the message line). Empty for every other place.
std::string SeveralImagesNote(uint8_t drive, const std::string& place);

// The sectors of a packed image file, decoded. `member` picks an image inside a zip
// (empty: the only one). `descriptor` is the open image file.
uint16_t DecodePackedImage(int descriptor, PackedForm form, const std::string& member,
                           std::shared_ptr<ImageSource>& decoded);

}  // namespace dos
