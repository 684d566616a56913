// The writing side of the block frame: turns an entry's or a solid group's bytes into the
// compressed stream that BlockDecoder reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vd {

class EntrySource;
class StudyMemory;

// Receives each block of an entry as soon as it is packed: the block's bytes and their packed form.
using BlockSink =
    std::function<void(std::span<const std::uint8_t> block, std::span<const std::uint8_t> packed)>;

// Reads an entry block by block and hands every block to `sink`, so that neither the entry nor its
// packed stream is ever held whole; the packed blocks laid end to end are the entry's stream.
// With `memory`, the kinds of content met by earlier entries of the run are not studied again.
void EncodeEntryStream(EntrySource& data, std::uint8_t method, const BlockSink& sink,
                       StudyMemory* memory = nullptr);

// One entry's data as a sequence of blocks; the decoder reads blocks until it has data.size()
// bytes. method is 1..6.
std::vector<std::uint8_t> EncodeEntryStream(std::span<const std::uint8_t> data,
                                            std::uint8_t method);

// A solid group's concatenated data as exactly one block.
std::vector<std::uint8_t> EncodeGroupBlock(std::span<const std::uint8_t> data, std::uint8_t method);

}  // namespace vd
