// Teaching the model what it has just seen, and what it does when its pool runs full.
#include <algorithm>
#include <array>

#include "archive/model/ContextModel.h"

namespace vd {

using namespace model;

namespace {
constexpr unsigned kInheritLimit = 31;      // a found slot this frequent teaches its suffix nothing
constexpr unsigned kSuffixFreqLimit = 115;  // suffix slots stop gaining here
constexpr unsigned kSingleInheritLimit = 32;
constexpr unsigned kChainSingleLimit = 24;
constexpr int kKeepOneSymbolOrder =
    9;  // pruning keeps successor-less one-symbol contexts up to here
constexpr int kMaxPrunePasses = 64;
}  // namespace

// Called after a symbol is coded in codingContext, with foundSlot_ as its slot. It teaches the
// suffix, adds the symbol to every longer context from topContext_ down, and moves topContext_ to
// the context that follows. Any memory failure ends in recoverFromFullPool(), whose stop argument
// tells it which contexts have already received the new slot.
void ContextModel::learnSymbol(Ref codingContext) {
  const Ref fs = foundSlot_;
  const unsigned fFreq = freq(fs);
  const std::uint8_t fSym = symbol(fs);
  Ref fSucc = successor(fs);
  Ref p = kNone;
  const Ref stopAtTop = topContext_;

  // The suffix of the predicting context learns the symbol too.
  if (fFreq < kInheritLimit && suffix(codingContext) != kNone) {
    const Ref x = suffix(codingContext);
    if (lastSlot(x) != 0) {
      p = findSlot(x, fSym);
      if (p != kNone) {
        // Moving the slot one place forward whenever it catches up with its neighbour keeps the
        // suffix's slots roughly ordered by frequency. p follows the slot, so later steps use its
        // new place.
        if (p != slots(x) && freq(p) >= freq(p - kSlotBytes)) {
          swapSlots(p, p - kSlotBytes);
          p -= kSlotBytes;
        }
        if (freq(p) < kSuffixFreqLimit) {
          freq(p) = static_cast<std::uint8_t>(freq(p) + 2);
          setFreqTotal(x, freqTotal(x) + 2u);
        }
      }
    } else {
      p = onlySlot(x);
      if (freq(p) < kSingleInheritLimit) ++freq(p);
    }
  }

  // At full depth with a known successor, no history byte is needed. growSuccessors(true, ...)
  // starts from the suffix and returns the context to continue in.
  if (depthDeficit_ == 0 && fSucc != kNone) {
    const Ref next = growSuccessors(true, p, codingContext);
    setSuccessor(fs, next);
    if (next == kNone) return recoverFromFullPool(stopAtTop, codingContext);
    topContext_ = next;
    return;
  }

  // The symbol is appended to the history text, which grows upward from 0. A successor below
  // unitsBase is a position in this text, not a context. Text reaching unitsBase means the pool is
  // full.
  pool_.byteAt(pool_.textTop++) = fSym;
  Ref newSucc = pool_.textTop;
  if (pool_.textTop >= pool_.unitsBase) return recoverFromFullPool(stopAtTop, codingContext);

  // A slot without a successor gets one by walking the suffixes. A slot whose successor is still a
  // text position gets real contexts built from it.
  if (fSucc == kNone)
    fSucc = descendForSuccessor(p, codingContext);
  else if (!isNode(fSucc))
    fSucc = growSuccessors(false, p, codingContext);
  if (fSucc == kNone) return recoverFromFullPool(stopAtTop, codingContext);

  // At zero deficit the new slots can point straight at fSucc, so the appended byte is dropped
  // here when topContext_ differs from codingContext. descendForSuccessor() drops it itself in the
  // opposite case.
  if (--depthDeficit_ == 0) {
    newSucc = fSucc;
    if (topContext_ != codingContext) --pool_.textTop;
  }

  // For a one-symbol context this reads its slot's symbol and frequency as one 16-bit word;
  // the writer's model does the same, so the odd value is part of the format.
  const unsigned ns = lastSlot(codingContext);
  const std::uint32_t s0 = std::uint32_t{freqTotal(codingContext)} - ns - fFreq;
  const std::uint8_t fFlag = fSym >= kHighSymbolFrom ? kFlagHighSymbol : 0;

  // Every longer context escaped (or was skipped), so none holds the symbol yet.
  for (Ref pc = topContext_; pc != codingContext && pc != kNone; pc = suffix(pc)) {
    const unsigned ns1 = lastSlot(pc);
    if (ns1 != 0) {
      // A unit holds two 6-byte slots. With ns1 + 1 slots in use, an odd ns1 means the array is
      // full and must grow by one unit.
      if (ns1 & 1) {
        const Ref grown = pool_.growUnits(slots(pc), (ns1 + 1) >> 1);
        if (grown == kNone) return recoverFromFullPool(pc, codingContext);
        setSlots(pc, grown);
      }
      // The total gains one extra count when this context is much smaller than the predicting one,
      // e.g. ns1 = 2 against ns = 8 (7 < 8).
      setFreqTotal(pc, freqTotal(pc) + (3 * ns1 + 1 < ns ? 1u : 0u));
    } else {
      // A one-symbol context becomes a several-symbol one. Its only slot moves into a fresh unit
      // that has room for a second slot, its count doubles (120 from 30 on), and its total is
      // seeded with binaryEscapeSeed_.
      const Ref q = pool_.allocUnits(1);
      if (q == kNone) return recoverFromFullPool(pc, codingContext);
      copySlot(q, onlySlot(pc));
      setSlots(pc, q);
      freq(q) = static_cast<std::uint8_t>(freq(q) < 30 ? 2 * freq(q) : 120);
      setFreqTotal(pc, freq(q) + static_cast<unsigned>(binaryEscapeSeed_) + (ns > 2 ? 1u : 0u));
    }

    // The new symbol's frequency, inherited from how often it followed the predicting context.
    // Both outcomes are worked out and one is picked, because which one applies is close to
    // random and a mispredicted branch costs more.
    const std::uint32_t inherited = 2 * fFreq * (std::uint32_t{freqTotal(pc)} + 6);
    const std::uint32_t sf = s0 + freqTotal(pc);
    // Example: fFreq = 2, freqTotal(pc) = 14 and sf = 64 give inherited = 80. That is below 6*sf,
    // above sf and below 4*sf, so cf = 2 and the total gains 4. With fFreq = 10, inherited = 400 ≥
    // 384, so cf = 4.
    const bool seldom = inherited < 6 * sf;
    const std::uint32_t seldomFreq =
        1u + (inherited > sf ? 1u : 0u) + (inherited >= 4 * sf ? 1u : 0u);
    const std::uint32_t oftenFreq = 4u + (inherited > 9 * sf ? 1u : 0u) +
                                    (inherited > 12 * sf ? 1u : 0u) +
                                    (inherited > 15 * sf ? 1u : 0u);
    const std::uint32_t cf = seldom ? seldomFreq : oftenFreq;
    setFreqTotal(pc, freqTotal(pc) + (seldom ? 4u : oftenFreq));
    const unsigned added = ++lastSlot(pc);
    setSlot(slotAt(slots(pc), added), fSym, static_cast<std::uint8_t>(cf), newSucc);
    flags(pc) |= fFlag;
  }
  topContext_ = fSucc;
}

// Builds one-symbol contexts for a symbol whose last occurrence is known only as a text position
// `up`. It walks the suffixes and collects in `chain` each slot still pointing at `up`, stopping
// at a slot whose successor is a context. That context becomes the base, and new contexts are
// stacked on it. Returns the longest new one, the base if nothing was collected, or kNone on
// failure. With skip, foundSlot_ itself is not collected.
Ref ContextModel::growSuccessors(bool skip, Ref p1, Ref ctx) {
  const Ref up = successor(foundSlot_);
  const std::uint8_t sym0 = symbol(foundSlot_);
  std::array<Ref, 16> chain;
  unsigned chainLength = 0;
  Ref pc = ctx;
  Ref p = kNone;

  bool walk = true;
  if (!skip) {
    chain[chainLength++] = foundSlot_;
    walk = suffix(pc) != kNone;
  }
  bool first = true;
  while (walk) {
    // p1 was already found and taught by learnSymbol(), so it is neither searched nor counted
    // again.
    if (first && p1 != kNone) {
      pc = suffix(pc);
      p = p1;
    } else {
      pc = suffix(pc);
      if (lastSlot(pc) != 0) {
        p = findSlot(pc, sym0);
        if (p == kNone) return kNone;  // the suffix must know the symbol; never in a sound model
        if (freq(p) < kSuffixFreqLimit) {
          ++freq(p);
          setFreqTotal(pc, freqTotal(pc) + 1u);
        }
      } else {
        p = onlySlot(pc);
        if (lastSlot(suffix(pc)) == 0 && freq(p) < kChainSingleLimit) ++freq(p);
      }
    }
    first = false;
    if (successor(p) != up) {
      pc = successor(p);
      // Only a context can carry the new chain; anything else would be a broken model.
      if (!isNode(pc)) return kNone;
      break;
    }
    // At most 16 levels can be chained. Callers treat kNone like a full pool.
    if (chainLength == chain.size()) return kNone;
    chain[chainLength++] = p;
    walk = suffix(pc) != kNone;
  }

  if (chainLength == 0) return pc;

  // The symbol that followed last time, and the frequency the new contexts inherit for it.
  const std::uint8_t sym = pool_.byteAt(up);
  // The byte at `up` is what followed last time, and up + 1 is where the text went on. The new
  // contexts predict that byte and point onward into the text.
  const Ref succ = up + 1;
  const std::uint8_t newFlags =
      static_cast<std::uint8_t>((sym0 >= kHighSymbolFrom ? kFlagHighEntry : 0) +
                                (sym >= kHighSymbolFrom ? kFlagHighSymbol : 0));
  unsigned f;
  if (lastSlot(pc) != 0) {
    const Ref s = findSlot(pc, sym);
    const std::uint32_t cf = s != kNone ? freq(s) - 1u : 0u;
    std::uint32_t s0 = freqTotal(pc) - lastSlot(pc) - cf;
    if (s0 == 0) s0 = 1;
    // Example: cf = 10, s0 = 30 gives 20 ≤ 30 and 50 > 30, so f = 2. cf = 40, s0 = 20 gives f = 1
    // + 77 / 20 = 4.
    f = 1 + (2 * cf <= s0 ? (5 * cf > s0 ? 1 : 0) : (2 * s0 + cf - 3) / s0);
  } else {
    f = freq(onlySlot(pc));
  }

  // chain is popped from its end, so the shortest context is built first and each later one takes
  // the previous as its suffix. chain[0] ends up pointing at the longest.
  while (chainLength != 0) {
    const Ref c = pool_.allocContext();
    if (c == kNone) return kNone;
    lastSlot(c) = 0;
    flags(c) = newFlags;
    setSlot(onlySlot(c), sym, static_cast<std::uint8_t>(f), succ);
    pool_.store32(c + kSuffixAt, pc);
    setSuccessor(chain[--chainLength], c);
    pc = c;
  }
  return pc;
}

// Gives foundSlot_, and each suffix slot that lacks a successor, the current text position, adding
// one to depthDeficit_ for each. It stops at a suffix slot that has a successor and returns that
// successor, building contexts from it first if it is still a text position. Reaching the root
// without one returns the root.
Ref ContextModel::descendForSuccessor(Ref p, Ref ctx) {
  const Ref up = pool_.textTop;
  const std::uint8_t sym = symbol(foundSlot_);
  const Ref entry = ctx;
  setSuccessor(foundSlot_, up);
  ++depthDeficit_;
  Ref pc = ctx;

  bool given = p != kNone;
  for (;;) {
    if (given) {
      pc = suffix(pc);
      given = false;
    } else {
      if (suffix(pc) == kNone) return pc;
      pc = suffix(pc);
      if (lastSlot(pc) != 0) {
        p = findSlot(pc, sym);
        if (p == kNone) return kNone;  // the suffix must know the symbol; never in a sound model
        if (freq(p) < kSuffixFreqLimit) {
          freq(p) = static_cast<std::uint8_t>(freq(p) + 2);
          setFreqTotal(pc, freqTotal(pc) + 2u);
        }
      } else {
        p = onlySlot(pc);
        if (freq(p) < kSingleInheritLimit) ++freq(p);
      }
    }
    if (successor(p) != kNone) break;
    setSuccessor(p, up);
    ++depthDeficit_;
  }

  // growSuccessors() reads foundSlot_, so p stands in for it during this call.
  if (!isNode(successor(p))) {
    const Ref saved = foundSlot_;
    foundSlot_ = p;
    setSuccessor(p, growSuccessors(false, kNone, pc));
    foundSlot_ = saved;
  }
  // Found at topContext_ with one level missing, the slot can point straight at the context found,
  // and the byte learnSymbol() appended is dropped.
  if (depthDeficit_ == 1 && entry == topContext_) {
    setSuccessor(foundSlot_, successor(p));
    --pool_.textTop;
  }
  return successor(p);
}

void ContextModel::recoverFromFullPool(Ref stop, Ref codingContext) {
  pool_.textTop = 0;

  // Take back the slot the contexts above `stop` had already received.
  Ref pc = topContext_;
  // Contexts from topContext_ down to stop already received the new slot and give it back. A
  // context left with one slot becomes a one-symbol context again, its count shrinking, e.g. 40 to
  // (40 + 11) >> 3 = 6.
  for (; pc != stop && pc != kNone; pc = suffix(pc)) {
    const unsigned n = --lastSlot(pc);
    if (n == 0) {
      const Ref s = slots(pc);
      flags(pc) = static_cast<std::uint8_t>((flags(pc) & kFlagHighEntry) +
                                            (symbol(s) >= kHighSymbolFrom ? kFlagHighSymbol : 0));
      copySlot(onlySlot(pc), s);
      pool_.freeUnitAtBase(s);
      freq(onlySlot(pc)) = static_cast<std::uint8_t>((freq(onlySlot(pc)) + 11) >> 3);
    } else {
      // Before the decrement, the array held n + 2 slots, that is (n + 3) >> 1 units.
      repackSlots(pc, (n + 3) >> 1, false);
    }
  }
  // The remaining contexts above codingContext escaped. One-symbol counts halve, rounding up (7
  // becomes 4). Several-symbol totals gain 4 and are halved once they pass 128 + 4 * lastSlot.
  for (; pc != codingContext && pc != kNone; pc = suffix(pc)) {
    if (lastSlot(pc) == 0) {
      const Ref s = onlySlot(pc);
      freq(s) = static_cast<std::uint8_t>(freq(s) - (freq(s) >> 1));
    } else {
      setFreqTotal(pc, freqTotal(pc) + 4u);
      if (freqTotal(pc) > 128 + 4 * lastSlot(pc)) repackSlots(pc, (lastSlot(pc) + 2u) >> 1, true);
    }
  }

  // Methods without pruning always restart. A pool under half used also restarts.
  if (!cutOffWhenFull_ || pool_.usedBytes() < (pool_.heapSize >> 1)) {
    resetModel(maxOrder_, cutOffWhenFull_);
    ++restarts_;
    return;
  }

  Ref root = topContext_;
  while (suffix(root) != kNone) root = suffix(root);
  topContext_ = root;
  // Each pass prunes from the root and reclaims the text area. Passes repeat until at most three
  // quarters of the pool is used, e.g. 52.5 MB of 70, or the pass limit is reached.
  for (int pass = 0; pass < kMaxPrunePasses; ++pass) {
    pruneTree(root, 0);
    pool_.reclaimTextSpace();
    if (pool_.usedBytes() <= 3 * (pool_.heapSize >> 2)) break;
  }
  pool_.mergeCountdown = 0;
  depthDeficit_ = maxOrder_;
  ++prunes_;
}

// Shrinks ctx's lastSlot + 1 slots into (n + 2) >> 1 units and recomputes the high-symbol flag
// from them. With halve, every frequency and the escape part of the total are halved, rounding up.
// For example, a total of 150 over frequencies summing to 130 leaves 20, which becomes 10.
void ContextModel::repackSlots(Ref ctx, unsigned oldUnits, bool halve) {
  const unsigned h = halve ? 1 : 0;
  const unsigned n = lastSlot(ctx);
  const Ref s = pool_.shrinkUnits(slots(ctx), oldUnits, (n + 2) >> 1);
  setSlots(ctx, s);
  std::uint8_t f = static_cast<std::uint8_t>((flags(ctx) & (kFlagHighEntry + 4 * h)) +
                                             (symbol(s) >= kHighSymbolFrom ? kFlagHighSymbol : 0));
  int esc = freqTotal(ctx) - freq(s);
  freq(s) = static_cast<std::uint8_t>((freq(s) + h) >> h);
  unsigned total = freq(s);
  for (unsigned k = 1; k <= n; ++k) {
    const Ref sk = slotAt(s, k);
    esc -= freq(sk);
    freq(sk) = static_cast<std::uint8_t>((freq(sk) + h) >> h);
    total += freq(sk);
    if (symbol(sk) >= kHighSymbolFrom) f |= kFlagHighSymbol;
  }
  flags(ctx) = f;
  setFreqTotal(ctx, total + static_cast<unsigned>((esc + static_cast<int>(h)) >> h));
}

// Prunes the subtree of ctx at depth `order`. Returns ctx, or kNone once ctx is freed, for the
// caller to store as its slot's successor. Successors that are not contexts, and all successors at
// maxOrder_, are cleared.
Ref ContextModel::pruneTree(Ref ctx, int order) {
  if (lastSlot(ctx) == 0) {
    const Ref s = onlySlot(ctx);
    if (isNode(successor(s))) {
      setSuccessor(s, order < maxOrder_ ? pruneTree(successor(s), order + 1) : kNone);
      // A one-symbol context is kept only if its successor was a context and either still is one
      // after pruning or order is at most kKeepOneSymbolOrder.
      if (isNode(successor(s)) || order <= kKeepOneSymbolOrder) return ctx;
    }
    pool_.freeUnitAtBase(ctx);
    return kNone;
  }

  const unsigned oldUnits = (lastSlot(ctx) + 2u) >> 1;
  const Ref s = pool_.raiseUnits(slots(ctx), oldUnits);
  setSlots(ctx, s);
  int i = lastSlot(ctx);
  // Scanning down from the last slot, each slot without a context successor is swapped to position
  // i and i steps down. Afterwards slots 0..i are the kept ones, and i is -1 when none remain.
  for (int k = lastSlot(ctx); k >= 0; --k) {
    const Ref sk = slotAt(s, static_cast<unsigned>(k));
    if (!isNode(successor(sk))) {
      setSuccessor(sk, kNone);
      swapSlots(sk, slotAt(s, static_cast<unsigned>(i)));
      --i;
    } else if (order < maxOrder_) {
      setSuccessor(sk, pruneTree(successor(sk), order + 1));
    } else {
      setSuccessor(sk, kNone);
    }
  }
  // Nothing was dropped, or this is the root, which keeps all its slots.
  if (i == lastSlot(ctx) || order == 0) return ctx;

  if (i < 0) {
    pool_.freeUnits(s, oldUnits);
    pool_.freeUnitAtBase(ctx);
    return kNone;
  }
  lastSlot(ctx) = static_cast<std::uint8_t>(i);
  // One kept slot turns ctx back into a one-symbol context with a shrunk count. Several are
  // repacked, halved when the total exceeds 16 * i.
  if (i == 0) {
    flags(ctx) = static_cast<std::uint8_t>((flags(ctx) & kFlagHighEntry) +
                                           (symbol(s) >= kHighSymbolFrom ? kFlagHighSymbol : 0));
    copySlot(onlySlot(ctx), s);
    pool_.freeUnits(s, oldUnits);
    freq(onlySlot(ctx)) = static_cast<std::uint8_t>((freq(onlySlot(ctx)) + 11) >> 3);
  } else {
    repackSlots(ctx, oldUnits, freqTotal(ctx) > 16u * static_cast<unsigned>(i));
  }
  return ctx;
}

}  // namespace vd
