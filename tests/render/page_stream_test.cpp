// The stream read from a file descriptor in chunks, and the sheets handed on one by
// one: the same model as from memory, whatever the chunks, and no waiting for the
// stream's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/byte_reader.h"
#include "render/page_model.h"

namespace render {
namespace {

const std::string ESC = "\x1B";

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s += static_cast<char>(b);
  return s;
}

struct Collect : PageSink {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Page> pages;
  bool AddPage(const Page& page) override {
    std::lock_guard lock(mutex);
    pages.push_back(page);
    changed.notify_all();
    return true;
  }
};

// Writes `parts` into a pipe from a thread, one write each, calling `between(i)`
// after part i; the reading end.
class PipeWriter {
 public:
  template <typename Between>
  PipeWriter(std::vector<std::string> parts, Between between) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    read_ = ends[0];
    thread_ = std::thread([parts = std::move(parts), between, fd = ends[1]] {
      for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t done = 0; done < parts[i].size();) {
          const ssize_t n = write(fd, parts[i].data() + done, parts[i].size() - done);
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
        between(i);
      }
      close(fd);
    });
  }
  ~PipeWriter() {
    thread_.join();
    close(read_);
  }
  int fd() const { return read_; }

 private:
  int read_ = -1;
  std::thread thread_;
};

TEST(PageStream, ChunkedReadingGivesTheModelOfTheWholeStream) {
  // Lines of text, switches, extended text, graphics, tab stops and raster data,
  // each line a little longer than the one before, so that every kind of sequence
  // is cut by a chunk's end somewhere in 300 KB. Parts of odd sizes through a pipe
  // give short reads too.
  std::string stream;
  for (int i = 0; stream.size() < 300 * 1024; ++i) {
    stream += "Zeile " + std::to_string(i) + std::string(i % 7, '.') + ESC + "W1X" + ESC + "W0" + ESC + "(^" +
              Bytes({3, 0}) + "abc" + ESC + "K" + Bytes({5, 0}) + "12345" + ESC + "D" + Bytes({8, 16, 0}) + ESC +
              "." + Bytes({1, 10, 10, 1, 24, 0, 0xFE, 7}) + ESC + "f" + Bytes({1, 1}) + "\r\n";
    if (i % 97 == 0) stream += "\x0C";
  }
  std::vector<std::string> parts;
  for (std::size_t at = 0, size = 1; at < stream.size(); at += size, size = size * 7 % 65537 + 1)
    parts.push_back(stream.substr(at, size));
  PipeWriter writer(parts, [](std::size_t) {});

  ByteReader reader(writer.fd());
  Collect collect;
  PageModel chunked;
  chunked.notes = ParsePrinterStream(reader, PageFormat{}, collect);
  chunked.pages = collect.pages;
  EXPECT_EQ(reader.error(), 0);

  const PageModel whole = ParsePrinterStream(stream, PageFormat{});
  ASSERT_GT(whole.pages.size(), 10u);
  EXPECT_EQ(PageModelText(chunked), PageModelText(whole));
  EXPECT_EQ(chunked.notes, whole.notes);
}

TEST(PageStream, SheetsAreHandedOnBeforeTheStreamEnds) {
  Collect collect;
  bool sawTwoEarly = false;
  // After the two ejected sheets the writer waits until the parser has handed them
  // on (a parser that waited for the end would never do it; the wait gives up then).
  PipeWriter writer({"A\x0C" "B\x0C", "C"}, [&](std::size_t part) {
    if (part != 0) return;
    std::unique_lock lock(collect.mutex);
    sawTwoEarly = collect.changed.wait_for(lock, std::chrono::seconds(20), [&] { return collect.pages.size() == 2; });
  });
  ByteReader reader(writer.fd());
  ParsePrinterStream(reader, PageFormat{}, collect);
  EXPECT_TRUE(sawTwoEarly);
  ASSERT_EQ(collect.pages.size(), 3u);
  EXPECT_EQ(collect.pages[2].lines.at(0).chars.at(0).glyph, 'C');
}

// A sink that cannot write stops the parsing at once.
TEST(PageStream, ARefusingSinkEndsTheParse) {
  struct Refuse : PageSink {
    int pages = 0;
    bool AddPage(const Page&) override { return ++pages < 2; }
  } refuse;
  ByteReader reader(std::string_view("A\x0C" "B\x0C" "C\x0C" "D"));
  ParsePrinterStream(reader, PageFormat{}, refuse);
  EXPECT_EQ(refuse.pages, 2);
  EXPECT_TRUE(reader.Has(1));  // the rest was never read
}

}  // namespace
}  // namespace render
