// Decides how an entry's or group's bytes are coded: which sub-block type (filter and coder) each
// part gets, how long the sub-blocks are, and whether a block goes through the long-repeat
// transform. The data are cut into windows that are classed by a cheap look (text in one of three
// code pages, x86 code, other binary data); for each class present, the candidate types are tried
// on a sample with fresh coders and the smallest wins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/ExecutableLayout.h"
#include "archive/SubBlockEncoder.h"
#include "archive/model/MethodTable.h"
#include "archive/model/RangeEncoder.h"

namespace vd {

class EntrySource;

enum class ContentClass : std::uint8_t { AsciiText, Windows1251Text, Oem866Text, X86Code, Binary };
inline constexpr std::size_t kContentClasses = 5;

// The sub-block type for one class of content.
struct ClassChoice {
  std::uint8_t blockType = 0x00;
  // The channels a record is split into; channel types cut their sub-blocks at multiples of it.
  unsigned channels = 1;
};

// A stretch of data of one class. Binary data also carry the channels (1 to 16) that the record
// length at which their bytes repeat best is split into. Inside an executable image, a stretch
// outside its code also names the section it lies in (its scope, the region's index + 1): each
// section is judged on its own, since symbols, relocations, unwind tables and read-only data of one
// class pack best in different ways.
struct ContentSegment {
  ContentClass contentClass;
  unsigned channels;
  std::size_t offset;
  std::size_t length;
  std::size_t scope = 0;
};

inline constexpr unsigned kMaxChannels = 16;
inline constexpr std::size_t kChoicesPerScope = kContentClasses * (kMaxChannels + 1);

// The type chosen for each class (and, for binary data, each record length) in each scope, and
// the layout of an executable image: its code and its tables are told apart by its sections, not
// by a look.
struct PackingStrategy {
  std::vector<ClassChoice> choices = std::vector<ClassChoice>(kChoicesPerScope);
  std::vector<ImageRegion> regions;

  static std::size_t IndexOf(ContentClass c, unsigned channels, std::size_t scope = 0) {
    return scope * kChoicesPerScope + static_cast<std::size_t>(c) * (kMaxChannels + 1) + channels;
  }
  ClassChoice& operator()(ContentClass c, unsigned channels = 1, std::size_t scope = 0) {
    const std::size_t index = IndexOf(c, channels, scope);
    if (index >= choices.size())
      choices.resize(index / kChoicesPerScope * kChoicesPerScope + kChoicesPerScope);
    return choices[index];
  }
  ClassChoice operator()(ContentClass c, unsigned channels = 1, std::size_t scope = 0) const {
    const std::size_t index = IndexOf(c, channels, scope);
    return index < choices.size() ? choices[index] : ClassChoice{};
  }
};

// Cuts data into stretches of one class each, window by window. With an image's regions, `data`
// starts `origin` bytes into the image: the stretches end at region boundaries, code regions are
// code, and nothing else is.
std::vector<ContentSegment> ClassifyContent(std::span<const std::uint8_t> data,
                                            std::span<const ImageRegion> regions = {},
                                            std::size_t origin = 0);

// Codes `data` as sub-blocks of the strategy's types into the current block. `origin` is where
// `data` starts in the studied bytes; none when the block was reshaped by the repeat transform.
void EncodeSubBlocks(SubBlockEncoder& subBlocks, RangeEncoder& encoder,
                     const PackingStrategy& strategy, std::span<const std::uint8_t> data,
                     std::optional<std::size_t> origin = std::nullopt);

// What the packer has learnt of each kind of content in one run, so that an archive of many small
// files studies each kind once instead of once per file. A kind is studied again only on a larger
// sample than it was last studied on, which a larger file's own sample may well be. Content inside
// executable images is not remembered: each image's sections are judged on their own.
class StudyMemory {
 public:
  struct Lesson {
    ClassChoice choice;
    std::size_t sampleSize = 0;
  };
  const Lesson* find(std::size_t index) const {
    return index < lessons_.size() && lessons_[index] ? &*lessons_[index] : nullptr;
  }
  void remember(std::size_t index, ClassChoice choice, std::size_t sampleSize) {
    if (index < lessons_.size()) lessons_[index] = Lesson{choice, sampleSize};
  }

 private:
  std::vector<std::optional<Lesson>> lessons_ =
      std::vector<std::optional<Lesson>>(kChoicesPerScope);
};

class Packer {
 public:
  explicit Packer(const MethodParameters& method) : method_(method) {}

  // Picks the type of each class of content present in the data. The trials code with `trials`,
  // restarting it for each; the writer lends the encoder it is about to code the entry with, so
  // an entry needs one model pool, not two. Without one, an encoder of its own is used.
  PackingStrategy study(std::span<const std::uint8_t> data) const;
  PackingStrategy study(EntrySource& data) const;
  // With `memory`, what an earlier entry of the run taught is used, and what this one teaches kept.
  PackingStrategy study(EntrySource& data, SubBlockEncoder& trials,
                        StudyMemory* memory = nullptr) const;

  // The candidate types for one class, the plain model first.
  std::vector<ClassChoice> candidates(ContentClass contentClass, unsigned channels) const;

  // Bytes that `choice` gives `sample` with fresh coders; `trials` is restarted for it.
  std::size_t trialSize(SubBlockEncoder& trials, const ClassChoice& choice,
                        std::span<const std::uint8_t> sample) const;

  // Whether a block gains enough from the long-repeat transform to carry it.
  static bool worthRepeats(std::size_t blockLength, std::size_t codedLength);

 private:
  MethodParameters method_;
};

}  // namespace vd
