// A catalogue on drive C: with one diskette of three directories, and LPT1 going
// to a host file, for the tests of the file lists and the labels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalogue/day_number.h"
#include "platform/printer.h"
#include "print/label_forms.h"
#include "print/print_state.h"
#include "print/printer_stream.h"
#include "render/page_model.h"
#include "screens/config_record.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "ui/text.h"

namespace karto::testing {

using namespace cp437_literals;

// 3 February 1993, 12:34:56 in DOS packed form (date in the high word).
inline constexpr int32_t kStamp = (((1993 - 1980) << 9 | 2 << 5 | 3) << 16) | (12 << 11 | 34 << 5 | 28);

inline constexpr screen::BiosKey Letter(char c) { return screen::MakeKey(0, static_cast<uint8_t>(c)); }

class PrintTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Settings().configRecord = DefaultConfig(true);
    Catalogue().currentDiskName.clear();
    // The program's directory and the current directory are this test's own, so
    // that no DRUCK.SEQ of another run is found or overwritten.
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ::setenv("KARTO_HOME", dir_.c_str(), 1);
    LoadPrinterCodesFrom("");
    Labels().insertMode = false;
    UsePrinterFile();
  }
  void TearDown() override {
    dos::SetPrinterTarget(std::nullopt);
    ::unsetenv("KARTO_HOME");
    std::filesystem::current_path(previousDirectory_);
    CatalogueTest::TearDown();
  }

  void UsePrinterFile() { dos::SetPrinterTarget(Host("printer.prn")); }
  std::string Printed() const {
    const std::vector<uint8_t> bytes = HostBytes("printer.prn");
    return std::string(bytes.begin(), bytes.end());
  }
  std::string HostText(const std::string& name) const {
    const std::vector<uint8_t> bytes = HostBytes(name);
    return std::string(bytes.begin(), bytes.end());
  }

  static std::string Row(int row) { return screen::HeadlessPresenter::RowText(row); }
  static uint8_t CharAt(int x, int y) { return screen::Video().Char(x, y); }

  std::filesystem::path previousDirectory_;

  // DEMO: README.TXT in the root, A.EXE (described) in \SUB, B in \SUB\DEEP.
  void CreateDemoCatalogue() {
    CreateCatalogue("KAT");
    DiskRecord disk = Disk("DEMO");
    disk.readDate = ReadDateText(DayNumber(1993, 2, 3));
    disk.fileCount = 3;
    disk.userField1 = "Acme";
    disk.userField2 = "Werkzeug";
    disk.userField3 = "1 von 2";
    disk.userField4 = "Box 7";
    AddDisk(disk);
    const struct {
      const char* directory;
      const char* name;
      const char* extension;
      int32_t size;
      const char* description;
    } files[] = {{"\\", "README", "TXT", 1234, ""},
                 {"\\SUB", "A", "EXE", 99999, "Hauptprogramm"},
                 {"\\SUB\\DEEP", "B", "", 7, ""}};
    for (const auto& f : files) {
      FileRecord file = File("DEMO", f.name, f.extension, f.size);
      file.directory = f.directory;
      file.timeStamp = kStamp;
      file.description = f.description;
      AddFile(file);
    }
  }
};

inline render::PageModel Render(const std::string& stream) {
  return render::ParsePrinterStream(stream, render::PageFormat{});
}

// The glyphs of a printed line as text.
inline std::string LineText(const render::PrintedLine& line) {
  std::string text;
  for (const render::PrintedChar& c : line.chars) text += static_cast<char>(c.glyph);
  return text;
}

}  // namespace karto::testing
