// The publisher's step that puts a database into an executable: the payload goes on as the file's
// very last bytes. Nothing may touch the file afterwards (stripping or signing would move them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vd {

enum class EmbedOutcome { Appended, Replaced };

// Appends the payload that carries `archive` to `executable`. When the executable already ends
// with an intact payload for an archive of the same size, that payload is replaced instead, so a
// second run leaves one payload, not two. Throws std::runtime_error naming the file on an I/O
// failure.
EmbedOutcome EmbedPayload(const std::filesystem::path& executable,
                          std::span<const std::uint8_t> archive);

}  // namespace vd
