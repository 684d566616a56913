// Bytes through the writer and back through the reader. The input picks the method, a sub-block
// type (filter and coder), whether to write a solid group, and how to cut the rest into files:
// one hand-made block of that type must decode to the bytes, and a whole archive written with
// the method must extract to exactly its files and come out of the writer the same way twice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryFiles.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveWriter.h"
#include "archive/BlockDecoder.h"
#include "archive/SubBlockEncoder.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"
#include "common/ByteSource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Well inside one sub-block and quick to code with every method.
constexpr std::size_t kMaxData = 32768;

void BlockOfOneType(std::span<const std::uint8_t> data, std::uint8_t method, std::uint8_t type) {
  Bytes stream;
  vd::RangeEncoder encoder(stream);
  vd::SubBlockEncoder subBlocks(vd::MethodTable[method]);
  encoder.start();
  encoder.WriteField(static_cast<std::uint32_t>(data.size() & 0x3FFF), 14);
  encoder.WriteField(static_cast<std::uint32_t>(data.size() >> 14), 10);
  encoder.WriteField(0, 1);
  if (!data.empty()) subBlocks.encodeData(encoder, type, data);
  encoder.finish();

  static vd::BlockDecoder decoder;
  vd::MemoryByteSource source(stream);
  decoder.begin(source, method);
  const auto block = decoder.decodeBlock();
  if (!std::equal(block.begin(), block.end(), data.begin(), data.end())) __builtin_trap();
  decoder.end();
}

void WholeArchive(std::span<const std::uint8_t> data, std::uint8_t method, std::uint8_t shape) {
  // Up to three files; the cuts come from the shape byte.
  std::vector<std::pair<std::string, Bytes>> files;
  const std::size_t cut1 = data.size() * (shape & 3) / 4;
  const std::size_t cut2 = cut1 + (data.size() - cut1) * ((shape >> 2) & 3) / 4;
  files.emplace_back("first.bin", Bytes(data.begin(), data.begin() + cut1));
  files.emplace_back("dir\\second.txt", Bytes(data.begin() + cut1, data.begin() + cut2));
  files.emplace_back("dir\\third", Bytes(data.begin() + cut2, data.end()));

  std::vector<vd::ArchiveItem> items;
  vd::ArchiveItem folder;
  folder.name = "dir";
  folder.directory = true;
  folder.stamp = {0x52CF, 0x528F};
  folder.attributes = 0x10;
  items.push_back(folder);
  for (const auto& [name, bytes] : files) {
    vd::ArchiveItem item;
    item.name = name;
    item.stamp = {0x52CF, 0x528F};
    item.attributes = 0x20;
    item.content = [content = bytes] { return content; };
    items.push_back(item);
  }
  vd::WriteOptions options;
  options.method = method;
  options.solid = (shape & 0x10) != 0;
  const Bytes archive = vd::BuildArchive(items, options);
  if (vd::BuildArchive(items, options) != archive) __builtin_trap();

  vd::test::MemoryFiles disk;
  disk.put("/in/a.cxf", archive);
  vd::ReaderOptions readerOptions;
  readerOptions.files = &disk;
  readerOptions.output.progress = [](std::string_view) {};
  readerOptions.output.problem = [](std::string_view) {};
  vd::ArchiveReader reader(readerOptions);
  reader.OpenArchive("/in/a.cxf");
  reader.AddSelection("*");
  reader.ReadDirectory();
  const vd::ExtractionResult result = reader.ExtractSelected("/out", true, true);
  reader.CloseArchive();
  if (result.crcFailures != 0 || result.walked != items.size()) __builtin_trap();
  const std::string paths[] = {"/out/first.bin", "/out/dir/second.txt", "/out/dir/third"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const Bytes* got = disk.find(paths[i]);
    if (got == nullptr || *got != files[i].second) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vd::fuzz::Cursor in(data, size);
  const std::uint8_t methodChoice = in.byte();
  const std::uint8_t type = in.byte();
  const std::uint8_t shape = in.byte();
  const auto rest = in.take(kMaxData);
  const std::uint8_t method = vd::fuzz::FavouredMethod(methodChoice);
  BlockOfOneType(rest, method, type);
  // Method 0 stores; the archive is written with it now and then.
  WholeArchive(rest, (methodChoice & 0x30) == 0x30 ? 0 : method, shape);
  return 0;
}
