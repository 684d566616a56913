// The method picked for the user: on inputs small enough to be tried whole it packs no larger than
// any single method, the quick end makes no trials, and a large input is judged by pieces from
// across it within the stated budget.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/MethodChoice.h"
#include "support/ArchiveTestSupport.h"

namespace vd::test {
namespace {

// Repeats `words` until the text is at least `size` long, then trims the last copy. For example,
// the 44-byte phrase used below with size 12000 takes 273 copies (12012 bytes), trimmed to 12000.
Bytes Words(std::size_t size, const std::string& words) {
  Bytes text;
  while (text.size() < size) text.insert(text.end(), words.begin(), words.end());
  text.resize(size);
  return text;
}

// The same `state` always gives the same bytes. Each byte is one linear congruential step;
// unsigned arithmetic wraps modulo 2^32. The shift keeps 9 high bits, and the cast to uint8_t
// keeps bits 23 to 30.
Bytes Noise(std::size_t size, std::uint32_t state) {
  Bytes data(size);
  for (auto& b : data) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 23);
  }
  return data;
}

// Fixed-width records with counters, as a table file holds them.
Bytes Records(std::size_t count) {
  // Each row is padded with zeros up to the next multiple of 48, and always gets at least one
  // zero. With count 250 the longest row is 27 characters (for example "Surname999;street
  // 96;203237"), so every record takes exactly 48 bytes and the data is 12000 bytes.
  Bytes data;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string row = "Surname" + std::to_string(i * 7919 % 1000) + ";street " +
                            std::to_string(i % 97) + ";" + std::to_string(200000 + i * 13);
    data.insert(data.end(), row.begin(), row.end());
    data.resize(data.size() + (48 - row.size() % 48), 0);
  }
  return data;
}

ArchiveItem Item(const std::string& name, Bytes bytes) {
  ArchiveItem item;
  item.name = name;
  // The lambda owns the bytes and returns a copy on each call, so the content can be asked for any
  // number of times.
  item.content = [bytes = std::move(bytes)] { return bytes; };
  return item;
}

TEST(MethodChoice, NoLargerThanAnySingleMethodOnSmallInputs) {
  const struct {
    const char* what;
    std::vector<ArchiveItem> items;
    bool solid;
  } cases[] = {
      {"prose",
       {Item("a.txt", Words(12000, "the town and its district list every phone. "))},
       false},
      {"noise", {Item("n.bin", Noise(6000, 7))}, false},
      {"records and prose, solid",
       {Item("flat.vdb", Records(250)), Item("help.htm", Words(4000, "<p>Type a name</p>\n"))},
       true},
  };
  for (const auto& c : cases) {
    // The chosen method must build an archive no larger than any of methods 1 to 6 built with the
    // same solid setting. On inputs this small, Best effort must also arrive at the same choice.
    const std::uint8_t chosen = ChooseMethod(c.items, c.solid, ChoiceEffort::Normal);
    const std::size_t size = BuildArchive(c.items, {chosen, c.solid}).size();
    for (std::uint8_t method = 1; method <= 6; ++method) {
      EXPECT_LE(size, BuildArchive(c.items, {method, c.solid}).size())
          << c.what << ": chose " << int{chosen} << ", method " << int{method};
    }
    EXPECT_EQ(ChooseMethod(c.items, c.solid, ChoiceEffort::Best), chosen) << c.what;
  }
}

TEST(MethodChoice, QuickEndReadsNothing) {
  ArchiveItem item;
  item.name = "f";
  // Opening throws, so if Fast read any item, the throw would leave ChooseMethod and fail the
  // test.
  item.open = []() -> std::unique_ptr<EntrySource> { throw ArchiveWriteError("read"); };
  const std::vector<ArchiveItem> items = {item};
  EXPECT_EQ(ChooseMethod(items, false, ChoiceEffort::Fast), 1);
}

// Remembers which bytes the trials read.
class WatchedSource final : public EntrySource {
 public:
  // `reads` is held by reference, so the caller's vector must outlive the source.
  WatchedSource(std::uint64_t size, std::vector<std::pair<std::uint64_t, std::size_t>>& reads)
      : size_(size), reads_(reads) {}
  std::uint64_t size() const override { return size_; }
  void read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    reads_.emplace_back(offset, out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<std::uint8_t>((offset + i) % 7);
  }

 private:
  std::uint64_t size_;
  std::vector<std::pair<std::uint64_t, std::size_t>>& reads_;
};

TEST(MethodChoice, LargeInputJudgedByPiecesFromAcrossIt) {
  // Together the two inputs are 4 times, or 3 times plus 12345 bytes, the sample budget. They are
  // always larger than the budget, so the trials cannot read everything.
  const std::uint64_t sizes[] = {3 * kChoiceSampleBytes, 2 * kChoiceSampleBytes + 12345};
  for (const std::uint64_t second : sizes) {
    std::vector<std::pair<std::uint64_t, std::size_t>> firstReads, secondReads;
    ArchiveItem a, b;
    a.name = "a";
    a.open = [&] {
      return std::unique_ptr<EntrySource>(new WatchedSource(kChoiceSampleBytes, firstReads));
    };
    b.name = "b";
    // `second` is captured by value because it changes with each pass. The read logs are captured
    // by reference and only live for this pass, which is enough since ChooseMethod runs within it.
    b.open = [&, second] {
      return std::unique_ptr<EntrySource>(new WatchedSource(second, secondReads));
    };
    const std::vector<ArchiveItem> items = {a, b};
    ChooseMethod(items, false, ChoiceEffort::Normal);

    std::size_t read = 0;
    for (const auto& r : firstReads) read += r.second;
    for (const auto& r : secondReads) read += r.second;
    // The lengths of all reads added together must equal the budget exactly.
    EXPECT_EQ(read, kChoiceSampleBytes) << second;
    // The first bytes of the input and its last ones are both judged.
    ASSERT_FALSE(firstReads.empty());
    ASSERT_FALSE(secondReads.empty());
    EXPECT_EQ(firstReads.front().first, 0u);
    // The last read of the second input must end at its final byte.
    EXPECT_EQ(secondReads.back().first + secondReads.back().second, second);
  }
}

}  // namespace
}  // namespace vd::test
