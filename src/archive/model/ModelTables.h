// The context model's static tables. They shape every probability the model gives, so the writer
// and the reader must build them identically.
#pragma once

#include <array>
#include <cstdint>

namespace vd::model {

inline constexpr unsigned kSizeClasses = 38;
inline constexpr unsigned kMaxUnits = 128;

// Block sizes in 12-byte units: 1..4 by one, 6..12 by two, 15..24 by three, then by four to 128.
inline constexpr std::array<std::uint8_t, kSizeClasses> unitsOfClass = [] {
  std::array<std::uint8_t, kSizeClasses> t{};
  unsigned units = 1;
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    t[c] = static_cast<std::uint8_t>(units);
    units += c < 3 ? 1 : c < 7 ? 2 : c < 11 ? 3 : 4;
  }
  return t;
}();
static_assert(unitsOfClass[37] == 128 && unitsOfClass[4] == 6 && unitsOfClass[8] == 15);

// Entry n - 1: the smallest class whose blocks hold at least n units.
inline constexpr std::array<std::uint8_t, kMaxUnits> classOfUnits = [] {
  std::array<std::uint8_t, kMaxUnits> t{};
  unsigned c = 0;
  for (unsigned n = 1; n <= kMaxUnits; ++n) {
    while (unitsOfClass[c] < n) ++c;
    t[n - 1] = static_cast<std::uint8_t>(c);
  }
  return t;
}();

// By the suffix context's lastSlot: how crowded the shorter context is.
inline constexpr std::array<std::uint8_t, 256> suffixSizeClass = [] {
  std::array<std::uint8_t, 256> t{};
  t[1] = 2;
  for (unsigned i = 2; i <= 10; ++i) t[i] = 4;
  for (unsigned i = 11; i < 256; ++i) t[i] = 6;
  return t;
}();

// 0..4 one each, then value v (v >= 5) v - 4 times.
inline constexpr std::array<std::uint8_t, 260> countClass = [] {
  std::array<std::uint8_t, 260> t{};
  unsigned i = 0;
  for (; i < 5; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (unsigned v = 5; i < t.size(); ++v)
    for (unsigned rep = 0; rep < v - 4 && i < t.size(); ++rep)
      t[i++] = static_cast<std::uint8_t>(v);
  return t;
}();
static_assert(countClass[236] == 26 && countClass[257] == 26 && countClass[258] == 27);

inline constexpr std::array<std::uint16_t, 8> singleProbSeed = {15581, 7999,  22975, 18675,
                                                                25761, 23228, 26162, 24657};

inline constexpr std::array<std::uint8_t, 16> escapeSeedByProb = {25, 14, 9, 7, 5, 5, 4, 4,
                                                                  4,  3,  3, 3, 2, 2, 2, 2};

struct EscapeEstimator {
  std::uint16_t sum;       // escape count scaled by 2^shift
  std::uint8_t shift;      // 3..7 while adapting
  std::uint8_t countdown;  // symbols left until the period doubles
};

// For 256-symbol contexts; its shift keeps it from ever adapting.
inline constexpr EscapeEstimator frozenEstimator = {0x5843, 0x46, 0x1A};

inline constexpr unsigned kSingleProbRows = 25;
inline constexpr unsigned kSingleProbColumns = 64;
inline constexpr unsigned kEstimatorRows = 24;
inline constexpr unsigned kEstimatorColumns = 32;

using SingleProbTable = std::array<std::array<std::uint16_t, kSingleProbColumns>, kSingleProbRows>;
using EstimatorTable = std::array<std::array<EscapeEstimator, kEstimatorColumns>, kEstimatorRows>;

// How many countClass entries (from `first` on) are at most `limit`.
constexpr unsigned countClassAtMost(unsigned limit, unsigned first = 0) {
  unsigned n = 0;
  for (unsigned i = first; i < countClass.size(); ++i)
    if (countClass[i] <= limit) ++n;
  return n;
}

// The starting one-symbol probabilities (scaled to 2^14); the model adapts a copy.
inline constexpr SingleProbTable initialSingleProb = [] {
  SingleProbTable t{};
  for (unsigned m = 0; m < kSingleProbRows; ++m) {
    const unsigned n = countClassAtMost(m);
    for (unsigned col = 0; col < kSingleProbColumns; ++col)
      t[m][col] = static_cast<std::uint16_t>(16384 - singleProbSeed[col % 8] / (n + 1));
  }
  return t;
}();

// The starting escape estimators; the model adapts a copy.
inline constexpr EstimatorTable initialEscapeEstimators = [] {
  EstimatorTable t{};
  for (unsigned m = 0; m < kEstimatorRows; ++m) {
    const unsigned i = countClassAtMost(m + 3, 3);
    for (auto& e : t[m]) e = {static_cast<std::uint16_t>(8 * (2 * i + 5)), 3, 7};
  }
  return t;
}();

}  // namespace vd::model
