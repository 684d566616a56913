// The archive file through its 256 KiB window: bulk reads, seeks and the decoders' byte source.
#include <gtest/gtest.h>

#include <cstring>

#include "archive/ArchiveStream.h"
#include "common/FatalError.h"

namespace vd {
namespace {

// A file in memory that counts how often it is read.
class CountingFile final : public InputFile {
 public:
  explicit CountingFile(std::size_t size, int* reads) : bytes_(size), reads_(reads) {
    for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    ++*reads_;
    if (offset >= bytes_.size()) return 0;
    const std::size_t take = std::min<std::size_t>(size, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, take);
    return take;
  }
  std::uint8_t at(std::size_t i) const { return bytes_[i]; }

 private:
  std::vector<std::uint8_t> bytes_;
  int* reads_;
};

constexpr std::size_t kWindow = 262144;

TEST(ArchiveStream, ReadsThroughOneWindowAtATime) {
  int reads = 0;
  auto file = std::make_unique<CountingFile>(3 * kWindow + 100, &reads);
  const CountingFile& content = *file;
  ArchiveStream stream(std::move(file));
  std::vector<std::uint8_t> all(3 * kWindow + 100);
  EXPECT_EQ(stream.read(all.data(), all.size()), all.size());
  EXPECT_EQ(reads, 4);
  EXPECT_EQ(all[kWindow + 5], content.at(kWindow + 5));
  EXPECT_EQ(stream.position(), all.size());
  std::uint8_t more = 0;
  EXPECT_EQ(stream.read(&more, 1), 0u);  // at the end: a short read, not an error
  EXPECT_FALSE(stream.tryReadByte());
}

TEST(ArchiveStream, SeeksInsideTheWindowWithoutReading) {
  int reads = 0;
  auto file = std::make_unique<CountingFile>(2 * kWindow, &reads);
  const CountingFile& content = *file;
  ArchiveStream stream(std::move(file));
  stream.seek(1000);
  EXPECT_EQ(stream.tryReadByte(), content.at(1000));
  stream.seek(5000);
  EXPECT_EQ(stream.tryReadByte(), content.at(5000));
  stream.seek(1000);
  EXPECT_EQ(stream.tryReadByte(), content.at(1000));
  EXPECT_EQ(reads, 1);
  stream.seek(10);  // before the window: it moves there
  EXPECT_EQ(stream.position(), 10u);
  EXPECT_EQ(stream.tryReadByte(), content.at(10));
  EXPECT_EQ(reads, 2);
  stream.seek(kWindow + 100);  // beyond it likewise
  EXPECT_EQ(stream.tryReadByte(), content.at(kWindow + 100));
  EXPECT_EQ(reads, 3);
}

// The decoders pull bytes one by one and run off the end with "Unexpected end of file!".
TEST(ArchiveStream, FeedsTheDecodersUntilTheEndOfTheFile) {
  int reads = 0;
  auto file = std::make_unique<CountingFile>(kWindow + 10, &reads);
  const CountingFile& content = *file;
  ArchiveStream stream(std::move(file));
  stream.seek(kWindow - 2);
  ByteSource& source = stream;
  for (std::size_t i = kWindow - 2; i < kWindow + 10; ++i) ASSERT_EQ(source.next(), content.at(i));
  try {
    source.next();
    FAIL() << "read past the end";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), FatalCode::UnexpectedEof);
  }
}

}  // namespace
}  // namespace vd
