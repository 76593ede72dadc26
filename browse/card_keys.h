// The key loop of the two card views (the file card and the diskette card): the
// keys they share are handled once here, what a key does on the card is the
// view's own.
#pragma once

#include <cstdint>

#include "screens/help_contexts.h"

namespace karto {

// Where the view shows the type-ahead buffer, and what fills it to its width.
struct TypeAheadPlace {
  int column, row;
  char fill;
};

// Each key: a movement key empties the type-ahead buffer and moves the card, TAB
// empties it and edits the card in place, F1 shows the view's help, ESC leaves;
// other function keys go to the view, and under a text order the other characters
// are type-ahead. The buffer is Browsing().typeAheadPrefix.
class CardKeys {
 public:
  enum class Move { kNext, kPrevious, kNextPage, kPreviousPage, kFirst, kLast };

 protected:
  CardKeys(TypeAheadPlace place, HelpContext help) : place_(place), help_(help) {}
  ~CardKeys() = default;

  // Until ESC, or until an edit or a type-ahead says that the view must close.
  void RunKeys();

  virtual void MoveCard(Move move) = 0;
  virtual void FunctionKey(uint8_t scan) = 0;  // F2 and up, and any other extended key
  virtual bool EditCard() = 0;                 // false: the view closes
  virtual bool TypeAhead(uint8_t key) = 0;     // false: the view closes
  virtual bool TextOrder() const = 0;
  virtual void BeforeKey() {}  // what the card shows anew before each key

 private:
  TypeAheadPlace place_;
  HelpContext help_;
};

}  // namespace karto
