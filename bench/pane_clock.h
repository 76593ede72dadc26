// Timing a program in a tmux pane from a key to the screen it leads to: the
// screen is read with capture-pane as fast as tmux answers, without pauses, so the
// cost of one look (CaptureSeconds) is the clock's resolution, and it is the same
// on both sides of a comparison.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace bench {

// Longer than any job takes; a screen that has not come by then is a failure.
inline constexpr double kPaneTimeLimit = 120;

using ScreenTest = std::function<bool(const std::vector<std::string>& rows)>;
// One look at the pane's rows (CP437), by whichever client the bench uses.
using PaneLook = std::function<std::vector<std::string>()>;

// The seconds from `start` until `done` holds for what `look` shows, or a
// negative number after the time limit.
double SecondsUntilLooked(const PaneLook& look, const ScreenTest& done, double start);
// The median time of one look, over `looks` of them.
double MedianLookSeconds(const PaneLook& look, int looks);

// The seconds from `start` until `done` holds for the pane's rows (CP437), or a
// negative number after the time limit.
double SecondsUntilScreen(const TmuxSession& session, const ScreenTest& done, double start);
// The same until some row holds `text`.
double SecondsUntil(const TmuxSession& session, const std::string& text, double start);
bool Holds(const std::vector<std::string>& rows, const std::string& text);
// Waits (up to the time limit) until some row holds `text`; false when it never came.
bool Shows(const TmuxSession& session, const std::string& text);
// Whether the rows hold `lines` one below the other (each row's trailing blanks
// not counted).
bool HoldsInRows(const std::vector<std::string>& rows, const std::vector<std::string>& lines);

// The median time of one look at the screen, over `looks` captures.
double CaptureSeconds(const TmuxSession& session, int looks);

// A KARTO home in `directory` with the drive map `driveMap` (lines such as
// "C: /some/folder"); the shell command that starts karto there with `arguments`
// (already quoted for the shell), its current directory `folder`.
std::string KartoCommand(const std::string& directory, const std::string& driveMap, const std::string& folder,
                         const std::string& arguments = "");

}  // namespace bench
