// Decoding speed of the block frame: whole entries through the context model and the small
// coders, and the reverse filters on their own. Inputs are made here, so the figures compare
// between runs; bytes per second are the decoded bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "archive/BlockDecoder.h"
#include "archive/BlockEncoder.h"
#include "archive/BlockFormat.h"
#include "archive/RepeatTransform.h"
#include "archive/TextFilter.h"
#include "archive/TextTransform.h"
#include "archive/X86Filter.h"
#include "common/ByteSource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds fixed inputs and times decoding them. Text and Code each draw from a fixed-seed linear
// congruential generator, so every run sees the same bytes. DecodeEntry encodes an input once with
// the given method, then decodes it again and again through one BlockDecoder. The filter and
// repeat benchmarks prepare the forward-transformed data outside the timed loop, so only the
// reverse step is timed. Every benchmark reports throughput against the plain input size.
Bytes Text(std::size_t n) {
  const std::string_view words[] = {"The ",    "directory ", "lists ",      "every ",  "PHONE ",
                                    "number ", "of ",        "the ",        "town ",   "and ",
                                    "its ",    "district, ", "with ",       "street ", "names ",
                                    "HOUSE ",  "12, ",       "flat 34.\r\n"};
  Bytes out;
  std::uint32_t seed = 7;
  while (out.size() < n) {
    seed = seed * 1103515245u + 12345u;
    // Bits 16 and up of the state pick the word, and 18 is the number of entries in words, so the
    // index stays in range.
    const auto w = words[(seed >> 16) % 18];
    out.insert(out.end(), w.begin(), w.end());
  }
  // The last word usually runs past n, so resize trims the input to exactly n bytes, which may end
  // mid-word.
  out.resize(n);
  return out;
}

Bytes Code(std::size_t n) {
  Bytes out;
  std::uint32_t seed = 3;
  while (out.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    // Fourteen bits of the state go into the two bytes after the first of each 12-byte record, low
    // byte first; the next two bytes stay zero.
    const std::uint32_t t = (seed >> 10) & 0x3FFF;
    out.insert(out.end(),
               {0xE8, static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(t >> 8), 0, 0, 0x8B,
                0x45, static_cast<std::uint8_t>(seed >> 24), 0x89, 0xC3, 0x74, 0x05});
  }
  out.resize(n);
  return out;
}

void DecodeEntry(benchmark::State& state, const Bytes& data, std::uint8_t method) {
  // Encoding runs once, outside the timed loop. The decoder object is built once and reused, and
  // begin/end bracket each pass.
  const Bytes stream = vd::EncodeEntryStream(data, method);
  vd::BlockDecoder decoder;
  for (auto _ : state) {
    vd::MemoryByteSource source(stream);
    decoder.begin(source, method);
    std::size_t n = 0;
    while (n < data.size()) n += decoder.decodeBlock().size();
    decoder.end();
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  // Coded size over plain size, so 0.25 means the stream is a quarter of the input.
  state.counters["ratio"] = static_cast<double>(stream.size()) / static_cast<double>(data.size());
}

void BM_DecodeTextEntry(benchmark::State& state) {
  // The 1 MiB input is static: it is built on the first call and shared by every argument of this
  // benchmark.
  static const Bytes data = Text(1 << 20);
  DecodeEntry(state, data, static_cast<std::uint8_t>(state.range(0)));
}
// Each Arg is passed on to DecodeEntry as the method number.
BENCHMARK(BM_DecodeTextEntry)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_DecodeCodeEntry(benchmark::State& state) {
  static const Bytes data = Code(1 << 20);
  DecodeEntry(state, data, static_cast<std::uint8_t>(state.range(0)));
}
BENCHMARK(BM_DecodeCodeEntry)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_TextFilter(benchmark::State& state) {
  const Bytes text = Text(256 * 1024);
  const Bytes coded = vd::ForwardTextTransform(text, 0x18);
  // The buffer has the sub-block size, and the 256 KiB of coded data is copied into its front.
  std::vector<std::uint8_t> buffer(vd::kSubBlockBufferSize);
  for (auto _ : state) {
    // Each iteration starts again from the coded bytes, so every pass filters the same input; the
    // copy is part of the timed work.
    std::copy(coded.begin(), coded.end(), buffer.begin());
    benchmark::DoNotOptimize(vd::TextFilter(buffer, coded.size(), 0x18));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextFilter);

void BM_X86Filter(benchmark::State& state) {
  const Bytes code = Code(256 * 1024);
  const Bytes coded = vd::ForwardX86Transform(code, 0);
  std::vector<std::uint8_t> buffer(vd::kSubBlockBufferSize);
  for (auto _ : state) {
    std::copy(coded.begin(), coded.end(), buffer.begin());
    benchmark::DoNotOptimize(vd::X86Filter(buffer, coded.size(), 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * code.size()));
}
BENCHMARK(BM_X86Filter);

void BM_ExpandRepeats(benchmark::State& state) {
  Bytes data = Code(512 * 1024);
  // Appending the data to itself doubles it to 1 MiB, and the second half repeats the first
  // exactly.
  data.insert(data.end(), data.begin(), data.end());
  const Bytes coded = vd::ForwardRepeatTransform(data);
  for (auto _ : state)
    benchmark::DoNotOptimize(vd::ExpandRepeats(coded, static_cast<std::uint32_t>(data.size())));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ExpandRepeats);

}  // namespace

BENCHMARK_MAIN();
