// Buffered output of the companion program with the two record formats it
// writes: CSV (RFC 4180: fields with a comma, quote or line break quoted, quotes
// doubled, CR LF line ends) and JSON strings.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kartei/record_rows.h"

namespace karto {

// Collects text and writes it to a stream in large pieces; a failed write is kept
// and reported by Finish, so that a full disk is not taken for success.
class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kChunk) Drain();
  }
  void Put(char ch) { buffer_.push_back(ch); }
  // Writes what is held and flushes the stream; false when any write failed.
  bool Finish();

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  void Drain();

  std::FILE* stream_;
  std::string buffer_;
  bool failed_ = false;
};

void PutCsvField(Output& out, std::string_view field);
void PutCsvHeader(Output& out, const std::vector<std::string>& columns);
void PutCsvRow(Output& out, const Row& row);

// A JSON string with its quotes.
void PutJsonString(Output& out, std::string_view text);
// The row's cells from the one at `from` to the one before `to` as the members
// of a JSON object, under the columns' names, without the braces.
void PutJsonMembers(Output& out, const std::vector<std::string>& columns, const Row& row,
                    std::size_t from, std::size_t to);
// The same cells as one JSON object.
void PutJsonObject(Output& out, const std::vector<std::string>& columns, const Row& row,
                   std::size_t from, std::size_t to);

}  // namespace karto
