// A catalogue on drive C: for the browsing views, with the browsing state and the
// field names reset between cases, and a reader for values on the recorded screens.
#pragma once

#include <string>

#include "screens/config_record.h"
#include "browse/browse_state.h"
#include "tests/catalogue/catalogue_fixture.h"

namespace karto::testing {

// Ctrl-Y empties the field being edited.
inline constexpr screen::BiosKey kCtrlY = screen::MakeKey(0x15, 25);

class BrowseTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Browsing() = BrowseState{};
    Settings().configRecord = DefaultConfig(true);
    CreateCatalogue("KATALOG");
  }

  // Columns [column, column + width) of a row at a key wait (CP437).
  std::string At(std::size_t wait, int column, int row, int width) const {
    return screen_->waits.at(wait).Row(row).substr(static_cast<std::size_t>(column - 1),
                                                   static_cast<std::size_t>(width));
  }
  static std::string Trim(const std::string& text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
  }
};

}  // namespace karto::testing
