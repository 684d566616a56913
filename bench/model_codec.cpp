// Speed of the context model in both directions.
//
// Without arguments: Google Benchmark over the files named in VD_MODEL_BENCH_FILES (separated by
// ':'), or over generated text when none are named, for methods 1, 3 and 6.
//
// With "encode METHOD IN OUT" or "decode METHOD IN OUT": one streaming run the way the archive
// reader works (input through a 256 KiB buffer, output through a sub-block buffer), printing
// "bytes seconds peak-KiB pool-KiB" for bench/model.sh, which compares it with other tools.
// With VD_MODEL_BENCH_VERBOSE set, it also tells on stderr how often the pool ran full (model
// restarts and prunings), which explains sudden changes of speed between inputs.
// With "baseline": the program's own peak memory, without a model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/model/ContextModel.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeDecoder.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"
#include "common/FatalError.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vd::ContextModel;
using vd::MethodTable;
using vd::RangeDecoder;
using vd::RangeEncoder;

// Runs the context model in both directions inside a frame shaped like the archive's blocks.
// encodeStream splits the input into blocks of at most kMaxBlock bytes, and each block into
// sub-blocks of at most kSubBlock bytes. It writes the length fields through the range encoder
// before each model run. decodeStream reads the same fields back and passes each decoded sub-block
// to a sink. The model must be started with a MethodTable entry before either call, with the same
// method on both sides. main chooses between the baseline, the streaming run and the registered
// benchmarks.
constexpr std::size_t kSubBlock = 256 * 1024;
// The largest length that fits the 24 bits (14 + 10) of a block header.
constexpr std::size_t kMaxBlock = (1u << 24) - 1;

// The layout of the archive's blocks, reduced to what the model needs: per block a length, then
// sub-blocks each with a type and a length in front.
void encodeStream(ContextModel& model, const std::uint8_t* data, std::size_t size, Bytes& out) {
  RangeEncoder encoder(out);
  // With empty input the loop still runs once, so the stream holds one zero-length block for the
  // decoder to read. For 20 MiB (20971520 bytes), the blocks are 16777215 and 4194305 bytes long.
  for (std::size_t block = 0; block < size || block == 0; block += kMaxBlock) {
    const std::size_t blockLength = std::min(size - block, kMaxBlock);
    encoder.start();
    // The length is split into its low 14 bits and its high 10 bits. For example, 300000 is
    // written as 5088, then 18, because 18 × 16384 + 5088 = 300000.
    encoder.WriteField(blockLength & 0x3FFF, 14);
    encoder.WriteField(static_cast<std::uint32_t>(blockLength >> 14), 10);
    for (std::size_t sub = 0; sub < blockLength; sub += kSubBlock) {
      const std::size_t length = std::min(blockLength - sub, kSubBlock);
      // A zero type field comes before each sub-block; the decoder reads it and ignores it.
      encoder.WriteField(0, 8);
      encoder.WriteField(length & 0x3FFF, 14);
      // Sub-block lengths use 14 + 5 bits. The largest, 262144, is written as 0 and 16, and 16
      // fits in 5 bits.
      encoder.WriteField(static_cast<std::uint32_t>(length >> 14), 5);
      model.encodeRun(encoder, data + block + sub, length);
    }
    // finish closes the range coder for this block, and the next block calls start again, matching
    // decoder.start for each block on the decode side.
    encoder.finish();
    if (size == 0) break;
  }
}

// Decodes `size` bytes, handing each sub-block to `sink`.
template <class Sink>
void decodeStream(ContextModel& model, vd::ByteSource& source, std::size_t size,
                  std::uint8_t* buffer, Sink&& sink) {
  RangeDecoder decoder;
  decoder.setSource(source);
  // Reads blocks until their lengths cover size. A zero-length block also ends the loop, which is
  // how the empty stream from encodeStream is consumed.
  for (std::size_t done = 0; done < size;) {
    decoder.start();
    std::size_t blockLength = decoder.ReadField(14);
    blockLength += std::size_t{decoder.ReadField(10)} << 14;
    for (std::size_t sub = 0; sub < blockLength;) {
      decoder.ReadField(8);
      std::size_t length = decoder.ReadField(14);
      length += std::size_t{decoder.ReadField(5)} << 14;
      // buffer holds kSubBlock bytes, so a longer length would overrun it, and a zero length would
      // not move sub forward; either one rejects the stream.
      if (length == 0 || length > kSubBlock) throw std::runtime_error("damaged stream");
      model.decodeRun(decoder, buffer, length);
      // The sink sees the buffer only until the next decodeRun writes over it.
      sink(buffer, length);
      sub += length;
    }
    done += blockLength;
    if (blockLength == 0) break;
  }
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileByteSource final : public vd::ByteSource {
 public:
  explicit FileByteSource(std::FILE* file) : file_(file), buffer_(256 * 1024) {}

 protected:
  // Points the base's read window at the bytes just read. Returning false at end of file, or on a
  // read error, tells the source that no more input exists.
  bool refill() override {
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got == 0) return false;
    pos_ = buffer_.data();
    end_ = buffer_.data() + got;
    return true;
  }

 private:
  std::FILE* file_;
  Bytes buffer_;
};

long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// One streaming run for the comparison script. The coded file starts with the plain size.
int runStreaming(const std::string& mode, unsigned method, const char* inPath,
                 const char* outPath) {
  // Methods outside 1 to kMaxMethod are rejected before MethodTable is indexed. A non-numeric
  // argument reaches here as 0 from atoi.
  if (method < 1 || method > vd::kMaxMethod) return 2;
  ContextModel model;
  std::FILE* in = std::fopen(inPath, "rb");
  std::FILE* out = std::fopen(outPath, "wb");
  if (!in || !out) return 2;
  std::size_t bytes = 0;
  const auto startTime = std::chrono::steady_clock::now();
  if (mode == "encode") {
    // The timed span has already started, so reading the input, like writing the output, is
    // included in the seconds printed.
    const Bytes data = [&] {
      Bytes d;
      std::uint8_t chunk[65536];
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        d.insert(d.end(), chunk, chunk + n);
      return d;
    }();
    bytes = data.size();
    model.start(MethodTable[method]);
    Bytes coded;
    const std::uint64_t size = data.size();
    // The plain size is written as 8 bytes, least significant first. For example, 1000 becomes
    // 232, 3, then six zeros.
    for (int b = 0; b < 8; ++b) coded.push_back(static_cast<std::uint8_t>(size >> (8 * b)));
    encodeStream(model, data.data(), data.size(), coded);
    std::fwrite(coded.data(), 1, coded.size(), out);
  } else {
    std::uint8_t header[8];
    if (std::fread(header, 1, 8, in) != 8) return 2;
    std::uint64_t size = 0;
    // Shifting in from byte 7 down rebuilds the value that encode wrote least significant first.
    for (int b = 7; b >= 0; --b) size = size << 8 | header[b];
    bytes = size;
    model.start(MethodTable[method]);
    FileByteSource source(in);
    auto buffer = std::make_unique<std::uint8_t[]>(kSubBlock);
    decodeStream(model, source, size, buffer.get(),
                 [&](const std::uint8_t* p, std::size_t n) { std::fwrite(p, 1, n, out); });
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
  const std::size_t poolKiB = model.poolBytes() / 1024;
  if (std::getenv("VD_MODEL_BENCH_VERBOSE"))
    std::fprintf(stderr, "restarts %llu prunes %llu\n",
                 static_cast<unsigned long long>(model.restartCount()),
                 static_cast<unsigned long long>(model.pruneCount()));
  model.stop();
  std::fclose(in);
  std::fclose(out);
  std::printf("%zu %.6f %ld %zu\n", bytes, seconds, peakKiB(), poolKiB);
  return 0;
}

Bytes generatedText(std::size_t n) {
  static const char* const words[] = {"the ",  "of ",      "telephone ", "and ",  "directory ",
                                      "town ", "street, ", "number ",    "to ",   "in ",
                                      "a ",    "office. ", "district ",  "with ", "exchange ",
                                      "was ",  "North ",   "river ",     "for ",  "station\n"};
  std::mt19937 rng(1);
  Bytes out;
  while (out.size() < n) {
    // mt19937 seeded with 1 makes the generated text the same on every run.
    const char* w = words[rng() % std::size(words)];
    out.insert(out.end(), w, w + std::strlen(w));
  }
  out.resize(n);
  return out;
}

void registerBenchmarks() {
  struct Input {
    std::string name;
    std::shared_ptr<Bytes> data;
  };
  std::vector<Input> inputs;
  if (const char* files = std::getenv("VD_MODEL_BENCH_FILES")) {
    std::string list = files;
    // The `<=` bound visits the text after the last ':'. Empty items, such as those from "a::b" or
    // a trailing ':', are skipped below, and find's npos is clamped to the length.
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t end = std::min(list.find(':', at), list.size());
      const std::string path = list.substr(at, end - at);
      if (!path.empty())
        inputs.push_back(
            {path.substr(path.rfind('/') + 1), std::make_shared<Bytes>(readFile(path))});
      at = end + 1;
    }
  } else {
    inputs.push_back({"generated-text", std::make_shared<Bytes>(generatedText(1u << 20))});
  }
  for (const Input& input : inputs) {
    for (unsigned method : {1u, 3u, 6u}) {
      const std::string suffix = "/" + input.name + "/method" + std::to_string(method);
      auto data = input.data;
      auto coded = std::make_shared<Bytes>();
      {
        ContextModel model;
        model.start(MethodTable[method]);
        encodeStream(model, data->data(), data->size(), *coded);
      }
      // The lambdas capture shared_ptrs, so the input and coded bytes outlive this function, which
      // returns before any benchmark runs.
      benchmark::RegisterBenchmark(("ModelEncode" + suffix).c_str(), [data, method](
                                                                         benchmark::State& state) {
        // One model per benchmark, started again at the top of every iteration before coding.
        ContextModel model;
        for (auto _ : state) {
          Bytes out;
          model.start(MethodTable[method]);
          encodeStream(model, data->data(), data->size(), out);
          benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->size()));
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("ModelDecode" + suffix).c_str(), [data, coded, method](
                                                                         benchmark::State& state) {
        ContextModel model;
        auto buffer = std::make_unique<std::uint8_t[]>(kSubBlock);
        for (auto _ : state) {
          vd::MemoryByteSource source(*coded);
          model.start(MethodTable[method]);
          decodeStream(model, source, data->size(), buffer.get(),
                       [](const std::uint8_t* p, std::size_t) { benchmark::DoNotOptimize(p); });
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data->size()));
        state.counters["ratio"] =
            static_cast<double>(coded->size()) / static_cast<double>(data->size());
      })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The process's own peak without any model, which the script subtracts.
    if (argc == 2 && std::strcmp(argv[1], "baseline") == 0) {
      std::printf("%ld\n", peakKiB());
      return 0;
    }
    // Anything other than exactly these four arguments falls through to Google Benchmark, which
    // parses its own flags.
    if (argc == 5 && (std::strcmp(argv[1], "encode") == 0 || std::strcmp(argv[1], "decode") == 0))
      return runStreaming(argv[1], static_cast<unsigned>(std::atoi(argv[2])), argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
