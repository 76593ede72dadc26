// kartei einlesen: images made here (labels, none, equal ones, a damaged one, a
// zipped one, ImageDisk and TeleDisk ones) read in one run, named as the read-in names them, skipped when read
// again, and stored with the very records the screen's read-in stores.
#include <cstdlib>

#include "platform/image_drive.h"
#include "readin/read_in.h"
#include "screens/catalogue_files.h"
#include "tests/kartei/kartei_fixture.h"
#include "tests/readin/read_in_fixture.h"
#include "tests/support/other_process.h"

namespace karto {
namespace {

using testing::Outcome;

void Shell(const std::string& dir, const std::string& command) {
  const std::string line =
      "cd '" + dir + "' && export MTOOLS_SKIP_CHECK=1 && { " + command + "; } >/dev/null 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

// The records of a data file slot by slot (the header first); in a diskette file
// the read-in dates are set alike, for runs on both sides of midnight.
std::vector<std::vector<uint8_t>> Slots(const std::vector<uint8_t>& bytes, std::size_t length,
                                               bool disks) {
  std::vector<std::vector<uint8_t>> slots;
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
    std::vector<uint8_t> slot(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (disks && at > 0) {
      DiskRecord disk = DiskFromBytes(slot.data());
      disk.readDate = "\x01\x02";
      const DiskBytes again = ToBytes(disk);
      slot.assign(again.begin(), again.end());
    }
    slots.push_back(slot);
  }
  return slots;
}

class KarteiReadIn : public testing::KarteiTest {
 protected:
  // A 720 KB image with one file of that name; label empty for none.
  void Image(const std::string& file, const std::string& label, const std::string& serial,
             const std::string& member) {
    Shell(dir_, "mkfs.fat -C -i " + serial + (label.empty() ? "" : " -n " + label) + " " + file +
                    " 720 && echo inhalt > x.tmp && mcopy -i " + file + " x.tmp ::" + member);
  }

  // The diskettes of the catalogue as "NAME:file,file" lines, by kartei's export.
  std::string Diskettes() {
    const Outcome outcome = Run({"ausgeben", "KAT"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    std::string lines;
    std::size_t at = outcome.out.find("\r\n") + 2;
    while (at < outcome.out.size()) {
      const std::size_t end = outcome.out.find("\r\n", at);
      const std::string row = outcome.out.substr(at, end - at);
      const std::size_t first = row.find(','), second = row.find(',', first + 1);
      const std::size_t third = row.find(',', second + 1), fourth = row.find(',', third + 1);
      lines += row.substr(0, first) + ":" + row.substr(second + 1, third - second - 1) + "." +
               row.substr(third + 1, fourth - third - 1) + "\n";
      at = end + 2;
    }
    return lines;
  }
};

TEST_F(KarteiReadIn, AFolderOfImagesIsNamedSkippedAndItsFailureNamed) {
  Shell(dir_, "mkdir -p bilder/tiefer");
  Image("bilder/a.img", "SPIEL", "11111111", "A.TXT");
  Image("bilder/ohne.img", "", "22222222", "B.TXT");
  Image("bilder/gleich.ima", "SPIEL", "33333333", "C.TXT");  // the label is taken
  Shell(dir_, "head -c 3000 /dev/zero > bilder/kaputt.img");
  Image("gepackt.img", "", "44444444", "D.TXT");
  Shell(dir_, "zip -q bilder/gepackt.zip gepackt.img && rm gepackt.img");
  Image("bilder/tiefer/unten.img", "UNTEN", "55555555", "E.TXT");
  Image("raw.img", "ARCHIV", "66666666", "F.TXT");
  Shell(dir_, "dsktrans -itype raw -otype imd raw.img bilder/archiv.imd && rm raw.img");
  Image("raw.img", "TELE", "77777777", "G.TXT");
  Shell(dir_, "dsktrans -itype raw -otype tele raw.img bilder/tele.td0 && rm raw.img");
  Shell(dir_, "echo kein image > bilder/notiz.txt");

  Outcome outcome = Run({"einlesen", "--anlegen", "KAT", "bilder"});
  EXPECT_EQ(outcome.exitCode, 1) << outcome.err;  // the damaged image failed
  EXPECT_NE(outcome.err.find("bilder/kaputt.img: "), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("6 eingelesen, 0 übersprungen, 1 fehlerhaft; 6 Dateien"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(Diskettes(), "ARCHIV:F.TXT\nGEPACKT:D.TXT\nGLEICH:C.TXT\nOHNE:B.TXT\nSPIEL:A.TXT\nTELE:G.TXT\n");

  // Again, recursively: the six are there already, the one below is new.
  outcome = Run({"read", "-r", "KAT", "bilder"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("1 eingelesen, 6 übersprungen, 1 fehlerhaft; 1 Dateien"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(Diskettes(),
            "ARCHIV:F.TXT\nGEPACKT:D.TXT\nGLEICH:C.TXT\nOHNE:B.TXT\nSPIEL:A.TXT\nTELE:G.TXT\nUNTEN:E.TXT\n");
}

// Images read ahead by worker threads and stored by the one writer give the very
// catalogue that reading them one after the other gives, byte for byte: the
// naming of equal labels and of images without one, a damaged image among them,
// archives on a diskette, a zipped image and a zip of two, an ImageDisk image.
TEST_F(KarteiReadIn, ImagesReadAheadGiveTheCatalogueOfImagesReadInTurn) {
  Shell(dir_, "mkdir -p bilder");
  for (const char* serial : {"10000001", "10000002", "10000003"})
    Image(std::string("bilder/s") + serial + ".img", "SPIEL", serial, "S.TXT");
  Image("bilder/ohne1.img", "", "20000001", "O.TXT");
  Image("bilder/ohne2.img", "", "20000002", "P.TXT");
  Shell(dir_, "head -c 3000 /dev/zero > bilder/kaputt.img");
  Image("bilder/paket.img", "PAKETE", "30000001", "A.TXT");
  Shell(dir_, "mkdir -p SUB && for i in 1 2 3; do echo $i > SUB/F$i.TXT; done && zip -qr PAKET.ZIP SUB && "
              "lha a2 LISTE.LZH SUB && mcopy -i bilder/paket.img PAKET.ZIP LISTE.LZH ::");
  Image("eins.img", "", "40000001", "E.TXT");
  Image("zwei.img", "ZWEI", "40000002", "Z.TXT");
  Shell(dir_, "zip -q bilder/gepackt.zip eins.img && zip -q bilder/beide.zip eins.img zwei.img");
  Image("raw.img", "ARCHIV", "50000001", "F.TXT");
  Shell(dir_, "dsktrans -itype raw -otype imd raw.img bilder/archiv.imd");

  const Outcome inTurn = Run({"einlesen", "--anlegen", "-j", "0", "--archive", "alle", "NACHEIN", "bilder"});
  const Outcome ahead = Run({"einlesen", "--anlegen", "-j", "3", "--archive", "alle", "VORAUS", "bilder"});
  EXPECT_EQ(inTurn.exitCode, 1) << inTurn.err;  // the damaged image
  EXPECT_EQ(ahead.exitCode, inTurn.exitCode) << ahead.err;
  EXPECT_EQ(ahead.err, inTurn.err);
  EXPECT_NE(inTurn.err.find("10 eingelesen, 0 übersprungen, 1 fehlerhaft; 12 Dateien"), std::string::npos) << inTurn.err;
  EXPECT_EQ(Slots(HostBytes("VORAUS.DSD"), kDiskRecordLength, true),
            Slots(HostBytes("NACHEIN.DSD"), kDiskRecordLength, true));
  for (const char* extension : {"DSI", "DFD", "DFI"}) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(HostBytes(std::string("VORAUS.") + extension), HostBytes(std::string("NACHEIN.") + extension));
  }
  EXPECT_GT(HostBytes("NACHEIN.DFD").size(), 15 * kFileRecordLength);  // the archives' members too
}

TEST_F(KarteiReadIn, ReadAgainTakesTheNewContentsAndTheUserFieldsGiven) {
  Image("a.img", "SPIEL", "11111111", "A.TXT");
  ASSERT_EQ(Run({"einlesen", "--anlegen", "--feld1", "Firma", "KAT", "a.img"}).exitCode, 0);
  Shell(dir_, "mcopy -i a.img x.tmp ::NEU.TXT");
  Outcome outcome = Run({"einlesen", "KAT", "a.img"});
  EXPECT_NE(outcome.err.find("0 eingelesen, 1 übersprungen"), std::string::npos) << outcome.err;
  outcome = Run({"einlesen", "--neu-einlesen", "KAT", "a.img"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(Diskettes(), "SPIEL:A.TXT\nSPIEL:NEU.TXT\n");
  outcome = Run({"ausgeben", "--disketten", "KAT"});
  EXPECT_NE(outcome.out.find("\r\nSPIEL,1111-1111,"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(",A,Firma,,,\r\n"), std::string::npos) << outcome.out;  // kept
}

TEST_F(KarteiReadIn, ASecondWriterIsRefused) {
  Image("a.img", "SPIEL", "11111111", "A.TXT");
  ASSERT_EQ(Run({"einlesen", "--anlegen", "KAT", "a.img"}).exitCode, 0);
  testing::OtherProcess writer([] {
    RecordFile* disks = nullptr;
    OpenTableFile(disks, "C:\\KAT", *LayoutOf(kDiskTableKind));
    return dbOk;
  });
  ASSERT_TRUE(writer.held());
  const Outcome outcome = Run({"einlesen", "KAT", "a.img"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find("Datei wird von einem anderen Programm benutzt!"), std::string::npos)
      << outcome.err;
}

TEST_F(KarteiReadIn, AFullCatalogueTakesNoMoreDiskettes) {
  std::vector<DiskRecord> disks;
  for (int i = 1; i <= kMaxDiskettes; ++i) disks.push_back(Disk("D" + std::to_string(i), i));
  MakeCatalogue("KAT", disks, {});
  Image("a.img", "SPIEL", "11111111", "A.TXT");
  const Outcome outcome = Run({"einlesen", "KAT", "a.img"});
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.err.find("a.img: Datei enthält bereits 9999 Disketten!"), std::string::npos) << outcome.err;
}

// The records of the screen's read-in (driven by keys on the headless presenter)
// and of the batch read-in of the same image, byte for byte; only the read-in
// date may differ (a run across midnight), so it is set alike before comparing.
class SameRecords : public testing::ReadInTest {
 protected:
  void Compare() {
    MountImage();
    screen_->Keys({testing::Letter('A'), testing::kF2Key});
    ReadInDiskette();
    ASSERT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
    CloseCatalogue();
    dos::MountDrive(testing::kDriveA, nullptr);
    std::ofstream(Host("KARTO.DRV")) << "C: " << dir_ << "\n";
    const Outcome outcome =
        testing::RunKarteiProgram(dir_, {"einlesen", "--anlegen", "--archive", "alle", "BATCH", "DISK.IMG"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(Slots(HostBytes("BATCH.DSD"), kDiskRecordLength, true),
              Slots(HostBytes("KAT.DSD"), kDiskRecordLength, true));
    EXPECT_EQ(Slots(HostBytes("BATCH.DFD"), kFileRecordLength, false),
              Slots(HostBytes("KAT.DFD"), kFileRecordLength, false));
    EXPECT_GT(HostBytes("KAT.DFD").size(), 10 * kFileRecordLength);
  }
};

TEST_F(SameRecords, OnTheDemoDiskette) {
  ReadInTest::Shell(std::string("'") + KARTO_SOURCE_DIR + "/data/demo/make_demo_image.sh' '" + Image() + "'");
  Compare();
}

TEST_F(SameRecords, OnADisketteOfArchivesInFolders) {
  Format(1440, "ARCHIVE");
  ReadInTest::Shell("mkdir -p SUB/DEEP && for i in 1 2 3 4 5 6; do echo $i > SUB/F$i.TXT; done && "
              "echo tief > SUB/DEEP/T.TXT && zip -qr PAKET.ZIP SUB && lha a2 LISTE.LZH SUB && "
              "mmd -i '" + Image() + "' ::ORDNER && mcopy -i '" + Image() + "' PAKET.ZIP ::ORDNER && "
              "mcopy -i '" + Image() + "' LISTE.LZH SUB/F1.TXT ::");
  Compare();
}

}  // namespace
}  // namespace karto
