// The publisher's step that puts a database into an executable: the payload goes on as the file's
// very last bytes. Nothing may touch the file afterwards (stripping or signing would move them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "payload/Edition.h"

namespace vd {

enum class EmbedOutcome { Appended, Replaced };

struct EmbedResult {
  EmbedOutcome outcome = EmbedOutcome::Appended;
  std::size_t archiveSize = 0;     // what the program reads
  std::size_t padding = 0;         // bytes put in front of the archive to reach that size
  std::optional<Edition> edition;  // what the program will name; nullopt: its build's
};

class EmbedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The archive as a program built for `archiveSize` bytes reads it: the reader finds an archive
// after a prefix of other bytes, so a smaller one is preceded by zeros (its data positions moved
// to match). nullopt when it is larger; EmbedError when its directory cannot be read.
std::optional<std::vector<std::uint8_t>> PadArchive(std::span<const std::uint8_t> archive,
                                                    std::size_t archiveSize);

// The archive as it was before PadArchive put zeros in front of it.
std::vector<std::uint8_t> UnpadArchive(std::span<const std::uint8_t> archive);

// Puts the payload that carries `archive` at the end of `executable`, for the archive size the
// program's mark names. An intact payload of that size at its end is replaced, so a second run
// leaves one payload, not two. The new program is made beside the old one and must load the
// archive through the application's own loading sequence before it takes the old one's place;
// on any failure the program file is left as it was. Throws EmbedError with a message for the
// user (naming both sizes when the archive does not fit).
EmbedResult EmbedPayload(const std::filesystem::path& executable,
                         std::span<const std::uint8_t> archive);

// The same, but the program carrying `archive` is written to `output` (replacing what is there
// only once it is whole, and runnable by whoever may read it); `executable` is only read.
EmbedResult EmbedPayloadAs(const std::filesystem::path& executable,
                           const std::filesystem::path& output,
                           std::span<const std::uint8_t> archive);

}  // namespace vd
