// The one block of memory every model record lives in. Its arithmetic is part of the format: which
// end of the gap a record is cut from, when free blocks merge and how much room the symbol history
// gets decide at which byte the pool runs full, and the model's reaction to that changes every
// later prediction. References are byte offsets from the pool's base; 0 means "none".
//
// Layout from the base up: the symbol history [0, textTop) inside the text area [0, unitsBase),
// then the unit area [unitsBase, heapSize) holding the never-used gap [gapLow, gapHigh). Slot
// arrays come from the gap's low end, context nodes from its high end.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "archive/model/ModelTables.h"
#include "archive/model/PoolMemory.h"

namespace vd::model {

using Ref = std::uint32_t;
inline constexpr Ref kNone = 0;
inline constexpr std::uint32_t kUnitBytes = 12;
inline constexpr std::uint32_t kFreeMark = 0xFFFFFFFFu;

class UnitPool {
 public:
  UnitPool() = default;
  UnitPool(const UnitPool&) = delete;
  UnitPool& operator=(const UnitPool&) = delete;

  // Holds megabytes * 2^20 bytes (a pool of that size already held is kept). False when the
  // memory cannot be had, or when it would exceed `limitBytes`; nothing is held then.
  bool open(unsigned megabytes, std::size_t limitBytes = SIZE_MAX);
  void close() noexcept;
  void reset() noexcept;

  // Contexts come from the gap's high end while it lasts; that is nearly every time.
  Ref allocContext() {
    if (gapHigh != gapLow) return gapHigh -= kUnitBytes;
    return allocContextElsewhere();
  }
  Ref allocUnits(unsigned n);
  Ref allocFallback(unsigned sizeClass);
  void splitBlock(Ref block, unsigned oldClass, unsigned newClass);
  void mergeFreeBlocks();
  Ref growUnits(Ref p, unsigned oldN);
  Ref shrinkUnits(Ref p, unsigned oldN, unsigned newN);
  Ref raiseUnits(Ref p, unsigned n);
  void freeUnits(Ref p, unsigned n) {
    fileBlock(p, classOfUnits[n - 1], unitsOfClass[classOfUnits[n - 1]]);
  }
  void freeUnitAtBase(Ref p);
  void reclaimTextSpace();
  std::uint32_t usedBytes() const noexcept;

  // Raw access. Every record field goes through these, so unaligned fields are read safely.
  std::uint8_t* bytes() noexcept { return base(); }
  const std::uint8_t* bytes() const noexcept { return base(); }
  std::uint8_t& byteAt(Ref r) noexcept { return base()[r]; }
  std::uint8_t byteAt(Ref r) const noexcept { return base()[r]; }
  std::uint16_t load16(Ref r) const noexcept {
    std::uint16_t v;
    std::memcpy(&v, base() + r, 2);
    return v;
  }
  void store16(Ref r, std::uint16_t v) noexcept { std::memcpy(base() + r, &v, 2); }
  std::uint32_t load32(Ref r) const noexcept {
    std::uint32_t v;
    std::memcpy(&v, base() + r, 4);
    return v;
  }
  void store32(Ref r, std::uint32_t v) noexcept { std::memcpy(base() + r, &v, 4); }
  void copyUnits(Ref to, Ref from, unsigned units) noexcept {
    std::memcpy(base() + to, base() + from, units * kUnitBytes);
  }

  struct FreeList {
    std::uint32_t blockCount = 0;
    Ref first = kNone;
  };

  std::uint32_t heapSize = 0;  // bytes of the whole pool
  Ref textTop = 0;             // where the next history byte goes
  Ref unitsBase = 0;           // end of the text area, start of the unit area
  Ref gapLow = 0;              // the never-used gap: slot arrays are cut from here upwards
  Ref gapHigh = 0;             // and context nodes from here downwards
  std::array<FreeList, kSizeClasses> freeLists{};  // released blocks, one list per size class
  int mergeCountdown = 0;  // fallback allocations left before free blocks are merged again

 private:
  // The unit area takes kUnitAreaShare of every kPoolShares bytes of the pool (7/8), the text
  // area the rest; cut in whole shares so that both sides split a pool alike.
  static constexpr std::uint32_t kUnitAreaShare = 84, kPoolShares = 96;
  // Fallback allocations between two merges of the free blocks: a merge walks every free block,
  // so it is done only this seldom.
  static constexpr int kMergeInterval = 8192;

  // Free block header: the mark, the next block on its list, the size in units.
  static constexpr std::uint32_t kMarkAt = 0, kNextAt = 4, kCountAt = 8;

  Ref allocContextElsewhere();
  void fileBlock(Ref block, unsigned sizeClass, std::uint32_t units) noexcept;
  Ref takeBlock(unsigned sizeClass) noexcept;
  bool isFree(Ref block) const noexcept { return load32(block + kMarkAt) == kFreeMark; }
  std::uint32_t unitCount(Ref block) const noexcept { return load32(block + kCountAt); }

  std::uint8_t* base() const noexcept { return memory_.data(); }

  PoolMemory memory_;
};

}  // namespace vd::model
