// The real karto in tmux prints: the demo diskette's file list to a printer file,
// through the page renderer to a PDF, and into a text file; and a label made after
// the read-in, edited with an effect, saved, printed to the renderer and found
// again from the menu.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;
using namespace cp437_literals;

class PrintTest : public DemoDisketteTest {
 protected:
  void UsePrinter(const std::string& target) {
    MapDemoDrives("LPT1: " + target + "\n");
  }
  // A new catalogue with the demo read in; every archive is kept as a plain file and
  // the label question gets `labelAnswer`.
  void ReadDemo(const std::string& labelAnswer) {
    TmuxSession& s = *session_;
    CreateCatalogue("C:\\KAT\\DEMO");
    ASSERT_TRUE(s.WaitFor("Aktive Datei: DEMO")) << s.Dump();
    s.Keys("I");
    ASSERT_TRUE(s.WaitFor("Einlesen")) << s.Dump();
    s.Keys("E");
    ASSERT_TRUE(s.WaitFor("von Laufwerk")) << s.Dump();
    s.Keys("A");
    ASSERT_TRUE(s.WaitFor("Diskettendaten:")) << s.Dump();
    s.Keys("F2");
    ASSERT_TRUE(AnswerEachArchive(s, "N")) << s.Dump();
    s.Keys(labelAnswer);
    if (labelAnswer == "N") LeavePullDown();
  }
  // Back from a command started in a pull-down: the pull-down closed.
  void LeavePullDown(const std::string& entry = "Dateien zeigen") {
    TmuxSession& s = *session_;
    ASSERT_TRUE(s.WaitFor(entry)) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
  }
  // "Drucken", the entry by its hot key, the diskette shown first, the style.
  void ListCommand(const std::string& entry, const std::string& style) {
    TmuxSession& s = *session_;
    s.Keys("R");
    ASSERT_TRUE(s.WaitFor("Dateiliste drucken")) << s.Dump();
    s.Keys(entry);
    if (entry == "T") {
      ASSERT_TRUE(s.WaitFor("Textdatei:")) << s.Dump();
      s.Text("C:\\LISTE");
      s.Keys("Enter");
    }
    ASSERT_TRUE(s.WaitFor(std::string("Liste für Diskette:"_cp))) << s.Dump();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Dateiliste ausgeben mit:")) << s.Dump();
    s.Keys(style);
    ASSERT_TRUE(s.WaitFor("Drucken beendet ...", 60)) << s.Dump();
    s.Keys("Enter");
    LeavePullDown("Etikett beschriften");
  }
  std::string PdfText(const fs::path& pdf) {
    return tmux_support::Run("pdftotext -layout " + tmux_support::Quote(pdf.string()) + " -");
  }
};

TEST_F(PrintTest, FileListToAPrinterFileToThePageRendererAndToATextFile) {
  UsePrinter((root_ / "printer.prn").string());
  StartDesktop();
  ReadDemo("N");
  ListCommand("D", "G");
  const std::string printed = ReadFile(root_ / "printer.prn");
  EXPECT_NE(printed.find("\x1BP\x1B\x32\x1Bl"), std::string::npos) << "the list's own pitch, spacing, margin";
  EXPECT_NE(printed.find(std::string("  Datei-Liste f\x81r Diskette: KARTO DEMO") + "  [Eingelesen von A am "),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("\r\n"), std::string::npos);
  ListCommand("T", "D");
  const std::string text = ReadFile(root_ / "c" / "LISTE.TXT");
  EXPECT_NE(text.find("  Datei-Liste f\x81r Diskette: KARTO DEMO"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x1B"), std::string::npos) << "no printer codes in a text file";
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << "a line ends without CR at " << at;
  ASSERT_EQ(Quit(), 0);

  // The same catalogue again, the printer now the page renderer.
  const fs::path pdf = root_ / "liste.pdf";
  UsePrinter("|" + std::string(DRUCKBILD_EXECUTABLE) + " -o " + pdf.string());
  TmuxSession& s = StartDesktop();
  OpenCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: DEMO")) << s.Dump();
  ListCommand("D", "B");
  ASSERT_TRUE(fs::exists(pdf));
  const std::string pages = PdfText(pdf);
  EXPECT_NE(pages.find("Datei-Liste für Diskette: KARTO DEMO"), std::string::npos) << pages;
  EXPECT_NE(pages.find("README"), std::string::npos) << pages;
  ASSERT_EQ(Quit(), 0);
}

TEST_F(PrintTest, LabelAfterTheReadInEditedSavedPrintedAndFoundAgain) {
  const fs::path pdf = root_ / "etikett.pdf";
  UsePrinter("|" + std::string(DRUCKBILD_EXECUTABLE) + " -o " + pdf.string());
  TmuxSession& s = StartDesktop();
  ReadDemo("J");
  ASSERT_TRUE(s.WaitFor("Etikett-Format:")) << s.Dump();
  s.Keys("Enter");  // form 1; the editor opens on the label made from the diskette
  ASSERT_TRUE(s.WaitFor("Etikettname :")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("KARTO DEMO  [A:]")) << s.Dump();
  // Line 2: "ein " FETT (bold) " Wort".
  s.Keys("Down");
  s.Text("ein ");
  s.Keys("C-f");
  s.Text("FETT");
  s.Keys("C-f");
  s.Text(" Wort");
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("F2-Speich")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("ein FFETTF Wort")) << s.Dump();
  s.Keys("F2");
  ASSERT_TRUE(s.WaitFor("Dateiname:")) << s.Dump();  // the label file, named at its first use
  s.Text("C:\\ETIK");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor(std::string("Name für Etikett:"_cp))) << s.Dump();
  s.Keys("Enter");  // the diskette's name as offered
  ASSERT_TRUE(s.WaitFor("Anzahl Etiketten :      1")) << s.Dump();
  s.Keys("F4");
  ASSERT_TRUE(s.WaitFor("Anzahl Etiketten :", 10)) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(tmux_support::Poll(30, [&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; })) << s.Dump();
  ASSERT_TRUE(s.WaitFor("F2-Speich")) << s.Dump();
  const std::string page = PdfText(pdf);
  EXPECT_NE(page.find("KARTO DEMO"), std::string::npos) << page;
  EXPECT_NE(page.find("ein FETT Wort"), std::string::npos) << page;
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("Disketten:")) << s.Dump();
  LeavePullDown();

  // "Etikett beschriften" from the menu finds the label in the label file.
  s.Keys("R");
  ASSERT_TRUE(s.WaitFor("Etikett beschriften")) << s.Dump();
  s.Keys("E");
  ASSERT_TRUE(s.WaitFor("Etikett-Format:")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("Etikettname :")) << s.Dump();
  s.Keys("F3");
  ASSERT_TRUE(s.WaitFor("Dateiname:")) << s.Dump();
  s.Text("C:\\ETIK");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("1/1")) << s.Dump();
  ASSERT_TRUE(s.WaitFor("ein FFETTF Wort")) << s.Dump();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("F2-Speich")) << s.Dump();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("Disketten:")) << s.Dump();
  LeavePullDown("Etikett beschriften");
  ASSERT_EQ(Quit(), 0);
  const CheckResult check = CheckStructure(root_ / "c" / "ETIK.AD");
  EXPECT_EQ(check.status, 0) << check.output;
}

// A print cancelled at the diskette leaves the last PDF as it was; ESC while KARTO
// waits for a print command that does not end stops it and says so.
TEST_F(PrintTest, CancelledPrintKeepsThePdfAndEscapeEndsAHangingCommand) {
  const fs::path pdf = root_ / "liste.pdf";
  UsePrinter("|" + std::string(DRUCKBILD_EXECUTABLE) + " -o " + pdf.string());
  TmuxSession& s = StartDesktop();
  ReadDemo("N");
  ListCommand("D", "G");
  const std::string printed = ReadFile(pdf);
  ASSERT_FALSE(printed.empty());
  s.Keys("R");
  ASSERT_TRUE(s.WaitFor("Dateiliste drucken")) << s.Dump();
  s.Keys("D");
  ASSERT_TRUE(s.WaitFor(std::string("Liste für Diskette:"_cp))) << s.Dump();
  s.Keys("Escape");
  LeavePullDown("Etikett beschriften");
  EXPECT_EQ(ReadFile(pdf), printed) << "the cancelled print replaced the PDF";
  ASSERT_EQ(Quit(), 0);

  const fs::path pidFile = root_ / "printer.pid";
  UsePrinter("|echo $$ > " + pidFile.string() + "; cat > /dev/null; exec sleep 600");
  TmuxSession& t = StartDesktop();
  OpenCatalogue("C:\\KAT\\DEMO");
  ASSERT_TRUE(t.WaitFor("Aktive Datei: DEMO")) << t.Dump();
  t.Keys("R");
  ASSERT_TRUE(t.WaitFor("Dateiliste drucken")) << t.Dump();
  t.Keys("D");
  ASSERT_TRUE(t.WaitFor(std::string("Liste für Diskette:"_cp))) << t.Dump();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Dateiliste ausgeben mit:")) << t.Dump();
  t.Keys("G");
  // The list itself is written at once; then KARTO waits for the command.
  ASSERT_TRUE(tmux_support::Poll(20, [&] { return !ReadFile(pidFile).empty(); })) << t.Dump();
  ASSERT_TRUE(t.WaitFor("Beim Ausgeben der Inhaltsliste")) << t.Dump();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Drucken abgebrochen!", 20)) << t.Dump();
  EXPECT_FALSE(t.Dump().find("Drucken beendet") != std::string::npos) << t.Dump();
  const int pid = std::stoi(ReadFile(pidFile));
  EXPECT_TRUE(tmux_support::Poll(10, [&] { return ::kill(pid, 0) != 0; })) << "the print command still runs";
  t.Keys("Enter");
  LeavePullDown("Etikett beschriften");
  ASSERT_EQ(Quit(), 0);
}

}  // namespace
