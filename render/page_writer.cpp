// What the writers share: where the first column stands, and writing a whole model.
#include "render/page_writer.h"

namespace render {
namespace {

constexpr double kPrintLineInches = 8;

// Takes over the writer; a null one means the opening failed, and openError is then the reason
// passed on.
bool WriteModel(std::unique_ptr<PageWriter> writer, const PageModel& model, std::string* error,
                const std::string& openError) {
  if (!writer) {
    if (error) *error = openError;
    return false;
  }
  bool ok = true;
  // Once a page fails, the short circuit skips the remaining pages and Finish, leaving only
  // Abandon.
  for (const Page& page : model.pages) ok = ok && writer->AddPage(page);
  ok = ok && writer->Finish();
  if (!ok) {
    writer->Abandon();
    if (error) *error = writer->error();
  }
  return ok;
}

}  // namespace

double FirstColumnInches(Paper paper) {
  // A sheet 8.5 inches wide has 0.5 to spare, so the column starts at 0.25; one narrower than 8
  // inches starts at its left edge instead of at a negative offset.
  const double spare = PaperWidthInches(paper) - kPrintLineInches;
  return spare > 0 ? spare / 2 : 0;
}

bool WritePdf(const PageModel& model, const std::string& path, std::string* error) {
  std::string openError;
  auto writer = OpenPdfWriter(path, model.format.paper, openError);
  return WriteModel(std::move(writer), model, error, openError);
}

bool WritePng(const PageModel& model, const std::string& path, std::string* error, int dpi) {
  std::string openError;
  auto writer = OpenPngWriter(path, model.format.paper, dpi, openError);
  return WriteModel(std::move(writer), model, error, openError);
}

}  // namespace render
