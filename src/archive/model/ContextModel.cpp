#include "archive/model/ContextModel.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "common/FatalError.h"

namespace vd {

using namespace model;

namespace {
template <class Coder>
inline constexpr bool kDecoding = std::is_same_v<Coder, RangeDecoder>;

// Whether the coded event is the one whose cumulative range ends at `cum`: the reader asks where
// its position lies, the writer knows which symbol it codes.
template <class Coder>
bool endsBelow(const Coder& coder, std::uint32_t cum, bool isCodedSymbol) {
  if constexpr (kDecoding<Coder>)
    return coder.below(cum);
  else
    return isCodedSymbol;
}
}  // namespace

void ContextModel::start(int order, unsigned poolMegabytes, bool cutOffWhenFull) {
  if (order < kMinOrder || order > kMaxOrder)
    throw std::invalid_argument("context model order out of range");
  if (poolMegabytes == 0 || poolMegabytes > kMaxPoolMegabytes)
    throw std::invalid_argument("context model pool size out of range");
  if (!pool_.open(poolMegabytes, poolLimitBytes_)) {
    started_ = false;
    FatalExitDeleteArchive(FatalCode::MemoryAllocation);
  }
  restarts_ = prunes_ = 0;
  resetModel(order, cutOffWhenFull);
  started_ = true;
}

void ContextModel::stop() noexcept {
  pool_.close();
  started_ = false;
}

void ContextModel::resetModel(int order, bool cutOffWhenFull) {
  resetExclusion();
  maxOrder_ = depthDeficit_ = order;
  cutOffWhenFull_ = cutOffWhenFull;
  pool_.reset();
  runLengthStart_ = runLength_ = -std::min(order, kRunOrderCap) - 1;

  const Ref root = pool_.allocContext();
  pool_.store32(root + kSuffixAt, kNone);
  lastSlot(root) = 255;
  flags(root) = 0;
  setFreqTotal(root, 257);
  const Ref s = pool_.allocUnits(128);
  setSlots(root, s);
  for (unsigned i = 0; i < 256; ++i) setSlot(slotAt(s, i), static_cast<std::uint8_t>(i), 1, kNone);
  lastHit_ = 0;
  topContext_ = root;
  foundSlot_ = kNone;
  binaryEscapeSeed_ = 0;
  maskedLastSlot_ = 0;

  singleProb_ = initialSingleProb;
  escapeEstimators_ = initialEscapeEstimators;
  frozenEstimator_ = frozenEstimator;
}

std::size_t ContextModel::decodeRun(RangeDecoder& decoder, std::uint8_t* out, std::size_t length) {
  if (!started_) throw std::logic_error("context model not started");
  return codeRun(decoder, out, nullptr, length);
}

void ContextModel::encodeRun(RangeEncoder& encoder, const std::uint8_t* in, std::size_t length) {
  if (!started_) throw std::logic_error("context model not started");
  codeRun(encoder, nullptr, in, length);
}

template <class Coder>
std::size_t ContextModel::codeRun(Coder& coder, std::uint8_t* out, const std::uint8_t* in,
                                  std::size_t length) {
  Ref ctx = topContext_;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t sym = kDecoding<Coder> ? 0 : in[i];
    if (lastSlot(ctx) != 0)
      codeInMulti(coder, ctx, sym);
    else
      codeInSingle(coder, ctx, sym);
    coder.narrow();
    while (foundSlot_ == kNone) {
      coder.normalize();
      // Contexts with no more symbols than were already excluded hold nothing new. (A one-symbol
      // context cannot be coded with exclusion at all, so it is passed over too.)
      do {
        ++depthDeficit_;
        ctx = suffix(ctx);
        if (ctx == kNone) return i;
      } while (lastSlot(ctx) == maskedLastSlot_ || lastSlot(ctx) == 0);
      codeMasked(coder, ctx, sym);
      coder.narrow();
    }
    if constexpr (kDecoding<Coder>) out[i] = symbol(foundSlot_);

    const Ref next = successor(foundSlot_);
    if (depthDeficit_ == 0 && isNode(next)) {
      topContext_ = next;
    } else {
      // Learning reads what `next` points at (the history byte that followed this context last
      // time, or the next context) only after updating the suffix; fetch it meanwhile.
      prefetchContext(next);
      learnSymbol(ctx);
    }
    ctx = topContext_;
    coder.normalize();
  }
  return length;
}

template <class Coder>
void ContextModel::codeInSingle(Coder& coder, Ref ctx, std::uint8_t sym) {
  const Ref s = onlySlot(ctx);
  prefetchContext(successor(s));
  const unsigned row = countClass[freq(s) - 1u];
  const Ref shorter = suffix(ctx);
  // The shorter context's slots are read next whether this one escapes or teaches it the symbol.
  prefetchContext(slots(shorter));
  const unsigned column =
      (static_cast<unsigned>(suffixSizeClass[lastSlot(shorter)] + lastHit_ + flags(ctx)) +
       (runLength_ < 0 ? kShortRunColumns : 0u)) &
      (kSingleProbColumns - 1);
  std::uint16_t& p = singleProb_[row][column];

  coder.scaleShift(kSingleProbBits);
  const bool hit = endsBelow(coder, p, symbol(s) == sym);
  if (hit) {
    foundSlot_ = s;
    if (freq(s) < kSingleFreqLimit) ++freq(s);
    coder.cumLow = 0;
    coder.cumHigh = p;
    p = static_cast<std::uint16_t>(p + kSingleProbStep -
                                   ((p + kSingleProbRound) >> kSingleProbShift));
    lastHit_ = 1;
    ++runLength_;
  } else {
    coder.cumLow = p;
    coder.cumHigh = kSingleProbOne;
    p = static_cast<std::uint16_t>(p - ((p + kSingleProbRound) >> kSingleProbShift));
    binaryEscapeSeed_ = escapeSeedByProb[p >> kEscapeSeedShift];
    exclude(symbol(s));
    lastHit_ = 0;
    maskedLastSlot_ = 0;
    foundSlot_ = kNone;
  }
}

template <class Coder>
void ContextModel::codeInMulti(Coder& coder, Ref ctx, std::uint8_t sym) {
  const Ref s = slots(ctx);
  const unsigned n = lastSlot(ctx);
  prefetchContext(successor(s));
  // The shorter context's slots are read next after an escape, and by learning after a symbol
  // that is not followed by a known longer context.
  const Ref shorter = suffix(ctx);
  if (shorter != kNone) prefetchContext(slots(shorter));
  coder.total = freqTotal(ctx);
  coder.scale();
  std::uint32_t hi = freq(s);

  if (endsBelow(coder, hi, symbol(s) == sym)) {
    coder.cumHigh = hi;
    lastHit_ = 2 * hi >= coder.total ? 1 : 0;
    freq(s) = static_cast<std::uint8_t>(hi + kFreqStep);
    setFreqTotal(ctx, freqTotal(ctx) + kFreqStep);
    runLength_ += lastHit_;
    foundSlot_ = s;
    if (hi + kFreqStep > kFreqLimit) halveFrequencies(ctx);
    coder.cumLow = 0;
    return;
  }
  lastHit_ = 0;
  for (unsigned k = 1; k <= n; ++k) {
    const Ref sk = slotAt(s, k);
    hi += freq(sk);
    if (endsBelow(coder, hi, symbol(sk) == sym)) {
      coder.cumHigh = hi;
      coder.cumLow = hi - freq(sk);
      promoteSlot(ctx, sk);
      return;
    }
  }
  coder.cumLow = hi;
  coder.cumHigh = coder.total;
  for (unsigned k = 0; k <= n; ++k) exclude(symbol(slotAt(s, k)));
  maskedLastSlot_ = static_cast<std::uint8_t>(n);
  foundSlot_ = kNone;
}

void ContextModel::promoteSlot(Ref ctx, Ref slot) {
  foundSlot_ = slot;
  freq(slot) = static_cast<std::uint8_t>(freq(slot) + kFreqStep);
  setFreqTotal(ctx, freqTotal(ctx) + kFreqStep);
  const Ref ahead = slot - kSlotBytes;
  if (freq(slot) > freq(ahead)) {
    swapSlots(slot, ahead);
    foundSlot_ = ahead;
    if (freq(ahead) > kFreqLimit) halveFrequencies(ctx);
  }
}

// Inlined into the exclusion coder, its only caller, which runs for every escape.
[[gnu::always_inline]] inline EscapeEstimator& ContextModel::pickEstimator(Ref ctx,
                                                                           std::uint32_t& total) {
  const unsigned n = lastSlot(ctx);
  if (n == 255) {
    total = 1;
    return frozenEstimator_;
  }
  const unsigned row = countClass[n + 2] - 3u;
  const Ref shorter = suffix(ctx);
  prefetchContext(slots(shorter));
  const unsigned column = (freqTotal(ctx) > 11 * (n + 1) ? 1u : 0u) +
                          (2 * n < lastSlot(shorter) + unsigned{maskedLastSlot_} ? 2u : 0u) +
                          flags(ctx);
  EscapeEstimator& e = escapeEstimators_[row][column & (kEstimatorColumns - 1)];
  total = estimatorMean(e);
  return e;
}

inline std::uint32_t ContextModel::estimatorMean(EscapeEstimator& e) noexcept {
  const std::uint32_t r = std::uint32_t{e.sum} >> e.shift;
  e.sum = static_cast<std::uint16_t>(e.sum - r);
  return r != 0 ? r : 1;
}

inline void ContextModel::estimatorUpdate(EscapeEstimator& e) noexcept {
  if (e.shift >= kEstimatorShiftLimit) return;
  if (--e.countdown == 0) {
    e.sum = static_cast<std::uint16_t>(e.sum * 2);
    e.countdown = static_cast<std::uint8_t>(3 << e.shift);
    ++e.shift;
  }
}

template <class Coder>
void ContextModel::codeMasked(Coder& coder, Ref ctx, std::uint8_t sym) {
  std::uint32_t escapeTotal = 0;
  EscapeEstimator& e = pickEstimator(ctx, escapeTotal);

  const Ref s = slots(ctx);
  const unsigned n = lastSlot(ctx);
  const unsigned wanted = n > maskedLastSlot_ ? n - maskedLastSlot_ : 0u;
  // The open slots in slot order (as indices into the context's slots), and for each the sum of
  // the open frequencies up to and including it. Only the first `wanted` of them take part.
  std::array<std::uint8_t, 256> openSlot;
  std::array<std::uint32_t, 256> openCum;
  unsigned m = 0;
  std::uint32_t hi = 0;
  // Written without a branch on the mask: whether a symbol was excluded is close to random, and
  // mispredicting it costs more than the arithmetic.
  const std::uint8_t* const slotBytes = pool_.bytes() + s;
  const std::uint8_t* const openMask = openMask_.data();
  const auto visit = [&](unsigned k) {
    const std::uint8_t* const slot = slotBytes + k * kSlotBytes;
    const std::uint32_t mask = openMask[slot[kSymbolAt]];
    hi += slot[kFreqAt] & mask;
    openSlot[m] = static_cast<std::uint8_t>(k);
    openCum[m] = hi;
    m += mask & 1u;
  };
  // Every slot is scanned, four at a time, and the surplus dropped afterwards: a sound model has
  // no open slots beyond `wanted`, so this spares a test per slot.
  unsigned k = 0;
  for (; k + 3 <= n; k += 4) {
    visit(k);
    visit(k + 1);
    visit(k + 2);
    visit(k + 3);
  }
  for (; k <= n; ++k) visit(k);
  if (m > wanted) {
    m = wanted;
    hi = wanted != 0 ? openCum[wanted - 1] : 0;
  }

  coder.total = escapeTotal + hi;
  coder.scale();

  if (endsBelow(coder, hi, true)) {
    unsigned j = 0;
    if constexpr (kDecoding<Coder>) {
      // The first open slot whose cumulative frequency lies above the position, found by halving:
      // one lies in [j, j + count) all along, as the last one's is hi and the position is below.
      const std::uint32_t position = coder.position();
      for (unsigned count = m; count > 1;) {
        const unsigned half = count / 2;
        j = openCum[j + half - 1] <= position ? j + half : j;
        count -= half;
      }
    } else {
      while (j < m && slotBytes[openSlot[j] * kSlotBytes + kSymbolAt] != sym) ++j;
    }
    if (j < m) {
      const Ref c = slotAt(s, openSlot[j]);
      coder.cumHigh = openCum[j];
      coder.cumLow = openCum[j] - freq(c);
      estimatorUpdate(e);
      rewardSlot(ctx, c);
      return;
    }
  }
  coder.cumLow = hi;
  coder.cumHigh = coder.total;
  for (unsigned j = 0; j < m; ++j) exclude(slotBytes[openSlot[j] * kSlotBytes + kSymbolAt]);
  maskedLastSlot_ = static_cast<std::uint8_t>(n);
  e.sum = static_cast<std::uint16_t>(e.sum + coder.total);
  foundSlot_ = kNone;
}

void ContextModel::rewardSlot(Ref ctx, Ref slot) {
  foundSlot_ = slot;
  freq(slot) = static_cast<std::uint8_t>(freq(slot) + kFreqStep);
  setFreqTotal(ctx, freqTotal(ctx) + kFreqStep);
  if (freq(slot) > kFreqLimit) halveFrequencies(ctx);
  resetExclusion();
  runLength_ = runLengthStart_;
}

void ContextModel::halveFrequencies(Ref ctx) {
  const unsigned n = lastSlot(ctx);
  Ref s = slots(ctx);
  if (foundSlot_ != s) {
    const std::uint64_t found = loadSlot(foundSlot_);
    for (Ref p = foundSlot_; p != s; p -= kSlotBytes) copySlot(p, p - kSlotBytes);
    storeSlot(s, found);
  }

  freq(s) = static_cast<std::uint8_t>(freq(s) + kFreqStep);
  setFreqTotal(ctx, freqTotal(ctx) + kFreqStep);
  int esc = freqTotal(ctx) - freq(s);
  const unsigned adder = depthDeficit_ != 0 ? 1 : 0;
  freq(s) = static_cast<std::uint8_t>((freq(s) + adder) >> 1);
  unsigned total = freq(s);
  for (unsigned k = 1; k <= n; ++k) {
    Ref sk = slotAt(s, k);
    esc -= freq(sk);
    freq(sk) = static_cast<std::uint8_t>((freq(sk) + adder) >> 1);
    total += freq(sk);
    // Lift it behind the nearest slot ahead with a frequency at least as high.
    const std::uint8_t f = freq(sk);
    if (f > freq(sk - kSlotBytes)) {
      const std::uint64_t lifted = loadSlot(sk);
      do {
        copySlot(sk, sk - kSlotBytes);
        sk -= kSlotBytes;
      } while (sk != s && f > freq(sk - kSlotBytes));
      storeSlot(sk, lifted);
    }
  }
  setFreqTotal(ctx, total);

  if (freq(slotAt(s, n)) == 0) {
    unsigned z = 0;
    while (z < n && freq(slotAt(s, n - z)) == 0) ++z;
    esc += static_cast<int>(z);
    const unsigned oldUnits = (n + 2) >> 1;
    const unsigned left = n - z;
    lastSlot(ctx) = static_cast<std::uint8_t>(left);
    if (left == 0) {
      const std::uint8_t sym = symbol(s);
      const unsigned divisor = esc != 0 ? static_cast<unsigned>(esc) : 1u;
      const unsigned f = std::min(41u, (2u * freq(s) + divisor - 1u) / divisor);
      const Ref succ = successor(s);
      pool_.freeUnits(s, oldUnits);
      setSlot(onlySlot(ctx), sym, static_cast<std::uint8_t>(std::max(f, 1u)), succ);
      flags(ctx) = static_cast<std::uint8_t>((flags(ctx) & kFlagHighEntry) +
                                             (sym >= kHighSymbolFrom ? kFlagHighSymbol : 0));
      foundSlot_ = onlySlot(ctx);
      return;
    }
    s = pool_.shrinkUnits(s, oldUnits, (left + 2) >> 1);
    setSlots(ctx, s);
    std::uint8_t f = flags(ctx) & static_cast<std::uint8_t>(~kFlagHighSymbol);
    for (unsigned k = 0; k <= left; ++k)
      if (symbol(slotAt(s, k)) >= kHighSymbolFrom) f |= kFlagHighSymbol;
    flags(ctx) = f;
  }
  esc -= esc >> 1;
  setFreqTotal(ctx, freqTotal(ctx) + static_cast<unsigned>(esc));
  flags(ctx) |= kFlagHalved;
  foundSlot_ = s;
}

}  // namespace vd
