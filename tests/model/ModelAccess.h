// Lets the model's tests look at and set up its inner state.
#pragma once

#include <cstdint>

#include "archive/model/ContextModel.h"

namespace vd {

// Holds a reference to a ContextModel and reads or writes the model's own members, so tests can
// inspect or build pool, context and slot state directly. It owns nothing and must not outlive the
// model.
struct ContextModelTestAccess {
  using Ref = model::Ref;
  ContextModel& m;

  model::UnitPool& pool() { return m.pool_; }
  Ref& topContext() { return m.topContext_; }
  Ref& foundSlot() { return m.foundSlot_; }
  int& depthDeficit() { return m.depthDeficit_; }
  int& runLength() { return m.runLength_; }
  std::uint8_t& lastHit() { return m.lastHit_; }
  model::SingleProbTable& singleProb() { return m.singleProb_; }
  model::EstimatorTable& estimators() { return m.escapeEstimators_; }

  std::uint8_t& lastSlot(Ref ctx) { return m.lastSlot(ctx); }
  std::uint8_t& flags(Ref ctx) { return m.flags(ctx); }
  unsigned freqTotal(Ref ctx) { return m.freqTotal(ctx); }
  void setFreqTotal(Ref ctx, unsigned v) { m.setFreqTotal(ctx, v); }
  Ref slots(Ref ctx) { return m.slots(ctx); }
  Ref suffix(Ref ctx) { return m.suffix(ctx); }
  static Ref onlySlot(Ref ctx) { return ContextModel::onlySlot(ctx); }
  static Ref slotAt(Ref array, unsigned k) { return ContextModel::slotAt(array, k); }
  std::uint8_t& symbol(Ref slot) { return m.symbol(slot); }
  std::uint8_t& freq(Ref slot) { return m.freq(slot); }
  Ref successor(Ref slot) { return m.successor(slot); }
  void setSuccessor(Ref slot, Ref s) { m.setSuccessor(slot, s); }
  bool isNode(Ref r) { return m.isNode(r); }
  // Follows suffix links from the top context until one has none (model::kNone), and returns that
  // context as the root.
  Ref root() {
    Ref r = m.topContext_;
    while (m.suffix(r) != model::kNone) r = m.suffix(r);
    return r;
  }

  // A one-symbol context hung below `suffixCtx`.
  Ref makeSingle(Ref suffixCtx, std::uint8_t sym, std::uint8_t f, Ref succ, std::uint8_t fl = 0) {
    // lastSlot 0 marks a single symbol, whose slot lies inside the context at onlySlot. No
    // separate slot array or frequency total is set up.
    const Ref c = m.pool_.allocContext();
    m.lastSlot(c) = 0;
    m.flags(c) = fl;
    m.setSlot(ContextModel::onlySlot(c), sym, f, succ);
    // The suffix link is written with a raw 32-bit store at kSuffixAt.
    m.pool_.store32(c + ContextModel::kSuffixAt, suffixCtx);
    return c;
  }
  // A several-symbol context with the given symbols and frequencies.
  Ref makeMulti(Ref suffixCtx, const std::uint8_t* syms, const std::uint8_t* freqs, unsigned n,
                unsigned escape) {
    const Ref c = m.pool_.allocContext();
    // Each unit holds two slots, so (n + 1) / 2 units are allocated; for example, three symbols
    // take two units.
    const Ref s = m.pool_.allocUnits((n + 1) / 2);
    // The stored total is the escape count plus every symbol's frequency; for example, frequencies
    // 3 and 5 with escape 2 give 10.
    unsigned total = escape;
    for (unsigned k = 0; k < n; ++k) {
      // Slots start without a successor; tests add one with setSuccessor.
      m.setSlot(ContextModel::slotAt(s, k), syms[k], freqs[k], model::kNone);
      total += freqs[k];
    }
    m.lastSlot(c) = static_cast<std::uint8_t>(n - 1);
    m.flags(c) = 0;
    m.setFreqTotal(c, total);
    m.setSlots(c, s);
    m.pool_.store32(c + ContextModel::kSuffixAt, suffixCtx);
    return c;
  }

  void halveFrequencies(Ref ctx) { m.halveFrequencies(ctx); }
  Ref pruneTree(Ref ctx, int order) { return m.pruneTree(ctx, order); }
  // Lets a test run the model's full-pool recovery on a tree it prepared, and compare the result.
  void recoverFromFullPool(Ref stop, Ref codingContext) {
    m.recoverFromFullPool(stop, codingContext);
  }
};

}  // namespace vd
