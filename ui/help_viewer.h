// Context help: the help file KARTO.HLP and the full-screen page behind F1.
//
// The help file is a run of 79-byte records (a length byte and 78 CP437 bytes); the
// page of help context c begins at record helpIndex[c] + 1 and ends with a record
// whose text begins with "#". A text beginning with "@" is the page heading. The
// table and the record layout are also used by the help compiler (tools/helpc), which
// includes this header without linking the ui library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

// The viewer shows "HILFE" in the title field and puts the previous title back.
inline bool helpSavesTitle = true;
// The help file could be opened at start-up.
inline bool helpFileOpen = false;

// Finds the help file (beside the program, in the current directory, in the
// installation's data directory) and keeps it open for the run.
bool OpenHelpFile();
// Opens the given host file as the help file; used by OpenHelpFile and by tests.
bool OpenHelpFileAt(const std::string& hostPath);
void CloseHelpFile();

// The operation behind F1: the page of the context, or "Keine Hilfe verfügbar!" for 0.
void ShowHelp(uint8_t context);
// Shows the page that begins at record start + 1 and waits for a key.
void ShowHelpPage(uint16_t start);

}  // namespace karto
