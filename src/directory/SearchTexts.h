// The texts the searches match, built once per loaded directory instead of once per entry at
// every keystroke: surnames, initials, phone texts and address texts of every residential entry,
// organisation, department, phone and address texts of every organisation line (empty where a
// record is missing), each kind in one block for a fast scan. They
// are the very texts the entry-text functions build, so what is matched is still what the rows
// show.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "directory/DirectoryTables.h"
#include "directory/LetterMatching.h"

namespace vd {

// Many short texts back to back in one block.
class TextColumn {
 public:
  void clear(std::size_t expected);
  void add(std::string_view text, LetterMatching letters = LetterMatching::Exact);
  std::string_view operator[](std::size_t i) const noexcept {
    return {pool_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }
  std::size_t size() const noexcept { return starts_.size() - 1; }

  // How often the byte occurs in the whole column.
  std::uint32_t byteCount(char c) const noexcept {
    return byteCounts_[static_cast<unsigned char>(c)];
  }

  // The position within piece of its byte that is rarest in this column (0 for an empty piece).
  std::size_t rarestByte(std::string_view piece) const noexcept {
    std::size_t best = 0;
    for (std::size_t k = 1; k < piece.size(); ++k) {
      if (byteCount(piece[k]) < byteCount(piece[best])) best = k;
    }
    return best;
  }

  // Calls visit(i), in ascending order, once for every text i that contains piece (not empty);
  // stops early when visit returns false. One search through the whole block instead of one per
  // text, led by the piece's rarest byte, so that a rare piece costs little more than a memchr
  // over the block.
  template <typename Visit>
  void forEachContaining(std::string_view piece, Visit visit) const {
    const char* const pool = pool_.data();
    const std::size_t poolSize = pool_.size();
    const std::size_t lead = rarestByte(piece);
    std::size_t from = lead;  // where the lead byte of the next possible hit may stand
    std::size_t text = 0;
    while (from < poolSize) {
      const void* found = std::memchr(pool + from, piece[lead], poolSize - from);
      if (found == nullptr) return;
      const auto leadAt = static_cast<std::size_t>(static_cast<const char*>(found) - pool);
      from = leadAt + 1;
      const std::size_t offset = leadAt - lead;  // where the piece would start
      if (offset + piece.size() > poolSize ||
          std::memcmp(pool + offset, piece.data(), piece.size()) != 0) {
        continue;
      }
      // The text that holds the hit's first byte; hits only ever move forward.
      while (starts_[text + 1] <= offset) ++text;
      if (offset < starts_[text] || offset + piece.size() > starts_[text + 1]) continue;
      if (!visit(text)) return;
      from = starts_[text + 1] + lead;  // one visit per text
    }
  }

 private:
  std::string pool_;
  std::vector<std::uint32_t> starts_{0};
  std::array<std::uint32_t, 256> byteCounts_{};
};

class SearchTexts {
 public:
  // With LetterMatching::YoAsYe every text is kept with Ё written as Е, to be matched against
  // queries folded the same way.
  explicit SearchTexts(const DirectoryTables& tables,
                       LetterMatching letters = LetterMatching::Exact)
      : tables_(tables), letters_(letters) {}

  // Builds the texts unless they were built for this load of the tables. The sizes are compared
  // too, so that a caller who refills the tables without a new generation still never scans past
  // them; refilled tables of the same size are only noticed through the generation.
  void prepare(std::uint64_t loadGeneration);

  std::size_t flatCount() const noexcept { return flatPhone_.size(); }
  std::size_t orgLineCount() const noexcept { return orgPhone_.size(); }

  const TextColumn& flatSurnames() const noexcept { return flatSurname_; }
  const TextColumn& flatInitialsColumn() const noexcept { return flatInitials_; }
  const TextColumn& flatPhones() const noexcept { return flatPhone_; }
  const TextColumn& flatAddresses() const noexcept { return flatAddress_; }
  const TextColumn& orgPhones() const noexcept { return orgPhone_; }
  const TextColumn& orgAddresses() const noexcept { return orgAddress_; }

  std::string_view flatSurname(std::size_t i) const noexcept { return flatSurname_[i]; }
  // The residential entries whose surname starts with prefix, in no particular order.
  std::span<const std::uint16_t> flatSurnamesStartingWith(std::string_view prefix) const noexcept;
  std::string_view flatInitials(std::size_t i) const noexcept { return flatInitials_[i]; }
  std::string_view flatPhone(std::size_t i) const noexcept { return flatPhone_[i]; }
  std::string_view flatAddress(std::size_t i) const noexcept { return flatAddress_[i]; }

  // The town names of the dialing-code table, in table order.
  const TextColumn& codeTowns() const noexcept { return codeTown_; }

  const TextColumn& orgNames() const noexcept { return orgName_; }
  const TextColumn& orgDepartments() const noexcept { return orgDepartment_; }
  std::string_view orgName(std::size_t j) const noexcept { return orgName_[j]; }
  std::string_view orgDepartment(std::size_t j) const noexcept { return orgDepartment_[j]; }
  std::string_view orgPhone(std::size_t j) const noexcept { return orgPhone_[j]; }
  std::string_view orgAddress(std::size_t j) const noexcept { return orgAddress_[j]; }

 private:
  const DirectoryTables& tables_;
  LetterMatching letters_;
  bool prepared_ = false;
  std::uint64_t preparedGeneration_ = 0;  // the load the texts were built from
  TextColumn flatSurname_;
  TextColumn flatInitials_;
  std::vector<std::uint16_t> surnameOrder_;  // entries by surname bytes, for prefix look-ups
  TextColumn flatPhone_;
  TextColumn flatAddress_;
  TextColumn orgName_;
  TextColumn orgDepartment_;
  TextColumn orgPhone_;
  TextColumn orgAddress_;
  TextColumn codeTown_;
};

}  // namespace vd
