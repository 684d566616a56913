// The packer's lessons within one run: a kind of content met again is not studied again unless
// it comes with a larger sample, and what is used is what was learnt.
#include <gtest/gtest.h>

#include <string>

#include "archive/EntrySource.h"
#include "archive/Packer.h"
#include "archive/model/MethodTable.h"

namespace vd {
namespace {

std::vector<std::uint8_t> Text(std::size_t size) {
  const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\n";
  std::vector<std::uint8_t> text;
  while (text.size() < size) text.insert(text.end(), line.begin(), line.end());
  text.resize(size);
  return text;
}

TEST(StudyMemory, AKindIsStudiedAgainOnlyOnALargerSample) {
  const Packer packer(MethodTable[1]);
  const std::size_t text = PackingStrategy::IndexOf(ContentClass::AsciiText, 1);
  StudyMemory memory;
  SubBlockEncoder trials(MethodTable[1]);

  // A first entry teaches its choice with its sample's size.
  const auto first = Text(3000);
  const PackingStrategy learnt = packer.study(*SpanSource(first), trials, &memory);
  const StudyMemory::Lesson* lesson = memory.find(text);
  ASSERT_NE(lesson, nullptr);
  EXPECT_EQ(lesson->sampleSize, first.size());
  EXPECT_EQ(lesson->choice.blockType, learnt(ContentClass::AsciiText).blockType);

  // A lesson no trial would give (type 0x77 is no candidate) shows which path a study took.
  const ClassChoice planted{0x77, 1};
  memory.remember(text, planted, 4000);
  const auto smaller = Text(2000);
  EXPECT_EQ(packer.study(*SpanSource(smaller), trials, &memory)(ContentClass::AsciiText).blockType,
            0x77)
      << "a smaller sample takes what was learnt";
  const auto larger = Text(6000);
  EXPECT_NE(packer.study(*SpanSource(larger), trials, &memory)(ContentClass::AsciiText).blockType,
            0x77)
      << "a larger sample is studied anew";
  EXPECT_EQ(memory.find(text)->sampleSize, larger.size());
  EXPECT_EQ(packer.study(*SpanSource(smaller), trials)(ContentClass::AsciiText).blockType,
            learnt(ContentClass::AsciiText).blockType)
      << "without a memory every entry is studied";
}

}  // namespace
}  // namespace vd
