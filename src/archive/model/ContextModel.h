// The adaptive context model (PPM with information inheritance) that codes most sub-blocks of an
// archive. One model serves one compressed entry or solid group: start() before its first block,
// decodeRun()/encodeRun() for each sub-block it codes (its statistics carry across sub-blocks and
// blocks), stop() at the end. The range coder is started per block by the caller.
//
// Everything the model knows lives in one UnitPool; when the pool runs full the model either
// restarts from scratch or prunes its tree, exactly as the writer's model did at the same byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "archive/model/MethodTable.h"
#include "archive/model/ModelTables.h"
#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "archive/model/UnitPool.h"

namespace vd {

struct ContextModelTestAccess;

class ContextModel {
 public:
  static constexpr int kMinOrder = 2;
  static constexpr int kMaxOrder = 14;
  static constexpr unsigned kMaxPoolMegabytes = 2047;

  // A pool larger than `poolLimitBytes` is refused like memory the system cannot give.
  explicit ContextModel(std::size_t poolLimitBytes = SIZE_MAX) : poolLimitBytes_(poolLimitBytes) {}
  ContextModel(const ContextModel&) = delete;
  ContextModel& operator=(const ContextModel&) = delete;

  // Gets the pool (reusing one of the same size) and resets the model. A pool that cannot be had
  // is "Memory allocation error!" (the temporary archive is to be deleted). An order outside
  // kMinOrder..kMaxOrder or a pool outside 1..kMaxPoolMegabytes is a caller's error
  // (std::invalid_argument).
  void start(int order, unsigned poolMegabytes, bool cutOffWhenFull);
  void start(const MethodParameters& method) {
    start(method.order, method.poolMegabytes, method.cutOffWhenFull);
  }

  // Decodes `length` bytes into `out`, continuing the model. Returns how many were decoded:
  // `length`, unless the stream escapes out of the shortest context (which no writer produces);
  // the bytes from there on are left as they were.
  std::size_t decodeRun(RangeDecoder& decoder, std::uint8_t* out, std::size_t length);

  // Codes `length` bytes, continuing the model exactly as decodeRun() will.
  void encodeRun(RangeEncoder& encoder, const std::uint8_t* in, std::size_t length);

  // Releases the pool.
  void stop() noexcept;

  bool isStarted() const noexcept { return started_; }

  // Full-pool recoveries since start(): restarts of the model and prunings of its tree.
  std::uint64_t restartCount() const noexcept { return restarts_; }
  std::uint64_t pruneCount() const noexcept { return prunes_; }

  // Bytes of pool memory held.
  std::size_t poolBytes() const noexcept { return pool_.heapSize; }

 private:
  friend struct ContextModelTestAccess;
  using Ref = model::Ref;

  // ContextNode: 12 bytes, one unit.
  static constexpr Ref kLastSlotAt = 0, kFlagsAt = 1, kFreqTotalAt = 2, kSlotsAt = 4,
                       kOnlySlotAt = 2, kSuffixAt = 8;
  // SymbolSlot: 6 bytes, packed.
  static constexpr Ref kSlotBytes = 6, kSymbolAt = 0, kFreqAt = 1, kSuccessorAt = 2;

  // Context flags: its frequencies were halved at least once; it holds a symbol of
  // kHighSymbolFrom or above; it was entered through such a symbol.
  static constexpr std::uint8_t kFlagHalved = 0x04, kFlagHighSymbol = 0x08, kFlagHighEntry = 0x10;
  static constexpr std::uint8_t kHighSymbolFrom = 0x40;

  // Several-symbol contexts: a coded symbol gains kFreqStep, and the context's frequencies are
  // halved once one of them passes kFreqLimit.
  static constexpr unsigned kFreqStep = 4;
  static constexpr unsigned kFreqLimit = 124;
  // A one-symbol context's count stops growing here.
  static constexpr unsigned kSingleFreqLimit = 196;

  // One-symbol contexts code with a probability p of a hit, a fraction of 2^kSingleProbBits. A hit
  // adds kSingleProbStep, and every outcome takes back (p + kSingleProbRound) >> kSingleProbShift,
  // so p settles where hits and misses balance.
  static constexpr unsigned kSingleProbBits = 14;
  static constexpr std::uint32_t kSingleProbOne = 1u << kSingleProbBits;
  static constexpr int kSingleProbStep = 128;
  static constexpr int kSingleProbRound = 32;
  static constexpr int kSingleProbShift = 7;
  // After a miss, p's top bits choose the escape weight of the context's coming second symbol.
  static constexpr int kEscapeSeedShift = 10;
  // The half of the one-symbol table used while a run of hits is still short (runLength_ < 0).
  static constexpr unsigned kShortRunColumns = 32;

  // Escape estimators double their period until their shift reaches this; then it stays.
  static constexpr unsigned kEstimatorShiftLimit = 7;
  // A run of hits counts up from below zero: one less than the order, at most kRunOrderCap.
  static constexpr int kRunOrderCap = 12;

  // Record fields.
  std::uint8_t& lastSlot(Ref ctx) noexcept { return pool_.byteAt(ctx + kLastSlotAt); }
  std::uint8_t lastSlot(Ref ctx) const noexcept { return pool_.byteAt(ctx + kLastSlotAt); }
  std::uint8_t& flags(Ref ctx) noexcept { return pool_.byteAt(ctx + kFlagsAt); }
  std::uint16_t freqTotal(Ref ctx) const noexcept { return pool_.load16(ctx + kFreqTotalAt); }
  void setFreqTotal(Ref ctx, unsigned v) noexcept {
    pool_.store16(ctx + kFreqTotalAt, static_cast<std::uint16_t>(v));
  }
  Ref slots(Ref ctx) const noexcept { return pool_.load32(ctx + kSlotsAt); }
  void setSlots(Ref ctx, Ref s) noexcept { pool_.store32(ctx + kSlotsAt, s); }
  static Ref onlySlot(Ref ctx) noexcept { return ctx + kOnlySlotAt; }
  Ref suffix(Ref ctx) const noexcept { return pool_.load32(ctx + kSuffixAt); }
  static Ref slotAt(Ref array, unsigned k) noexcept { return array + k * kSlotBytes; }
  std::uint8_t& symbol(Ref slot) noexcept { return pool_.byteAt(slot + kSymbolAt); }
  std::uint8_t& freq(Ref slot) noexcept { return pool_.byteAt(slot + kFreqAt); }
  Ref successor(Ref slot) const noexcept { return pool_.load32(slot + kSuccessorAt); }
  void setSuccessor(Ref slot, Ref s) noexcept { pool_.store32(slot + kSuccessorAt, s); }
  void setSlot(Ref slot, std::uint8_t sym, std::uint8_t f, Ref succ) noexcept {
    symbol(slot) = sym;
    freq(slot) = f;
    setSuccessor(slot, succ);
  }
  // A slot's six bytes as one value: slots are moved around often (sorting, halving), and a call
  // to copy six bytes would cost more than the move itself.
  std::uint64_t loadSlot(Ref slot) const noexcept {
    return pool_.load32(slot) | std::uint64_t{pool_.load16(slot + 4)} << 32;
  }
  void storeSlot(Ref slot, std::uint64_t v) noexcept {
    pool_.store32(slot, static_cast<std::uint32_t>(v));
    pool_.store16(slot + 4, static_cast<std::uint16_t>(v >> 32));
  }
  void swapSlots(Ref a, Ref b) noexcept {
    const std::uint64_t va = loadSlot(a), vb = loadSlot(b);
    storeSlot(a, vb);
    storeSlot(b, va);
  }
  void copySlot(Ref to, Ref from) noexcept { storeSlot(to, loadSlot(from)); }
  bool isNode(Ref r) const noexcept { return r >= pool_.unitsBase; }
  // The likeliest next context is fetched while the current symbol is still being worked out.
  void prefetchContext(Ref r) const noexcept { __builtin_prefetch(pool_.bytes() + r); }
  // The slot of `sym` in a several-symbol context; kNone if the context lacks it.
  Ref findSlot(Ref ctx, std::uint8_t sym) const noexcept {
    const Ref s = slots(ctx);
    const std::uint8_t* const first = pool_.bytes() + s + kSymbolAt;
    const std::uint8_t* const last = first + lastSlot(ctx) * kSlotBytes;
    for (const std::uint8_t* p = first;; p += kSlotBytes) {
      if (*p == sym) return s + static_cast<Ref>(p - first);
      if (p == last) return model::kNone;
    }
  }

  // Model start.
  void resetModel(int order, bool cutOffWhenFull);
  void resetExclusion() noexcept { openMask_.fill(0xFF); }
  void exclude(std::uint8_t sym) noexcept { openMask_[sym] = 0; }

  // Symbol coding, shared by both directions: Coder is RangeDecoder or RangeEncoder. When
  // encoding, `sym` is the byte to code; when decoding it is ignored.
  template <class Coder>
  std::size_t codeRun(Coder& coder, std::uint8_t* out, const std::uint8_t* in, std::size_t length);
  // One symbol in a context of one symbol: a binary choice between it and an escape.
  template <class Coder>
  void codeInSingle(Coder& coder, Ref ctx, std::uint8_t sym);
  // One symbol in a context of several, none of them excluded.
  template <class Coder>
  void codeInMulti(Coder& coder, Ref ctx, std::uint8_t sym);
  // One symbol in a shorter context after escapes, leaving out the symbols already refused.
  template <class Coder>
  void codeMasked(Coder& coder, Ref ctx, std::uint8_t sym);
  model::EscapeEstimator& pickEstimator(Ref ctx, std::uint32_t& total);
  static std::uint32_t estimatorMean(model::EscapeEstimator& e) noexcept;
  static void estimatorUpdate(model::EscapeEstimator& e) noexcept;
  void promoteSlot(Ref ctx, Ref slot);
  void rewardSlot(Ref ctx, Ref slot);
  void halveFrequencies(Ref ctx);

  // Model update and recovery.
  void learnSymbol(Ref codingContext);
  Ref growSuccessors(bool skip, Ref p1, Ref ctx);
  Ref descendForSuccessor(Ref p, Ref ctx);
  void recoverFromFullPool(Ref stop, Ref codingContext);
  void repackSlots(Ref ctx, unsigned oldUnits, bool halve);
  Ref pruneTree(Ref ctx, int order);

  model::UnitPool pool_;        // every context, slot and history byte the model holds
  std::size_t poolLimitBytes_;  // a larger pool is refused like memory the system cannot give
  bool started_ = false;        // between start() and stop()
  std::uint64_t restarts_ = 0;  // full-pool restarts since start()
  std::uint64_t prunes_ = 0;    // full-pool prunings since start()

  int maxOrder_ = 0;               // the longest context the method keeps, in bytes
  bool cutOffWhenFull_ = false;    // a full pool restarts the model; otherwise it prunes the tree
  Ref topContext_ = model::kNone;  // the longest known context of the bytes coded so far
  Ref foundSlot_ = model::kNone;   // the slot of the symbol just coded; kNone after an escape
  int depthDeficit_ = 0;           // how many orders topContext_ lies below maxOrder_
  int runLength_ = 0;         // likeliest-symbol hits in a row, counted up from runLengthStart_
  int runLengthStart_ = 0;    // where runLength_ restarts after a symbol found by escaping
  int binaryEscapeSeed_ = 0;  // escape weight for a one-symbol context that gains a second
  // Per symbol, 0xFF while it may still be coded, 0 once a longer context refused it (until a
  // symbol is found after escapes). A mask rather than a flag: the exclusion scan adds
  // `freq & mask` without a comparison.
  std::array<std::uint8_t, 256> openMask_{};
  std::uint8_t maskedLastSlot_ = 0;  // lastSlot of the context last escaped from
  std::uint8_t lastHit_ = 0;         // 1 when the last symbol was its context's likeliest
  // Escape estimators, by the context's size and how its frequencies compare with its suffix's.
  model::EstimatorTable escapeEstimators_{};
  model::EscapeEstimator frozenEstimator_ = model::frozenEstimator;  // the root's, never adapts
  // Hit probabilities of one-symbol contexts, by count class and neighbourhood.
  model::SingleProbTable singleProb_{};
};

}  // namespace vd
