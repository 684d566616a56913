/*
 * Hands out and takes back records of whole 12-byte units inside one PoolMemory block, rounding
 * each request up to a size class. Allocation needs reset() after open() to lay out the areas. A
 * request is served from its class's free list, then from the gap, then by allocFallback. That
 * fallback merges free blocks, splits a larger one or cuts into the text area below unitsBase.
 * Free blocks carry a one-unit header (mark, next, count) and sit on singly linked lists, newest
 * first.
 */
#include "archive/model/UnitPool.h"

namespace vd::model {

namespace {
constexpr std::uint32_t unitsBytes(unsigned units) {
  return units * kUnitBytes;
}
}  // namespace

bool UnitPool::open(unsigned megabytes, std::size_t limitBytes) {
  // 16 megabytes give 16,777,216 bytes.
  const std::uint32_t size = static_cast<std::uint32_t>(megabytes) << 20;
  if (memory_.data() && heapSize == size) return true;
  close();
  // Fresh zero memory: gap memory then never reads as a free block.
  if (size > limitBytes || !memory_.allocate(size)) return false;
  heapSize = size;
  return true;
}

void UnitPool::close() noexcept {
  memory_.release();
  heapSize = 0;
}

void UnitPool::reset() noexcept {
  freeLists.fill(FreeList{});
  textTop = 0;
  // For 16 MiB: 16777216 / 96 = 174762, times 84 = 14680008 bytes of unit area, so gapLow and
  // unitsBase start at 2097208; the rounding goes to the text area.
  gapHigh = heapSize;
  unitsBase = gapLow = gapHigh - kUnitAreaShare * (heapSize / kPoolShares);
  mergeCountdown = 0;
}

void UnitPool::fileBlock(Ref block, unsigned sizeClass, std::uint32_t units) noexcept {
  FreeList& list = freeLists[sizeClass];
  // The header fills one unit, so every block can hold it.
  store32(block + kMarkAt, kFreeMark);
  store32(block + kCountAt, units);
  store32(block + kNextAt, list.first);
  list.first = block;
  ++list.blockCount;
}

Ref UnitPool::takeBlock(unsigned sizeClass) noexcept {
  FreeList& list = freeLists[sizeClass];
  const Ref block = list.first;
  list.first = load32(block + kNextAt);
  --list.blockCount;
  return block;
}

Ref UnitPool::allocContextElsewhere() {
  if (freeLists[0].first != kNone) return takeBlock(0);
  return allocFallback(0);
}

Ref UnitPool::allocUnits(unsigned n) {
  // n must be at least 1; the class may hold more units than n.
  const unsigned c = classOfUnits[n - 1];
  if (freeLists[c].first != kNone) return takeBlock(c);
  const std::uint32_t bytes = unitsBytes(unitsOfClass[c]);
  if (gapHigh - gapLow >= bytes) {
    const Ref block = gapLow;
    gapLow += bytes;
    return block;
  }
  return allocFallback(c);
}

Ref UnitPool::allocFallback(unsigned sizeClass) {
  // Merging is tried only once the countdown reaches 0; it is decremented just by fallbacks that
  // find no larger block.
  if (mergeCountdown == 0) {
    mergeFreeBlocks();
    if (freeLists[sizeClass].first != kNone) return takeBlock(sizeClass);
  }
  for (unsigned c = sizeClass + 1; c < kSizeClasses; ++c) {
    if (freeLists[c].first != kNone) {
      const Ref block = takeBlock(c);
      splitBlock(block, c, sizeClass);
      return block;
    }
  }
  --mergeCountdown;
  const std::uint32_t bytes = unitsBytes(unitsOfClass[sizeClass]);
  // Cuts downwards from unitsBase while more than `bytes` stay above textTop; the new unitsBase is
  // the block.
  if (unitsBase - textTop > bytes) return unitsBase -= bytes;
  return kNone;
}

void UnitPool::splitBlock(Ref block, unsigned oldClass, unsigned newClass) {
  // The first units stay at block and the d behind them are filed; when d is no class size,
  // classOfUnits rounded it up, so the class below is filed first and the rest after it.
  unsigned d = unitsOfClass[oldClass] - unitsOfClass[newClass];
  Ref p = block + unitsBytes(unitsOfClass[newClass]);
  unsigned c = classOfUnits[d - 1];
  if (unitsOfClass[c] != d) {
    --c;
    fileBlock(p, c, unitsOfClass[c]);
    p += unitsBytes(unitsOfClass[c]);
    d -= unitsOfClass[c];
  }
  fileBlock(p, classOfUnits[d - 1], d);
}

// The blocks taken off the lists are queued through their own `next` fields. Blocks absorbed by
// a neighbour are dropped from the queue before anything is filed again, because filing writes
// headers inside merged runs, where absorbed blocks' headers lie.
void UnitPool::mergeFreeBlocks() {
  // Clearing the gap's first byte breaks any free mark there, so a block ending at gapLow never
  // absorbs the gap.
  if (gapLow != gapHigh) byteAt(gapLow) = 0;

  Ref head = kNone, tail = kNone;
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    FreeList& list = freeLists[c];
    for (Ref b = list.first; b != kNone;) {
      const Ref next = load32(b + kNextAt);
      // A count of 0 marks a block already absorbed in this pass by a free block below it.
      if (unitCount(b) != 0) {
        std::uint32_t units = unitCount(b);
        for (Ref behind = b + unitsBytes(units); behind < heapSize && isFree(behind);
             behind = b + unitsBytes(units)) {
          units += unitCount(behind);
          store32(behind + kCountAt, 0);
        }
        store32(b + kCountAt, units);
        store32(b + kNextAt, kNone);
        if (tail == kNone)
          head = b;
        else
          store32(tail + kNextAt, b);
        tail = b;
      }
      b = next;
    }
    list = FreeList{};
  }

  // Drop the blocks that were absorbed after they were queued.
  Ref kept = kNone, keptTail = kNone;
  // A block queued before a lower neighbour absorbed it now has count 0 and is dropped.
  for (Ref b = head; b != kNone; b = load32(b + kNextAt)) {
    if (unitCount(b) == 0) continue;
    if (keptTail == kNone)
      kept = b;
    else
      store32(keptTail + kNextAt, b);
    keptTail = b;
  }
  if (keptTail != kNone) store32(keptTail + kNextAt, kNone);

  for (Ref b = kept; b != kNone;) {
    const Ref next = load32(b + kNextAt);
    std::uint32_t n = unitCount(b);
    while (n > kMaxUnits) {
      fileBlock(b, kSizeClasses - 1, kMaxUnits);
      b += unitsBytes(kMaxUnits);
      n -= kMaxUnits;
    }
    unsigned c = classOfUnits[n - 1];
    // A remainder of no class size is split into the class below and k units filed in class k - 1.
    if (unitsOfClass[c] != n) {
      --c;
      const unsigned k = n - unitsOfClass[c];
      fileBlock(b + unitsBytes(n - k), k - 1, k);
    }
    fileBlock(b, c, unitsOfClass[c]);
    b = next;
  }
  mergeCountdown = kMergeInterval;
}

Ref UnitPool::growUnits(Ref p, unsigned oldN) {
  const unsigned c0 = classOfUnits[oldN - 1], c1 = classOfUnits[oldN];
  if (c0 == c1) return p;
  const Ref q = allocUnits(oldN + 1);
  if (q == kNone) return kNone;
  copyUnits(q, p, oldN);
  fileBlock(p, c0, oldN);
  return q;
}

Ref UnitPool::shrinkUnits(Ref p, unsigned oldN, unsigned newN) {
  const unsigned c0 = classOfUnits[oldN - 1], c1 = classOfUnits[newN - 1];
  if (c0 == c1) return p;
  // A free block of the smaller class takes the record and the whole old block is freed; otherwise
  // the tail is split off in place.
  if (freeLists[c1].first != kNone) {
    const Ref q = takeBlock(c1);
    copyUnits(q, p, newN);
    fileBlock(p, c0, unitsOfClass[c0]);
    return q;
  }
  splitBlock(p, c0, c1);
  return p;
}

Ref UnitPool::raiseUnits(Ref p, unsigned n) {
  const unsigned c = classOfUnits[n - 1];
  const Ref first = freeLists[c].first;
  // Only blocks within 16384 bytes above unitsBase move, and only up to a free block of the same
  // class; a p below unitsBase wraps to a large difference and is left.
  if (p - unitsBase > 16384 || first == kNone || first < p) return p;
  const Ref q = takeBlock(c);
  copyUnits(q, p, n);
  if (p == unitsBase)
    unitsBase += unitsBytes(unitsOfClass[c]);
  else
    fileBlock(p, c, unitsOfClass[c]);
  return q;
}

void UnitPool::freeUnitAtBase(Ref p) {
  if (p == unitsBase)
    unitsBase += kUnitBytes;
  else
    fileBlock(p, 0, 1);
}

void UnitPool::reclaimTextSpace() {
  // Free blocks lying at unitsBase are given back to the text area and counted per class, then as
  // many zero-marked blocks are unlinked from each list.
  std::array<std::uint32_t, kSizeClasses> reclaimed{};
  // The gap was never handed out, so nothing in it is a free block, whatever its bytes say.
  while (!(unitsBase == gapLow && gapLow != gapHigh) && unitsBase < heapSize && isFree(unitsBase)) {
    const std::uint32_t units = unitCount(unitsBase);
    if (units == 0 || units > kMaxUnits) break;  // not a filed block: stop rather than wander
    ++reclaimed[classOfUnits[units - 1]];
    store32(unitsBase + kMarkAt, 0);
    unitsBase += unitsBytes(units);
  }
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    std::uint32_t left = reclaimed[c];
    if (left == 0) continue;
    FreeList& list = freeLists[c];
    Ref prev = kNone;
    for (Ref b = list.first; b != kNone && left != 0;) {
      const Ref next = load32(b + kNextAt);
      if (load32(b + kMarkAt) == 0) {
        if (prev == kNone)
          list.first = next;
        else
          store32(prev + kNextAt, next);
        --list.blockCount;
        --left;
      } else {
        prev = b;
      }
      b = next;
    }
  }
}

std::uint32_t UnitPool::usedBytes() const noexcept {
  std::uint32_t freeBytes = 0;
  for (unsigned c = 0; c < kSizeClasses; ++c)
    freeBytes += unitsBytes(unitsOfClass[c]) * freeLists[c].blockCount;
  // Right after reset of 16 MiB: 16777216 - 14680008 - 2097208 - 0 = 0.
  return heapSize - (gapHigh - gapLow) - (unitsBase - textTop) - freeBytes;
}

}  // namespace vd::model
