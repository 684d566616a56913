// Moving an archive within its file. Entries name their data by absolute file positions, so an
// archive that gets bytes put in front of it (or taken away) must have those positions moved
// with it, and its directory checksum computed again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vd {

// The archive that starts at the first byte of `archive`, rewritten to start `shift` bytes
// further into its file (a negative shift moves it forward). Members of solid groups after the
// first keep their offsets: those count inside the group. nullopt when the bytes hold no
// complete, consistent directory or a position would leave the 32-bit range.
std::optional<std::vector<std::uint8_t>> ShiftArchive(std::span<const std::uint8_t> archive,
                                                      std::int64_t shift);

}  // namespace vd
