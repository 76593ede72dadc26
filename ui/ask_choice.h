// The question box: "Nein", "Ja" and optionally "Abbruch [ESC]" under a question.
#pragma once

#include <string_view>

namespace karto {

inline constexpr int kAnswerEscape = 0;
inline constexpr int kAnswerNo = 1;
inline constexpr int kAnswerYes = 2;  // the only answer that means consent
inline constexpr int kAnswerCancel = 3;

// The question (max 50) stands on the top frame line above entries as wide as it
// is; x and y place the menu as for RunMenu. count is 2 or 3; initial the entry
// highlighted first. With beep a short tone sounds first (when sound is on).
// The box is closed again before the answer is returned.
int AskChoice(int x, int y, std::string_view question, int initial, int count, bool beep);

}  // namespace karto
