// The entries the remembered menus of screens/menus.h open with: each keeps the
// user's last choice for the whole run, all start on 1. Tests start from fresh
// choices (MenuChoices() = MenuChoiceState{}).
#pragma once

namespace karto {

struct MenuChoiceState {
  int fileSort = 1;
  int diskSort = 1;
  int field = 1;
  int outputTarget = 1;
  int listContent = 1;
  int lineSpacing = 1;
  int font = 1;
  int printQuality = 1;
  int readArchive = 1;
};

inline MenuChoiceState& MenuChoices() {
  static MenuChoiceState state;
  return state;
}

}  // namespace karto
