// The format of the help file KARTO.HLP, shared by the help viewer (ui/) and the
// help compiler (tools/helpc), which must not depend on the toolkit.
//
// The help file is a run of 79-byte records (a length byte and 78 CP437 bytes); the
// page of help context c begins at record helpIndex[c] + 1 and ends with a record
// whose text begins with "#". A text beginning with "@" is the page heading.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace karto {

inline constexpr std::size_t kHelpRecordSize = 79;
inline constexpr std::size_t kHelpLineMax = 78;
inline constexpr std::size_t kHelpHeadingMax = 49;  // characters after the "@"
inline constexpr int kHelpPageMax = 20;             // records before the end marker
inline constexpr int kHelpContexts = 69;

inline constexpr std::array<uint16_t, kHelpContexts> helpIndex = {
    1,   0,   21,  33,  46,  60,  72,  88,  98,  108, 111, 122, 130, 137, 143, 151, 162, 171,
    177, 180, 183, 186, 205, 216, 231, 249, 265, 274, 282, 302, 312, 328, 333, 344, 359, 374,
    377, 396, 403, 411, 424, 445, 451, 460, 472, 481, 498, 519, 527, 534, 551, 569, 586, 592,
    599, 614, 619, 634, 645, 647, 660, 676, 685, 689, 697, 703, 713, 731, 732};

}  // namespace karto
