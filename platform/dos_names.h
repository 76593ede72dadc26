// 8.3 names as DOS sees them: the characters it accepts, its upper-case table,
// the 11-character form that wildcard masks are matched in, and the way a volume
// label is reported as a name.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The upper-case table of code page 437: a-z and the accented small letters that
// have a capital (ü é ä å ç æ ö ñ); every other byte stays.
char UpperCaseChar(char c);
std::string UpperCase(std::string_view text);

// A character DOS accepts inside a file name (no blanks, no control characters,
// none of " * + , . / : ; < = > ? [ \ ] |).
bool IsNameChar(char c);

// A name of 1..8 name characters with an optional "." and 0..3 more ("." and ".."
// are not). Case does not matter.
bool IsShortName(std::string_view name);

// The 11-character directory form ("README  TXT"); "*" fills the rest of its part
// with "?". "." and ".." keep their dots in the name part.
std::string FcbForm(std::string_view name);

// Whether a name matches a mask such as "*.*", "A?C.TX?" or "README": position by
// position in the 11-character form, where "?" stands for any character or none.
bool MatchesMask(std::string_view mask, std::string_view name);
// The same with the mask already in its 11-character form, for matching many names.
bool MatchesFcbMask(std::string_view fcbMask, std::string_view name);

// A volume label (up to 11 characters) as find-first reports it: the first eight,
// then "." and the rest when there is a rest; blanks at the end dropped.
std::string LabelEntryName(std::string_view label);

}  // namespace dos
