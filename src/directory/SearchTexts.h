// The texts the searches match, built once per loaded directory instead of once per entry at
// every keystroke: surnames, initials, phone texts and address texts of every residential entry,
// phone and address texts of every organisation line, each kind in one block for a fast scan. They
// are the very texts the entry-text functions build, so what is matched is still what the rows
// show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "directory/DirectoryTables.h"

namespace vd {

// Many short texts back to back in one block.
class TextColumn {
 public:
  void clear(std::size_t expected);
  void add(std::string_view text);
  std::string_view operator[](std::size_t i) const noexcept {
    return {pool_.data() + starts_[i], starts_[i + 1] - starts_[i]};
  }
  std::size_t size() const noexcept { return starts_.size() - 1; }

  // Calls visit(i), in ascending order, once for every text i that contains piece (not empty);
  // stops early when visit returns false. One search through the whole block instead of one per
  // text, so that a rare piece costs little more than reading the block once.
  template <typename Visit>
  void forEachContaining(std::string_view piece, Visit visit) const {
    const char* const pool = pool_.data();
    const std::size_t poolSize = pool_.size();
    std::size_t at = 0;
    std::size_t text = 0;
    while (at < poolSize) {
      const void* hit = memmem(pool + at, poolSize - at, piece.data(), piece.size());
      if (hit == nullptr) return;
      const auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - pool);
      // The text that holds the hit's first byte; texts only ever move forward.
      text = static_cast<std::size_t>(
          std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(text) + 1, starts_.end(),
                           offset) -
          starts_.begin() - 1);
      if (offset + piece.size() > starts_[text + 1]) {
        at = offset + 1;  // runs on into the next text: not a hit
        continue;
      }
      if (!visit(text)) return;
      at = starts_[text + 1];
    }
  }

 private:
  std::string pool_;
  std::vector<std::uint32_t> starts_{0};
};

class SearchTexts {
 public:
  explicit SearchTexts(const DirectoryTables& tables) : tables_(tables) {}

  // Builds the texts unless they were built for tables of the same size; forget() forces it.
  void prepare();
  void forget() noexcept { prepared_ = false; }

  std::size_t flatCount() const noexcept { return flatPhone_.size(); }
  std::size_t orgLineCount() const noexcept { return orgPhone_.size(); }

  const TextColumn& flatSurnames() const noexcept { return flatSurname_; }
  const TextColumn& flatInitialsColumn() const noexcept { return flatInitials_; }
  const TextColumn& flatPhones() const noexcept { return flatPhone_; }
  const TextColumn& flatAddresses() const noexcept { return flatAddress_; }
  const TextColumn& orgPhones() const noexcept { return orgPhone_; }
  const TextColumn& orgAddresses() const noexcept { return orgAddress_; }

  std::string_view flatSurname(std::size_t i) const noexcept { return flatSurname_[i]; }
  std::string_view flatInitials(std::size_t i) const noexcept { return flatInitials_[i]; }
  std::string_view flatPhone(std::size_t i) const noexcept { return flatPhone_[i]; }
  std::string_view flatAddress(std::size_t i) const noexcept { return flatAddress_[i]; }

  std::string_view orgName(std::size_t j) const noexcept;
  std::string_view orgDepartment(std::size_t j) const noexcept;
  std::string_view orgPhone(std::size_t j) const noexcept { return orgPhone_[j]; }
  std::string_view orgAddress(std::size_t j) const noexcept { return orgAddress_[j]; }

 private:
  const DirectoryTables& tables_;
  bool prepared_ = false;
  TextColumn flatSurname_;
  TextColumn flatInitials_;
  TextColumn flatPhone_;
  TextColumn flatAddress_;
  TextColumn orgPhone_;
  TextColumn orgAddress_;
};

}  // namespace vd
