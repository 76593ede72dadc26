/*
 * Runs the keyboard loop of a card view: RunKeys reads a key, MoveOf picks out the movement keys,
 * and the derived view's overrides do the work and can end the loop by returning false. The
 * type-ahead buffer is a reference into the shared browsing state, so what a view changes there
 * shows on the next pass.
 */
#include "browse/card_keys.h"

#include <optional>

#include "browse/browse_state.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

std::optional<CardKeys::Move> MoveOf(uint8_t scan) {
  switch (scan) {
    case kKeyDown: return CardKeys::Move::kNext;
    case kKeyUp: return CardKeys::Move::kPrevious;
    case kKeyPgDn: return CardKeys::Move::kNextPage;
    case kKeyPgUp: return CardKeys::Move::kPreviousPage;
    case kKeyHome: return CardKeys::Move::kFirst;
    case kKeyEnd: return CardKeys::Move::kLast;
    default: return std::nullopt;
  }
}

}  // namespace

void CardKeys::RunKeys() {
  std::string& buffer = Browsing().typeAheadPrefix;
  for (;;) {
    if (TextOrder()) WriteAt(place_.column, place_.row, Attr(attrDesktop), TypeAheadText(buffer, place_.fill));
    BeforeKey();
    Toolkit().helpContext = help_;
    const uint8_t key = ReadKey();
    // Scan codes and characters share one byte, so this flag must be tested before the value is
    // compared with ESC or TAB.
    if (Toolkit().extendedKey) {
      if (const std::optional<Move> move = MoveOf(key)) {
        buffer.clear();
        MoveCard(*move);
      } else if (key == kKeyF1) {
        CallHelp();
      } else {
        FunctionKey(key);
      }
      continue;
    }
    if (key == kKeyEscape) return;
    if (key == kKeyTab) {
      buffer.clear();
      if (!EditCard()) return;
      continue;
    }
    if (TextOrder() && !TypeAhead(key)) return;
  }
}

}  // namespace karto
