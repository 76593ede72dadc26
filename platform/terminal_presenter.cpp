#include "platform/terminal_presenter.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>

#include "platform/cp437.h"
#include "platform/end_request.h"
#include "platform/curses_include.h"
#include "platform/key_decoder.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_guard.h"

namespace screen {

namespace {
bool presenterExists = false;

// Long enough for the rest of an escape sequence to arrive, short enough that ESC
// answers at once.
constexpr int kEscapeDelayMs = 25;

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The glyphs of code page 437 need a UTF-8 terminal; a program started without a
// locale (LANG unset) still gets them.
void ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string LeaveSequence() {
  std::string sequence;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) sequence += value;
  }
  return sequence;
}

class TerminalPresenter final : public Presenter {
 public:
  explicit TerminalPresenter(SCREEN* terminal) : terminal_(terminal) {
    raw();
    noecho();
    nonl();  // Enter arrives as 13, as on the BIOS
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    set_escdelay(kEscapeDelayMs);
    SetUpColours();
    ArmTerminalGuard(LeaveSequence());
    presenterExists = true;
  }

  ~TerminalPresenter() override {
    endwin();
    DisarmTerminalGuard();
    delscreen(terminal_);
    presenterExists = false;
  }

  void Show(const VideoMemory& video) override {
    latest_ = video;
    haveVideo_ = true;
    if (TooSmall()) {
      DrawTooSmallNotice();
      return;
    }
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (!shownValid_ || video.Char(column, row) != shown_.Char(column, row) ||
            video.Attr(column, row) != shown_.Attr(column, row))
          DrawCell(column, row, video.Char(column, row), video.Attr(column, row));
    shown_ = video;
    shownValid_ = true;
    PlaceCursor(video);
    wnoutrefresh(stdscr);
    doupdate();
  }

  BiosKey WaitKey() override {
    for (;;) {
      if (EndRequested() || QuitWhileTooSmall()) return kBiosEscape;
      if (TooSmall()) {
        keys_.clear();  // typed blind: the user cannot see what the keys would do
        DrawTooSmallNotice();
      } else if (!keys_.empty()) {
        const BiosKey key = keys_.front();
        keys_.pop_front();
        return key;
      }
      if (!ReadInput(pending_.empty() ? -1 : kEscapeDelayMs)) DecodePending(true);
    }
  }

  bool KeyWaiting() override {
    while (ReadInput(pending_.empty() ? 0 : kEscapeDelayMs)) {
    }
    DecodePending(true);
    if (QuitWhileTooSmall()) return true;
    return !keys_.empty() && !TooSmall();
  }

  void FlushKeys() override {
    while (ReadInput(0)) {
    }
    pending_.clear();
    keys_.clear();
  }

  void Bell() override { beep(); }

  void Suspend() override {
    def_prog_mode();
    endwin();
  }

  void Resume() override {
    reset_prog_mode();
    RedrawAll();
  }

  void ConsoleWrite(std::string_view cp437Text) override {
    const std::string text = cp437::ToUtf8(cp437Text);
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
  }

  void ConsoleClear() override {
    const char* clear = tigetstr(const_cast<char*>("clear"));
    if (clear == nullptr || clear == reinterpret_cast<char*>(-1)) {
      ConsoleWrite("\x1b[H\x1b[2J");
      return;
    }
    putp(clear);
    std::fflush(stdout);
  }

  // One key in the console's own modes, only without line buffering and echo for
  // the moment of the read.
  void ConsoleWaitKey() override {
    termios modes {};
    const bool haveModes = ::tcgetattr(STDIN_FILENO, &modes) == 0;
    if (haveModes) {
      termios single = modes;
      single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      single.c_cc[VMIN] = 1;
      single.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &single);
    }
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
    ::tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a key sequence goes too
    if (haveModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }

 private:
  static bool TooSmall() { return LINES < kRows || COLS < kColumns; }

  // ESC, the one key the size notice names, ends KARTO in order (as "KARTO
  // verlassen" does) for a user who cannot make the terminal larger.
  bool QuitWhileTooSmall() {
    if (!TooSmall() || std::find(keys_.begin(), keys_.end(), kBiosEscape) == keys_.end()) return false;
    keys_.clear();
    RequestEnd();
    return true;
  }

  void SetUpColours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
      depth_ = ColourDepth::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
      depth_ = ColourDepth::kEight;
    } else {
      return;
    }
    // Pair 0 cannot be defined: it is made light grey on black, the BIOS default.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int background = 0; background < 8; ++background)
      for (int foreground = 0; foreground < Foregrounds(); ++foreground)
        if (const int pair = PairOf(foreground, background); pair != 0)
          init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                    static_cast<short>(background));
  }

  int Foregrounds() const { return depth_ == ColourDepth::kSixteen ? 16 : 8; }

  // Every colour pair the screen can show, numbered so that the default pair 0 is
  // light grey on black and black on black takes that pair's place.
  int PairOf(int foreground, int background) const {
    const int pair = foreground + Foregrounds() * background;
    return pair == COLOR_WHITE ? 0 : pair == 0 ? COLOR_WHITE : pair;
  }

  void DrawCell(int column, int row, uint8_t character, uint8_t attribute) {
    const CellLook look = LookOf(attribute, depth_);
    attr_t flags = A_NORMAL;
    if (look.bold) flags |= A_BOLD;
    if (look.blink) flags |= A_BLINK;
    if (look.reverse) flags |= A_REVERSE;
    const short pair = depth_ == ColourDepth::kMonochrome
                           ? 0
                           : static_cast<short>(PairOf(look.foreground, look.background));
    const wchar_t glyph[2] = {static_cast<wchar_t>(cp437::kUnicode[character]), L'\0'};
    cchar_t cell;
    setcchar(&cell, glyph, flags, pair, nullptr);
    // The last cell of the screen cannot advance the cursor; curses draws it anyway
    // and only reports that.
    mvwadd_wch(stdscr, row - 1, column - 1, &cell);
  }

  void PlaceCursor(const VideoMemory& video) {
    const int mode = !video.CursorVisible() ? 0 : (video.cursorStart & 0x1F) <= 2 ? 2 : 1;
    if (mode != cursorMode_) {
      curs_set(mode);
      cursorMode_ = mode;
    }
    const int row = std::clamp(video.cursorRow, 1, kRows);
    const int column = std::clamp(video.cursorColumn, 1, kColumns);
    wmove(stdscr, row - 1, column - 1);
  }

  void DrawTooSmallNotice() {
    shownValid_ = false;
    cursorMode_ = -1;
    curs_set(0);
    werase(stdscr);
    char size[64];
    std::snprintf(size, sizeof size, "(jetzt %d × %d).", COLS, LINES);
    const std::string lines[] = {"Das Terminal ist zu klein:", "KARTO braucht mindestens",
                                 "80 × 25 Zeichen", size, "ESC beendet KARTO."};
    for (int row = 0; row < 5 && row < LINES; ++row)
      mvwaddnstr(stdscr, row, 0, lines[row].c_str(), -1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  void RedrawAll() {
    clearok(curscr, TRUE);
    shownValid_ = false;
    cursorMode_ = -1;
    if (haveVideo_) {
      const VideoMemory video = latest_;
      Show(video);
    }
  }

  // Reads one piece of input, waiting up to `timeoutMs` (-1: without end). False
  // when nothing came.
  bool ReadInput(int timeoutMs) {
    wtimeout(stdscr, timeoutMs);
    wint_t input = 0;
    const int kind = wget_wch(stdscr, &input);
    if (kind == ERR) return false;
    if (kind == KEY_CODE_YES) {
      DecodePending(true);
      if (input == KEY_RESIZE) {
        RedrawAll();
      } else {
        const char* name = keyname(static_cast<int>(input));
        if (const auto event = DecodeCursesKey(static_cast<int>(input), name ? name : ""))
          Queue(*event);
      }
      return true;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(input), &state);
    if (length != static_cast<std::size_t>(-1)) pending_.append(bytes, length);
    DecodePending(false);
    return true;
  }

  // Turns the bytes read so far into keys; `atEnd`: no more bytes will follow.
  void DecodePending(bool atEnd) {
    std::string_view rest = pending_;
    while (!rest.empty()) {
      const Decoded decoded = atEnd ? DecodeAtEnd(rest) : DecodeSequence(rest);
      if (decoded.status == Decoded::Status::kIncomplete) break;
      if (decoded.status == Decoded::Status::kKey) Queue(decoded.event);
      rest.remove_prefix(std::max<std::size_t>(decoded.length, 1));
    }
    pending_ = std::string(rest);
  }

  void Queue(const KeyEvent& event) {
    if (const auto key = ToBiosKey(event)) keys_.push_back(*key);
  }

  SCREEN* terminal_;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  VideoMemory shown_;   // what the terminal shows now, valid when shownValid_
  bool shownValid_ = false;
  VideoMemory latest_;  // the last screen the program showed, for redraws
  bool haveVideo_ = false;
  int cursorMode_ = -1;
  std::string pending_;  // bytes of a key sequence that has not ended yet
  std::deque<BiosKey> keys_;
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter(std::string& error) {
  if (presenterExists) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  ChooseLocale();
  SaveTerminalModes();
  SCREEN* terminal = newterm(nullptr, stdout, stdin);
  if (terminal == nullptr) {
    const char* name = std::getenv("TERM");
    error = std::string("cannot drive the terminal \"") + (name ? name : "") + "\"";
    return nullptr;
  }
  set_term(terminal);
  return std::make_unique<TerminalPresenter>(terminal);
}

}  // namespace screen
