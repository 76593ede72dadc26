// The PDF writer: the sheets written one by one as page objects whose content is the
// stream's own bytes shown in Type 3 fonts made from the print font's outlines
// (pdf_fonts.h); the fonts, with only the glyphs the pages used, and the page tree
// follow at the end. No page is held after it is written.
//
// Objects 1 to 9 have fixed numbers (catalogue, page tree, resources, the text map
// for copying and searching, document info, the four faces); pages count on from 10.
#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "platform/cp437.h"
#include "render/font_files.h"
#include "render/output_file.h"
#include "render/page_geometry.h"
#include "render/page_writer.h"
#include "render/pdf_fonts.h"

namespace render {
namespace {

// The strings below write some of these numbers out as digits: "1 0 R" is the catalogue, "2 0 R"
// the page tree, "3 0 R" the resources, "4 0 R" the text map and "5 0 R" the document info.
// Reordering the list means changing those strings too. The faces take 6 to 9, face n being object
// 6 + n.
enum : int { kCatalog = 1, kPageTree, kResources, kToUnicode, kInfo, kFirstFont, kFirstPage = kFirstFont + 4 };

// A number with at most three decimals, no trailing zeros.
void AppendNumber(std::string& out, double value) {
  // Rounding to whole thousandths first lets the rest work in integers: 12.05 becomes 12050, split
  // into 12 and 50, and comes out as "12.05 ".
  const long long thousandths = std::llround(value * 1000);
  char buffer[32];
  char* end = buffer;
  long long whole = thousandths / 1000, fraction = std::llabs(thousandths % 1000);
  // Integer division loses the sign between -1 and 0: -0.25 gives whole 0 and fraction 250, so the
  // minus is put in by hand. Below -1, to_chars writes it.
  if (thousandths < 0 && whole == 0) *end++ = '-';
  end = std::to_chars(end, buffer + sizeof buffer, whole).ptr;
  if (fraction != 0) {
    *end++ = '.';
    // Ends as soon as nothing is left of the fraction, which is what drops trailing zeros: 50
    // gives '0', then '5', then stops.
    for (int digit = 100; digit > 0 && fraction != 0; digit /= 10) {
      *end++ = static_cast<char>('0' + fraction / digit);
      fraction %= digit;
    }
  }
  out.append(buffer, end);
  // Every number carries its own separator, so callers append the next operand or operator
  // directly.
  out += ' ';
}

// The bytes as a PDF string literal.
void AppendString(std::string& out, const PrintedChar* begin, const PrintedChar* end) {
  out += '(';
  for (const PrintedChar* c = begin; c != end; ++c) {
    const char byte = static_cast<char>(c->glyph);
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    // A PDF reader takes a raw carriage return inside a literal string as a line feed, which would
    // show the glyph of byte 10 instead of that of byte 13.
    if (byte == '\r') out += "\\r";
    else if (byte == '\n') out += "\\n";
    else out += byte;
  }
  out += ')';
}

std::string Hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  // Filled from the right, four bits at a time, so short values keep their leading zeros: Hex(10,
  // 2) is "0A".
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 15];
  return text;
}

// Each CP437 byte's Unicode character, for copying text out of the PDF.
std::string ToUnicodeMap() {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /KARTO-CP437-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // Four blocks of 64, because a CMap allows at most 100 entries between beginbfchar and
  // endbfchar.
  for (int block = 0; block < 256; block += 64) {
    map += "64 beginbfchar\n";
    for (int byte = block; byte < block + 64; ++byte)
      map += "<" + Hex(byte, 2) + "> <" + Hex(cp437::kUnicode[byte], 4) + ">\n";
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMapResource defineresource pop\nend\nend\n";
}

// Pages go out as they arrive, and two things are gathered on the way for Finish: which bytes each
// face has shown (used_) and where each object starts (offsets_). Open must succeed before the
// first AddPage, since laying out text needs the font's advance, and Finish comes last because it
// turns both records into fonts and the cross-reference table.
class PdfWriter : public PageWriter {
 public:
  explicit PdfWriter(Paper paper) : paper_(paper) {}

  bool Open(const std::string& path, std::string& error) {
    if (!fonts_.Load(error)) return false;
    // The second line is a PDF comment of four bytes above 127, the customary sign to other
    // programs that the file holds binary data. The fonts are loaded first, so a missing font is
    // reported before the output path is opened.
    if (!file_.Open(path) || !file_.Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")) {
      error = file_.error();
      return false;
    }
    return true;
  }

  bool AddPage(const Page& page) override {
    // Each page uses two numbers, content first: page one is objects 10 and 11, page two 12 and
    // 13. Only the second goes into the page tree.
    const int content = next_++, object = next_++;
    pageObjects_.push_back(object);
    const std::string stream = Stream(PageContent(page));
    std::string pageDictionary = "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /MediaBox [0 0 ";
    AppendNumber(pageDictionary, PageWidthPoints(paper_));
    AppendNumber(pageDictionary, PageHeightPoints(paper_));
    pageDictionary += "] /Contents " + std::to_string(content) + " 0 R >>";
    return (Object(content, stream) && Object(object, pageDictionary)) || Fail(file_.error());
  }

  bool Finish() override {
    bool ok = error().empty();
    std::string fontList;
    for (int face = 0; face < 4 && ok; ++face) {
      // A face no page used gets neither a font object nor a resource entry. WriteFont relies on
      // this test, as it needs at least one used byte to find its range.
      if (used_[face].none()) continue;
      fontList += "/F" + std::to_string(face) + " " + std::to_string(kFirstFont + face) + " 0 R ";
      ok = WriteFont(face);
    }
    std::string kids;
    for (const int page : pageObjects_) kids += std::to_string(page) + " 0 R ";
    ok = ok && Object(kResources, "<< /Font << " + fontList + ">> >>") &&
         Object(kToUnicode, Stream(ToUnicodeMap())) &&
         Object(kInfo, "<< /Creator (druckbild \\(KARTO\\)) /Producer (druckbild) >>") &&
         Object(kPageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                               std::to_string(pageObjects_.size()) + " >>") &&
         Object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>") && WriteTrailer();
    if (!ok) {
      Fail(file_.error());
      file_.Remove();
      return false;
    }
    return file_.Close() || Fail(file_.error());
  }

  void Abandon() override { file_.Remove(); }

 private:
  // A stream object's body, its data compressed (the fastest level: a page's text
  // operators shrink to a sixth already).
  static std::string Stream(const std::string& data) {
    // compressBound gives the largest size the packed data can take; compress2 then replaces it
    // with the real one, to which the buffer is cut. If packing fails, the data goes out plain and
    // without a /Filter entry.
    uLongf size = compressBound(data.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), Z_BEST_SPEED) != Z_OK)
      return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    packed.resize(size);
    return "<< /Length " + std::to_string(size) + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream";
  }

  bool Object(int number, const std::string& body) {
    if (offsets_.size() <= static_cast<std::size_t>(number)) offsets_.resize(number + 1, 0);
    // The offset has to be taken before the object's header is written, since the cross-reference
    // table points at the "n 0 obj" line. The list grows as needed, so objects may be written in
    // any order of their numbers.
    offsets_[number] = file_.written();
    return file_.Write(std::to_string(number) + " 0 obj\n") && file_.Write(body) && file_.Write("\nendobj\n");
  }

  // One face as a Type 3 font of the glyphs the pages used.
  bool WriteFont(int face) {
    std::array<long, 4> bbox{0, 0, 0, 0};
    std::string procedures, differences, widths;
    int first = -1, last = 0;
    for (int byte = 0; byte < 256; ++byte) {
      if (!used_[face][byte]) continue;
      if (first < 0) first = byte;
      last = byte;
      // Glyph procedures are numbered on from the last page object, so no page may be added once
      // fonts are being written.
      const int object = next_++;
      const std::string name = "/c" + Hex(byte, 2);
      procedures += name + " " + std::to_string(object) + " 0 R ";
      differences += std::to_string(byte) + " " + name + " ";
      if (!Object(object, Stream(fonts_.GlyphProcedure(face, static_cast<uint8_t>(byte), bbox)))) return false;
    }
    // Widths must have one entry for each code from FirstChar to LastChar, gaps included: with
    // only bytes 65 and 67 used, the list is the advance, 0, the advance.
    for (int byte = first; byte <= last; ++byte)
      widths += (used_[face][byte] ? std::to_string(fonts_.advance(face)) : "0") + " ";
    std::string font = "<< /Type /Font /Subtype /Type3 /FontBBox [" + std::to_string(bbox[0]) + " " +
                       std::to_string(bbox[1]) + " " + std::to_string(bbox[2]) + " " + std::to_string(bbox[3]) +
                       "] /FontMatrix [";
    font += FontMatrixText(1.0 / static_cast<double>(fonts_.unitsPerEm(face))) + "] /CharProcs << " + procedures + ">> /Encoding << /Type /Encoding /Differences [" +
            differences + "] >> /FirstChar " + std::to_string(first) + " /LastChar " + std::to_string(last) +
            " /Widths [" + widths + "] /Resources << >> /ToUnicode 4 0 R >>";
    // The font dictionary is written after its glyphs because its bounding box is complete only
    // when GlyphProcedure has seen them all.
    return Object(kFirstFont + face, font);
  }

  // AppendNumber would not do here: at 2048 units per em the factor is 0.00048828125, which three
  // decimals would round to 0.
  static std::string FontMatrixText(double unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g 0 0 %.10g 0 0", unit, unit);
    return buffer;
  }

  bool WriteTrailer() {
    const std::size_t xref = file_.written();
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
      char entry[24];
      // A cross-reference entry is exactly 20 bytes, as readers find object n by multiplying: 10
      // digits, a space, 5 digits, a space, "n", a space and the line feed. The space before the
      // line feed is part of that length.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[i]);
      table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    return file_.Write(table);
  }

  // Builds the page's operators and marks the bytes shown in used_, which Finish depends on. Tf
  // sets size 1, so the text matrix alone carries the horizontal and vertical size.
  std::string PageContent(const Page& page) {
    std::string out = "BT\n";
    std::string rules;
    const double left = FirstColumnInches(paper_) * 72;
    const double height = PageHeightPoints(paper_);
    // The font and spacing last set are remembered to leave out repeated Tf and Tc operators. They
    // start afresh here because each page's content begins with no font and a spacing of 0.
    int font = -1;
    double spacing = 0;
    for (const PrintedLine& line : page.lines) {
      const double top = line.y * kPointsPerY;
      ForEachRun(line, [&](const PrintedChar* begin, const PrintedChar* end) {
        const uint16_t effects = begin->effects;
        const int face = FaceIndex(effects & kBold, effects & kItalic);
        const Placement place = PlaceVertically(effects);
        const double widthPoints = begin->width * kPointsPerX;
        // One glyph advance times this scale is the narrowed cell width. The spacing below fills
        // up the rest: with an advance of 0.6 and a narrowing of 0.5 it is 0.6, so each character
        // moves on 1.2 units, which this scale turns into the full width.
        const double scaleX = widthPoints * place.narrowing / fonts_.advancePerEm();
        // Each glyph advances its whole width, also when it is drawn narrower.
        const double wantedSpacing = fonts_.advancePerEm() * (1 / place.narrowing - 1);
        if (face != font) {
          out += "/F" + std::to_string(face) + " 1 Tf\n";
          font = face;
        }
        if (wantedSpacing != spacing) {
          AppendNumber(out, wantedSpacing);
          out += "Tc\n";
          spacing = wantedSpacing;
        }
        // PDF measures y upwards from the bottom edge, the page model downwards from the top,
        // hence the subtraction; a second strike is likewise lowered by subtracting.
        const double baseline = height - top - place.baseline;
        // Stretches where each character follows the one before share one Tm.
        for (const PrintedChar* stretch = begin; stretch != end;) {
          // With a width of 12, characters at 0, 12 and 48 make two stretches: the first two share
          // a string, and the third, after a gap, gets its own Tm.
          const PrintedChar* next = stretch + 1;
          while (next != end && next->x == (next - 1)->x + begin->width) ++next;
          for (int strike = 0; strike < ((effects & kDoubleStrike) ? 2 : 1); ++strike) {
            AppendNumber(out, scaleX);
            out += "0 0 ";
            AppendNumber(out, place.size);
            AppendNumber(out, left + stretch->x * kPointsPerX);
            AppendNumber(out, baseline - strike * kDoubleStrikePoints);
            out += "Tm ";
            AppendString(out, stretch, next);
            out += "Tj\n";
          }
          stretch = next;
        }
        for (const PrintedChar* c = begin; c != end; ++c) used_[face][c->glyph] = true;
        if (effects & kUnderline) {
          // The re operator takes the rectangle's lower left corner, so the rule's thickness is
          // subtracted as well as its top.
          const double rule = height - UnderlineTop(top, effects) - kUnderlinePoints;
          for (const PrintedChar* c = begin; c != end; ++c) {
            AppendNumber(rules, left + c->x * kPointsPerX);
            AppendNumber(rules, rule);
            AppendNumber(rules, widthPoints);
            AppendNumber(rules, kUnderlinePoints);
            rules += "re\n";
          }
        }
      });
    }
    out += "ET\n";
    // Rectangles may not be drawn between BT and ET, so the underlines are collected apart and
    // filled together after the text.
    if (!rules.empty()) out += rules + "f\n";
    return out;
  }

  Paper paper_;
  PdfFonts fonts_;
  OutputFile file_;
  std::vector<std::size_t> offsets_;  // of each object by number (0: none)
  // In the order the pages were added, which becomes the page order of the document.
  std::vector<int> pageObjects_;
  std::array<std::bitset<256>, 4> used_{};
  int next_ = kFirstPage;
};

}  // namespace

std::unique_ptr<PageWriter> OpenPdfWriter(const std::string& path, Paper paper, std::string& error) {
  auto writer = std::make_unique<PdfWriter>(paper);
  if (!writer->Open(path, error)) return nullptr;
  return writer;
}

}  // namespace render
