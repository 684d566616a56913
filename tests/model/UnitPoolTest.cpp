#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "archive/model/UnitPool.h"

namespace vd::model {
namespace {

TEST(ModelTables, SizeClassesAndLookups) {
  const std::vector<unsigned> first = {1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21, 24, 28, 32, 36};
  for (std::size_t c = 0; c < first.size(); ++c) EXPECT_EQ(unitsOfClass[c], first[c]) << c;
  EXPECT_EQ(unitsOfClass[37], 128);
  for (unsigned n = 1; n <= 128; ++n) {
    const unsigned c = classOfUnits[n - 1];
    EXPECT_GE(unitsOfClass[c], n);
    if (c > 0) {
      EXPECT_LT(unitsOfClass[c - 1], n);
    }
  }
  EXPECT_EQ(suffixSizeClass[0], 0);
  EXPECT_EQ(suffixSizeClass[1], 2);
  EXPECT_EQ(suffixSizeClass[10], 4);
  EXPECT_EQ(suffixSizeClass[11], 6);
  EXPECT_EQ(countClass[4], 4);
  EXPECT_EQ(countClass[5], 5);
  EXPECT_EQ(countClass[7], 6);
  EXPECT_EQ(countClass[8], 7);
  EXPECT_EQ(countClass[235], 25);
  EXPECT_EQ(countClass[259], 27);
}

TEST(ModelTables, StartingProbabilitiesAndEstimators) {
  const std::uint16_t row0[] = {8594, 12385, 4897, 7047, 3504, 4770, 3303, 4056};
  for (unsigned col = 0; col < 64; ++col) EXPECT_EQ(initialSingleProb[0][col], row0[col % 8]);
  EXPECT_EQ(initialEscapeEstimators[0][0].sum, 56);
  EXPECT_EQ(initialEscapeEstimators[3][31].sum, 120);
  EXPECT_EQ(initialEscapeEstimators[23][5].sum, 4120);
  EXPECT_EQ(initialEscapeEstimators[10][0].shift, 3);
  EXPECT_EQ(initialEscapeEstimators[10][0].countdown, 7);
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pool.open(1));
    pool.reset();
  }
  // Leaves neither gap nor text room, so allocations must come from the free lists.
  void exhaustGapAndText() {
    pool.gapLow = pool.gapHigh;
    pool.textTop = pool.unitsBase;
  }
  // A unit-aligned block some way into the unit area.
  Ref blockAt(unsigned unit) const { return pool.unitsBase + unit * kUnitBytes; }
  std::uint32_t headerCount(Ref b) const { return pool.load32(b + 8); }

  UnitPool pool;
};

TEST(UnitPoolAreas, SevenEighthsForUnitsRoundedToWholeUnits) {
  struct Row {
    unsigned megabytes;
    std::uint32_t unitBytes, textBytes;
  };
  for (const Row& row : {Row{5, 4587492, 655388}, Row{70, 64225224, 9175096}}) {
    UnitPool pool;
    ASSERT_TRUE(pool.open(row.megabytes));
    pool.reset();
    EXPECT_EQ(pool.heapSize - pool.unitsBase, row.unitBytes);
    EXPECT_EQ(pool.unitsBase, row.textBytes);
    EXPECT_EQ(pool.gapLow, pool.unitsBase);
    EXPECT_EQ(pool.gapHigh, pool.heapSize);
    EXPECT_EQ(pool.textTop, 0u);
    EXPECT_EQ(pool.usedBytes(), 0u);
  }
}

TEST_F(PoolTest, AllocationsRoundUpToTheirClassAndComeFromTheRightEnd) {
  const Ref a = pool.allocUnits(5);
  const Ref b = pool.allocUnits(13);
  EXPECT_EQ(a, pool.unitsBase);
  EXPECT_EQ(b - a, 6 * kUnitBytes);
  EXPECT_EQ(pool.gapLow - b, 15 * kUnitBytes);
  const Ref node = pool.allocContext();
  EXPECT_EQ(node, pool.heapSize - kUnitBytes);
  EXPECT_EQ(pool.usedBytes(), (6 + 15 + 1) * kUnitBytes);

  // A freed block is reused first, last in first out.
  pool.freeUnits(a, 5);
  EXPECT_EQ(pool.freeLists[4].blockCount, 1u);
  EXPECT_EQ(pool.usedBytes(), (15 + 1) * kUnitBytes);
  EXPECT_EQ(pool.allocUnits(6), a);
  EXPECT_EQ(pool.freeLists[4].blockCount, 0u);
}

TEST_F(PoolTest, SplittingALargerBlockFilesTheTailInFittingClasses) {
  exhaustGapAndText();
  const Ref big = blockAt(10);
  pool.freeUnits(big, 128);
  const Ref got = pool.allocUnits(6);
  EXPECT_EQ(got, big);
  ASSERT_EQ(pool.freeLists[35].blockCount, 1u);  // 120 units behind the 6
  EXPECT_EQ(pool.freeLists[35].first, big + 6 * kUnitBytes);
  EXPECT_EQ(headerCount(big + 6 * kUnitBytes), 120u);
  ASSERT_EQ(pool.freeLists[1].blockCount, 1u);  // and the last 2
  EXPECT_EQ(pool.freeLists[1].first, big + 126 * kUnitBytes);
  EXPECT_EQ(pool.freeLists[37].blockCount, 0u);
  // The merge ran first (the countdown was 0) and a larger block was found, so no count was spent.
  EXPECT_EQ(pool.mergeCountdown, 8192);
}

TEST_F(PoolTest, MergingJoinsNeighboursAndRefilesByClass) {
  exhaustGapAndText();
  const Ref b = blockAt(4);
  pool.freeUnits(b + 100 * kUnitBytes, 21);
  pool.freeUnits(b, 100);
  pool.freeUnits(b + 121 * kUnitBytes, 12);  // 133 units in all
  pool.freeUnits(blockAt(200), 3);           // alone
  pool.mergeFreeBlocks();
  EXPECT_EQ(pool.mergeCountdown, 8192);
  EXPECT_EQ(pool.freeLists[37].first, b);
  EXPECT_EQ(pool.freeLists[3].first, b + 128 * kUnitBytes);
  EXPECT_EQ(pool.freeLists[0].first, b + 132 * kUnitBytes);
  EXPECT_EQ(pool.freeLists[2].first, blockAt(200));
  unsigned blocks = 0;
  for (const auto& list : pool.freeLists) blocks += list.blockCount;
  EXPECT_EQ(blocks, 4u);
  // Gap and text are used up, so everything but the free blocks counts as used.
  EXPECT_EQ(pool.usedBytes(), pool.heapSize - 136 * kUnitBytes);
}

TEST_F(PoolTest, TextAreaGivesUnitsOnlyWithMoreThanTheRequestLeft) {
  exhaustGapAndText();
  pool.mergeCountdown = 5;
  pool.textTop = pool.unitsBase - 6 * kUnitBytes;  // exactly a class-4 block
  EXPECT_EQ(pool.allocUnits(6), kNone);
  EXPECT_EQ(pool.mergeCountdown, 4);
  pool.textTop -= 1;
  const Ref oldBase = pool.unitsBase;
  EXPECT_EQ(pool.allocUnits(6), oldBase - 6 * kUnitBytes);
  EXPECT_EQ(pool.unitsBase, oldBase - 6 * kUnitBytes);
  EXPECT_EQ(pool.mergeCountdown, 3);
}

TEST_F(PoolTest, CountdownReachingZeroMergesAgain) {
  exhaustGapAndText();
  pool.mergeCountdown = 1;
  const Ref b = blockAt(0);
  pool.freeUnits(b, 1);
  pool.freeUnits(b + kUnitBytes, 1);
  EXPECT_EQ(pool.allocUnits(2), kNone);  // lists hold only two single units: no merge yet
  EXPECT_EQ(pool.mergeCountdown, 0);
  EXPECT_EQ(pool.allocUnits(2), b);  // now the two are merged into one block of 2
  EXPECT_EQ(pool.mergeCountdown, 8192);
  EXPECT_EQ(pool.freeLists[0].blockCount, 0u);
}

TEST_F(PoolTest, GrowingAndShrinkingMoveOnlyAcrossClasses) {
  const Ref five = pool.allocUnits(5);
  EXPECT_EQ(pool.growUnits(five, 5), five);  // its class holds 6 units
  pool.store32(five, 0x01020304);
  const Ref grown = pool.growUnits(five, 6);
  EXPECT_NE(grown, five);
  EXPECT_EQ(pool.load32(grown), 0x01020304u);
  EXPECT_EQ(pool.gapLow - grown, 8 * kUnitBytes);
  EXPECT_EQ(pool.freeLists[4].first, five);

  // Shrinking takes a free block of the smaller class when there is one...
  const Ref shrunk = pool.shrinkUnits(grown, 8, 6);
  EXPECT_EQ(shrunk, five);
  EXPECT_EQ(pool.load32(shrunk), 0x01020304u);
  EXPECT_EQ(pool.freeLists[5].first, grown);
  // ...and otherwise cuts the block in place.
  EXPECT_EQ(pool.shrinkUnits(shrunk, 6, 2), shrunk);
  EXPECT_EQ(pool.freeLists[3].first, shrunk + 2 * kUnitBytes);
}

TEST_F(PoolTest, RaisingMovesLowBlocksToHigherFreeOnes) {
  const Ref low = pool.allocUnits(4);
  pool.allocUnits(4);
  const Ref high = pool.allocUnits(4);
  pool.freeUnits(high, 4);
  const Ref raised = pool.raiseUnits(low, 4);
  EXPECT_EQ(raised, high);
  EXPECT_EQ(pool.unitsBase, low + 4 * kUnitBytes);  // the old block joined the text area
  // Nothing higher is free now.
  EXPECT_EQ(pool.raiseUnits(raised, 4), raised);
}

TEST_F(PoolTest, FreeUnitsAtTheBaseGoBackToTheText) {
  const Ref a = pool.allocUnits(1);
  const Ref b = pool.allocUnits(1);
  const Ref c = pool.allocUnits(3);
  pool.allocUnits(1);
  pool.freeUnitAtBase(b);
  EXPECT_EQ(pool.freeLists[0].first, b);
  pool.freeUnits(c, 3);
  pool.freeUnitAtBase(a);
  EXPECT_EQ(pool.unitsBase, b);
  pool.reclaimTextSpace();
  EXPECT_EQ(pool.unitsBase, c + 3 * kUnitBytes);
  EXPECT_EQ(pool.freeLists[0].blockCount, 0u);
  EXPECT_EQ(pool.freeLists[2].blockCount, 0u);
  EXPECT_EQ(pool.freeLists[0].first, kNone);
}

}  // namespace
}  // namespace vd::model
