/*
 * Formats fields, rows and objects as CSV or JSON into an Output, which gathers the text and
 * writes it in pieces. A write error is only remembered on the way, so Finish must be called at
 * the end, both to write the rest and to learn the result.
 */
#include "kartei/output.h"

#include <algorithm>

namespace karto {

void Output::Drain() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size())
    failed_ = true;
  // Emptied after a failed write too, so the buffer does not keep growing.
  buffer_.clear();
}

bool Output::Finish() {
  Drain();
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) failed_ = true;
  return !failed_;
}

void PutCsvField(Output& out, std::string_view field) {
  const auto special = [](char ch) { return ch == ',' || ch == '"' || ch == '\r' || ch == '\n'; };
  if (std::none_of(field.begin(), field.end(), special)) {
    out.Put(field);
    return;
  }
  out.Put('"');
  // Copies up to each quote and doubles it: a"b becomes "a""b". After a quote at the very end, the
  // last piece is empty.
  for (std::size_t at = 0;;) {
    const std::size_t quote = field.find('"', at);
    out.Put(field.substr(at, quote - at));
    if (quote == std::string_view::npos) break;
    out.Put("\"\"");
    at = quote + 1;
  }
  out.Put('"');
}

void PutCsvHeader(Output& out, const std::vector<std::string>& columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.Put(',');
    PutCsvField(out, columns[i]);
  }
  out.Put("\r\n");
}

void PutCsvRow(Output& out, const Row& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out.Put(',');
    PutCsvField(out, row[i].text);
  }
  out.Put("\r\n");
}

void PutJsonString(Output& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.Put('"');
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out.Put('\\');
      out.Put(ch);
    } else if (byte < 0x20) {
      out.Put("\\u00");
      out.Put(kHex[byte >> 4]);
      out.Put(kHex[byte & 15]);
    } else {
      out.Put(ch);
    }
  }
  out.Put('"');
}

void PutJsonMembers(Output& out, const std::vector<std::string>& columns, const Row& row,
                    std::size_t from, std::size_t to) {
  // Both columns and row must reach up to `to`; an empty range writes nothing.
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out.Put(',');
    PutJsonString(out, columns[i]);
    out.Put(':');
    if (row[i].number)
      out.Put(row[i].text);
    else
      PutJsonString(out, row[i].text);
  }
}

void PutJsonObject(Output& out, const std::vector<std::string>& columns, const Row& row,
                   std::size_t from, std::size_t to) {
  out.Put('{');
  PutJsonMembers(out, columns, row, from, to);
  out.Put('}');
}

}  // namespace karto
